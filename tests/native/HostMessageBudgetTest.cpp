// The host-message budget: a fixed key script, a realistic mix of motions,
// operators, insertions, repeats, VISUAL mode and searches, typed on a fixed
// document, must send no more host messages than host_message_budget.txt
// allows, in total and for each message number. The count is the plug-in's
// cost as the host sees it; a change that raises it raises the budget file
// in the same commit and says why in the commit message.
//
// Set ZANDREL_PRINT_BUDGET=1 to print the counts in the budget file's form.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "TestHost.h"

namespace zandrel::testing {
namespace {

using namespace host;

constexpr const char* kBudgetFile = ZANDREL_SOURCE_DIR "/tests/native/host_message_budget.txt";

// Forty lines of code, the caret at the start of the first.
std::u16string BudgetDocument() {
    static const char16_t* const shapes[] = {
        u"int Compute(int value, int limit) {",
        u"    if (value > limit) {",
        u"        total += Scale(value, 3) * factor_;",
        u"    }",
        u"",
        u"    // keep the last value for the next call",
        u"    last = std::max(last, value);",
        u"    return total;",
        u"}",
        u"\tstatic const char* name = \"budget\"; // tabbed",
    };
    return u"|" + hostsim::JoinedLines(40, [](std::int64_t i) { return std::u16string(shapes[i % 10]); });
}

// The script, in pieces by what they exercise; typed one after another.
const char16_t* const kScript[] = {
    // motions: words, big words, ends, lines, columns, counts
    u"wwwbbeeWWBBEE3w2b",
    u"jjjkk5j3k$0^_+-<CR>",
    u"10l5h3|G"
    u"gg"
    u"<C-d><C-u>HML",
    u"fa;,Fe;tc;Tr,",
    u"%jj%",
    // operators with motions and doubled
    u"dwwdeb3dw",
    u"dddd2ddjdj",
    u"ywyyjP"
    u"kp",
    u">>j<lt><lt>3>>.",
    u"cwcount<Esc>w.",
    u"ccreplaced line<Esc>",
    // insertions and their repeat
    u"ihello <Esc>w.",
    u"Aend;<Esc>j.",
    u"oint added = 1;<CR>added += 2;<Esc>.",
    u"Onew first<Esc>",
    u"Ia<Left><Left>b<Right>c<BS>d<Esc>",
    u"Rxyz<Esc>j0.",
    // single-key commands and repeats
    u"x3x.X2X.",
    u"~~~5~.",
    u"rx3rq.",
    u"JJ2J.",
    u"D0C<Esc>S<Esc>",
    u"uuu<C-r><C-r>",
    u"3.",
    // VISUAL mode
    u"vllld",
    u"vjjey"
    u"P",
    u"Vjd"
    u"V2j>",
    u"vee~"
    u"vjc|<Esc>",
    u"vwwr-",
    // searches: the word at the caret, again, backward
    u"gg*nnN",
    u"#nN",
    u"w*Nn",
    u"v*d",
    // mixed editing after the searches
    u"ggjwdwj.j.",
    u"yyjpP2p",
    u"Ylp",
    // operators with motions of two keys, text objects, counted insertions,
    // the case operator and the VISUAL selection again
    u"ggjdfa"
    u"2d2t;"
    u"d;"
    u"dgg"
    u"jjdge",
    u"ggjjdi("
    u"jca{x<Esc>"
    u"ciwword<Esc>"
    u"daw"
    u"yi\""
    u"dip"
    u"jdis",
    u"3ia<Esc>"
    u"2oint y;<Esc>"
    u"j.",
    u"g~w"
    u"g~~"
    u"g~iw.",
    u"vjl<Esc>ggvgvd",
};

struct Budget {
    std::size_t total = 0;
    std::map<std::uint32_t, std::size_t> byMessage;
};

bool ReadBudget(Budget& budget, std::string& error) {
    std::ifstream in(kBudgetFile);
    if (!in) {
        error = std::string("cannot read ") + kBudgetFile;
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string key;
        std::size_t value = 0;
        if (!(fields >> key >> value)) {
            error = "cannot read the line \"" + line + "\" of " + kBudgetFile;
            return false;
        }
        if (key == "total")
            budget.total = value;
        else
            budget.byMessage[static_cast<std::uint32_t>(std::stoul(key, nullptr, 16))] = value;
    }
    return true;
}

std::string Hex(std::uint32_t msg) {
    char s[16];
    std::snprintf(s, sizeof s, "0x%03x", static_cast<unsigned>(msg));
    return s;
}

std::string BudgetLines(std::size_t total, const std::map<std::uint32_t, std::size_t>& counts) {
    std::string out = "total " + std::to_string(total) + "\n";
    for (const auto& [msg, n] : counts)
        out += Hex(msg) + " " + std::to_string(n) + "\n";
    return out;
}

class HostMessageBudget : public EngineTest {};

TEST_F(HostMessageBudget, TheScriptStaysWithinTheCommittedBudget) {
    Start(BudgetDocument());
    host.ClearTrace();
    std::size_t keys = 0;
    for (const char16_t* piece : kScript) {
        std::vector<hostsim::KeyStroke> strokes;
        ASSERT_TRUE(hostsim::ParseKeys(piece, strokes)) << Utf8(piece);
        keys += strokes.size();
        Type(piece);
        ASSERT_EQ(vi->mode(), ModeNormal)
            << "the script piece " << Utf8(piece) << " should end in NORMAL mode";
    }

    std::map<std::uint32_t, std::size_t> counts;
    for (const hostsim::TraceEntry& e : host.trace)
        ++counts[e.msg];
    const std::size_t total = host.trace.size();
    if (std::getenv("ZANDREL_PRINT_BUDGET"))
        std::printf("%zu keys\n%s", keys, BudgetLines(total, counts).c_str());

    Budget budget;
    std::string error;
    ASSERT_TRUE(ReadBudget(budget, error)) << error;

    const std::string howTo =
        "\nIf the rise is intended, raise the count in tests/native/host_message_budget.txt in the same "
        "commit and give the reason in the commit message. The counts now, in the file's form:\n" +
        BudgetLines(total, counts);
    EXPECT_LE(total, budget.total) << "the budget script (" << keys << " keys) sent " << total
                                   << " host messages, over the budget of " << budget.total << howTo;
    for (const auto& [msg, n] : counts) {
        const auto it = budget.byMessage.find(msg);
        const std::size_t allowed = it == budget.byMessage.end() ? 0 : it->second;
        EXPECT_LE(n, allowed) << "host message " << Hex(msg) << " was sent " << n
                              << " times, over its budget of " << allowed << howTo;
    }
    if (total < budget.total)
        std::printf("The budget script sent %zu host messages, %zu under the budget: lower "
                    "tests/native/host_message_budget.txt to keep it tight.\n",
                    total, budget.total - total);
}

// The cost of single keys whose cost once grew with the line or the count.
class KeyCost : public EngineTest {
protected:
    std::size_t CountOf(std::uint32_t msg) const { return host.Count(msg); }
};

TEST_F(KeyCost, ACaretKeyInInsertModeWithNothingTypedReadsNoLine) {
    Start(u"ab|cdef ghij\r\nklm");
    Type(u"i");
    host.ClearTrace();
    Type(u"<Right><Right><Left>");
    EXPECT_EQ(CountOf(HM_GET_LINE), 0u);
    Type(u"xy<Right><Esc>");
    EXPECT_EQ(Utf8(Marked()), "abcxyd|ef ghij\r\nklm");
    // The keys and what was typed between them are still recorded in order.
    ASSERT_FALSE(vi->changeList().empty());
    EXPECT_EQ(Utf8(vi->changeList().back().text), Utf8(u"\x2700\x2700\x2500xy\x2700"));
}

TEST_F(KeyCost, ACountedMoveIsOneHostMove) {
    Start(u"|abc\r\nd\r\nefgh\r\nij\r\nklmno\r\npq");
    host.ClearTrace();
    Type(u"4j");
    EXPECT_EQ(host.Caret(), (Position{0, 4}));
    // The caret and the line count, one move and its read back.
    EXPECT_EQ(CountOf(HM_SET_CARET_POS), 1u);
    EXPECT_EQ(CountOf(HM_GET_LINES), 1u);
    EXPECT_EQ(CountOf(HM_GET_CARET_POS), 2u);
    // The remembered column still survives the short lines in between.
    Start(u"abc|d\r\nx\r\n\r\nabcdef");
    Type(u"3j");
    EXPECT_EQ(host.Caret(), (Position{3, 3}));
    Type(u"3k");
    EXPECT_EQ(host.Caret(), (Position{3, 0}));
    // Ten thousand lines down and up: a handful of messages per key.
    std::u16string many;
    for (int i = 0; i < 20000; ++i)
        many += u"line\r\n";
    Start(u"|" + many);
    host.ClearTrace();
    Type(u"10000j10000k");
    EXPECT_EQ(CountOf(HM_SET_CARET_POS), 2u);
    // Every key of the twelve sends its overwrite sync, the executor's
    // selection reads and the status line; the moves add ten messages.
    EXPECT_LE(host.trace.size(), 12u * 6u + 10u);
    for (const char16_t* keys : {u"50l", u"50h", u"50<Space>"}) {
        Start(u"|" + many.substr(0, 4) + std::u16string(100, u'x'));
        host.ClearTrace();
        Type(keys);
        EXPECT_EQ(CountOf(HM_SET_CARET_POS), 1u) << Utf8(keys);
    }
}

} // namespace
} // namespace zandrel::testing
