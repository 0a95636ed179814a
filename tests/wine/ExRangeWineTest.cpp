// The range commands through the real DLL and the real command-line box:
// ':' in the view, the command typed into the box, Enter.
#include "FindBarSupport.h"

namespace zandrel::wine {
namespace {

using namespace host;
using hostsim::HostWindow;

class ExRangeWineTest : public BarTest {
protected:
    HostWindow& OpenWith(const std::u16string& text, Position caret) {
        HostWindow& w = Open();
        w.model.SetText(text);
        w.model.SetCaret(caret);
        SetFocus(w.view());
        return w;
    }
    static std::string Document(HostWindow& w) {
        std::u16string text;
        for (const auto& line : w.model.Lines())
            text += line.text + line.lineBreak;
        return hostsim::ToUtf8(text);
    }
    static std::string Status(HostWindow& w) { return hostsim::ToUtf8(w.model.status); }
};

TEST_F(ExRangeWineTest, SubstituteOverTheWholeDocumentReportsItsCount) {
    HostWindow& w = OpenWith(u"foo bar foo\r\nbaz\r\nfoo", Position{0, 1});
    Keys(w, u":%s/\\<lt>foo\\>/X/g<CR>");
    EXPECT_EQ(Document(w), "X bar X\r\nbaz\r\nX");
    EXPECT_EQ(w.model.Caret(), (Position{0, 2}));
    EXPECT_EQ(Status(w), "3 substitutions on 2 lines");
    EXPECT_EQ(GetFocus(), w.view());
    Keys(w, u":%s/nothing/X/<CR>");
    EXPECT_EQ(Status(w), "E486: Pattern not found: nothing");
    EXPECT_EQ(Document(w), "X bar X\r\nbaz\r\nX");
}

// Moves and substitutes rather than deletes: a cut would write the system
// clipboard that the Wine tests running beside this one read.
TEST_F(ExRangeWineTest, GlobalRunsItsCommandOnEveryMarkedLine) {
    HostWindow& w = OpenWith(u"keep 1\r\ndrop a\r\nkeep 2\r\ndrop b\r\ndrop c", Position{0, 0});
    Keys(w, u":g/drop/m0<CR>");
    EXPECT_EQ(Document(w), "drop c\r\ndrop b\r\ndrop a\r\nkeep 1\r\nkeep 2");
    EXPECT_EQ(w.model.Caret(), (Position{0, 0}));
    Keys(w, u":v/drop/s/$/!/<CR>");
    EXPECT_EQ(Document(w), "drop c\r\ndrop b\r\ndrop a\r\nkeep 1!\r\nkeep 2!");
    EXPECT_EQ(Status(w), "2 substitutions on 2 lines");
}

TEST_F(ExRangeWineTest, TheVisualSelectionsLinesAreTheRangeOfAngleMarks) {
    HostWindow& w = OpenWith(u"one\r\ntwo\r\nthree\r\nfour", Position{1, 1});
    // ':' starts the command with '<,'>.
    Keys(w, u"vj:s/^/# /<CR>");
    EXPECT_EQ(Document(w), "one\r\n# two\r\n# three\r\nfour");
    EXPECT_EQ(w.model.Caret(), (Position{0, 2}));
    EXPECT_EQ(Status(w), "2 substitutions on 2 lines");
    // The command ended VISUAL mode.
    Keys(w, u"x");
    EXPECT_EQ(Document(w), "one\r\n# two\r\n three\r\nfour");
}

// The real box counts its command line's host messages: a :g whose command
// would read the rest of the document on each of 1 000 lines is refused
// whole; a :s over every line then runs.
TEST_F(ExRangeWineTest, ACommandBeyondItsCeilingChangesNothing) {
    std::u16string text;
    for (int i = 0; i < 1000; ++i)
        text += (i > 0 ? u"\r\n" : u"") + std::u16string(u"x");
    HostWindow& w = OpenWith(text, Position{0, 0});
    const std::string before = Document(w);
    Keys(w, u":g/x/.,$s/x/y/<CR>");
    EXPECT_EQ(Status(w), "Command not run: it would take too many host messages");
    EXPECT_EQ(Document(w), before);
    Keys(w, u":%s/x/y/<CR>");
    EXPECT_EQ(Status(w), "1000 substitutions on 1000 lines");
    EXPECT_EQ(w.model.Lines().back().text, u"y");
}

} // namespace
} // namespace zandrel::wine
