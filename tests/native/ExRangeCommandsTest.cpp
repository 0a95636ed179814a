// The range commands of the command line on the stand-in host: each row is
// a document with the caret marked '|', the command text, the document and
// caret afterwards, and the status line.
#include <gtest/gtest.h>

#include <string>

#include "TestHost.h"
#include "cmdline/ExRun.h"
#include "cmdline/Listings.h"
#include "cmdline/MapCommands.h"

namespace zandrel::cmdline {
namespace {

using testing::Utf8;

// The caret is a bar put into the text, and bars of the document itself stay: "||foo |bar |foo" is
// the caret followed by a line with three bars of its own.
struct ExRow {
    std::u16string before;
    std::u16string command;
    std::u16string after;
    std::u16string status = {}; // empty: the engine's own status
};

class ExRangeCommandsTest : public testing::EngineTest {
protected:
    // What the ex commands remember, as the plug-in keeps it for every window.
    ExMemory memory;
    void SetUp() override {
        EngineTest::SetUp();
        memory = ExMemory{};
    }
    void Run(const std::u16string& command) { RunExCommandLine(command, ExTarget{port, vi.get(), &memory}); }
    // The status line unless it is the engine's mode text.
    std::u16string Status() const {
        return host.status.find(u'\t') == std::u16string::npos ? host.status : std::u16string{};
    }
    void Check(const std::vector<ExRow>& rows) {
        for (const ExRow& r : rows) {
            memory = ExMemory{};
            Start(r.before);
            host.status.clear();
            Run(r.command);
            EXPECT_EQ(Utf8(Marked()), Utf8(r.after)) << Utf8(r.command) << " on " << Utf8(r.before);
            EXPECT_EQ(Utf8(Status()), Utf8(r.status)) << Utf8(r.command) << " on " << Utf8(r.before);
            EXPECT_TRUE(host.unknown.empty()) << Utf8(r.command);
        }
    }
};

const std::u16string kFive = u"one\r\n  t|wo\r\nthree\r\nfour\r\nfive";

TEST_F(ExRangeCommandsTest, DeleteAndYankWholeLines) {
    Check({
        {kFive, u"d", u"one\r\n|three\r\nfour\r\nfive"},
        {kFive, u"12d", kFive, u"E16: Invalid range"},
        {kFive, u"2,3d", u"one\r\n|four\r\nfive"},
        {kFive, u".,+2d", u"one\r\n|five", u"3 fewer lines"},
        {kFive, u"4,$d", u"one\r\n  two\r\n|three"},
        {kFive, u"%d", u"|", u"5 fewer lines"},
        {kFive, u"$d", u"one\r\n  two\r\nthree\r\n|four"},
        {kFive, u"d 2", u"one\r\n|four\r\nfive"},
        {kFive, u"d #", kFive, u"E488: Trailing characters: #"}, // "d x" names register x
        {kFive, u"d x 2", u"one\r\n|four\r\nfive"},
        {kFive, u"4,2d", u"one\r\n|five", u"3 fewer lines"}, // a backward range is turned round
        // After ';' the next address counts from line 0 too.
        {kFive, u"0;+1d", u"  |two\r\nthree\r\nfour\r\nfive"},
        {kFive, u"0;/one/d", u"  |two\r\nthree\r\nfour\r\nfive"},
        {kFive, u"0;/three/d", u"|four\r\nfive", u"3 fewer lines"},
        {kFive, u"-1,+2d", u"|five", u"4 fewer lines"},
        {kFive, u"-5,+5d", kFive, u"E16: Invalid range"},
        {kFive, u"-3d", kFive, u"E16: Invalid range"},
        {kFive, u"y", kFive},
        {u"|", u"d", u"|"},
        {u"|", u"%d", u"|"},
    });
}

TEST_F(ExRangeCommandsTest, DeletedAndYankedLinesReachTheClipboardAsWholeLines) {
    std::u16string text;
    for (const auto& [command, clip] : std::initializer_list<std::pair<std::u16string, std::u16string>>{
             {u"2d", u"  two\r\n"},
             {u"$d", u"five\r\n"},
             {u"4,$y", u"four\r\nfive\r\n"},
             {u"%y", kFive.substr(0, 5) + u"  two\r\nthree\r\nfour\r\nfive\r\n"}}) {
        Start(kFive);
        Run(command);
        ASSERT_TRUE(host.memoryClipboard()->GetText(text)) << Utf8(command);
        EXPECT_EQ(Utf8(text), Utf8(clip)) << Utf8(command);
    }
    // A yank at the end of the document leaves it as it was.
    Start(kFive);
    Run(u"$y");
    EXPECT_EQ(Utf8(Marked()), Utf8(kFive));
}

TEST_F(ExRangeCommandsTest, ShiftJoinMoveAndCopy) {
    Check({
        {kFive, u">", u"one\r\n\t  |two\r\nthree\r\nfour\r\nfive"},
        {kFive, u"1,2>>", u"\t\tone\r\n\t\t  |two\r\nthree\r\nfour\r\nfive"},
        {u"\t\ta\r\n|b", u"1<", u"\t|a\r\nb"},
        {kFive, u"%>", u"\tone\r\n\t  two\r\n\tthree\r\n\tfour\r\n\t|five", u"5 lines >ed 1 time"},
        {kFive, u"j", u"one\r\n  two| three\r\nfour\r\nfive"},
        {kFive, u"join", u"one\r\n  two| three\r\nfour\r\nfive"},
        {kFive, u"1,3j", u"one two| three\r\nfour\r\nfive"},
        {kFive, u"j!", u"one\r\n  two|three\r\nfour\r\nfive"},
        {kFive, u"$j", kFive},
        // A count: that many lines from the range's last, the caret's line
        // without one; a count of 1 with one address names one line.
        {kFive, u"j 3", u"one\r\n  two three| four\r\nfive"},
        {kFive, u"2j 3", u"one\r\n  two three| four\r\nfive"},
        {kFive, u"1,2j 2", u"one\r\n  two| three\r\nfour\r\nfive"},
        {kFive, u"j! 3", u"one\r\n  twothree|four\r\nfive"},
        {kFive, u"j 9", u"one\r\n  two three four| five"},
        {kFive, u"j 1", u"one\r\n  two| three\r\nfour\r\nfive"},
        {kFive, u"2j 1", kFive},
        {kFive, u"2,2j", kFive},
        {kFive, u"$j 3", kFive},
        {kFive, u"j 0", kFive, u"E939: Positive count required"},
        {kFive, u"j 2x", kFive, u"E488: Trailing characters: 2x"},
        {u"a \r\n|  b\r\n)c", u"%j", u"a b|)c"},
        {kFive, u"m 0", u"  |two\r\none\r\nthree\r\nfour\r\nfive"},
        {kFive, u"m$", u"one\r\nthree\r\nfour\r\nfive\r\n  |two"},
        {kFive, u"1,2m4", u"three\r\nfour\r\none\r\n  |two\r\nfive"},
        {kFive, u"4,5m0", u"four\r\n|five\r\none\r\n  two\r\nthree"},
        {kFive, u"1,3m2", kFive, u"E134: Cannot move a range of lines into itself"},
        {kFive, u"m 9", kFive, u"E16: Invalid range"},
        {kFive, u"m", kFive, u"E14: Invalid address"},
        {kFive, u"t.", u"one\r\n  two\r\n  |two\r\nthree\r\nfour\r\nfive"},
        {kFive, u"1,2t$", u"one\r\n  two\r\nthree\r\nfour\r\nfive\r\none\r\n  |two"},
        {kFive, u"co0", u"  |two\r\none\r\n  two\r\nthree\r\nfour\r\nfive"},
        {kFive, u"$copy 0", u"|five\r\none\r\n  two\r\nthree\r\nfour\r\nfive"},
    });
}

TEST_F(ExRangeCommandsTest, SubstituteWithViPatternsAndFlags) {
    const std::u16string doc = u"|foo bar foo\r\nFoo\r\nbaz";
    Check({
        {doc, u"s/foo/X/", u"|X bar foo\r\nFoo\r\nbaz", u"1 substitution on 1 line"},
        {doc, u"s/foo/X/g", u"|X bar X\r\nFoo\r\nbaz", u"2 substitutions on 1 line"},
        {doc, u"%s/foo/X/g", u"|X bar X\r\nFoo\r\nbaz", u"2 substitutions on 1 line"}, // vi: \C by default
        {doc, u"%s/foo/X/gi", u"X bar X\r\n|X\r\nbaz", u"3 substitutions on 2 lines"},
        {doc, u"%s/foo\\c/X/", u"X bar foo\r\n|X\r\nbaz", u"2 substitutions on 2 lines"},
        {doc, u"%s/foo/X/gn", doc, u"2 matches on 1 line"},
        {doc, u"%s/\\<\\(\\w\\)\\(\\w*\\)\\>/\\u\\1\\2/g", u"Foo Bar Foo\r\nFoo\r\n|Baz",
         u"5 substitutions on 3 lines"},
        {doc, u"s#foo#a/b#", u"|a/b bar foo\r\nFoo\r\nbaz", u"1 substitution on 1 line"},
        {doc, u"s/o\\+/[&]/g", u"|f[oo] bar f[oo]\r\nFoo\r\nbaz", u"2 substitutions on 1 line"},
        {doc, u"s/ /\\r/g", u"foo\r\nbar\r\n|foo\r\nFoo\r\nbaz", u"2 substitutions on 1 line"},
        {doc, u"s/^/# /", u"|# foo bar foo\r\nFoo\r\nbaz", u"1 substitution on 1 line"},
        {doc, u"s/$/;/", u"|foo bar foo;\r\nFoo\r\nbaz", u"1 substitution on 1 line"},
        {doc, u"s/bar //", u"|foo foo\r\nFoo\r\nbaz", u"1 substitution on 1 line"},
        {doc, u"s/o/0/g 2", u"f00 bar f00\r\n|F00\r\nbaz", u"6 substitutions on 2 lines"},
        {doc, u"%s/o/0/g 2", doc, u"E486: Pattern not found: o"}, // the count starts at the range's last line
        {doc, u"s/x*/-/g", u"|-f-o-o- -b-a-r- -f-o-o\r\nFoo\r\nbaz", u"11 substitutions on 1 line"},
        {doc, u"s/o*/-/g", u"|-f- -b-a-r- -f-\r\nFoo\r\nbaz", u"8 substitutions on 1 line"},
        {doc, u"s/o\\?/-/g", u"|-f-- -b-a-r- -f--\r\nFoo\r\nbaz", u"10 substitutions on 1 line"},
        {doc, u"s/\\w*/<&>/g", u"|<foo> <bar> <foo>\r\nFoo\r\nbaz", u"3 substitutions on 1 line"},
        {doc, u"s/\\</|/g", u"||foo |bar |foo\r\nFoo\r\nbaz", u"3 substitutions on 1 line"},
        {doc, u"s/foo/X/c", u"|X bar foo\r\nFoo\r\nbaz",
         u"(c ignored: the bar has no prompt) 1 substitution on 1 line"},
        {doc, u"s/qux/X/", doc, u"E486: Pattern not found: qux"},
        {doc, u"s/qux/X/e", doc},
        {doc, u"s/\\(/X/", doc, u"E54: Unmatched \\("},
        {doc, u"s/foo/X/q", doc, u"E488: Trailing characters: q"},
        {doc, u"%s/foo", u" |bar foo\r\nFoo\r\nbaz", u"1 substitution on 1 line"},
        {doc, u"&", doc, u"E35: No previous regular expression"},
        {u"|", u"s/^/x/", u"|x", u"1 substitution on 1 line"},
    });
}

TEST_F(ExRangeCommandsTest, TheLastSubstituteRepeatsWithAmpersandAndTheLastCommandLineWithAtColon) {
    Start(u"a a\r\na a\r\n|a a");
    Run(u"1s/a/b/g");
    EXPECT_EQ(Utf8(Marked()), Utf8(u"|b b\r\na a\r\na a"));
    Run(u"2&");
    EXPECT_EQ(Utf8(Marked()), Utf8(u"b b\r\n|b a\r\na a"));
    Run(u"3&&");
    EXPECT_EQ(Utf8(Marked()), Utf8(u"b b\r\nb a\r\n|b b"));
    Run(u"%s/b/~~/");
    EXPECT_EQ(Utf8(Marked()), Utf8(u"bb b\r\nbb a\r\n|bb b"));
    Run(u"1d");
    Run(u"@:");
    EXPECT_EQ(Utf8(Marked()), Utf8(u"|bb b"));
    memory.lastCommandLine.clear();
    host.status.clear();
    Run(u"@:");
    EXPECT_EQ(Utf8(host.status), "E30: No previous command line");
}

TEST_F(ExRangeCommandsTest, GlobalRunsItsCommandOnEveryMarkedLineAsTheLinesMove) {
    const std::u16string doc = u"|a1\r\nb\r\na2\r\nb\r\na3";
    Check({
        {doc, u"g/a/d", u"b\r\n|b", u"3 fewer lines"},
        {doc, u"v/a/d", u"a1\r\na2\r\n|a3"},
        {doc, u"2,$g/a/d", u"a1\r\nb\r\n|b"},
        {doc, u"g!/a/d", u"a1\r\na2\r\n|a3"},
        {doc, u"g/./d", u"|", u"5 fewer lines"},
        {doc, u"g/^/m0", u"|a3\r\nb\r\na2\r\nb\r\na1"},
        {doc, u"g/a/t$", u"a1\r\nb\r\na2\r\nb\r\na3\r\na1\r\na2\r\n|a3", u"3 more lines"},
        {doc, u"g/a/s/\\d/#&/", u"a#1\r\nb\r\na#2\r\nb\r\n|a#3", u"3 substitutions on 3 lines"},
        {doc, u"g/a/j", u"a1 b\r\na2 b\r\n|a3"},
        {doc, u"g/a/.,+1j", u"a1 b\r\na2 b\r\n|a3", u"E16: Invalid range (after 2 lines)"},
        {doc, u"g/a/normal Ax", u"a1x\r\nb\r\na2x\r\nb\r\na3x|"},
        {doc, u"2,4g/a/>", u"a1\r\nb\r\n\t|a2\r\nb\r\na3"},
        {doc, u"g/zz/d", doc, u"E486: Pattern not found: zz"},
        {doc, u"v/./d", doc, u"Pattern found in every line: ."},
        // Inside :g a :g or :v tests the line it is on (Vim's rule).
        {doc, u"g/a/g/b/d", u"a1\r\nb\r\na2\r\nb\r\n|a3"},
        {doc, u"g/a/v/2/d", u"b\r\na2\r\n|b"},
        {doc, u"g/a/.,+1g/b/d", doc, u"E147: Cannot do :global recursive with a range"},
        {doc, u"g/a/s/\\(/x/", doc, u"E54: Unmatched \\("},
        {doc, u"g/a/frob", doc, u"E492: Not an editor command: frob"},
        {doc, u"g/a", u"a1\r\nb\r\na2\r\nb\r\n|a3", u"3 matching lines"},
    });
}

TEST_F(ExRangeCommandsTest, NormalRunsKeysOnEveryLineOfTheRange) {
    Check({
        {kFive, u"%normal A;", u"one;\r\n  two;\r\nthree;\r\nfour;\r\nfive;|"},
        {kFive, u"2,3norm x", u"one\r\n two\r\n|hree\r\nfour\r\nfive"},
        {kFive, u"2,3norm :s/^/-/<CR>", u"one\r\n-  two\r\n|-three\r\nfour\r\nfive"},
        {kFive, u"norm :q<CR>", u"one\r\n|  two\r\nthree\r\nfour\r\nfive",
         u"E492: :normal runs only range commands here: q"},
        {kFive, u"normal! Ix<Esc>", u"one\r\n  x|two\r\nthree\r\nfour\r\nfive"},
        {kFive, u"normal <Nope>", kFive, u"E475: Invalid argument: unknown key <Nope>"},
    });
}

// A replay typed in :normal's keys (@a, @@, @:) runs there, on the line,
// and leaves nothing behind: the next typed key does only its own job.
TEST_F(ExRangeCommandsTest, NormalRunsItsReplaysAndLeavesNoneForTheNextKey) {
    struct Row {
        const char16_t* keysBefore; // typed first
        const char16_t* commandBefore;
        const char16_t* command;
        const char16_t* after; // once "j" is typed after the command
    };
    const std::u16string doc = u"|a\r\nb\r\nc";
    for (const Row& r : std::initializer_list<Row>{
             {u"qaA!<Esc>q", u"", u"normal @a", u"a!!\r\nb|\r\nc"},
             {u"qaxq", u"", u"normal @a", u"\r\n|b\r\nc"},
             {u"", u"s/^/-/", u"normal 3@:", u"----a\r\n|b\r\nc"},
             {u"", u"s/^/-/", u"normal 3@:<CR>", u"----a\r\nb\r\n|c"},
             {u"qaA!<Esc>q@a", u"", u"normal @@", u"a!!!\r\nb|\r\nc"},
         }) {
        SCOPED_TRACE(Utf8(r.keysBefore) + " :" + Utf8(r.commandBefore) + " :" + Utf8(r.command));
        memory = ExMemory{};
        session.registers = MacroRegisters{};
        Start(doc);
        vi->SetExRunner([this](const std::u16string& command) { Run(command); });
        Type(r.keysBefore);
        if (*r.commandBefore) Run(r.commandBefore);
        Run(r.command);
        Type(u"j");
        EXPECT_EQ(Utf8(Marked()), Utf8(r.after));
        EXPECT_EQ(vi->mode(), ModeNormal);
        EXPECT_FALSE(vi->HasPendingKeys());
    }
    // A macro whose keys run :normal @b goes on after b's replay.
    memory = ExMemory{};
    session.registers = MacroRegisters{};
    Start(doc);
    vi->SetExRunner([this](const std::u16string& command) { Run(command); });
    session.registers.keys['b' - 'a'] = u"A!\x1b";
    session.registers.keys['a' - 'a'] = u":normal @b\rj";
    Type(u"2@a");
    EXPECT_EQ(Utf8(Marked()), Utf8(u"a!\r\nb!\r\nc|"));
}

// The host inserts a zero-terminated text: a command whose insertion would
// hold a NUL character changes nothing and says why.
TEST_F(ExRangeCommandsTest, ACommandThatWouldInsertANulChangesNothing) {
    const std::u16string nul(1, u'\0');
    const std::u16string doc = u"|ab" + nul + u"cd\r\nef" + nul + u"gh\r\nlast";
    const std::u16string refused = kNulNotInserted;
    std::vector<ExRow> rows;
    for (const char16_t* command :
         {u"1,2j", u"1,2j!", u"1t$", u"1m$", u"s/[a-d]/x/g", u"normal v3l~", u"normal v3lyP"}) {
        const bool keys = std::u16string_view(command).find(u"normal") != std::u16string_view::npos;
        // A key's notice gives way to the status line the command line ends with.
        rows.push_back({doc, command, doc, keys ? u"" : refused});
    }
    rows.push_back({doc, u"2normal yyP", u"ab" + nul + u"cd\r\n|ef" + nul + u"gh\r\nlast"});
    // Lines without one are as before; the NUL stays where it is.
    rows.push_back({doc, u"3t0", u"|last\r\n" + doc.substr(1)});
    rows.push_back({doc, u"3m0", u"|last\r\nab" + nul + u"cd\r\nef" + nul + u"gh"});
    Check(rows);
}

// A host whose line reads write less than the size they gave: the commands
// work on what it wrote.
TEST_F(ExRangeCommandsTest, LineReadsTakeWhatTheHostWrote) {
    const std::u16string doc = u"|ab\r\ncd\r\nef";
    for (const ExRow& r : std::initializer_list<ExRow>{
             {doc, u"1,2j", u"ab| cd\r\nef"},
             {doc, u"1t$", u"ab\r\ncd\r\nef\r\n|ab"},
             {doc, u"1m$", u"cd\r\nef\r\n|ab"},
             {doc, u"%s/$/!/", u"ab!\r\ncd!\r\n|ef!", u"3 substitutions on 3 lines"},
         }) {
        memory = ExMemory{};
        Start(r.before);
        host.faults.sizeAnswer = 64;
        host.status.clear();
        Run(r.command);
        host.faults.sizeAnswer = 0;
        EXPECT_EQ(Utf8(Marked()), Utf8(r.after)) << Utf8(r.command);
        EXPECT_EQ(Utf8(Status()), Utf8(r.status)) << Utf8(r.command);
    }
}

// A host that claims 2^31 - 1 lines, whatever it holds: the commands work
// on the lines it has.
class LineCountLie : public hostsim::ModelPort {
public:
    using ModelPort::ModelPort;

protected:
    std::intptr_t Deliver(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override {
        return msg == host::HM_GET_LINES ? 0x7FFFFFFF : ModelPort::Deliver(msg, wParam, lParam);
    }
};

TEST_F(ExRangeCommandsTest, AHostClaimingMoreLinesThanItHasGetsTheLinesItHas) {
    for (const ExRow& r : std::initializer_list<ExRow>{
             {kFive, u"$-2,$d", u"one\r\n  |two", u"3 fewer lines"},
             {kFive, u"$t0", u"|five\r\none\r\n  two\r\nthree\r\nfour\r\nfive"},
             {kFive, u"%j", u"one two three four| five"},
         }) {
        Load(r.before);
        LineCountLie lying{host};
        vi = std::make_unique<EmulationVI>(session, lying);
        host.status.clear();
        RunExCommandLine(r.command, ExTarget{lying, vi.get(), &memory});
        EXPECT_EQ(Utf8(Marked()), Utf8(r.after)) << Utf8(r.command);
        EXPECT_EQ(Utf8(Status()), Utf8(r.status)) << Utf8(r.command);
        vi.reset();
    }
}

TEST_F(ExRangeCommandsTest, VisualMarksNameTheSelectedLines) {
    Start(kFive);
    Type(u"vj");
    Run(u"'<,'>s/^/# /");
    EXPECT_EQ(Utf8(Marked()), Utf8(u"one\r\n#   two\r\n|# three\r\nfour\r\nfive"));
    EXPECT_EQ(vi->mode(), ModeNormal);
    // After VISUAL mode ended, '< and '> are the lines it ended on.
    Type(u"ggVj<Esc>G");
    Run(u"'<,'>d");
    EXPECT_EQ(Utf8(Marked()), Utf8(u"|# three\r\nfour\r\nfive"));
    Start(kFive);
    host.status.clear();
    Run(u"'<,'>d");
    EXPECT_EQ(Utf8(host.status), "E20: Mark not set");
}

// :j over the VISUAL selection's lines, or from the line of its caret: in
// VISUAL line mode the host's selection ends at the start of the line after
// the lines, which is no line of the selection.
TEST_F(ExRangeCommandsTest, JoinTheVisualLinesOrFromTheirCaretsLine) {
    struct Case {
        const char16_t* keys;
        const char16_t* command;
        const char16_t* after;
    };
    const Case cases[] = {
        {u"Vj", u"'<,'>j", u"a\r\nb| c\r\nd\r\ne"},
        {u"jVk", u"'<,'>j", u"a\r\nb| c\r\nd\r\ne"},
        {u"Vjj", u"'<,'>j", u"a\r\nb c| d\r\ne"},
        {u"Vj<Esc>G", u"'<,'>j", u"a\r\nb| c\r\nd\r\ne"},
        {u"lvjl", u"'<,'>j", u"a\r\nb| c\r\nd\r\ne"},
        {u"Vj", u"'<,'>j 3", u"a\r\nb\r\nc d| e"},
        // One line named twice joins nothing; the caret stays on it.
        {u"V", u"'<,'>j", u"a\r\n|b\r\nc\r\nd\r\ne"},
        // Without a range: from the caret's line, also after VISUAL line mode.
        {u"V", u"j", u"a\r\nb| c\r\nd\r\ne"},
        {u"Vj", u"j", u"a\r\nb\r\nc| d\r\ne"},
        {u"Vj<Esc>", u"j", u"a\r\nb\r\nc| d\r\ne"},
        {u"jVk<Esc>", u"j", u"a\r\nb| c\r\nd\r\ne"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.keys) + "  :" + Utf8(c.command));
        Start(u"a\r\n|b\r\nc\r\nd\r\ne");
        Type(c.keys);
        Run(c.command);
        EXPECT_EQ(Utf8(testing::MarkedDocument(host, true)), Utf8(c.after));
        EXPECT_EQ(vi->mode(), ModeNormal);
    }
}

TEST_F(ExRangeCommandsTest, LineNumbersAndAddressesAloneMoveTheCaret) {
    Check({
        {kFive, u"4", u"one\r\n  two\r\nthree\r\n|four\r\nfive"},
        {kFive, u"4abc", u"one\r\n  two\r\nthree\r\n|four\r\nfive"},
        {kFive, u"0", kFive},
        {kFive, u"$", u"one\r\n  two\r\nthree\r\nfour\r\n|five"},
        {kFive, u"/fo/", u"one\r\n  two\r\nthree\r\n|four\r\nfive"},
        {kFive, u"?e?", u"|one\r\n  two\r\nthree\r\nfour\r\nfive"},
        {kFive, u".+2", u"one\r\n  two\r\nthree\r\n|four\r\nfive"},
        {kFive, u"/zz/", kFive, u"E486: Pattern not found: zz"},
        {kFive, u"frob", kFive},
    });
}

TEST_F(ExRangeCommandsTest, BadInputEndsWithAMessageOrABoundedResult) {
    std::u16string doc;
    for (int i = 0; i < 50; ++i)
        doc += u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab\r\n";
    doc += u"|b";
    Check({
        {u"|x", u"1,2147483648d", u"|x", u"E16: Invalid range"},
        {u"|x", u"s/x", u"|", u"1 substitution on 1 line"},
        {u"|x", u"s/x/y", u"|y", u"1 substitution on 1 line"},
        {u"|x", u"s/\\v(", u"|x", u"E54: Unmatched \\("},
        {u"|xy", u"normal :normal :normal x<lt>CR><CR>", u"|y"},
        {u"|x", u"normal :normal :normal :normal :normal :normal :normal :normal :normal :normal x", u"|x"},
        {doc, u"%s/\\v^(a|aa)+$/x/", doc, u"E363: pattern uses more memory than 'maxmempattern'"},
    });
    // A failure in the middle of :g (out of memory, as the export boundary
    // reports it) leaves :g usable.
    Start(u"|a1\r\na2");
    port.failAllocationOn = host::HM_INSERT_TEXT;
    EXPECT_THROW(Run(u"g/a/s/a/b/"), std::bad_alloc);
    Run(u"g/a/s/a/c/");
    EXPECT_EQ(Utf8(Marked()), Utf8(u"c1\r\n|c2"));
    Start(u"|ab");
    Run(u"s/a/" + std::u16string(10000, u'y') + u"/");
    EXPECT_EQ(host.Lines()[0].text.size(), 10001u);
    Start(u"|" + std::u16string(1000, u'a'));
    Run(u"s/a/" + std::u16string(10000, u'y') + u"/g");
    EXPECT_EQ(Utf8(host.status), "E1240: Resulting text too long");
    EXPECT_EQ(host.Lines()[0].text.size(), 1000u);
}

// A pattern with \n matches across line breaks: the lines join, and a
// replacement's \r splits them (each row's result as Vim gives it; the
// caret goes to the first non-blank of the last line changed).
TEST_F(ExRangeCommandsTest, SubstituteAcrossLineBreaks) {
    const std::u16string commas = u"|a,\r\nb,\r\nc";
    Check({
        {commas, u"1,2s/\\n//", u"|a,b,c", u"2 substitutions on 2 lines"},
        {commas, u"%s/,\\n/, /", u"|a, b, c", u"2 substitutions on 2 lines"},
        {commas, u"%s/\\n/-/g", u"|a,-b,-c-", u"3 substitutions on 3 lines"},
        {commas, u"2s/\\n//", u"a,\r\n|b,c", u"1 substitution on 1 line"},
        {commas, u"$s/\\n//", u"a,\r\nb,\r\n|c", u"1 substitution on 1 line"}, // no break there to take
        {commas, u"1s/\\n\\(.\\)/[\\1]/", u"|a,[b],\r\nc", u"1 substitution on 1 line"},
        {commas, u"%s/\\n//n", commas, u"3 matches on 3 lines"},
        {commas, u"%s/x\\n//", commas, u"E486: Pattern not found: x\\n"},
        {commas, u"1s/a,\\nb/&&/", u"a,\r\nba,\r\n|b,\r\nc", u"1 substitution on 1 line"},
        {u"|x\r\n\r\n\r\n\r\ny\r\n\r\nz", u"%s/^\\n\\+//", u"x\r\ny\r\n|z", u"2 substitutions on 2 lines"},
        {u"|a b\r\nc d", u"%s/ /\\r/g", u"a\r\nb\r\nc\r\n|d", u"2 substitutions on 2 lines"},
        {u"|a,b,c\r\nd", u"s/,/\\r/g", u"a\r\nb\r\n|c\r\nd", u"2 substitutions on 1 line"},
        {commas, u"g/,/s/\\n/;/", u"|a,;b,\r\nc", u"1 substitution on 1 line"}, // the joined line's mark goes
    });
}

// :&, :&&, & and g& repeat the last substitute: on the line, or a range or
// a count, without or with its flags, as Vim does.
TEST_F(ExRangeCommandsTest, TheLastSubstituteRepeatsOnALineARangeOrEveryLine) {
    const std::u16string five = u"|a a\r\na a\r\na a\r\na a\r\na a";
    struct Row {
        const char16_t* command; // run first
        const char16_t* keys;    // then typed (a macro's keys: its ':' opens a command line)
        const char16_t* after;
    };
    for (const Row& r : std::initializer_list<Row>{
             {u"s/a/b/g", u"j&", u"b b\r\n|b a\r\na a\r\na a\r\na a"},
             {u"s/a/b/", u"j3&", u"b a\r\nb a\r\nb a\r\n|b a\r\na a"},
             {u"s/a/b/g", u"jg&", u"b b\r\nb b\r\nb b\r\nb b\r\n|b b"},
             {u"s/a/b/g", u"j3:&&\r", u"b b\r\nb b\r\nb b\r\n|b b\r\na a"},
             {u"s/a/b/g", u"j3:&\r", u"b b\r\nb a\r\nb a\r\n|b a\r\na a"},
             {u"s/a/b/g", u"j:s\r", u"b b\r\n|b a\r\na a\r\na a\r\na a"},
             {u"s/a/b/", u"j3:s\r", u"b a\r\nb a\r\nb a\r\n|b a\r\na a"},
         }) {
        SCOPED_TRACE(Utf8(r.command) + " then " + Utf8(r.keys));
        memory = ExMemory{};
        session.registers = MacroRegisters{};
        session.vim.vim = true;
        Start(five);
        vi->SetExRunner([this](const std::u16string& command) { Run(command); });
        Run(r.command);
        session.registers.keys['q' - 'a'] = r.keys;
        Type(u"@q");
        EXPECT_EQ(Utf8(Marked()), Utf8(r.after));
        // & and g& leave the last command line for @: as it was.
        if (std::u16string_view(r.keys).find(u':') == std::u16string_view::npos) {
            EXPECT_EQ(Utf8(memory.lastCommandLine), Utf8(r.command));
        }
    }
    // g& takes the last search's pattern, the substitute's replacement and flags.
    memory = ExMemory{};
    Start(u"|a a\r\na a\r\na a");
    vi->SetExRunner([this](const std::u16string& command) { Run(command); });
    Run(u"s/a/b/g");
    Run(u"2s/a/c/");
    Type(u"g&");
    EXPECT_EQ(Utf8(Marked()), Utf8(u"b b\r\nc c\r\n|c a"));
    // Without set vim ":s" alone is still the editor's Replace dialog.
    session.vim.vim = false;
    Start(u"|a a");
    Run(u"s/a/b/");
    host.ClearTrace();
    Run(u"s");
    EXPECT_EQ(Utf8(Marked()), Utf8(u"|b a"));
    EXPECT_EQ(host.Commands(), std::vector<std::uint32_t>{host::cmd::ReplaceDialog});
}

// @: repeats the last command line; @@ after it repeats it again, as Vim's.
TEST_F(ExRangeCommandsTest, AtAtAfterAtColonRepeatsTheCommandLineAgain) {
    memory = ExMemory{};
    Start(u"a\r\n|b\r\nc\r\nd\r\ne");
    vi->SetExRunner([this](const std::u16string& command) { Run(command); });
    Run(u"d");
    Type(u"@:@@");
    EXPECT_EQ(Utf8(Marked()), Utf8(u"a\r\n|e"));
}

// Addresses of searches that follow one another, each from the line the
// one before found.
TEST_F(ExRangeCommandsTest, ChainedSearchesInAnAddress) {
    const std::u16string doc = u"|foo 1\r\nbar\r\nx\r\nfoo 2\r\nfoo 3";
    Check({
        {doc, u"/bar//foo/d", u"foo 1\r\nbar\r\nx\r\n|foo 3"},
        {doc, u"$?foo??bar?d", u"foo 1\r\n|x\r\nfoo 2\r\nfoo 3"},
        {doc, u"/bar//zzz/d", doc, u"E486: Pattern not found: zzz"},
        {doc, u"/bar/;//d", u"foo 1\r\n|x\r\nfoo 2\r\nfoo 3"}, // after ';' the empty pattern is bar again
    });
}

TEST_F(ExRangeCommandsTest, NohIsAcceptedAndDoesNothing) {
    for (const char16_t* command : {u"noh", u"nohlsearch"}) {
        Start(kFive);
        host.ClearTrace();
        host.status.clear();
        Run(command);
        EXPECT_EQ(Utf8(Marked()), Utf8(kFive));
        EXPECT_TRUE(host.Commands().empty());
        EXPECT_EQ(Utf8(Status()), "");
    }
}

// :sort with its flags and a pattern (Vim's results).
TEST_F(ExRangeCommandsTest, SortOrdersTheLines) {
    const std::u16string letters = u"|c\r\na\r\nB\r\nb\r\na";
    Check({
        {letters, u"sort", u"|B\r\na\r\na\r\nb\r\nc"},
        {letters, u"sort!", u"|c\r\nb\r\na\r\na\r\nB"},
        {letters, u"sort i", u"|a\r\na\r\nB\r\nb\r\nc"},
        {letters, u"sort u", u"|B\r\na\r\nb\r\nc"},
        {u"|c\r\na\r\nB\r\nb\r\nA", u"sort iu", u"|a\r\nB\r\nc"},
        {u"|x10\r\nx9\r\ny\r\nx100\r\n-3", u"sort n", u"|y\r\n-3\r\nx9\r\nx10\r\nx100"},
        {u"|x10\r\nx9\r\nx9", u"sort nu", u"|x9\r\nx10"},
        {u"|a3 z\r\nb1 y\r\nc2 x", u"sort /\\w\\+ /", u"|c2 x\r\nb1 y\r\na3 z"},
        {u"|a3 z\r\nb1 y\r\nnone\r\nc2 x", u"sort /\\d/", u"|none\r\nc2 x\r\nb1 y\r\na3 z"},
        {u"|a3 z\r\nb1 y\r\nc2 x", u"sort /\\d/ r", u"|b1 y\r\nc2 x\r\na3 z"},
        {u"c\r\n|a\r\nb\r\nz", u"2,3sort", u"c\r\n|a\r\nb\r\nz"},
        {u"z\r\n|c\r\nb\r\na", u"2,4sort", u"z\r\n|a\r\nb\r\nc"},
        {letters, u"sort x", letters, u"E474: Invalid argument: x"},
        {letters, u"sort /\\(/", letters, u"E54: Unmatched \\("},
        {u"|a\r\na\r\na\r\na\r\nb", u"sort u", u"|a\r\nb", u"3 fewer lines"},
    });
}

// :> and :< with counts and doubled names (Vim's results).
TEST_F(ExRangeCommandsTest, ShiftWithCounts) {
    const std::u16string four = u"|a\r\nb\r\nc\r\nd";
    Check({
        {u"|\ta\r\nb\r\nc\r\nd", u">>", u"\t\t\t|a\r\nb\r\nc\r\nd"},
        {four, u"> 3", u"\ta\r\n\tb\r\n\t|c\r\nd", u"3 lines >ed 1 time"},
        {four, u"2>> 2", u"a\r\n\t\tb\r\n\t\t|c\r\nd"},
        {u"|\t\ta\r\n\tb\r\nc\r\nd", u"<", u"\t|a\r\n\tb\r\nc\r\nd"},
    });
}

// :put puts a register's text as whole lines; :y and :d fill a register
// named after them (A to Z append), as in Vim.
TEST_F(ExRangeCommandsTest, PutYankAndDeleteUseTheRegisters) {
    const std::u16string doc = u"|one\r\ntwo\r\nthree\r\nfour\r\nfive";
    struct Row {
        std::vector<const char16_t*> commands;
        const char16_t* after;
        const char16_t* status = u"";
    };
    for (const bool vim : {false, true}) {
        for (const Row& r : std::initializer_list<Row>{
                 {{u"2y a", u"4put a"}, u"one\r\ntwo\r\nthree\r\nfour\r\n|two\r\nfive"},
                 {{u"2y a", u"4put! a"}, u"one\r\ntwo\r\nthree\r\n|two\r\nfour\r\nfive"},
                 {{u"2d a 2", u"$put a"}, u"one\r\nfour\r\nfive\r\ntwo\r\n|three"},
                 {{u"2y a", u"3y A", u"0put a"}, u"two\r\n|three\r\none\r\ntwo\r\nthree\r\nfour\r\nfive"},
                 {{u"2y", u"$put"}, u"one\r\ntwo\r\nthree\r\nfour\r\nfive\r\n|two"},
                 {{u"2d", u"1pu"}, u"one\r\n|two\r\nthree\r\nfour\r\nfive"},
                 {{u"put z"}, u"|one\r\ntwo\r\nthree\r\nfour\r\nfive", u"E353: Nothing in register z"},
                 {{u"2y a x"}, u"|one\r\ntwo\r\nthree\r\nfour\r\nfive", u"E488: Trailing characters: x"},
             }) {
            SCOPED_TRACE(std::string(vim ? "set vim: " : "") + Utf8(r.commands.back()));
            memory = ExMemory{};
            session.registers = MacroRegisters{};
            session.vim.vim = vim;
            host.memoryClipboard()->Clear();
            Start(doc);
            host.status.clear();
            for (const char16_t* command : r.commands)
                Run(command);
            EXPECT_EQ(Utf8(Marked()), Utf8(r.after));
            EXPECT_EQ(Utf8(Status()), Utf8(r.status));
        }
    }
    // A register a to z takes the lines instead of the clipboard.
    session.vim.vim = true;
    host.memoryClipboard()->Clear();
    Start(doc);
    Run(u"2d b");
    std::u16string clip;
    EXPECT_FALSE(host.memoryClipboard()->GetText(clip) && !clip.empty());
    EXPECT_EQ(Utf8(session.registers.keys['b' - 'a']), "two\r\n");
    EXPECT_TRUE(session.registers.linewise['b' - 'a']);
    // Under set vim a :d without one fills register 1 too, a :y register 0.
    Run(u"1d");
    Run(u"y");
    EXPECT_EQ(Utf8(session.registers.numbered[1].text), "one\r\n");
    EXPECT_EQ(Utf8(session.registers.numbered[0].text), "three\r\n");
    // A put of text within a line still puts a line.
    session.registers.keys['c' - 'a'] = u"x y";
    session.registers.linewise['c' - 'a'] = false;
    Run(u"put c");
    EXPECT_EQ(Utf8(Marked()), "three\r\n|x y\r\nfour\r\nfive");
}

// :registers (:display) and :marks list, in Vim's layout, what the message
// box then shows.
TEST_F(ExRangeCommandsTest, RegistersAndMarksAreListed) {
    session.vim.vim = true;
    memory = ExMemory{};
    session.registers = MacroRegisters{};
    host.memoryClipboard()->Clear();
    Start(u"one\r\n  t|wo\r\nthree");
    Run(u"2y a");
    session.registers.keys['q' - 'a'] = u"dd\tx";
    Type(u"mbjmc");
    struct Row {
        const char16_t* command;
        const char* listing;
        const char* error;
    };
    for (const Row& r : std::initializer_list<Row>{
             // A named register leaves the clipboard ("") and 0 alone, as in Vim.
             {u"registers", "Type Name Content\n  l  \"a     two^J\n  c  \"q   dd^Ix", ""},
             {u"di q", "Type Name Content\n  c  \"q   dd^Ix", ""},
             {u"reg z", "", "E353: Nothing in register z"},
             {u"marks", "mark line  col file/text\n b      2    3   two\n c      3    3 three", ""},
             {u"marks c", "mark line  col file/text\n c      3    3 three", ""},
             {u"marks x", "", "E283: No marks matching \"x\""},
         }) {
        const ListingOutcome out = RunListingCommand(r.command, vi.get());
        EXPECT_TRUE(out.handled) << Utf8(r.command);
        EXPECT_EQ(Utf8(out.listing), r.listing) << Utf8(r.command);
        EXPECT_EQ(Utf8(out.error), r.error) << Utf8(r.command);
    }
    EXPECT_FALSE(RunListingCommand(u"re", vi.get()).handled);
    EXPECT_EQ(Utf8(RunListingCommand(u"marks", nullptr).error), ":marks needs the vi emulation on");
}

// :normal types its keys through the mappings (:normal! does not), and
// . and a counted @a work in it as typed (Vim's results).
TEST_F(ExRangeCommandsTest, NormalAppliesMappingsAndRepeats) {
    struct Row {
        std::vector<const char16_t*> before; // command lines run first
        const char16_t* doc;
        const char16_t* command;
        const char16_t* after;
    };
    for (const Row& r : std::initializer_list<Row>{
             {{u"nmap X dl"}, u"|abc\r\nabc", u"%normal X", u"bc\r\n|bc"},
             {{u"nmap X dl"}, u"|abc\r\nabc", u"%normal! X", u"abc\r\n|abc"},
             {{u"nnoremap x X", u"nmap Q x"}, u"|abc\r\nabc", u"%normal Q", u"abc\r\n|abc"},
             {{u"nmap X :s/b/B/<CR>"}, u"|abc\r\nabc", u"%normal X", u"aBc\r\n|aBc"},
             {{u"normal x"}, u"|a\r\nb\r\nc\r\nd", u"2,3normal .", u"\r\n\r\n|\r\nd"},
             {{}, u"|a1\r\nb1\r\nc1\r\nd1\r\ne1", u"normal 3@a", u"a1!\r\nb1!\r\nc1!\r\nd|1\r\ne1"},
         }) {
        SCOPED_TRACE(Utf8(r.command));
        memory = ExMemory{};
        session.registers = MacroRegisters{};
        session.mappings = MapSettings{};
        session.registers.keys['a' - 'a'] = u"A!\x1bj";
        RunSettingsCommand(session, u"set vim");
        Start(r.doc);
        vi->SetExRunner([this](const std::u16string& command) { Run(command); });
        for (const char16_t* command : r.before)
            if (!RunSettingsCommand(session, command).handled) Run(command);
        Run(r.command);
        EXPECT_EQ(Utf8(Marked()), Utf8(r.after));
        EXPECT_EQ(vi->mode(), ModeNormal);
    }
}

} // namespace
} // namespace zandrel::cmdline
