// Command lines within their ceiling of host messages: a command that would
// send more than its command line has left changes nothing and says so; the
// large everyday commands finish; :normal and :g/pat/normal stop between two
// lines; command lines run by a key count toward the key.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TestHost.h"
#include "cmdline/ExCall.h"
#include "cmdline/ExRun.h"

namespace zandrel::cmdline {
namespace {

using namespace host;
using testing::Utf8;

// `n` lines made by `line` from their index, CR LF between them.
std::u16string Lines(int n, const std::function<std::u16string(int)>& line) {
    std::u16string text;
    for (int i = 0; i < n; ++i)
        text += line(i) + (i + 1 < n ? u"\r\n" : u"");
    return text;
}

std::u16string Number(int i) {
    return hostsim::FromUtf8(std::to_string(i));
}

class ExBudgetTest : public testing::EngineTest {
protected:
    // What the ex commands remember, as the plug-in keeps it for every window.
    ExMemory memory;
    void SetUp() override {
        EngineTest::SetUp();
        memory = ExMemory{};
    }
    // Runs a command line as the bar does; the host messages it sent.
    std::size_t Run(const std::u16string& command, bool emulation = true) {
        const std::size_t before = host.received;
        RunExCommandLine(command, ExTarget{port, emulation ? vi.get() : nullptr, &memory});
        return host.received - before;
    }
    std::u16string Document() const {
        std::u16string text;
        for (const auto& line : host.Lines())
            text += line.text + line.lineBreak;
        return text;
    }
    bool StatusEndsWith(const std::u16string& text) const {
        return host.status.size() >= text.size() &&
               host.status.compare(host.status.size() - text.size(), text.size(), text) == 0;
    }
};

// Commands whose work the estimate finds beyond the ceiling before they
// change anything: the document and caret stay, no host command and no
// insertion is sent, and the status line says why.
TEST_F(ExBudgetTest, ACommandBeyondItsCeilingChangesNothingAndSaysSo) {
    const std::u16string xs = Lines(2000, [](int i) { return u"x " + Number(i); });
    struct Row {
        std::u16string command;
        const char* why;
    } const rows[] = {
        {u"g/x/.,$s/x/y/", "every line substitutes the rest of the document"},
        {u"g/x/.,$j", "every line joins the rest of the document"},
        {u"g/x/1,.t$", "every line copies the document up to itself (the last line costs the most)"},
        {u"g/x/" + std::u16string(10000, u'>'), "10 000 indents on every line"},
        {u"g/x/.,$m0", "every line moves the rest of the document"},
        {u"%" + std::u16string(200, u'>'), "200 shifts of every line: the host shifts 400 000 lines"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        Start(u"one\r\n|" + xs);
        host.ClearTrace();
        const std::size_t sent = Run(r.command);
        EXPECT_EQ(Utf8(Document()), Utf8(u"one\r\n" + xs));
        EXPECT_EQ(host.Caret(), (Position{0, 1}));
        EXPECT_EQ(Utf8(host.status), Utf8(kCommandRefused));
        EXPECT_TRUE(host.Commands().empty());
        EXPECT_EQ(host.Count(HM_INSERT_TEXT), 0u);
        // It read the lines to mark them, and little else.
        EXPECT_LE(sent, 2 * 2001u + 100);
    }
}

// Beyond the ceiling of a key, within the command line's: each finishes
// whole, with its count in the status line.
TEST_F(ExBudgetTest, LargeEverydayCommandsFinish) {
    constexpr int kLines = 100000;
    // Copying every line and :normal's keys cost the host and the engine
    // more a line: fewer lines for them, still beyond a key's ceiling.
    constexpr int kCopied = 25000;
    constexpr int kNormal = 12000;
    struct Row {
        std::u16string document;
        std::u16string command;
        bool emulation;
        std::function<bool(const hostsim::LineStore&)> done;
        std::u16string status; // empty: the engine's own
    } const rows[] = {
        {Lines(kLines, [](int i) { return u"x" + Number(i); }), u"%s/x/y/", true,
         [](const auto& lines) {
             for (std::size_t i = 0; i < lines.size(); ++i)
                 if (lines[i].text != u"y" + Number(static_cast<int>(i))) return false;
             return lines.size() == kLines;
         },
         u"100000 substitutions on 100000 lines"},
        // The emulation off: the bar's command line is counted all the same.
        {Lines(kLines, [](int i) { return u"x" + Number(i); }), u"%s/x/y/", false,
         [](const auto& lines) { return lines.size() == kLines && lines.back().text == u"y99999"; },
         u"100000 substitutions on 100000 lines"},
        {Lines(kLines, [](int i) { return (i % 2 ? u"keep " : u"pat ") + Number(i); }), u"g/pat/d", true,
         [](const auto& lines) {
             for (std::size_t i = 0; i < lines.size(); ++i)
                 if (lines[i].text != u"keep " + Number(static_cast<int>(2 * i + 1))) return false;
             return lines.size() == kLines / 2;
         },
         u"50000 fewer lines"},
        {Lines(kCopied, [](int i) { return Number(i); }), u"g/^/t.", true,
         [](const auto& lines) {
             for (std::size_t i = 0; i < lines.size(); ++i)
                 if (lines[i].text != Number(static_cast<int>(i / 2))) return false;
             return lines.size() == 2 * kCopied;
         },
         u"25000 more lines"},
        {Lines(kNormal, [](int i) { return Number(i); }), u"%normal A;", true,
         [](const auto& lines) {
             for (std::size_t i = 0; i < lines.size(); ++i)
                 if (lines[i].text != Number(static_cast<int>(i)) + u";") return false;
             return lines.size() == kNormal;
         },
         u""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(Utf8(r.command) + (r.emulation ? "" : " (emulation off)"));
        Start(u"|" + r.document);
        if (!r.emulation) vi.reset();
        host.keepTrace = false;
        const std::int64_t lines = host.LineCount();
        const std::size_t sent = Run(r.command, r.emulation);
        EXPECT_TRUE(r.done(host.Lines()));
        if (!r.status.empty())
            EXPECT_EQ(Utf8(host.status), Utf8(r.status));
        else
            EXPECT_EQ(host.status.substr(0, 12), u"-- NORMAL --");
        EXPECT_GT(sent, kMaxHostMessagesPerKey);
        EXPECT_LE(sent, CommandLineCeiling(lines));
        EXPECT_EQ(port.budget().dropped(), 0u);
    }
}

// What a command works out before it runs is at least what it then sends
// (beside the command line's own reads and its status line), wherever its
// range lies: the estimate :g multiplies by its lines.
TEST_F(ExBudgetTest, EstimatesHoldForEveryLineCommand) {
    const std::u16string doc = u"a x\r\n\tb x\r\nc\r\nd x\r\ne";
    const std::u16string commands[] = {
        u"1d",     u"$d",       u"%d",      u"2,$d",       u"1y",   u"$y",      u"2,3>",
        u"%>>>",   u"$<",       u"1j",      u"2,$j",       u"%j!",  u"4j",      u"1m$",
        u"$m0",    u"2,3m0",    u"1t$",     u"%t0",        u"$co.", u"%s/x/y/", u"%s/x/\\r/g",
        u"%s/x//", u"%s/x/y/n", u"$s/e/E/", u"2,4s/^/# /",
    };
    for (const std::u16string& command : commands) {
        SCOPED_TRACE(Utf8(command));
        for (int caret = 0; caret < 5; ++caret) {
            Start(doc);
            host.SetCaret(Position{0, caret});
            AddressContext context;
            context.caretLine = caret + 1;
            context.lineCount = host.LineCount();
            ExTarget target{port, vi.get(), &memory};
            ExCall estimate;
            estimate.target = &target;
            estimate.addresses = &context;
            estimate.estimating = true;
            const std::size_t before = host.received;
            RunRangeCommand(command, estimate);
            EXPECT_EQ(host.received, before) << "estimating sends nothing";
            memory = ExMemory{};
            host.ClearTrace();
            const std::size_t sent = Run(command);
            // The command line: the line count for its ceiling, the caret
            // and line count for its addresses, the caret put and the line
            // read for its first non-blank, the status line and its
            // selection.
            EXPECT_LE(sent, estimate.estimate + 10) << "caret on line " << caret + 1;
        }
    }
}

// :normal runs keys whose cost it cannot know first: it stops before a line
// that the lines so far say may not fit. The lines before it are done, the
// rest untouched.
TEST_F(ExBudgetTest, NormalStopsBetweenTwoLines) {
    const std::u16string line(3000, u'a');
    for (const std::u16string& command :
         {std::u16string(u"%normal x2999."), std::u16string(u"g/^/normal x2999.")}) {
        SCOPED_TRACE(Utf8(command));
        Start(u"|" + Lines(40, [&](int) { return line; }));
        host.keepTrace = false;
        const std::size_t sent = Run(command);
        std::size_t done = 0;
        while (done < 40 && host.Lines()[done].text.empty())
            ++done;
        EXPECT_GT(done, 0u);
        EXPECT_LT(done, 40u);
        for (std::size_t l = done; l < 40; ++l)
            EXPECT_EQ(host.Lines()[l].text, line) << "line " << l + 1;
        const std::u16string stopped =
            u":normal stopped at line " + Number(static_cast<int>(done) + 1) + u": too many host messages";
        EXPECT_EQ(Utf8(host.status.substr(0, stopped.size())), Utf8(stopped));
        EXPECT_LE(sent, CommandLineCeiling(40));
        EXPECT_EQ(port.budget().dropped(), 0u);
        EXPECT_EQ(vi->mode(), ModeNormal);
        EXPECT_FALSE(vi->HasPendingKeys());
        EXPECT_TRUE(host.overwrite);
    }
}

// :normal on every line of a long document gets the allowance its lines
// give a key, as the same macro with a count does: both finish.
TEST_F(ExBudgetTest, NormalOverEveryLineFinishesAsACountedMacroDoes) {
    constexpr int kLines = 100000;
    for (const char16_t* how : {u"%normal @a", u"count"}) {
        SCOPED_TRACE(Utf8(how));
        Start(u"|" + Lines(kLines, [](int i) { return u"line " + Number(i); }));
        host.keepTrace = false;
        Type(u"qaA;<Esc>jqu");
        if (std::u16string(how) == u"count")
            Type(u"gg199999@a");
        else
            Run(how);
        std::size_t changed = 0;
        for (const auto& line : host.Lines())
            changed += line.text.back() == u';';
        EXPECT_EQ(changed, static_cast<std::size_t>(kLines));
        EXPECT_EQ(host.status.find(u"too many"), std::u16string::npos) << Utf8(host.status) << changed;
    }
}

// Esc stops :normal between two lines, as it stops a long key.
TEST_F(ExBudgetTest, EscStopsNormalBetweenTwoLines) {
    Start(u"|" + Lines(100000, [](int i) { return u"line " + Number(i); }));
    host.keepTrace = false;
    const std::size_t start = host.received;
    platform.clock = [&] { return static_cast<std::uint64_t>(host.received - start); };
    platform.escape = [&] { return host.received - start > 300000; };
    Run(u"%normal A;");
    platform.clock = nullptr;
    platform.escape = nullptr;
    const std::u16string notice = u"Interrupted: :normal stopped at line ";
    ASSERT_EQ(Utf8(host.status.substr(0, notice.size())), Utf8(notice)) << Utf8(host.status);
    const std::size_t line = std::stoul(Utf8(host.status.substr(notice.size())));
    std::size_t changed = 0;
    while (changed < host.Lines().size() && host.Lines()[changed].text.back() == u';')
        ++changed;
    // The lines before it are done; the keys of the line it names may have
    // stopped before its change or after it.
    EXPECT_GE(changed + 1, line);
    EXPECT_LE(changed, line);
    for (std::size_t l = changed + 1; l < host.Lines().size(); ++l)
        ASSERT_NE(host.Lines()[l].text.back(), u';') << "line " << l + 1;
    EXPECT_GT(changed, 1000u);
    EXPECT_EQ(vi->mode(), ModeNormal);
}

// Command lines that a key runs (here @: with a count) count toward that
// key: the ones that fit run whole, the next is refused whole, and the key's
// status line says why it did less.
TEST_F(ExBudgetTest, CommandLinesOfOneKeyShareItsCeiling) {
    constexpr int kLines = 20000;
    Start(u"|" + Lines(kLines, [](int) { return std::u16string(u"-"); }));
    vi->SetExRunner([this](const std::u16string& command) {
        RunExCommandLine(command, ExTarget{port, vi.get(), &memory});
    });
    host.keepTrace = false;
    Run(u"%s/$/a/");
    Type(u"50@:");
    // Each run sends about five messages a line: five more fit in the
    // ceiling of a command line on 20 000 lines.
    const std::size_t runs = host.Lines()[0].text.size() - 1;
    EXPECT_GT(runs, 1u);
    EXPECT_LT(runs, 50u);
    for (const auto& l : host.Lines())
        ASSERT_EQ(l.text, u"-" + std::u16string(runs, u'a'));
    EXPECT_TRUE(StatusEndsWith(kCommandRefused)) << Utf8(host.status);
    EXPECT_EQ(port.budget().dropped(), 0u);
    EXPECT_LE(port.budget().used(), CommandLineCeiling(kLines) + 10000);
}

// Every match of a command line takes its steps out of one allowance: a
// pattern that backtracks over the whole line at every match or start ends
// with E363, having changed nothing, however many lines or matches it has.
TEST_F(ExBudgetTest, ThePatternMatchesOfACommandLineShareOneAllowanceOfSteps) {
    const std::u16string one = std::u16string(40000, u'a');
    const std::u16string many = Lines(300, [](int) { return std::u16string(600, u'a'); });
    struct Row {
        const std::u16string* doc;
        const char16_t* command;
    };
    for (const Row& r : std::initializer_list<Row>{
             {&one, u"s/a\\(.*b\\)\\@!/x/g"},
             {&many, u"g/\\(.*b\\)\\@=/d"},
             {&many, u"v/\\(.*b\\)\\@=/d"},
             {&many, u"%s/\\(.*b\\)\\@=/x/"},
             {&many, u"/\\(.*b\\)\\@=/d"},
         }) {
        SCOPED_TRACE(Utf8(r.command));
        memory = ExMemory{};
        Start(u"|" + *r.doc);
        host.keepTrace = false;
        Run(r.command);
        EXPECT_EQ(Document(), *r.doc);
        EXPECT_EQ(Utf8(host.status), "E363: pattern uses more memory than 'maxmempattern'");
    }
    // Everyday patterns over the same lines finish.
    Start(u"|" + many);
    Run(u"%s/\\v(a+)$/\\1b/");
    EXPECT_EQ(Utf8(host.status), "300 substitutions on 300 lines");
}

} // namespace
} // namespace zandrel::cmdline
