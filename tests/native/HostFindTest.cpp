// The stand-in host's searches (HM_FIND and the find commands), which the
// find bar and the engine's n, N, * and # rely on: where the match ends up
// selected for each flag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestHost.h"
#include "hostsim/model/HostModel.h"

namespace zandrel::testing {
namespace {

using namespace host;
using hostsim::FindRequest;
namespace ff = hostsim::findflag;

// Writes the document back in the notation that Load reads, so a test can compare text, caret and
// selection in one string.
std::u16string Marked(const hostsim::HostModel& h) {
    return MarkedDocument(h, true);
}

// Splits the marks from the text and sets the text before the caret or selection, because their
// positions refer to it. Without a '^' there is no anchor, and just the caret is placed.
void Load(hostsim::HostModel& h, const std::u16string& marked) {
    const MarkedText m = ParseMarked(marked);
    h.SetText(m.text);
    if (m.hasAnchor)
        h.SetSelection(m.anchor, m.caret);
    else
        h.SetCaret(m.caret);
}

// The pattern travels as a pointer without a length, so it ends at its first null unit and must
// stay alive during the call. The tests below take an answer of 0 to mean that nothing was found.
std::intptr_t SendFind(hostsim::HostModel& h, std::uint32_t flags, const std::u16string& pattern) {
    return h.Send(HM_FIND, flags, reinterpret_cast<std::intptr_t>(pattern.c_str()));
}

void Command(hostsim::HostModel& h, std::uint32_t number) {
    h.Send(HM_EXEC_COMMAND, number, 0);
}

// One search and the document around it, both documents in marked notation. In `u"one two |one^"`
// the caret is at column 8 and the anchor at 11, so a later forward search starts from the match's
// first column. Where nothing is to be found, `after` repeats `before`.
struct FindCase {
    const char* what;
    std::u16string before;
    std::uint32_t flags;
    std::u16string pattern;
    std::u16string after; // the match runs from '|' (caret) to '^' (anchor)
};

class HostFindTest : public ::testing::TestWithParam<FindCase> {};

// The case's name as the test's: its words joined by '_' (a test name holds
// letters, digits and '_' only), so a failure names the case.
std::string CaseName(const ::testing::TestParamInfo<FindCase>& info) {
    // "forward: strictly after the caret" becomes "forward_strictly_after_the_caret": the colon
    // adds a '_' and the space after it adds no second one. Cases that differ in punctuation alone
    // would get the same name, which a test suite doesn't allow, so their words must differ.
    std::string name;
    for (const char c : std::string(info.param.what)) {
        // The ranges are spelled out so that the result doesn't depend on the locale.
        const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (word)
            name += c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    // Punctuation at the end of `what` would otherwise leave a '_' there. Text without a letter or
    // digit ends up as an empty name.
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    return name;
}

TEST_P(HostFindTest, SelectsTheMatch) {
    const FindCase& c = GetParam();
    hostsim::HostModel h;
    Load(h, c.before);
    SendFind(h, c.flags, c.pattern);
    // Both sides are turned into UTF-8 so that a failure prints readable text.
    EXPECT_EQ(hostsim::ToUtf8(Marked(h)), hostsim::ToUtf8(c.after)) << c.what;
    EXPECT_TRUE(h.unknown.empty());
    // This one stops the test on failure, since the next lines index the first request. The
    // request is expected exactly as sent even where the search finds nothing, as with an invalid
    // regular expression.
    ASSERT_EQ(h.findRequests.size(), 1u);
    EXPECT_EQ(h.findRequests[0].flags, c.flags);
    EXPECT_EQ(h.findRequests[0].pattern, c.pattern);
}

// As a plain pattern this is found after the leading 'a', but as a regular expression of the same
// length it must find nothing and leave the caret alone.
const std::u16string kLong(10000, u'x');
// More blanks than a backward search tries column by column before it looks
// for the line's matches from its start.
const std::u16string kBlanks(300, u' ');

// Flags without Forward search backward, and a search wraps unless MoveToStartEnd is set. Some
// pairs differ in one flag: in "x abc abc" with the caret at column 2, Incremental selects the
// match at 2, while a plain forward search goes on to 6. In the far backward cases "xyxyxy" fills
// columns 3 to 8, so `[a-z]+` selects just the 'y' at 8, the last column that starts a match, and
// OnlyWord moves the start back to 3.
INSTANTIATE_TEST_SUITE_P(
    Flags, HostFindTest,
    ::testing::Values(
        FindCase{"forward: strictly after the caret", u"|one two one", ff::Forward, u"one", u"one two |one^"},
        FindCase{"forward wraps to the start", u"one two |one", ff::Forward, u"one", u"|one^ two one"},
        FindCase{"forward with 0x80 stops at the end", u"one two |one", ff::Forward | ff::MoveToStartEnd,
                 u"one", u"one two |one"},
        FindCase{"forward goes on to later lines", u"a|b\ncd\nab", ff::Forward, u"ab", u"ab\ncd\n|ab^"},
        FindCase{"backward: at or before the caret", u"one two one|", 0, u"one", u"one two |one^"},
        FindCase{"backward finds the match at the caret", u"one two |one", 0, u"one", u"one two |one^"},
        FindCase{"backward wraps to the end", u"|x one", 0, u"one", u"x |one^"},
        FindCase{"backward with 0x80 stops at the start", u"|x one", ff::MoveToStartEnd, u"one", u"|x one"},
        FindCase{"case ignored", u"|x Abc abc", ff::Forward, u"abc", u"x |Abc^ abc"},
        FindCase{"match case", u"|x Abc abc", ff::Forward | ff::MatchCase, u"abc", u"x Abc |abc^"},
        FindCase{"part of a word", u"|concat cat", ff::Forward, u"cat", u"con|cat^ cat"},
        FindCase{"whole word", u"|concat cat", ff::Forward | ff::OnlyWord, u"cat", u"concat |cat^"},
        FindCase{"whole word and no whole one", u"|concat", ff::Forward | ff::OnlyWord, u"cat", u"|concat"},
        FindCase{"no escapes: a backslash is a backslash", u"|a\tb a\\tb", ff::Forward, u"\\t",
                 u"a\tb a|\\t^b"},
        FindCase{"escape: tab", u"|a\tb", ff::Forward | ff::EscapeSequence, u"\\t", u"a|\t^b"},
        FindCase{"escape: line break of any kind", u"|ab\r\ncd", ff::Forward | ff::EscapeSequence, u"b\\nc",
                 u"a|b\r\nc^d"},
        FindCase{"escape: CR LF is one break", u"|ab\ncd", ff::Forward | ff::EscapeSequence, u"b\\r\\nc",
                 u"a|b\nc^d"},
        FindCase{"escape: backslash", u"|a\\b", ff::Forward | ff::EscapeSequence, u"\\\\", u"a|\\^b"},
        FindCase{"regex", u"|x a1 b22", ff::Forward | ff::RegularExpressions, u"[a-z]\\d+", u"x |a1^ b22"},
        FindCase{"regex greedy", u"|x a1 b22", ff::Forward | ff::RegularExpressions, u"b\\d+", u"x a1 |b22^"},
        FindCase{"regex ignores case", u"|x a1", ff::Forward | ff::RegularExpressions, u"A\\d", u"x |a1^"},
        FindCase{"regex matches case", u"|x a1 A2", ff::Forward | ff::RegularExpressions | ff::MatchCase,
                 u"A\\d", u"x a1 |A2^"},
        FindCase{"regex ^ is a line start", u"x|b\nab\nb", ff::Forward | ff::RegularExpressions, u"^b",
                 u"xb\nab\n|b^"},
        FindCase{"regex $ is a line end", u"|ab\nab", ff::Forward | ff::RegularExpressions, u"b$",
                 u"a|b^\nab"},
        FindCase{"regex stays in its line", u"|ab\ncd", ff::Forward | ff::RegularExpressions, u"b.c",
                 u"|ab\ncd"},
        FindCase{"regex whole word", u"|cats cat", ff::Forward | ff::RegularExpressions | ff::OnlyWord,
                 u"cat", u"cats |cat^"},
        FindCase{"regex backward", u"a1 a2 |x", ff::RegularExpressions, u"a\\d", u"a1 |a2^ x"},
        FindCase{"regex backward, far: the last column that starts a match", u"ab xyxyxy" + kBlanks + u"|",
                 ff::RegularExpressions, u"[a-z]+", u"ab xyxyx|y^" + kBlanks},
        FindCase{"regex backward, far: the last whole word", u"ab xyxyxy" + kBlanks + u"|",
                 ff::RegularExpressions | ff::OnlyWord, u"[a-z]+", u"ab |xyxyxy^" + kBlanks},
        FindCase{"regex reads its own escapes", u"|a\tb",
                 ff::Forward | ff::RegularExpressions | ff::EscapeSequence, u"\\t", u"a|\t^b"},
        FindCase{"invalid regex finds nothing", u"|a(b", ff::Forward | ff::RegularExpressions, u"(", u"|a(b"},
        FindCase{"characters beyond the first plane", u"|\U0001F600a \U0001F600b",
                 ff::Forward | ff::RegularExpressions, u"\U0001F600b", u"\U0001F600a |\U0001F600b^"},
        FindCase{"incremental: from the selection start itself", u"x |ab^c abc",
                 ff::Forward | ff::Incremental, u"abc", u"x |abc^ abc"},
        FindCase{"not incremental: after the caret", u"x |ab^c abc", ff::Forward, u"abc", u"x abc |abc^"},
        FindCase{"incremental backward: at or before the selection start", u"abc x a^bc|", ff::Incremental,
                 u"abc", u"abc x |abc^"},
        FindCase{"all documents: this one is searched", u"|x y", ff::Forward | ff::SearchAll, u"y", u"x |y^"},
        FindCase{"10000-unit plain pattern", u"|a" + kLong, ff::Forward, kLong, u"a|" + kLong + u"^"},
        FindCase{"10000-unit regex finds nothing", u"|a" + kLong, ff::Forward | ff::RegularExpressions, kLong,
                 u"|a" + kLong},
        FindCase{"10000 open groups find nothing", u"|a", ff::Forward | ff::RegularExpressions,
                 std::u16string(10000, u'('), u"|a"}),
    CaseName);

// The matches start at columns 0, 4 and 8. Incremental lets the first search take the one at the
// caret itself.
TEST(HostFindCommands, FindNextAndPreviousRepeatTheLastSearchEitherWay) {
    hostsim::HostModel h;
    Load(h, u"|one one one");
    SendFind(h, ff::Forward | ff::Incremental, u"one");
    EXPECT_EQ(hostsim::ToUtf8(Marked(h)), "|one^ one one");
    // The repeat must move on to column 4 although the search it repeats was incremental; starting
    // at the caret again would select column 0 once more.
    Command(h, cmd::FindNext);
    EXPECT_EQ(hostsim::ToUtf8(Marked(h)), "one |one^ one");
    Command(h, cmd::FindNext);
    EXPECT_EQ(hostsim::ToUtf8(Marked(h)), "one one |one^");
    // As N does it: collapse, one character left, find previous.
    Command(h, cmd::CancelSelection);
    // A backward search accepts a match at the caret, so from column 8 it would find the same one
    // again. From column 7 the nearest is at 4.
    Command(h, cmd::Left);
    Command(h, cmd::FindPrevious);
    EXPECT_EQ(hostsim::ToUtf8(Marked(h)), "one |one^ one");
    // Clearing the highlight must leave the selected match as it is.
    Command(h, cmd::ClearSearchHighlight);
    EXPECT_EQ(hostsim::ToUtf8(Marked(h)), "one |one^ one");
    EXPECT_TRUE(h.unknown.empty());
    EXPECT_EQ(h.CountCommand(cmd::ClearSearchHighlight), 1u);
}

TEST(HostFindCommands, ARepeatedSearchSeesTheTextAnEditChanged) {
    // A search repeated over an unchanged document reuses what the last one
    // found; after an edit it looks at the new text, plain and regex alike.
    for (const std::uint32_t kind : {0u, ff::RegularExpressions}) {
        SCOPED_TRACE(kind);
        hostsim::HostModel h;
        Load(h, u"|ab x\nab");
        // MoveToStartEnd keeps the second search from wrapping round to the same x, so it has to
        // report that there is none.
        const std::uint32_t flags = ff::Forward | ff::MoveToStartEnd | kind;
        SendFind(h, flags, u"x");
        EXPECT_EQ(hostsim::ToUtf8(Marked(h)), "ab |x^\nab");
        EXPECT_EQ(SendFind(h, flags, u"x"), 0) << "no second x before the edit";
        // Positions are column first, then line: this is the end of the second line, past the
        // point where the last search found nothing.
        h.SetCaret(Position{2, 1});
        h.Send(HM_INSERT_TEXT, 16, reinterpret_cast<std::intptr_t>(u" x"));
        h.SetCaret(Position{0, 0});
        // The first search stops at the old x in the first line. The second must reach the
        // inserted one, which it would miss if the host still held that nothing follows the first.
        SendFind(h, flags, u"x");
        SendFind(h, flags, u"x");
        EXPECT_EQ(hostsim::ToUtf8(Marked(h)), "ab x\nab |x^");
    }
}

TEST(HostFindCommands, SearchesRepeatedFromAnywhereFindWhatTheFirstWouldHave) {
    // Later searches of the same text, either way, skip what earlier ones
    // found holds no match (the lines and stretches between matches, a
    // "cat" inside a word); from every caret they still find the match a first
    // search from there finds.
    struct Step {
        bool forward;
        Position caret;
        Position match; // where the match starts; "cat" runs three columns on
    };
    const std::vector<Step> steps = {
        {false, {0, 4}, {7, 3}}, {true, {2, 3}, {7, 3}}, {false, {11, 5}, {8, 5}}, {false, {7, 5}, {4, 5}},
        {true, {0, 5}, {4, 5}},  {true, {4, 5}, {8, 5}}, {true, {8, 5}, {0, 0}},   {false, {2, 0}, {0, 0}},
        {false, {0, 0}, {0, 0}}, {true, {0, 0}, {7, 3}}, {false, {6, 3}, {0, 0}},  {true, {1, 1}, {7, 3}},
        {false, {2, 2}, {0, 0}}, {true, {5, 3}, {7, 3}}, {false, {0, 4}, {7, 3}},
    };
    // A regular expression without operators is looked for as plain text;
    // "c[a]t" runs the expression.
    const std::pair<std::uint32_t, std::u16string> searches[] = {
        {0u, u"cat"}, {ff::RegularExpressions, u"cat"}, {ff::RegularExpressions, u"c[a]t"}};
    for (const auto& [kind, pattern] : searches) {
        // The pattern's length tells the two regular expressions apart in a failure: 3 units for
        // "cat", 5 for "c[a]t".
        SCOPED_TRACE(::testing::Message() << "regex " << (kind != 0) << " " << pattern.size() << " units");
        // One host serves all the steps of a pattern, so that later searches can draw on what
        // earlier ones found. A new host for each step would test first searches alone.
        hostsim::HostModel h;
        h.SetText(u"cat x\nno\nno\nconcat cat\nno\ncat cat cat");
        for (const Step& step : steps) {
            h.SetCaret(step.caret);
            SendFind(h, ff::OnlyWord | kind | (step.forward ? ff::Forward : 0), pattern);
            EXPECT_EQ(h.Caret(), step.match) << (step.forward ? "forward" : "backward") << " from "
                                             << step.caret.column << "," << step.caret.line;
            EXPECT_EQ(h.Anchor(), (Position{step.match.column + 3, step.match.line}));
        }
    }
}

// The text has 'x', a blank, 200 times 'a' and another blank before "ab", which puts the match at
// column 203 for both patterns. The run of 'a' holds no match for `a+b` because a blank follows
// it.
TEST(HostFindCommands, AHostWhoseSearchesGiveUpFindsNothingOnceTheyHaveReadItsAllowance) {
    const std::pair<std::uint32_t, std::u16string> searches[] = {{0u, u"ab"},
                                                                 {ff::RegularExpressions, u"a+b"}};
    for (const auto& [kind, pattern] : searches) {
        SCOPED_TRACE(::testing::Message() << "regex " << (kind != 0));
        hostsim::HostModel h;
        // The allowance is less than one search of this text reads, yet the search that passes it
        // still finishes; it is the next one that gives up.
        h.faults.searchesAllowedUnits = 100;
        Load(h, u"|x " + std::u16string(200, u'a') + u" ab");
        SendFind(h, ff::Forward | kind, pattern);
        EXPECT_EQ(h.Caret(), (Position{203, 0})) << "the first search still runs";
        EXPECT_GE(h.searchedUnits, 200u);
        // Back at the start, the same search has the same match ahead of it, so an answer of 0
        // comes from the spent allowance and not from the text.
        h.SetCaret(Position{0, 0});
        EXPECT_EQ(SendFind(h, ff::Forward | kind, pattern), 0);
        EXPECT_EQ(h.Caret(), (Position{0, 0}));
        // With the count back at zero the search finds its match again, so giving up depends on
        // the units counted and doesn't last.
        h.searchedUnits = 0;
        SendFind(h, ff::Forward | kind, pattern);
        EXPECT_EQ(h.Caret(), (Position{203, 0}));
    }
}

TEST(HostFindCommands, FileHelpAndQuitMessagesAreRecorded) {
    hostsim::HostModel h;
    // The messages carry pointers into these strings, so they are named variables that outlive the
    // calls.
    const std::u16string file = u"my notes.txt", topic = u"howto/search/search_regexp_syntax.htm";
    h.Send(HM_SAVE_FILE_AS, 1, reinterpret_cast<std::intptr_t>(file.c_str()));
    h.Send(HM_OPEN_FILE, 0, reinterpret_cast<std::intptr_t>(file.c_str()));
    h.Send(HM_HELP, 0, reinterpret_cast<std::intptr_t>(topic.c_str()));
    h.Send(HM_FORCE_QUIT, 0, 0);
    // Comparing whole lists also catches a name recorded twice or under the wrong message.
    EXPECT_EQ(h.savedFiles, std::vector<std::u16string>{file});
    EXPECT_EQ(h.openedFiles, std::vector<std::u16string>{file});
    EXPECT_EQ(h.helpTopics, std::vector<std::u16string>{topic});
    EXPECT_TRUE(h.forceQuit);
    EXPECT_TRUE(h.unknown.empty());
}

} // namespace
} // namespace zandrel::testing
