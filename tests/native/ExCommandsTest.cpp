// Ex commands: the text of the command-line box and the host traffic it
// gives, carried out against the stand-in host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestHost.h"
#include "cmdline/ExCommands.h"

namespace zandrel::cmdline {
namespace {

using namespace host;

// RecordShell is handed over by address and gets no fixture pointer, so the requests it sees go
// into this global. Nothing is started; a test reads back the verb, file and parameters.
std::vector<ShellRequest> g_shells;
void RecordShell(HostPort&, const ShellRequest& request) {
    g_shells.push_back(request);
}

// The host traffic as one line per message: "4117" for a host command,
// "0x831(1) my notes.txt" for a message with a text, "0x812(2) -> 0,11" for
// the caret move with where the caret went.
std::vector<std::string> Traffic(const hostsim::HostModel& h) {
    std::vector<std::string> out;
    // Both values are cut to unsigned, so with 32 bits the longest head is "0x", 8 hex digits, 10
    // decimal digits, two parentheses and the closing zero: 23 of the 32 characters.
    char head[32];
    for (const auto& e : h.trace) {
        // The command number alone identifies a host command, so its entry is the bare decimal
        // wParam and the parts below are skipped.
        if (e.msg == HM_EXEC_COMMAND) {
            out.push_back(std::to_string(e.wParam));
            continue;
        }
        std::snprintf(head, sizeof head, "0x%x(%u)", static_cast<unsigned>(e.msg),
                      static_cast<unsigned>(e.wParam));
        std::string line = head;
        if (e.msg == HM_SAVE_FILE_AS || e.msg == HM_OPEN_FILE) line += " " + hostsim::ToUtf8(e.text);
        // The place is read from the host as it stands after the whole trace, not as it was when
        // this message came. With two caret moves in one trace both entries would show the last
        // place; the cases here expect at most one. Column and line both count from 0.
        if (e.msg == HM_SET_CARET_POS)
            line += " -> " + std::to_string(h.Caret().column) + "," + std::to_string(h.Caret().line);
        // No expected row contains this suffix, so a forced quit that carries an lParam fails its
        // case.
        if (e.msg == HM_FORCE_QUIT && e.lParam != 0) line += " with lParam";
        out.push_back(line);
    }
    return out;
}

// The traffic is compared whole and in order, so an empty list says that the text sends the host
// nothing that the trace records.
struct ExCase {
    std::u16string text;
    std::vector<std::string> traffic;
    std::u16string shellParameters = {}; // empty: no shell
};

class ExCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { g_shells.clear(); }
    void Run(const ExCase& c) {
        hostsim::HostModel h;
        std::u16string doc;
        for (int i = 0; i < 40; ++i)
            doc += u"line\r\n";
        h.SetText(doc);
        h.SetCaret(Position{2, 30});
        // SetUp runs once per test, but one test loops over many rows; without this a shell
        // request of an earlier row would count against the next.
        g_shells.clear();
        hostsim::ModelPort port(h);
        // The text is first turned into a plan without touching the host; only CarryOut is given
        // the port and the shell callback.
        CarryOut(PlanExCommand(c.text), port, &RecordShell);
        const std::string text = hostsim::ToUtf8(c.text);
        EXPECT_EQ(Traffic(h), c.traffic) << "'" << text << "'";
        EXPECT_TRUE(h.unknown.empty()) << "'" << text << "'";
        if (c.shellParameters.empty()) {
            EXPECT_TRUE(g_shells.empty()) << "'" << text << "'";
        } else {
            // The lines below index the first request, so a wrong count has to end the case here.
            // ASSERT leaves only this call of Run, and the caller's loop goes on with the next
            // row.
            ASSERT_EQ(g_shells.size(), 1u) << "'" << text << "'";
            EXPECT_EQ(g_shells[0].verb, u"open");
            EXPECT_EQ(g_shells[0].file, u"cmd");
            EXPECT_EQ(hostsim::ToUtf8(g_shells[0].parameters), hostsim::ToUtf8(c.shellParameters)) << text;
        }
    }
};

TEST_F(ExCommandsTest, LineNumbersMoveTheCaretToColumn0OfThatLine) {
    const std::vector<std::string> line12 = {"0x812(2) -> 0,11"};
    for (const ExCase& c : {
             ExCase{u"12", line12},
             ExCase{u"12abc", line12},
             ExCase{u"+12", line12},
             ExCase{u" 12", line12},  // the leading blank leaves "12" as the only token
             ExCase{u"12 q", line12}, // the argument is ignored
             ExCase{u"1", {"0x812(2) -> 0,0"}},
             ExCase{u"0", {}},
             ExCase{u"-3", {}},
             ExCase{u"+", {}},
             ExCase{u"abc12", {}},
         })
        Run(c);
}

// The number stops at the largest 32-bit value, 2147483647, and the step to a line counted from 0
// makes that 2147483646. A huge negative number is still negative and plans no action, as -3 does.
TEST_F(ExCommandsTest, ANumberBeyondTheRangeIsHeldAtItsEnd) {
    const ExPlan plan = PlanExCommand(u"99999999999999999999999");
    // The next line reads the first action, which must exist.
    ASSERT_EQ(plan.actions.size(), 1u);
    EXPECT_EQ(plan.actions[0].point, (Position{0, 2147483646}));
    EXPECT_TRUE(PlanExCommand(u"-99999999999999999999999").actions.empty());
}

// Order matters where a row has two messages: "q!" sends 0x818 before the close command, and "e
// name" sends 4096 before the message with the file name. A file name is the whole rest of the
// line, inner and trailing blanks included, while "q" and "new" ignore theirs. Case counts: "n"
// sends 4245 and "N" 4246.
TEST_F(ExCommandsTest, EveryNameOfTheTableSendsItsHostTraffic) {
    const std::vector<std::string> close = {"4117"};
    for (const ExCase& c : {
             ExCase{u"q", close},
             ExCase{u"quit", close},
             ExCase{u"q foo", close},
             ExCase{u"q!", {"0x818(0)", "4117"}},
             ExCase{u"quit!", {"0x818(0)", "4117"}},
             ExCase{u"clo", close},
             ExCase{u"close", close},
             ExCase{u"bd", close},
             ExCase{u"bdelete", close},
             ExCase{u"w", {"4099"}},
             ExCase{u"write", {"4099"}},
             ExCase{u"w ", {"4099"}},
             ExCase{u"w notes.txt", {"0x831(1) notes.txt"}},
             ExCase{u"w my notes.txt", {"0x831(1) my notes.txt"}},
             ExCase{u"write\t \tx.txt  ", {"0x831(1) x.txt  "}},
             ExCase{u"wa", {"4101"}},
             ExCase{u"wall", {"4101"}},
             ExCase{u"wq", {"4116"}},
             ExCase{u"qw", {"4116"}},
             ExCase{u"x", {"4116"}},
             ExCase{u"new", {"4096"}},
             ExCase{u"new a.txt", {"4096"}},
             ExCase{u"qa", {"4119"}},
             ExCase{u"qall", {"4119"}},
             ExCase{u"xa", {"4118"}},
             ExCase{u"xall", {"4118"}},
             ExCase{u"sp", {"4385"}},
             ExCase{u"split", {"4385"}},
             ExCase{u"spv", {"4386"}},
             ExCase{u"splitv", {"4386"}},
             ExCase{u"bn", {"4245"}},
             ExCase{u"n", {"4245"}},
             ExCase{u"bp", {"4246"}},
             ExCase{u"N", {"4246"}},
             ExCase{u"s", {"4201"}},
             ExCase{u"sd", {"4201"}},
             ExCase{u"f", {"4200"}},
             ExCase{u"fd", {"4200"}},
             ExCase{u"e", {"4097"}},
             ExCase{u"edit", {"4097"}},
             ExCase{u"e  a b.txt", {"4096", "0x830(0) a b.txt"}},
             ExCase{u"edit x", {"4096", "0x830(0) x"}},
             ExCase{u"u", {"4124"}},
             ExCase{u"undo", {"4124"}},
             ExCase{u"red", {"4125"}},
             ExCase{u"redo", {"4125"}},
         })
        Run(c);
}

// Names have to match whole and in their own case, so "Q" and "q!!" are unknown, and a "!" with
// nothing attached runs nothing. The last row is no exception to the parsing: 9998 blanks separate
// "w" from the file name "!", which is saved as usual.
TEST_F(ExCommandsTest, AnythingElseDoesNothing) {
    for (const ExCase& c : {
             ExCase{u"", {}},
             ExCase{u"   \t", {}},
             ExCase{u" w foo", {}}, // one token "w foo"
             ExCase{u"Q", {}},
             ExCase{u"WQ", {}},
             ExCase{u"Undo", {}},
             ExCase{u"q!!", {}},
             ExCase{u"!", {}},
             ExCase{u"! dir", {}},
             ExCase{std::u16string(10000, u'q'), {}},
             ExCase{u"w" + std::u16string(9998, u' ') + u"!", {"0x831(1) !"}},
         })
        Run(c);
}

// Only the first token counts, less its leading "!": "!dir /w" loses "/w" to the second token, and
// "!!" leaves "!" as the command.
TEST_F(ExCommandsTest, BangRunsTheCommandProcessorWithItsFirstWord) {
    for (const ExCase& c : {
             ExCase{u"!dir", {}, u"/k dir"},
             ExCase{u"!dir /w", {}, u"/k dir"},
             ExCase{u"!!", {}, u"/k !"},
             ExCase{u"!notepad\tfile.txt", {}, u"/k notepad"},
             // A leading blank makes the whole rest the first token.
             ExCase{u" !dir /w", {}, u"/k dir /w"},
         })
        Run(c);
}

// The first run of blanks and tabs after the first word is dropped, and everything behind it stays
// one token: "w \t a  b " gives "w" and "a  b " with its double and trailing blanks. Blanks with
// nothing behind them add no empty token.
TEST(ExTokens, AtMostTwoTokensWithTheRestKeptWhole) {
    struct Case {
        std::u16string_view text;
        std::vector<std::u16string> tokens;
    };
    const Case cases[] = {
        {u"", {}},
        {u"w", {u"w"}},
        {u"w ", {u"w"}},
        {u"w a", {u"w", u"a"}},
        {u"w \t a  b ", {u"w", u"a  b "}},
        {u"  w foo", {u"w foo"}},
        {u"\t", {}},
        {u"a\nb c", {u"a\nb", u"c"}}, // only blank and tab end the word
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitCommandLine(c.text), c.tokens) << hostsim::ToUtf8(std::u16string(c.text));
}

} // namespace
} // namespace zandrel::cmdline
