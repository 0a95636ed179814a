// Feeds random key sequences through the engine's key translation into an
// engine on the stand-in host, with what a host does between keys (its
// events, the user's clicks and drags, typing the engine left to it, undo
// from the menu, clipboard changes, a search from the find bar, failing line
// reads and finds, the emulation switched off and on), and checks after every
// key that nothing broke:
//
// - the host's document stays well formed (line breaks only between lines,
//   caret, anchor and first visible line inside the document), and the host
//   knows every message and command it got (none arrives after the host has
//   closed the window); the lines a step changed are looked at after it, the
//   whole document every 64 steps and at the end, so a long document does not
//   make every step slow;
// - no key sends more host messages than the engine's ceiling per key (it
//   stops there, and no loop goes on past the ceiling's margin), nor more
//   than its counts and the document explain;
// - ESC always lands in NORMAL with nothing pending and the overwrite toggle
//   on; after every other key the engine is in one of its four modes with
//   the toggle its mode wants, and at most three command keys are pending
//   (g~ with a motion of two keys waits for its fourth);
// - the status line starts with the mode's text;
// - the change list never holds more than one record.
//
// The document mixes CR LF and LF lines, tabs, empty lines, non-ASCII text
// and, now and then, a line of 10 000 characters. Keys are every virtual key
// of the key table with every Shift and Ctrl combination, a few keys the
// table does not know, digits (up to ten in a row: counts up to the 32-bit
// range and beyond, which the ceiling of host messages per key bounds), the
// characters of operators, two-key motions and text objects often enough
// that di(, ci", dt), g~iw, 2d3fx, gv and 3ia come together, and key codes
// handed straight to DispatchKey that no US key produces (U+2500,
// surrogates, 0xFFFF, ...). The host may close its window inside the
// commands that close it (ZZ); a new window with a new engine follows.
// ENGINE_FUZZ_TRACE=1 prints each key and host action of a replayed input and
// what it cost.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/EmulationVI.h"
#include "engine/KeyTable.h"
#include "engine/Mappings.h"
#include "engine/Platform.h"
#include "engine/Registers.h"
#include "host/HostMessages.h"
#include "hostsim/model/HostModel.h"
#include "hostsim/model/KeyNotation.h"
#include "hostsim/native/ModelPlatform.h"
#include "notation/KeyNotation.h"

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

// What a run fed the engine, printed when the run ends.
struct Fed {
    std::uint64_t inputs = 0, keys = 0, hostActions = 0, faultSwitches = 0;
};
Fed g_fed;

void PrintFed() {
    std::fprintf(stderr,
                 "engine_keys_fuzzer fed %llu inputs, %llu keys, %llu host actions, %llu fault switches\n",
                 static_cast<unsigned long long>(g_fed.inputs), static_cast<unsigned long long>(g_fed.keys),
                 static_cast<unsigned long long>(g_fed.hostActions),
                 static_cast<unsigned long long>(g_fed.faultSwitches));
}

// ENGINE_FUZZ_TRACE=1 prints every key and host action while an input is
// replayed.
bool Tracing() {
    static const bool on = std::getenv("ENGINE_FUZZ_TRACE") != nullptr;
    return on;
}

void Fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

// A line of 10 000 characters: words, blanks and punctuation, so that word
// motions and finds have work to do along it.
std::u16string LongLine(std::uint8_t b) {
    static const char16_t* const kRuns[] = {u"alpha ", u"b\t", u"(x)", u"ä漢 ", u"a"};
    std::u16string line;
    const char16_t* run = kRuns[b % 5];
    while (line.size() < 10000)
        line += run;
    line.resize(10000);
    return line;
}

std::u16string MakeDocument(Input& in) {
    static const char16_t* const kPieces[] = {
        u"int main() {",
        u"\treturn 0;",
        u"",
        u"  x = y + z; // note",
        u"äöü ñ 漢字 text",
        u"word_1 word-2",
        u"(a[b]{c})",
        u"\t\tdeep",
        u"    spaces",
        u"last",
        u"😀 pair",
        u"\t",
        u" ",
        u"a\tb\tc",
        u"..,,;;",
    };
    constexpr std::size_t kPieceCount = sizeof kPieces / sizeof kPieces[0];
    std::u16string text;
    const int lines = 1 + in.Next() % 8;
    for (int i = 0; i < lines; ++i) {
        const std::uint8_t b = in.Next();
        if (b >= 0xFA)
            text += LongLine(b);
        else
            text += kPieces[b % kPieceCount];
        if (i + 1 < lines) text += (b & 0x40) ? u"\n" : u"\r\n";
    }
    return text;
}

// Every virtual key the key table has a row for, and a few it has none for
// (Page Up and Down, F1, an unmapped scan code's 0, a code above 255).
std::vector<unsigned> KnownVirtualKeys() {
    std::vector<unsigned> keys;
    const KeyTable& table = StoredKeyTable();
    for (unsigned vk = 0; vk < table.size(); ++vk)
        if (table[vk].plain || table[vk].shift || table[vk].ctrl) keys.push_back(vk);
    for (unsigned vk : {0x00u, 0x21u, 0x22u, 0x70u, 0x5Fu, 0x1Cu, 0x100u, 0x1D00u})
        keys.push_back(vk);
    return keys;
}

const std::vector<unsigned>& VirtualKeys() {
    static const std::vector<unsigned> keys = KnownVirtualKeys();
    return keys;
}

// Codes DispatchKey may be handed that no key of a US layout produces.
const KeyCode kStrangeCodes[] = {0x2500, 0x2502, 0x2601, 0x2E03, 0x0903, 0x7203, 0x0801, 0xE501,
                                 0xFFFF, 0xD83D, 0xDE00, 0x00E9, 0x0100, 0x7F,   0x1C,   0x1F,
                                 0x0A,   0x00A0, 0x3000, 0xFEFF, 0x4E00, 0x2028, 0x0300};

// Characters the host types itself: an input method's, the user's on keys
// the engine leaves to it, line breaks and tabs.
const char16_t kHostTyped[] = {u'é', u'漢', u'x', u' ', u'\t', u'\r', u'(', u')', 0xD83D, 0xDE00, u'0', u'ß'};

// The keys of operators, two-key motions and text objects, typed as a US
// keyboard types them, so that random runs of them form those commands.
const char16_t kCommandCharacters[] = u"dcyg~<>fFtT;,GgeEiaIAoOvwWsptbB()[]{}\"'`xv.";

const char16_t* const kClipboardTexts[] = {
    u"xy", u"line\r\n", u"a\nb\n", u"\r\n", u"", u"tab\tx", u"one\r\ntwo", u"\n\n\n", u"漢字\r\n", u"😀",
};

// A keyboard layout other than the US one, as VkKeyScanW would answer it
// (German-like: y and z swapped, umlauts on the OEM keys, AltGr characters
// that no plain key state types).
void UseOtherLayout(hostsim::ModelPlatform& platform, std::uint8_t choice) {
    switch (choice % 4) {
    case 2:
        platform.layout = {{u'y', 0x5A},  {u'z', 0x59},  {u'Y', 0x15A},  {u'Z', 0x159}, {u'ü', 0xBA},
                           {u'ö', 0xC0},  {u'ä', 0xDE},  {u'ß', 0xDB},   {u'#', 0xBF},  {u'Ü', 0x1BA},
                           {u'@', 0x651}, {u'{', 0x637}, {u'\\', 0x6DB}, {u';', 0x1BC}, {u':', 0x1BE}};
        break;
    case 3: platform.usLayout = false; break; // no key types anything
    default: break;
    }
}

const char* ModeText(Mode m) {
    switch (m) {
    case ModeNormal: return "-- NORMAL --";
    case ModeInsert: return "-- INSERT --";
    case ModeReplace: return "-- REPLACE --";
    case ModeVisual: return "-- VISUAL --";
    default: return "";
    }
}

// Checks the host's document; returns its size in units. An input whose
// puts have grown the document beyond kMostUnits ends there: every key
// stays bounded, but a run of such keys would only slow the search down.
constexpr std::size_t kMostUnits = std::size_t{1} << 18;

// Likewise an input whose keys have sent this many host messages in all
// ends there: keys that each stop at the ceiling are bounded, but a run of
// hundreds of them would only make the input slow.
constexpr std::size_t kMostMessagesPerInput = std::size_t{1} << 17;

// And an input whose edits have removed and inserted this many units in
// all: a key's puts may insert millions of units (kMaxPutUnits), which a
// macro of puts and cuts does again for every key it is typed.
constexpr std::uint64_t kMostEditedUnitsPerInput = std::uint64_t{1} << 24;

// The host's searches give up (find nothing) once they have read this many
// units in one step, as a real host's search may give up: a macro of
// thousands of searches, each selecting a long match along a long line, or
// a counted repeat whose word search goes round a long document after each
// of its edits would otherwise measure the stand-in host and not the
// plug-in (regular expressions read this many in about 3 s under the
// sanitizers, plain searches in a tenth of that).
constexpr std::uint64_t kMostSearchedUnitsPerStep = std::uint64_t{1} << 24;

// Looks at the lines the host changed since the last check, or (whole) at
// every line and the host's count of the document's units.
std::size_t CheckDocument(hostsim::HostModel& host, bool whole = false) {
    const auto& lines = host.Lines();
    if (lines.empty()) Fail("document has no line");
    if (!lines[lines.size() - 1].lineBreak.empty()) Fail("the last line has a line break");
    const hostsim::HostModel::ChangedLines changed = host.TakeChangedLines();
    std::size_t first = 0, end = lines.size();
    if (!whole) {
        first = changed.any ? static_cast<std::size_t>(changed.first) : 0;
        end = changed.any ? static_cast<std::size_t>(changed.last) + 1 : 0;
    }
    std::size_t units = 0;
    for (std::size_t i = first; i < end; ++i) {
        const bool last = i + 1 == lines.size();
        if (last != lines[i].lineBreak.empty()) Fail("line breaks out of place");
        const hostsim::LineText& text = lines[i].text;
        if (text.FindFrom(0, [](char16_t c) { return c == u'\r' || c == u'\n'; }) < text.size())
            Fail("line break inside a line");
        for (char16_t c : lines[i].lineBreak)
            if (c != u'\r' && c != u'\n') Fail("a line break of other characters");
        units += lines[i].text.size() + lines[i].lineBreak.size();
    }
    if (whole && units != host.TextUnits()) Fail("the host's count of the document's units is off");
    for (const host::Position p : {host.Caret(), host.Anchor()}) {
        if (p.line < 0 || p.line >= host.LineCount()) Fail("caret line outside the document");
        if (p.column < 0 || p.column > host.LineLength(p.line)) Fail("caret column outside its line");
    }
    if (host.topLine < 0 || host.topLine >= host.LineCount()) Fail("first visible line outside the document");
    if (!host.unknown.empty()) Fail("the host got a message or command it does not know");
    return host.TextUnits();
}

void CheckEngine(const EmulationVI& vi, const hostsim::HostModel& host) {
    const Mode m = vi.mode();
    if (m != ModeNormal && m != ModeInsert && m != ModeReplace && m != ModeVisual)
        Fail("a key left the engine outside its four modes");
    const bool wantOverwrite = m == ModeNormal || m == ModeReplace;
    if (host.overwrite != wantOverwrite) Fail("the overwrite toggle is not the one the mode wants");
    std::size_t commandKeys = 0;
    for (KeyCode k : vi.pendingKeys())
        if (k < '0' || k > '9') ++commandKeys;
    if (commandKeys > 3) Fail("more than three command keys pending");
    if (vi.changeList().size() > 1) Fail("the change list holds more than one record");
    const std::string status = hostsim::ToUtf8(host.status);
    const std::string mode = ModeText(m);
    if (status.compare(0, mode.size(), mode) != 0) Fail("status line does not start with the mode");
}

// The product of the counts typed so far (digits in the pending keys), at
// least 1, held at 2^40 (the engine holds counts at 2^32 - 1).
double PendingCountProduct(const EmulationVI& vi) {
    constexpr double kMost = 1099511627776.0;
    double product = 1, current = 0;
    for (KeyCode k : vi.pendingKeys()) {
        if (k >= '0' && k <= '9') {
            current = std::min(current * 10 + (k - '0'), kMost);
        } else if (current > 0) {
            product = std::min(product * current, kMost);
            current = 0;
        }
    }
    if (current > 0) product = std::min(product * current, kMost);
    return product;
}

// A key stopped at the ceiling finishes the host step it is in and says so:
// this many messages past the ceiling at most.
constexpr std::size_t kPastTheCeiling = 1000;

// The ten digits a count may have: 10^10 is beyond 32 bits.
constexpr std::size_t kMostDigits = 10;

// The digits at the end of the pending keys: the count being typed.
std::size_t TrailingDigits(const EmulationVI& vi) {
    std::size_t n = 0;
    for (auto it = vi.pendingKeys().rbegin(); it != vi.pendingKeys().rend() && *it >= '0' && *it <= '9'; ++it)
        ++n;
    return n;
}

// What the frame does with a host event for its engine (the caret-moved,
// capture and refresh steps, in that order).
void HostEvent(EmulationVI* vi, std::uint32_t flags, std::uint32_t lParam) {
    auto typing = [vi] { return vi && (vi->mode() == ModeInsert || vi->mode() == ModeReplace); };
    if ((flags & host::event::CaretMoved) && !(flags & host::event::CaretMovedByTyping) && typing())
        vi->AnchorInsertion();
    if ((flags & host::event::Capture) && lParam == host::event::kCaptureParam && typing())
        vi->CaptureInsertedText();
    if ((flags & host::event::Refresh) && vi) vi->SendStatus();
}

// A host position anywhere in the document, now and then beyond a line's end
// or the last line (the host clamps it).
host::Position SomePosition(Input& in, const hostsim::HostModel& host) {
    const std::uint8_t a = in.Next(), b = in.Next();
    const std::int32_t line = a % (host.LineCount() + 1);
    const std::int32_t length = host.LineLength(std::min(line, host.LineCount() - 1));
    const std::int32_t column = b == 0xFF ? length : b % (std::min(length, 200) + 2);
    return host::Position{column, line};
}

// One key offered to the engine as the routing offers it, or straight to the
// host while the emulation is off. Returns the key's code (0 for none).
KeyCode PressKey(const Session& session, std::unique_ptr<EmulationVI>& vi, hostsim::HostModel& host,
                 unsigned vk, bool shift, bool ctrl, bool& hostFlippedOverwrite) {
    const KeyCode code = session.KeyCodeFor(vk, shift, ctrl);
    const bool consumed = vi && vi->TranslateKey(vk, shift, ctrl);
    if (consumed) return code;
    // The host types what the key types; keys that type nothing it handles itself.
    const bool characterKey = vk <= 0xFF && session.keyTable()[vk].plain != static_cast<KeyCode>(vk << 8);
    if (code >= 0x20 && characterKey && !ctrl) {
        host.TypeCharacter(static_cast<char16_t>(code));
    } else {
        hostFlippedOverwrite = vk == 0x2D && !shift && !ctrl;
        host.HostKey(vk, shift, ctrl);
    }
    return code;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::atexit(&PrintFed);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ++g_fed.inputs;
    Input in{data, size};
    hostsim::HostModel host;
    host.faults.searchesAllowedUnits = kMostSearchedUnitsPerStep;
    hostsim::ModelPlatform platform(host);
    Session session(&platform);
    // The frame: its port and engine. A host that closes the window inside a
    // command closes the port and lets go of the engine, which the key
    // routing keeps alive until the key returns.
    auto port = std::make_unique<hostsim::ModelPort>(host);
    std::unique_ptr<EmulationVI> released;
    // Registers and mappings are the process's; each input starts without
    // them, and perhaps with a few mappings of every kind (one recursive
    // without end). Replays end soon, so that a macro calling itself does
    // not take seconds per key.
    session.registers = MacroRegisters{};
    session.registers.loaded = true;
    session.mappings = MapSettings{};
    session.mappings.replayLimit = 2000;
    // The same byte's next bits set the options that move the caret and
    // shape the VISUAL selection (selection=inclusive, virtualedit=).
    const std::uint8_t setup = in.Next();
    session.vim.selectionInclusive = (setup & 2) != 0;
    session.vim.virtualEditOneMore = (setup & 4) == 0;
    if (setup & 1) {
        static const struct {
            MapModes modes;
            const char16_t* lhs;
            const char16_t* rhs;
            bool noremap;
        } kMaps[] = {
            {1u << kMapNormal, u"Q", u"2dw", false},    {1u << kMapNormal, u"W", u"W", false},
            {1u << kMapNormal, u"gQ", u"ggQ", false},   {1u << kMapInsert, u"jk", u"<Esc>", false},
            {1u << kMapInsert, u"jj", u"x<CR>y", true}, {1u << kMapVisual, u"X", u"d", false},
            {1u << kMapOperator, u"L", u"$", false},    {1u << kMapNormal, u"K", u"qa@aq", false},
        };
        for (const auto& m : kMaps) {
            std::u16string lhs, rhs;
            KeyCodesFromNotation(m.lhs, u"\\", lhs);
            KeyCodesFromNotation(m.rhs, u"\\", rhs);
            session.mappings.table.Define(m.modes, lhs, rhs, m.noremap);
        }
    }

    host.keepTrace = false; // the messages are counted (received), not kept
    host.SetText(MakeDocument(in));
    host.pageLines = in.Next() % 31; // 0: a view too small for one line
    host.tabWidth = 1 + in.Next() % 8;
    host.SetCaret(host::Position{in.Next() % 12, in.Next() % 8});
    UseOtherLayout(platform, in.Next());
    auto vi = std::make_unique<EmulationVI>(session, *port);
    std::size_t sent = 0;
    host.onCloseWindow = [&] {
        port->Close();
        released = std::move(vi);
    };

    for (int step = 0; step < 400 && !in.empty(); ++step) {
        const std::uint8_t kind = in.Next();
        const std::uint8_t arg = in.Next();
        host.searchedUnits = 0;
        const bool shift = (kind & 0x40) != 0, ctrl = (kind & 0x80) != 0;
        unsigned vk = 0;
        // The modifiers of vk: the kind's, or those that type the character.
        bool keyShift = shift, keyCtrl = ctrl;
        KeyCode direct = 0; // a code handed straight to DispatchKey
        bool hostAction = true;
        const auto actionStarted = std::chrono::steady_clock::now();
        switch (kind & 0x3F) {
        case 0: { // a host event, as the frame passes it on
            std::uint32_t flags = 0;
            if (arg & 1) flags |= host::event::Refresh;
            if (arg & 2) flags |= host::event::CaretMoved;
            if (arg & 4) flags |= host::event::CaretMovedByTyping;
            if (arg & 8) flags |= host::event::Capture;
            HostEvent(vi.get(), flags, (arg & 16) ? arg : host::event::kCaptureParam);
            break;
        }
        case 1: // the host types a character itself (an input method's, or Enter and Tab)
            host.TypeCharacter(kHostTyped[arg % (sizeof kHostTyped / sizeof kHostTyped[0])]);
            if (arg & 0x80) HostEvent(vi.get(), host::event::CaretMoved | host::event::CaretMovedByTyping, 0);
            break;
        case 2: // the clipboard changes, empties or fails
            if (arg & 1) {
                if ((arg >> 1) % 16 == 15)
                    host.memoryClipboard()->SetText(LongLine(arg));
                else
                    host.memoryClipboard()->SetText(kClipboardTexts[(arg >> 1) % 10]);
            } else if (arg & 2) {
                host.memoryClipboard()->failOpen = !host.memoryClipboard()->failOpen;
            } else {
                host.memoryClipboard()->Clear();
            }
            break;
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:                                                   // digits (capped below)
            vk = (arg & 0x80) ? 0x60 + arg % 10 : '0' + arg % 10; // the number pad's digits too
            hostAction = false;
            break;
        case 9: // the user clicks into the text; the host reports the caret move
            host.SetCaret(SomePosition(in, host));
            HostEvent(vi.get(), host::event::CaretMoved | ((arg & 1) ? host::event::Refresh : 0), 0);
            break;
        case 10: { // the user drags a selection
            const host::Position anchor = SomePosition(in, host);
            host.SetSelection(anchor, SomePosition(in, host));
            HostEvent(vi.get(), host::event::CaretMoved, 0);
            break;
        }
        case 11: // the host's own menu: undo, redo, scrolling
            host.ExecuteCommand(arg % 4 == 0   ? host::cmd::Undo
                                : arg % 4 == 1 ? host::cmd::Redo
                                : arg % 4 == 2 ? host::cmd::ScrollLineDown
                                               : host::cmd::PageDown);
            HostEvent(vi.get(), host::event::CaretMoved, 0);
            break;
        case 12: // the host's line reads or its finds start or stop failing
            if (arg & 1) host.faults.lineReadsFail = !host.faults.lineReadsFail;
            if (arg & 2) host.faults.findSelectsNothing = !host.faults.findSelectsNothing;
            break;
        case 13:
        case 14: // a key code no US key produces, handed straight to the dispatch
            direct = (arg & 0x80) ? static_cast<KeyCode>((in.Next() << 8) | in.Next())
                                  : kStrangeCodes[arg % (sizeof kStrangeCodes / sizeof kStrangeCodes[0])];
            if (direct == 0) continue;
            hostAction = false;
            break;
        case 15: { // a search from the find bar: the host remembers it for n, N and F3
            static const char16_t* const kPatterns[] = {u"a", u"word", u"x", u"(", u"\\t", u"[a-z]+", u"漢"};
            const std::u16string pattern = kPatterns[arg % 7];
            const std::uint32_t flags = ((arg & 8) ? hostsim::findflag::Forward : 0) |
                                        ((arg & 16) ? hostsim::findflag::RegularExpressions : 0) |
                                        ((arg & 32) ? hostsim::findflag::MoveToStartEnd : 0);
            host.Send(host::HM_FIND, flags, reinterpret_cast<std::intptr_t>(pattern.c_str()));
            if (vi) vi->setSearchForward((arg & 8) != 0);
            HostEvent(vi.get(), host::event::CaretMoved, 0); // the match is selected
            break;
        }
        case 16: // the plug-in's command switches the emulation off, or on with a fresh engine
            if (vi)
                vi.reset();
            else
                vi = std::make_unique<EmulationVI>(session, *port);
            break;
        case 17: // the view is resized
            host.pageLines = arg % 31;
            break;
        case 18:
        case 19:
        case 20: { // a key of an operator, a two-key motion or a text object
            const unsigned short usKey =
                hostsim::UsKeyForCharacter(kCommandCharacters[arg % (sizeof kCommandCharacters / 2 - 1)]);
            vk = usKey & 0xFF;
            keyShift = (usKey & 0x100) != 0;
            keyCtrl = false;
            hostAction = false;
            break;
        }
        case 21: // the wait for a longer mapping ends
            if (vi) vi->KeyWaitTimeout();
            break;
        case 22: // the host starts or stops closing its window inside 4116 to 4119 (ZZ)
            host.faults.closeWindowOnQuit = !host.faults.closeWindowOnQuit;
            break;
        default: {
            const auto& keys = VirtualKeys();
            if ((kind & 0x3F) < 40)
                vk = 'A' + arg % 26;
            else
                vk = keys[arg % keys.size()];
            hostAction = false;
            break;
        }
        }
        if (hostAction) {
            if (Tracing())
                std::fprintf(
                    stderr, "step %d: host action %u (arg 0x%02x), %d lines, %zu units, %.3f s\n", step,
                    kind & 0x3F, arg, host.LineCount(), host.TextUnits(),
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - actionStarted).count());
            ++g_fed.hostActions;
            if ((kind & 0x3F) == 12 || (kind & 0x3F) == 2 || (kind & 0x3F) == 22) ++g_fed.faultSwitches;
            if (CheckDocument(host, step % 64 == 63) > kMostUnits) break;
            continue;
        }
        // Digits, whichever way they come, in runs of up to ten.
        const KeyCode wouldBe = direct ? direct : session.KeyCodeFor(vk, keyShift, keyCtrl);
        const bool digit = wouldBe >= '0' && wouldBe <= '9';
        if (digit && vi && TrailingDigits(*vi) >= kMostDigits) continue;

        double countBound = 1, recordCount = 1;
        std::size_t recordText = 0;
        if (vi) {
            countBound = PendingCountProduct(*vi) * (digit ? 10 : 1);
            if (!vi->changeList().empty()) {
                recordText = vi->changeList().back().text.size();
                recordCount = vi->changeList().back().command.count;
            }
        }
        ++g_fed.keys;
        const std::size_t before = host.received;
        const auto lines = static_cast<std::uint64_t>(host.LineCount());

        if (Tracing())
            std::fprintf(stderr, "step %d: vk 0x%x%s%s code 0x%04x ...\n", step, vk, keyShift ? " shift" : "",
                         keyCtrl ? " ctrl" : "", wouldBe);
        const auto started = std::chrono::steady_clock::now();
        bool hostFlippedOverwrite = false;
        KeyCode code = direct;
        if (direct) {
            // As TranslateKey does with a code: dispatch, then the status line.
            const bool consumed = vi && vi->DispatchKey(direct);
            if (vi) vi->SendStatus();
            if (!consumed && direct >= 0x20 && (direct < 0xD800 || direct > 0xDFFF) && direct != 0xFFFF)
                host.TypeCharacter(static_cast<char16_t>(direct));
        } else {
            code = PressKey(session, vi, host, vk, keyShift, keyCtrl, hostFlippedOverwrite);
        }

        // Each key: at most the ceiling (and what ends the host step under
        // way), and a few hundred messages for each unit of work its counts
        // ask for, with the walks of word motions and searches over the lines.
        const std::size_t messages = host.received - before;
        sent += messages;
        if (Tracing())
            std::fprintf(stderr,
                         "step %d: vk 0x%x%s%s code 0x%04x -> %zu messages (%u counted, ceiling %u), %d "
                         "lines, %zu units, "
                         "mode %u, %.3f s\n",
                         step, vk, shift ? " shift" : "", ctrl ? " ctrl" : "", code, messages,
                         port->budget().used(), port->budget().ceiling(), host.LineCount(), host.TextUnits(),
                         vi ? static_cast<unsigned>(vi->mode()) : 0u,
                         std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        // The engine that ran the key: the one the window's close released
        // if the key closed it.
        const EmulationVI* ran = vi ? vi.get() : released.get();
        // ESC after a counted insertion replays the text it captures then.
        if (ran && !ran->changeList().empty())
            recordText = std::max(recordText, ran->changeList().back().text.size());
        // A key that ran a macro or a mapping: as much again for each key it ran.
        const double replayed = ran ? static_cast<double>(ran->replayedKeys()) : 0.0;
        // The ceiling grows with the document's lines, up to the most it
        // may be: the lines before the key or after it (a put of lines).
        const std::int64_t mostLines =
            std::max<std::int64_t>(static_cast<std::int64_t>(lines), host.LineCount());
        if (messages > KeyCeiling(mostLines) + kPastTheCeiling)
            Fail("one key went past the ceiling of host messages");
        if (port->budget().dropped() > 0) Fail("a loop went on sending past the ceiling's margin");
        const double bound =
            (1 + countBound) * (1 + recordCount) * (1 + replayed) * (400.0 * (1 + recordText) + 8.0 * lines) +
            2000;
        // The keys a macro replays may type counts of their own (up to ten
        // digits, and a macro that replays itself), which only the ceiling
        // above bounds.
        if (replayed == 0 && static_cast<double>(messages) > bound)
            Fail("one key sent more host messages than its counts explain");
        const std::size_t units = CheckDocument(host, step % 64 == 63);
        if (host.windowClosed) {
            // The key that closed the window is done: its engine goes, and
            // the user opens the document in a new window (a new frame).
            released.reset();
            host.windowClosed = false;
            port = std::make_unique<hostsim::ModelPort>(host);
            vi = std::make_unique<EmulationVI>(session, *port);
            continue;
        }
        if (vi) {
            if (code == key::Escape && (vi->mode() != ModeNormal || vi->HasPendingKeys() || !host.overwrite))
                Fail("ESC did not end in NORMAL with nothing pending");
            if (!hostFlippedOverwrite && code != 0) CheckEngine(*vi, host);
        }
        if (units > kMostUnits || sent > kMostMessagesPerInput || host.editedUnits > kMostEditedUnitsPerInput)
            break;
    }
    CheckDocument(host, true);
    vi.reset();
    released.reset();
    host.onCloseWindow = nullptr;
    return 0;
}
