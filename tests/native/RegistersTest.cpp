// The registers of set vim: "{register} before a yank, delete or put, the
// numbered and small-delete registers that deletes fill, the read-only
// ones, and the letters shared with the macros (q, @) and kept in the
// profile. The documents after each case are Vim's (vim -u NONE -N -es
// with the same keys), with the caret where this engine leaves it. Without
// set vim '"' keeps its classic meaning.
#include "TestHost.h"

#include "engine/RegisterValue.h"

namespace zandrel::testing {
namespace {

using namespace host;

class Registers : public EngineTest {
protected:
    // Each case on a fresh set of registers, with set vim on or off.
    void CheckAll(const std::vector<EditCase>& cases, bool vim = true) {
        for (const EditCase& c : cases) {
            SCOPED_TRACE(Utf8(c.before) + "  +  " + Utf8(c.keys));
            session.registers = MacroRegisters{};
            host.profile.clear();
            session.vim.vim = vim;
            host.memoryClipboard()->Clear();
            if (c.clipboardBefore) host.memoryClipboard()->SetText(c.clipboardBefore);
            Start(c.before);
            Type(c.keys);
            EXPECT_EQ(Utf8(Marked()), Utf8(c.after));
            EXPECT_EQ(vi->mode(), c.mode);
            EXPECT_TRUE(vi->pendingKeys().empty());
            if (c.clipboard) {
                EXPECT_EQ(Utf8(Clipboard()), Utf8(c.clipboard));
            }
        }
    }
    std::u16string Clipboard() {
        std::u16string text;
        if (!host.memoryClipboard()->GetText(text)) return u"(none)";
        return text;
    }
    const hostsim::ProfileValue* StoredRegisters() const {
        const auto it = host.profile.find({kScopeCommandHistory, u"Zandrel", u"Registers"});
        return it == host.profile.end() ? nullptr : &it->second;
    }
    void Store(const std::vector<std::uint8_t>& bytes) {
        host.profile[{kScopeCommandHistory, u"Zandrel", u"Registers"}] = {kProfileBinary, bytes};
    }
};

TEST_F(Registers, NamedRegistersYankDeleteAndPut) {
    CheckAll({
        {u"|one\ntwo\nthree", u"\"ayyj\"ap", u"one\ntwo\n|one\nthree"},
        {u"|one\ntwo\nthree", u"\"ayyj\"Ayy\"ap", u"one\ntwo\n|one\ntwo\nthree"}, // A appends
        {u"|one\ntwo\nthree", u"\"ayy\"a3p",
         u"one\n|one\none\none\ntwo\nthree"}, // a count after the register
        {u"|one\ntwo\nthree\nfour", u"3\"ayyG\"ap", u"one\ntwo\nthree\nfour\n|one\ntwo\nthree"},
        {u"|one\ntwo\nthree\nfour", u"\"a3yyG\"ap", u"one\ntwo\nthree\nfour\n|one\ntwo\nthree"},
        {u"|one\ntwo\nthree\nfour", u"2\"a2yyG\"ap", u"one\ntwo\nthree\nfour\n|one\ntwo\nthree\nfour"},
        {u"one |two three", u"\"ayiw0\"aP", u"two|one two three"}, // characterwise
        {u"|one\ntwo\nthree", u"\"addj\"ap", u"two\nthree\n|one"}, // a delete into a
        {u"|one two\nthree", u"\"ayiw\"Ayyj\"ap",
         u"one two\nthree\n|one\none two"}, // within a line, then lines
        {u"|one two\nthree", u"\"ayyw\"Ayiwj\"ap",
         u"one two\nthree\n|one two\ntwo"},                                  // lines, then within a line
        {u"|one two\nthree", u"yiw\"Ayyj\"ap", u"one two\nthree\n|one two"}, // A onto an empty register
        {u"|one\ntwo\nthree", u"\"ayy\"ap.", u"one\none\n|one\ntwo\nthree"}, // . puts from a again
        {u"|one\ntwo\nthree", u"\"aSX<Esc>j\"ap", u"X\ntwo\n|one\nthree"},   // S takes whole lines
        {u"|one\ntwo\nthree", u"2SX<Esc>j\"1p", u"X\nthree\n|one\ntwo"},
        {u"one\n|\nthree", u"\"aSX<Esc>\"ap", u"one\nX\n|\nthree"}, // an empty line
        {u"|one\ntwo", u"\"bp", u"|one\ntwo"},                      // an empty register puts nothing
        {u"one\n|two", u"\"ayy\"ap", u"one\ntwo\n|two", ModeNormal, u"kept", u"kept"}, // the last line
        {u"one\n|two", u"\"addgg\"aP", u"|two\none", ModeNormal, u"kept", u"kept"},
        {u"one\n|two", u"\"_dd", u"|one", ModeNormal, u"kept", u"kept"},
    });
}

TEST_F(Registers, UnnamedNumberedSmallAndBlackHole) {
    CheckAll({
        {u"|one\ntwo\nthree", u"yyj\"_ddp", u"one\nthree\n|one", ModeNormal,
         u"one\n"},                                                     // _ keeps the clipboard
        {u"|one\ntwo\nthree", u"yyjdd\"0p", u"one\nthree\n|one"},       // 0: the last yank
        {u"|one\ntwo\nthree\nfour", u"dddd\"1p", u"three\n|two\nfour"}, // 1: the last delete of lines
        {u"|one\ntwo\nthree\nfour", u"dddd\"2p", u"three\n|one\nfour"}, // ... 2 the one before
        {u"|a\nb\nc\nd\ne", u"dddddd\"1p..", u"d\nc\nb\n|a\ne"},        // . after "1p puts "2, "3
        {u"|one\ntwo\nthree", u"yyj\"add\"1p", u"one\nthree\n|two"},    // lines named still go to 1
        {u"|one\ntwo\nthree", u"j\"ayyk\"0p", u"|one\ntwo\nthree"},     // a named yank leaves 0
        {u"|one two three", u"de$\"-p", u" two threeone|"},             // -: a delete within a line
        {u"|one two\nthree", u"x\"-p", u"no|e two\nthree"},
        {u"|one two\ntwo\nthree", u"\"adeyy\"-p", u"| two\ntwo\nthree"},        // a named one leaves -
        {u"one |two\nthree", u"vjld\"1p", u"one two\nthree|"},                  // across lines: 1
        {u"|one two three", u"ciwX<Esc>$\"-p", u"X two threeone|"},             // c fills - too
        {u"one |two three", u"iYY<Esc>0\".p", u"oYY|ne YYtwo three"},           // .: the last insertion
        {u"|one\ntwo", u"\"+yyj\"*p", u"one\ntwo\n|one", ModeNormal, u"one\n"}, // + and *: the clipboard
        {u"|one\ntwo", u"\"ayy", u"|one\ntwo", ModeNormal, u"kept", u"kept"},   // a leaves the clipboard
        {u"|one\ntwo", u"\"_ddp", u"two\n|kept", ModeNormal, u"kept\n", u"kept\n"},
    });
}

TEST_F(Registers, RegistersInVisualMode) {
    CheckAll({
        {u"one |two three", u"ve\"ay0\"aP", u"two|one two three"},
        {u"|one\ntwo\nthree", u"V\"adj\"ap", u"two\nthree\n|one"},
        {u"|one\ntwo\nthree", u"\"ayyjV\"ap", u"one\n|one\nthree"}, // lines over lines
        {u"|one two three", u"w\"ayiwwve\"ap", u"one two tw|o"},    // over a selection
        {u"|one\ntwo\nthree", u"Vj\"ay\"bp", u"|one\ntwo\nthree"},  // VISUAL y into a; b is empty
        {u"|one\ntwo\nthree", u"Vj\"ayG\"ap", u"one\ntwo\nthree\n|one\ntwo"},
    });
}

TEST_F(Registers, LettersAreTheMacroRegisters) {
    CheckAll({
        {u"|x\nabc", u"\"ayy@a", u"\n|abc"}, // the yanked line replayed: x, then Enter
        {u"|abc", u"qaxq\"ap", u"bx|c"},     // the recorded keys put as text
        {u"|abc def", u"qaiX<Esc>q0\"aP", u"iX\x1b|Xabc def"},
        {u"|dd\nx\ny", u"\"ayy@a", u"x\n|y"}, // dd, then Enter
    });
}

TEST_F(Registers, WithoutSetVimTheQuoteKeyIsTheEditorsBookmarkKey) {
    CheckAll(
        {
            {u"|one", u"\"ayy<Esc>", u"oyy|ne"},                     // " then a: an insertion
            {u"|one\ntwo", u"\"_dd", u"|two", ModeNormal, u"one\n"}, // " then _, then dd
            {u"|one\ntwo", u"yyjp", u"one\ntwo\n|one"},
        },
        false);
    session.vim.vim = false;
    Start(u"|one\ntwo");
    host.ClearTrace();
    Type(u"\"");
    EXPECT_EQ(host.Commands(), std::vector<std::uint32_t>{cmd::PreviousBookmark});
    EXPECT_TRUE(vi->pendingKeys().empty());
}

// ": and "/ put what the command line and the find bar last left in the
// session (their tests check that they leave it); neither takes a yank.
TEST_F(Registers, TheReadOnlyRegistersPutTheLastCommandLineAndSearch) {
    session.vim.vim = true;
    session.registers.commandLine = u"s/a/b/";
    session.registers.searchPattern = u"two";
    Start(u"|one");
    Type(u"\":P\"/P");
    EXPECT_EQ(Utf8(Marked()), "s/a/b/two|one");
    host.memoryClipboard()->SetText(u"kept");
    Type(u"\"/y\":d"); // each refused at its operator
    EXPECT_TRUE(vi->pendingKeys().empty());
    EXPECT_EQ(Utf8(Marked()), "s/a/b/two|one");
    EXPECT_EQ(Utf8(Clipboard()), "kept");
    EXPECT_EQ(Utf8(session.registers.searchPattern), "two");
}

TEST_F(Registers, ThePendingRegisterShowsAndAnUnknownOneIsDropped) {
    session.vim.vim = true;
    Start(u"|abc");
    Type(u"\"a");
    EXPECT_NE(Utf8(host.status).find("\"a"), std::string::npos) << Utf8(host.status);
    host.ClearTrace();
    Type(u"<Esc>");
    EXPECT_TRUE(vi->pendingKeys().empty());
    Type(u"\"&x");
    EXPECT_EQ(Utf8(Marked()), "|bc");
    Type(u"\".x");
    EXPECT_NE(Utf8(host.status).find("E354"), std::string::npos) << Utf8(host.status);
    EXPECT_EQ(Utf8(Marked()), "|bc");
}

TEST_F(Registers, LettersAndTheirKindAreKeptInTheProfile) {
    session.vim.vim = true;
    Start(u"|one\ntwo");
    Type(u"\"ayyw\"byiw");
    ASSERT_NE(StoredRegisters(), nullptr);
    // A restart: a is whole lines, b is not.
    session.registers = MacroRegisters{};
    Start(u"|x\ny");
    Type(u"\"apj\"bP");
    EXPECT_EQ(Utf8(Marked()), "x\none\ntwo|y");

    // The mark of whole lines is an entry the current release passes over.
    RegisterSet set;
    set[0] = u"one\n";
    RegisterKinds lines{};
    lines[0] = true;
    const std::vector<std::uint8_t> bytes = EncodeRegisters(set, &lines);
    const std::vector<std::uint8_t> expected = {0, 3, 0xFF, 0, 1,   0, 0,   0, 2,    0, 0,   0, 'a', 0, 4, 0,
                                                0, 0, 'o',  0, 'n', 0, 'e', 0, '\n', 0, 'A', 0, 0,   0, 0, 0};
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(DecodeRegisters(bytes.data(), bytes.size()), set);

    struct Stored {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* after; // "ap on "|x"
    };
    std::vector<std::uint8_t> old = EncodeRegisters(set); // the old format: no kind
    std::vector<std::uint8_t> cut = bytes;
    cut.resize(cut.size() - 6); // the mark lost
    std::vector<std::uint8_t> markFirst = {0, 3, 0xFF, 0, 1, 0,   0, 0, 2, 0, 0, 0,   'A',
                                           0, 0, 0,    0, 0, 'a', 0, 1, 0, 0, 0, 'z', 0};
    for (const Stored& s : std::vector<Stored>{{"old format", old, "xone\n|"},
                                               {"mark cut off", cut, "xone\n|"},
                                               {"mark before its register", markFirst, "xz|"},
                                               {"whole lines", bytes, "x\n|one"}}) {
        SCOPED_TRACE(s.what);
        Store(s.bytes);
        session.registers = MacroRegisters{};
        Start(u"|x");
        Type(u"\"ap");
        EXPECT_EQ(Utf8(Marked()), s.after);
    }
}

TEST_F(Registers, AYankTooLargeForTheProfileIsKeptInMemoryOnly) {
    session.vim.vim = true;
    const std::u16string line(kRegisterKeys + 5, u'x');
    Start(u"|" + line + u"\nend");
    Type(u"\"byyj\"ayiw");
    ASSERT_NE(StoredRegisters(), nullptr);
    const RegisterSet stored =
        DecodeRegisters(StoredRegisters()->bytes.data(), StoredRegisters()->bytes.size());
    EXPECT_TRUE(stored[1].empty());
    EXPECT_EQ(Utf8(stored[0]), "end");
    Type(u"\"bp");
    EXPECT_EQ(host.Lines().size(), 3u);
    EXPECT_EQ(host.Lines()[2].text, line);
}

} // namespace
} // namespace zandrel::testing
