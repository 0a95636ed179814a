// Key mappings: the mapping commands, then keys typed through the mapping
// table in NORMAL, VISUAL and INSERT mode; recursive and not, prefixes that
// wait for the next key or for the timer, the leader key; and the startup
// file's lines.
#include "TestHost.h"

#include <fstream>
#include <string>

#include "cmdline/MapCommands.h"

namespace zandrel::testing {
namespace {

using namespace host;

struct MapCase {
    std::vector<const char16_t*> commands;
    const char16_t* before;
    const char16_t* keys;
    const char16_t* after;
    Mode mode = ModeNormal;
};

class KeyMappings : public EngineTest {
protected:
    void Run(const std::vector<const char16_t*>& commands) {
        for (const char16_t* c : commands) {
            const auto outcome = cmdline::RunSettingsCommand(session, c);
            ASSERT_TRUE(outcome.handled && outcome.error.empty()) << Utf8(c) << ": " << Utf8(outcome.error);
        }
    }
    void CheckAll(const std::vector<MapCase>& cases) {
        for (const MapCase& c : cases) {
            SCOPED_TRACE(Utf8(c.before) + "  +  " + Utf8(c.keys));
            session.mappings = MapSettings{};
            Run(c.commands);
            Start(c.before);
            Type(c.keys);
            EXPECT_EQ(Utf8(Marked()), Utf8(c.after));
            EXPECT_EQ(vi->mode(), c.mode);
        }
    }
};

TEST_F(KeyMappings, KeysTypedThroughTheTable) {
    CheckAll({
        {{u"nmap X dd"}, u"|a\nb", u"X", u"|b"},
        {{u"nmap Z 2dw"}, u"|ab cd ef", u"Z", u"| ef"}, // a count and an operator
        {{u"map L $"}, u"|ab cd\nef", u"dL", u"|\nef"}, // map covers the motion of an operator
        {{u"nmap L $"}, u"|ab cd\nef", u"dL", u"|"}, // nmap does not: dL takes the lines to the view's last
        {{u"nmap Q dw", u"nmap W Q"}, u"|ab cd", u"W", u"| cd"},        // recursive by default
        {{u"nmap Q dw", u"nnoremap W Q"}, u"|ab cd", u"Wl", u"|ab cd"}, // not: Q is no command
        {{u"nnoremap x dd"}, u"|ab\ncd", u"x", u"|cd"},              // noremap's own key is not mapped again
        {{u"nmap x dd", u"nmap d x"}, u"|ab\ncd", u"x", u"|ab\ncd"}, // endless: dropped at the depth limit
        {{u"let mapleader = \",\"", u"nmap <Leader>d dd"}, u"|a\nb", u",d", u"|b"},
        {{u"nmap <Leader>x x"}, u"|abc", u"\\x", u"|bc"}, // the leader is \ by default
        {{u"nmap <Space> x", u"nmap <Bar> x"}, u"|abc", u" |", u"|c"},
        {{u"vmap X d"}, u"|abcd", u"vlX", u"|bcd"},
        {{u"nmap Q x"}, u"|abcd", u"vlQ", u"a|bcd", ModeVisual}, // nmap is not for VISUAL
        {{u"nmap xy dd"}, u"|ab\ncd", u"xy", u"|cd"}, // the prefix waits, the next key completes it
        {{u"nmap xy dd"}, u"|abc", u"xl", u"b|c"},    // or breaks it: x then l as typed
        {{u"nmap x dd", u"nmap xy l"}, u"|ab\ncd", u"xy", u"a|b\ncd"}, // the longest left side wins
        {{u"imap jk <Esc>"}, u"|abc", u"ijkx", u"|bc"},
        {{u"imap jk <Esc>"}, u"|abc", u"ijx<Esc>", u"jx|abc"},        // a waiting j is not lost
        {{u"imap ,t TODO<CR>"}, u"|abc", u"i,t<Esc>", u"TODO\n|abc"}, // the right side types text
        {{u"inoremap <lt>a LT"}, u"|abc", u"i<lt>a<Esc>", u"LT|abc"},
        {{u"nmap X iab<Esc>"}, u"|c", u"X.", u"abab|c"},   // . repeats what the mapping changed
        {{u"nmap X 3x"}, u"|abcdefgh", u"qaXq@a", u"|gh"}, // a macro replays through mappings
    });
}

TEST_F(KeyMappings, AWaitingPrefixRunsAsTypedWhenTheTimerEnds) {
    std::vector<std::uint32_t> timers;
    Run({u"imap jk <Esc>", u"nmap xy dd", u"set timeoutlen=250"});
    Start(u"|abc");
    vi->SetWaitTimer([&](std::uint32_t ms) { timers.push_back(ms); });
    Type(u"ij");
    EXPECT_EQ(Utf8(Marked()), "|abc");
    EXPECT_EQ(timers, std::vector<std::uint32_t>{250});
    vi->KeyWaitTimeout();
    EXPECT_EQ(Utf8(Marked()), "j|abc");
    EXPECT_EQ(vi->mode(), ModeInsert);
    Type(u"<Esc>0x");
    EXPECT_EQ(Utf8(host.status), "-- NORMAL --\tx\t"); // the waiting key shows where pending keys do
    vi->KeyWaitTimeout();
    EXPECT_EQ(Utf8(Marked()), "|abc");
    EXPECT_EQ(timers, (std::vector<std::uint32_t>{250, 250}));
    // A key typed while a prefix waits stops the timer.
    Type(u"x");
    Type(u"l");
    EXPECT_EQ(timers, (std::vector<std::uint32_t>{250, 250, 250, 0}));
}

TEST_F(KeyMappings, AfterATimeoutTheKeysLeftWaitAgainForTheirOwnMappings) {
    // x y waits for xyz; at the timeout x runs as typed, and y, which starts
    // yz, waits again rather than running at once.
    std::vector<std::uint32_t> timers;
    Run({u"nmap xyz ~", u"nmap yz dd"});
    Start(u"|abc\ndef");
    vi->SetWaitTimer([&](std::uint32_t ms) { timers.push_back(ms); });
    Type(u"xy");
    vi->KeyWaitTimeout();
    EXPECT_EQ(Utf8(Marked()), "|bc\ndef");
    EXPECT_TRUE(vi->IsWaitingForKeys());
    Type(u"z");
    EXPECT_EQ(Utf8(Marked()), "|def");
    EXPECT_FALSE(vi->IsWaitingForKeys());
}

TEST_F(KeyMappings, ARightSideMayRunAnExCommand) {
    std::vector<std::string> ran;
    Run({u"nnoremap <Leader>w :w<CR>", u"nmap Z :wq<BS><Esc>x", u"nmap Y :e a.txt<CR>j"});
    Start(u"|ab\ncd");
    vi->SetExRunner([&](const std::u16string& c) { ran.push_back(Utf8(c)); });
    Type(u"\\wZY");
    EXPECT_EQ(ran, (std::vector<std::string>{"w", "e a.txt"})); // Esc cancels the second
    EXPECT_EQ(Utf8(Marked()), "b\n|cd");                        // the keys after it still run
    ran.clear();
    Type(u"2@:"); // the last command line again, through the same runner
    EXPECT_EQ(ran, (std::vector<std::string>{"@:", "@:"}));
    // A count before the mapping gives the command line its lines, as vi
    // does: 3 is .,.+2, 1 is the caret's line.
    ran.clear();
    Run({u"nmap X :s/o/0/<CR>"});
    Type(u"3X1X");
    EXPECT_EQ(ran, (std::vector<std::string>{".,.+2s/o/0/", ".s/o/0/"}));
    EXPECT_TRUE(vi->pendingKeys().empty());
}

TEST_F(KeyMappings, CommandsAndTheirErrors) {
    struct Case {
        const char16_t* line;
        bool handled;
        const char* error;
    };
    const Case cases[] = {
        {u"nmap X dd", true, ""},
        {u"nunmap X", true, ""},
        {u"nunmap X", true, "E31: No such mapping"},
        {u"imap <A-x> y", true, "E474: a key the editor does not pass on: <A-x>"},
        {u"let mapleader = ,", true, "E15: Invalid expression: ,"},
        {u"set timeoutlen=abc", true, "E521: Number required after =: timeoutlen=abc"},
        {u"nmap Y", true, "No mapping found"},
        {u"mapclear", true, ""},
        {u"set number", true, "E518: Unknown option: number"},
        {u"w", false, ""},
        {u"source", true, "E471: Argument required"},
    };
    for (const Case& c : cases) {
        const auto outcome = cmdline::RunSettingsCommand(session, c.line);
        EXPECT_EQ(outcome.handled, c.handled) << Utf8(c.line);
        EXPECT_EQ(Utf8(outcome.error), c.error) << Utf8(c.line);
    }
}

TEST_F(KeyMappings, ListingsShowEachModeAndTheNotation) {
    Run({u"nnoremap <Leader>w :w<CR>", u"imap jk <Esc>", u"vmap <C-r> <lt>gv"});
    EXPECT_EQ(Utf8(cmdline::RunSettingsCommand(session, u"map").listing), "v  <C-r>          <lt>gv\n"
                                                                          "n  \\w           * :w<CR>");
    EXPECT_EQ(Utf8(cmdline::RunSettingsCommand(session, u"imap").listing), "i  jk             <Esc>");
}

TEST_F(KeyMappings, StartupScriptsSkipAndReportWhatTheyDoNotUnderstand) {
    static std::map<std::u16string, std::u16string> files;
    files = {{u"more.vim", u"nmap Q dd\n"}};
    const auto reader = [](const std::u16string& path, std::u16string& text) {
        const auto it = files.find(path);
        if (it == files.end()) return false;
        text = it->second;
        return true;
    };
    const std::u16string script = u"\" a comment\r\n"
                                  u"\r\n"
                                  u"let mapleader = \",\"\r\n"
                                  u"nnoremap <Leader>x dd\r\n"
                                  u"set number\r\n"
                                  u":set timeoutlen=300\r\n"
                                  u"source more.vim\r\n"
                                  u"source missing.vim\r\n"
                                  u"  imap jk <Esc>";
    const auto problems = cmdline::RunScript(session, u"_zandrelrc", script, reader);
    EXPECT_EQ(
        Utf8(cmdline::DescribeProblems(problems)),
        "_zandrelrc: line 5 \"set number\" (E518: Unknown option: number) line 8 \"source missing.vim\" "
        "(E484: Can't open file missing.vim)");
    EXPECT_EQ(session.mappings.timeoutMs, 300u);
    EXPECT_NE(session.mappings.table.Starting(kMapNormal, u','), nullptr);
    EXPECT_NE(session.mappings.table.Starting(kMapNormal, u'Q'), nullptr);
    EXPECT_NE(session.mappings.table.Starting(kMapInsert, u'j'), nullptr);
    // A file that sources itself ends.
    files = {{u"loop.vim", u"source loop.vim\n"}};
    EXPECT_FALSE(cmdline::RunScript(session, u"loop.vim", u"source loop.vim", reader).empty());
}

// The example startup file of the package: each command in it, once its
// comment mark is taken away, is one the startup file runs, and does what
// the comment above it says.
TEST_F(KeyMappings, TheExampleStartupFileHoldsOnlyCommandsTheStartupFileRuns) {
    std::ifstream in(std::string(ZANDREL_SOURCE_DIR) + "/docs/_zandrelrc.example", std::ios::binary);
    ASSERT_TRUE(in) << "no docs/_zandrelrc.example";
    std::u16string script;
    int commands = 0;
    for (std::string line; std::getline(in, line);) {
        // `"command` is a command to use; `" text` and `"` alone are comments.
        if (line.size() > 1 && line[0] == '"' && line[1] != ' ') {
            line.erase(0, 1);
            ++commands;
        }
        script += hostsim::FromUtf8(line) + u"\n";
    }
    EXPECT_GT(commands, 0);
    session.mappings = MapSettings{};
    const auto problems =
        cmdline::RunScript(session, u"_zandrelrc", script, [](const std::u16string&, std::u16string& text) {
            text.clear();
            return true;
        });
    EXPECT_TRUE(problems.empty()) << Utf8(cmdline::DescribeProblems(problems));

    // set vim and set ignorecase smartcase; jk leaves INSERT mode (under
    // set vim a step left, onto what was typed); Y yanks to the end of the
    // line; > keeps the selection.
    EXPECT_TRUE(session.vim.vim);
    EXPECT_TRUE(session.vim.ignoreCase && session.vim.smartCase);
    Start(u"|one two\nthree");
    Type(u"wiXjk");
    EXPECT_EQ(Utf8(Marked()), "one |Xtwo\nthree");
    EXPECT_EQ(vi->mode(), ModeNormal);
    Type(u"Y");
    std::u16string clipboard;
    host.memoryClipboard()->GetText(clipboard);
    EXPECT_EQ(Utf8(clipboard), "Xtwo");
    Type(u"Vj>");
    EXPECT_EQ(vi->mode(), ModeVisual);
    session.mappings = MapSettings{};
}

// As in vi, '|' ends a map command and the next command follows it; <Bar>,
// \| and Ctrl+V | put a '|' into the mapping. An expression mapping is
// refused, not taken for a left side "<expr>".
TEST_F(KeyMappings, ABarEndsAMapCommand) {
    const std::u16string script = u"nmap Q dd|nmap W x\n"
                                  u"nmap E a<Bar>b | nmap R c\\|d\n"
                                  u"nmap Y e\x16|f|frob\n"
                                  u"nmap <expr> T \"dd\"\n";
    const auto report = cmdline::RunScript(session, u"rc", script, nullptr);
    const auto rhs = [this](char16_t key) {
        const std::vector<Mapping>* m = session.mappings.table.Starting(kMapNormal, key);
        return m ? Utf8(m->front().rhs) : std::string("(none)");
    };
    EXPECT_EQ(rhs(u'Q'), "dd");
    EXPECT_EQ(rhs(u'W'), "x");
    EXPECT_EQ(rhs(u'E'), "a|b ");
    EXPECT_EQ(rhs(u'R'), "c|d");
    EXPECT_EQ(rhs(u'Y'), "e|f");
    EXPECT_EQ(rhs(u'T'), "(none)");
    EXPECT_EQ(session.mappings.table.Starting(kMapNormal, u'<'), nullptr);
    EXPECT_EQ(Utf8(cmdline::DescribeProblems(report)),
              "rc: line 3 \"frob\" (not understood) line 4 \"nmap <expr> T \"dd\"\" "
              "(E474: Invalid argument: <expr> mappings are not supported)");
}

// A file that sources itself on every line reads at most 100 files in all,
// and its report keeps the first few problems and counts the rest.
TEST_F(KeyMappings, AScriptReadsAtMostAHundredFilesAndReportsAFew) {
    static int reads;
    reads = 0;
    const auto reader = [](const std::u16string&, std::u16string& text) {
        ++reads;
        text = u"source self.vim\nsource self.vim\nsource self.vim";
        return true;
    };
    const cmdline::ScriptReport report =
        cmdline::RunScript(session, u"self.vim", u"source self.vim\nsource self.vim", reader);
    EXPECT_EQ(reads, 100);
    EXPECT_EQ(report.problems.size(), cmdline::kReportedProblems);
    const std::string text = Utf8(cmdline::DescribeProblems(report));
    EXPECT_NE(text.find("more problems"), std::string::npos) << text;
    // A NUL in a line does not end the report: it shows as ^@.
    const std::u16string nul = u"frob" + std::u16string(1, u'\0') + u"x\nfrob y";
    EXPECT_EQ(Utf8(cmdline::DescribeProblems(cmdline::RunScript(session, u"rc", nul, nullptr))),
              "rc: line 1 \"frob^@x\" (not understood) line 2 \"frob y\" (not understood)");
}

} // namespace
} // namespace zandrel::testing
