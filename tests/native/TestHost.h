// Native test support: the stand-in host model, a platform with a keyboard
// layout and the model's clipboard, and a typist that offers each key to the
// engine first and lets the host handle the keys the engine leaves it.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/EmulationVI.h"
#include "engine/KeyTable.h"
#include "engine/Mappings.h"
#include "engine/Platform.h"
#include "engine/Registers.h"
#include "hostsim/model/Documents.h"
#include "hostsim/model/HostModel.h"
#include "hostsim/model/KeyNotation.h"
#include "hostsim/native/ModelPlatform.h"

namespace zandrel::testing {

// A keyboard layout as VkKeyScanW answers it, and the model's clipboard.
using FakePlatform = hostsim::ModelPlatform;
using hostsim::ModelPort;

// Marks the caret in a document with '|' (and the anchor of a selection
// with '^'): "ab|c" is the caret before c.
struct MarkedText {
    std::u16string text;
    host::Position caret{0, 0};
    host::Position anchor{0, 0};
    bool hasAnchor = false;
};

inline MarkedText ParseMarked(const std::u16string& marked) {
    MarkedText m;
    host::Position p{0, 0};
    for (std::size_t i = 0; i < marked.size(); ++i) {
        const char16_t c = marked[i];
        if (c == u'|') {
            m.caret = p;
            continue;
        }
        if (c == u'^') {
            m.anchor = p;
            m.hasAnchor = true;
            continue;
        }
        m.text.push_back(c);
        if (c == u'\n') {
            ++p.line;
            p.column = 0;
        } else if (c == u'\r' && !(i + 1 < marked.size() && marked[i + 1] == u'\n')) {
            ++p.line;
            p.column = 0;
        } else if (c != u'\r')
            ++p.column;
    }
    return m;
}

// One sentence of the tests: a document with the caret marked ('|', '^' the
// anchor of a selection), the keys typed; then the document, the mode and
// the clipboard afterwards (nullptr: not looked at), and what the clipboard
// held before (nullptr: empty).
struct EditCase {
    const char16_t* before;
    const char16_t* keys;
    const char16_t* after;
    Mode mode = ModeNormal;
    const char16_t* clipboard = nullptr;
    const char16_t* clipboardBefore = nullptr;
};

// The document with the caret marked '|' and, with `anchor`, a selection's
// anchor '^' (the reverse of ParseMarked).
inline std::u16string MarkedDocument(const hostsim::HostModel& h, bool anchor) {
    std::u16string out;
    const auto& lines = h.Lines();
    const host::Position c = h.Caret(), a = h.Anchor();
    for (std::int32_t l = 0; l < static_cast<std::int32_t>(lines.size()); ++l) {
        const auto& text = lines[static_cast<std::size_t>(l)].text;
        for (std::int32_t i = 0; i <= static_cast<std::int32_t>(text.size()); ++i) {
            if (anchor && host::Position{i, l} == a && a != c) out.push_back(u'^');
            if (host::Position{i, l} == c) out.push_back(u'|');
            if (i < static_cast<std::int32_t>(text.size())) out.push_back(text[static_cast<std::size_t>(i)]);
        }
        out += lines[static_cast<std::size_t>(l)].lineBreak;
    }
    return out;
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { platform.clipboard = host.memoryClipboard(); }
    void TearDown() override {
        vi.reset();
        EXPECT_TRUE(host.unknown.empty())
            << "the host got " << host.unknown.size() << " messages or commands it does not know";
    }

    // Loads a marked document and starts a fresh engine on it.
    void Start(const std::u16string& marked) {
        Load(marked);
        vi = std::make_unique<EmulationVI>(session, port);
    }
    void Load(const std::u16string& marked) {
        const MarkedText m = ParseMarked(marked);
        host.SetText(m.text);
        if (m.hasAnchor)
            host.SetSelection(m.anchor, m.caret);
        else
            host.SetCaret(m.caret);
    }

    // Types keys in the replay notation; keys the engine does not consume
    // are handled by the host as a plain editor would.
    void Type(const std::u16string& keys) {
        std::vector<hostsim::KeyStroke> strokes;
        std::string error;
        ASSERT_TRUE(hostsim::ParseKeys(keys, strokes, &error)) << error;
        for (const auto& k : strokes)
            TypeStroke(k);
    }
    bool TypeStroke(const hostsim::KeyStroke& k) { return hostsim::PressKey(*vi, host, k); }

    // The document with the caret marked as '|'.
    std::u16string Marked() const { return MarkedDocument(host, false); }

    // Types each case's keys on its document (the clipboard emptied first)
    // and checks the document with its caret, the mode and the clipboard.
    void CheckEdits(const std::vector<EditCase>& cases) {
        for (const EditCase& c : cases) {
            SCOPED_TRACE(hostsim::ToUtf8(c.before) + "  +  " + hostsim::ToUtf8(c.keys));
            Start(c.before);
            host.memoryClipboard()->Clear();
            Type(c.keys);
            EXPECT_EQ(hostsim::ToUtf8(Marked()), hostsim::ToUtf8(c.after));
            EXPECT_EQ(vi->mode(), c.mode);
            if (c.clipboard) {
                std::u16string text;
                EXPECT_TRUE(host.memoryClipboard()->GetText(text));
                EXPECT_EQ(hostsim::ToUtf8(text), hostsim::ToUtf8(c.clipboard));
            }
        }
    }

    // Types x on `doc` (the change '.' repeats), puts the document back,
    // then types `keys`, which must find nothing: document and caret as
    // before, no host command, no insertion, nothing pending, NORMAL mode,
    // and the x still the change on record.
    void ExpectNothingDone(const std::u16string& doc, const std::u16string& keys) {
        SCOPED_TRACE(hostsim::ToUtf8(doc) + "  +  " + hostsim::ToUtf8(keys));
        Start(doc);
        Type(u"x");
        Load(doc);
        const std::u16string before = Marked();
        host.ClearTrace();
        Type(keys);
        EXPECT_EQ(hostsim::ToUtf8(Marked()), hostsim::ToUtf8(before));
        EXPECT_TRUE(host.Commands().empty());
        EXPECT_EQ(host.Count(host::HM_INSERT_TEXT), 0u);
        EXPECT_TRUE(vi->pendingKeys().empty());
        EXPECT_EQ(vi->mode(), ModeNormal);
        ASSERT_EQ(vi->changeList().size(), 1u);
        EXPECT_EQ(vi->changeList().front().command.firstKey, u'x');
    }

    hostsim::HostModel host;
    ModelPort port{host};
    FakePlatform platform;
    Session session{&platform};
    std::unique_ptr<EmulationVI> vi;
};

inline std::string Utf8(const std::u16string& s) {
    return hostsim::ToUtf8(s);
}

} // namespace zandrel::testing
