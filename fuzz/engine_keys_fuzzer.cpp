// Feeds random key sequences through the engine's key translation into an
// engine on the stand-in host, with host events between keys, and checks
// after every key that nothing broke: the host's document stays well formed,
// ESC always lands in NORMAL with nothing pending, the status line starts with
// the mode's text, the host knows every message it got, and no key costs more
// host messages than its counts can explain.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/EmulationVI.h"
#include "engine/KeyTable.h"
#include "engine/Platform.h"
#include "host/HostMessages.h"
#include "hostsim/model/HostModel.h"
#include "hostsim/model/KeyNotation.h"
#include "hostsim/native/ModelPlatform.h"

using namespace zandrel;

namespace {

// Reads the input a byte at a time; zeros when it runs out.
struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool empty() const { return at >= size; }
    std::uint8_t Next() { return at < size ? data[at++] : 0; }
};

void Fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

std::u16string MakeDocument(Input& in) {
    static const char16_t* const kPieces[] = {
        u"int main() {",  u"\treturn 0;", u"",          u"  x = y + z; // note", u"äöü ñ 漢字 text",
        u"word_1 word-2", u"(a[b]{c})",   u"\t\tdeep", u"    spaces",          u"last",
    };
    std::u16string text;
    const int lines = 1 + in.Next() % 8;
    for (int i = 0; i < lines; ++i) {
        const std::uint8_t b = in.Next();
        if (b == 0xFF) text.append(10000, u'a' + (i % 26)); // a long line
        else text += kPieces[b % 10];
        if (i + 1 < lines) text += (b & 0x40) ? u"\n" : u"\r\n";
    }
    return text;
}

const unsigned kVirtualKeys[] = {0x08, 0x09, 0x0D, 0x1B, 0x20, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x2D,
                                 0x2E, 0x72, 0xE5, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xC0, 0xDB, 0xDC,
                                 0xDD, 0xDE, 0x6A, 0x6B, 0x6D, 0x6E, 0x6F, 0x60, 0x5B, 0x5C, 0x5D, 0x5E};

const char* ModeText(Mode m) {
    switch (m) {
    case ModeNormal: return "-- NORMAL --";
    case ModeInsert: return "-- INSERT --";
    case ModeReplace: return "-- REPLACE --";
    case ModeVisual: return "-- VISUAL --";
    default: return "";
    }
}

void CheckDocument(const hostsim::HostModel& host) {
    const auto& lines = host.Lines();
    if (lines.empty()) Fail("document has no line");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool last = i + 1 == lines.size();
        if (last != lines[i].lineBreak.empty()) Fail("line breaks out of place");
        for (char16_t c : lines[i].text)
            if (c == u'\r' || c == u'\n') Fail("line break inside a line");
    }
    for (const host::Position p : {host.Caret(), host.Anchor()}) {
        if (p.line < 0 || p.line >= host.LineCount()) Fail("caret line outside the document");
        if (p.column < 0 || p.column > host.LineLength(p.line)) Fail("caret column outside its line");
    }
    if (!host.unknown.empty()) Fail("the host got a message or command it does not know");
}

// The product of the counts typed so far (digits in the pending keys), at least 1.
std::uint64_t PendingCountProduct(const EmulationVI& vi) {
    std::uint64_t product = 1, current = 0;
    for (KeyCode k : vi.pendingKeys()) {
        if (k >= '0' && k <= '9') {
            current = current * 10 + (k - '0');
        } else if (current) {
            product *= current;
            current = 0;
        }
    }
    if (current) product *= current;
    return product;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in{data, size};
    hostsim::HostModel host;
    hostsim::ModelPlatform platform(host);
    SetPlatform(&platform);
    SetHostSender(&hostsim::SendToModel);
    ResetKeyTable();
    Remembered() = RememberedColumn{};

    host.SetText(MakeDocument(in));
    host.pageLines = 1 + in.Next() % 30;
    host.SetCaret(host::Position{in.Next() % 12, in.Next() % 8});
    auto vi = std::make_unique<EmulationVI>(static_cast<HostWindow>(&host));

    std::size_t digitsInARow = 0;
    for (int step = 0; step < 300 && !in.empty(); ++step) {
        const std::uint8_t kind = in.Next();
        const std::uint8_t arg = in.Next();
        const bool shift = (kind & 0x40) != 0, ctrl = (kind & 0x80) != 0;
        unsigned vk = 0;
        char16_t typed = 0;
        switch (kind & 0x3F) {
        case 0: // a host event between keys, as the shell passes it on
            if (arg % 3 == 0 && (vi->mode() == ModeInsert || vi->mode() == ModeReplace)) vi->AnchorInsertion();
            else if (arg % 3 == 1 && (vi->mode() == ModeInsert || vi->mode() == ModeReplace)) vi->CaptureInsertedText();
            else vi->SendStatus();
            CheckDocument(host);
            continue;
        case 1: // a character no US key types, as an input method would deliver it
            host.TypeCharacter(static_cast<char16_t>(0xC0 + arg));
            CheckDocument(host);
            continue;
        case 2: // the clipboard changes or fails
            if (arg & 1) host.memoryClipboard()->SetText(arg & 2 ? u"line\r\n" : u"xy");
            else host.memoryClipboard()->failOpen = (arg & 2) != 0;
            continue;
        case 3: case 4: case 5: case 6: case 7: case 8: // digits, their runs capped to keep counts small
            if (digitsInARow >= 2) continue;
            vk = '0' + arg % 10;
            ++digitsInARow;
            break;
        default:
            digitsInARow = 0;
            if ((kind & 0x3F) < 40) vk = 'A' + arg % 26;
            else vk = kVirtualKeys[arg % (sizeof kVirtualKeys / sizeof kVirtualKeys[0])];
            break;
        }
        if (vk < 'A' || vk > 'Z') digitsInARow = vk >= '0' && vk <= '9' ? digitsInARow : 0;

        const std::uint64_t countBound = PendingCountProduct(*vi) * (vk >= '1' && vk <= '9' ? 10 : 1);
        std::size_t recordText = 0;
        std::uint64_t recordCount = 1;
        if (!vi->changeList().empty()) {
            recordText = vi->changeList().back().text.size();
            recordCount = vi->changeList().back().count;
        }
        const std::size_t before = host.trace.size();

        const KeyCode code = KeyCodeFor(vk, shift, ctrl);
        const bool consumed = vi->TranslateKey(vk, shift, ctrl);
        if (!consumed && code != 0 && !ctrl && code < 0x100 && code >= 0x20) {
            typed = static_cast<char16_t>(code);
            host.TypeCharacter(typed);
        } else if (!consumed) {
            host.HostKey(vk, shift, ctrl);
        }

        const std::size_t messages = host.trace.size() - before;
        const std::uint64_t bound = 400 * (1 + countBound) * (1 + recordCount) * (1 + recordText) + 40000;
        if (messages > bound) Fail("one key sent more host messages than its counts explain");
        if (code == key::Escape && (vi->mode() != ModeNormal || vi->HasPendingKeys()))
            Fail("ESC did not end in NORMAL with nothing pending");
        const std::string status = hostsim::ToUtf8(host.status);
        const std::string mode = ModeText(vi->mode());
        if (status.compare(0, mode.size(), mode) != 0) Fail("status line does not start with the mode");
        CheckDocument(host);
        host.trace.clear();
    }
    vi.reset();
    SetPlatform(nullptr);
    return 0;
}
