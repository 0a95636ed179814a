// The stand-in host's own typing (the keys the plug-in leaves to it) and its
// text conversions: what a user of the host would see in the document and
// after undo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestHost.h"
#include "host/HostMessages.h"
#include "hostsim/model/HostModel.h"
#include "hostsim/model/KeyNotation.h"

namespace {

using hostsim::HostModel;
using hostsim::ToUtf8;

// The document with '|' at the caret and '^' at the anchor of a selection.
std::string Shown(const HostModel& host) {
    std::u16string out;
    for (std::int32_t l = 0; l < host.LineCount(); ++l) {
        const hostsim::Line& line = host.Lines()[static_cast<std::size_t>(l)];
        for (std::int32_t c = 0; c <= static_cast<std::int32_t>(line.text.size()); ++c) {
            const host::Position p{c, l};
            if (p == host.Anchor() && p != host.Caret()) out += u'^';
            if (p == host.Caret()) out += u'|';
            if (c < static_cast<std::int32_t>(line.text.size()))
                out += line.text[static_cast<std::size_t>(c)];
        }
        out += line.lineBreak;
    }
    return ToUtf8(out);
}

// Keys for the host alone: characters are typed; '<' is the Left arrow and
// '#' the Insert key (the overwrite toggle); '\r' is Enter.
void Type(HostModel& host, const std::u16string& keys) {
    for (const char16_t k : keys) {
        if (k == u'<')
            host.HostKey(0x25, false, false);
        else if (k == u'#')
            host.HostKey(0x2D, false, false);
        else if (k == u'\r')
            host.HostKey(0x0D, false, false);
        else
            host.TypeCharacter(k);
    }
}

TEST(HostTyping, TypedRunsAreOneUndoStepUntilTheCaretMoves) {
    struct Case {
        const char16_t* before; // '|' caret, '^' anchor
        const char16_t* keys;
        std::vector<const char*> shown; // after the keys, then after each undo
    } cases[] = {
        {u"ab|c", u"xy", {"abxy|c", "ab|c"}},
        {u"|", u"abc", {"abc|", "|"}},
        // Overwrite: the characters of the line are replaced, then the line grows.
        {u"ab|cd", u"#XYZ", {"abXYZ|", "ab|cd"}},
        {u"ab|", u"x<y", {"aby|x", "ab|x", "ab|"}},
        // Enter joins the run, and so do the characters typed after it.
        {u"ab|", u"x\ry", {"abx\r\ny|", "ab|"}},
        // A selection is replaced by the first character.
        {u"a^bc|d", u"XY", {"aXY|d", "a^bc|d"}},
    };
    for (const Case& c : cases) {
        const zandrel::testing::MarkedText m = zandrel::testing::ParseMarked(c.before);
        HostModel host;
        host.SetText(m.text);
        if (m.hasAnchor)
            host.SetSelection(m.anchor, m.caret);
        else
            host.SetCaret(m.caret);
        Type(host, c.keys);
        const std::string keys = hostsim::ShowText(c.keys);
        EXPECT_EQ(Shown(host), c.shown[0]) << keys;
        for (std::size_t u = 1; u < c.shown.size(); ++u) {
            host.ExecuteCommand(host::cmd::Undo);
            EXPECT_EQ(Shown(host), c.shown[u]) << keys << ", undo " << u;
        }
        host.ExecuteCommand(host::cmd::Redo);
        host.ExecuteCommand(host::cmd::Redo);
        host.ExecuteCommand(host::cmd::Redo);
        EXPECT_EQ(Shown(host), c.shown[0]) << keys << ", redone";
    }
}

TEST(HostTyping, TextConvertsBetweenUtf8AndUtf16) {
    struct Case {
        const char* utf8;
        std::u16string utf16;
    } cases[] = {
        {"", u""},
        {"plain ASCII text", u"plain ASCII text"},
        {"caf\xc3\xa9 au lait", u"caf\u00e9 au lait"},
        {"a\xe2\x82\xac"
         "b",
         u"a\u20acb"},
        {"ab\xf0\x9f\x98\x80"
         "cd\xe2\x82\xac",
         u"ab\U0001F600cd\u20ac"},
        {"\xc3\xa9\xc3\xa9x", u"\u00e9\u00e9x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hostsim::FromUtf8(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(ToUtf8(c.utf16), c.utf8) << c.utf8;
    }
    // A byte that starts no sequence, and a sequence cut short, read as U+FFFD.
    EXPECT_EQ(hostsim::FromUtf8("a\xff"
                                "b"),
              u"a\uFFFDb");
    EXPECT_EQ(hostsim::FromUtf8("ab\xe2\x82"), u"ab\uFFFD");
}

} // namespace
