// The caret and text primitives against the stand-in host: what each one
// answers and the host messages it sends, in order.
#include <algorithm>

#include "TestHost.h"

namespace zandrel::testing {
namespace {

using namespace host;

// Drives the primitives directly through the port. A test usually loads a document with Open,
// calls one primitive, then compares its answer with the state and message trace kept by the host.
class Primitives : public EngineTest {
protected:
    // The remembered column the primitives under test keep, as an engine would.
    RememberedColumn column;
    // A document loaded without an engine, so the trace holds only what the
    // primitive under test sends.
    HostPort& Open(const std::u16string& marked) {
        // The trace is cleared only after loading, so indices such as host.trace[2] count from the
        // primitive's first message. The same port comes back each time, so a reference from an
        // earlier Open also works on a document loaded later.
        Load(marked);
        host.ClearTrace();
        return port;
    }
    // Keeps only the message codes, in sending order. Tests that care about parameters index
    // host.trace themselves.
    std::vector<std::uint32_t> Messages() const {
        std::vector<std::uint32_t> m;
        for (const auto& e : host.trace)
            m.push_back(e.msg);
        return m;
    }
    std::size_t Moves() const { return host.Count(HM_SET_CARET_POS); }
};

TEST_F(Primitives, MoveCaretBySendsReadCountMoveReadBackAndAfterExtendWhenExtending) {
    HostPort& w = Open(u"a|bc\ndef");
    const Position q = MoveCaretBy(w, column, 0, 1, false, kDisplayPosition);
    EXPECT_EQ(q, (Position{1, 1}));
    EXPECT_EQ(Messages(), (std::vector<std::uint32_t>{HM_GET_CARET_POS, HM_GET_LINES, HM_SET_CARET_POS,
                                                      HM_GET_CARET_POS}));
    EXPECT_EQ(host.trace[2].wParam, kDisplayPosition);
    host.ClearTrace();
    // A move within the line needs no line count.
    MoveCaretBy(w, column, 1, 0, true, kTextPosition);
    EXPECT_EQ(Messages(), (std::vector<std::uint32_t>{HM_GET_CARET_POS, HM_SET_CARET_POS, HM_GET_CARET_POS,
                                                      HM_AFTER_EXTEND}));
    // Extension travels in the same wParam as the position kind, as an added flag. The anchor
    // stays where the caret stood, {1, 1}, while the caret goes on to {2, 1}.
    EXPECT_EQ(host.trace[1].wParam, kTextPosition + kExtendFlag);
    EXPECT_EQ(host.trace[3].wParam, 1u);
    EXPECT_EQ(host.Anchor(), (Position{1, 1}));
    EXPECT_EQ(host.Caret(), (Position{2, 1}));
}

TEST_F(Primitives, AVerticalMoveOffTheDocumentSendsNoMoveAtAll) {
    struct Case {
        const char16_t* doc;
        std::int32_t lines;
    };
    // One case goes down from the last line, the other up from the first. Both must leave the
    // caret and the recorded last move as they were.
    for (const Case c : {Case{u"abc\nd|ef", +1}, Case{u"a|bc\ndef", -1}}) {
        HostPort& w = Open(c.doc);
        const Position before = host.Caret();
        const RememberedColumn remembered = column;
        EXPECT_EQ(MoveCaretBy(w, column, 0, c.lines, false, kDisplayPosition), before);
        EXPECT_EQ(Moves(), 0u);
        EXPECT_EQ(column.lastMovePosition, remembered.lastMovePosition);
    }
}

TEST_F(Primitives, AStepLeftAtColumnZeroStillSendsAMoveAndRecordsIt) {
    HostPort& w = Open(u"abc\n|def");
    // A position the caret is not at, so the {0, 1} found afterwards can only have been recorded
    // by this step. The step aims at column -1, which is held at 0.
    column.lastMovePosition = Position{5, 5};
    EXPECT_EQ(MoveCaretBy(w, column, -1, 0, false, kTextPosition), (Position{0, 1}));
    ASSERT_EQ(Moves(), 1u);
    EXPECT_EQ(column.desiredColumn, 0);
    EXPECT_EQ(column.lastMovePosition, (Position{0, 1}));
}

TEST_F(Primitives, VerticalMovesKeepTheColumnAcrossAShortLine) {
    // The caret starts at column 10. "xyz" has only 3 columns, so the first move lands on 3, yet
    // 10 stays remembered and is reached again on the 13-character last line.
    HostPort& w = Open(u"0123456789|ab\nxyz\n0123456789abc");
    EXPECT_EQ(MoveCaretBy(w, column, 0, 1, false, kDisplayPosition), (Position{3, 1}));
    EXPECT_EQ(MoveCaretBy(w, column, 0, 1, false, kDisplayPosition), (Position{10, 2}));
    EXPECT_EQ(column.desiredColumn, 10);
}

TEST_F(Primitives, ACaretPlacedElsewhereBetweenVerticalMovesGivesTheNewColumn) {
    HostPort& w = Open(u"0123456789|ab\nxyz\n0123456789abc\n0123456789abc");
    MoveCaretBy(w, column, 0, 1, false, kDisplayPosition); // clamped to column 3 of "xyz"
    host.SetCaret(Position{1, 1});                         // a click
    // The last recorded move ended at {3, 1} and the caret is now at {1, 1}. That difference makes
    // the move take column 1 as the new desired column; otherwise it would land on column 10.
    EXPECT_EQ(MoveCaretBy(w, column, 0, 1, false, kDisplayPosition), (Position{1, 2}));
    EXPECT_EQ(MoveCaretBy(w, column, 0, 1, false, kDisplayPosition), (Position{1, 3}));
}

TEST_F(Primitives, MoveCaretToSendsNothingWhenTheCaretIsThereAndReturnsTheHostsAnswer) {
    HostPort& w = Open(u"ab|c\ndef");
    EXPECT_EQ(MoveCaretTo(w, 2, 0, false), (Position{2, 0}));
    EXPECT_EQ(Messages(), (std::vector<std::uint32_t>{HM_GET_CARET_POS}));
    host.ClearTrace();
    // The host clamps a column past the line's end.
    EXPECT_EQ(MoveCaretTo(w, 40, 1, true), (Position{3, 1}));
    // Unlike MoveCaretBy, an extending MoveCaretTo sends no HM_AFTER_EXTEND. The final read is
    // what turns the requested column 40 into the returned 3.
    EXPECT_EQ(Messages(), (std::vector<std::uint32_t>{HM_GET_CARET_POS, HM_SET_CARET_POS, HM_GET_CARET_POS}));
    EXPECT_EQ(host.Anchor(), (Position{2, 0}));
}

TEST_F(Primitives, RefreshDesiredColumnTakesTheCaretsColumnOnlyAfterAnotherMove) {
    // Desired column 7, last move at {4, 2}. Refreshing with that same position keeps 7; any other
    // position replaces it, with -3 raised to 0. Refresh never updates the last move itself, as
    // the final check shows.
    column = RememberedColumn{7, Position{4, 2}};
    column.Refresh(Position{4, 2});
    EXPECT_EQ(column.desiredColumn, 7);
    column.Refresh(Position{-3, 1});
    EXPECT_EQ(column.desiredColumn, 0);
    column.Refresh(Position{5, 1});
    EXPECT_EQ(column.desiredColumn, 5);
    EXPECT_EQ(column.lastMovePosition, (Position{4, 2}));
}

TEST_F(Primitives, IsCaretAtLineEnd) {
    struct Case {
        const char16_t* doc;
        bool atEnd;
    };
    // The line break does not count towards the line's end, whether it is one unit or two. An
    // empty line, a last line without a break and an empty document all count as being at the end.
    const Case cases[] = {{u"abc|\ndef", true},
                          {u"ab|c\ndef", false},
                          {u"abc\n|\ndef", true},
                          {u"abc\r\ndef|", true},
                          {u"|", true}};
    for (const Case& c : cases) {
        HostPort& w = Open(c.doc);
        EXPECT_EQ(IsCaretAtLineEnd(w, column), c.atEnd) << Utf8(c.doc);
        EXPECT_EQ(Messages(), (std::vector<std::uint32_t>{HM_GET_CARET_POS, HM_GET_LINE}));
    }
}

// The line requests as the host received them (the records live on the
// sender's stack, so the trace cannot show them afterwards).
struct SeenRequest {
    LineRequest request;
    // True when the request came with a destination in lParam, which tells a text request from a
    // size request.
    bool withBuffer;
};
// Outlives a single test, so it is cleared before each group of requests that is checked.
std::vector<SeenRequest> g_seenRequests;

class RecordingPort : public ModelPort {
public:
    using ModelPort::ModelPort;

protected:
    // Copies the request before passing it on, so the record shows what the caller sent. Only for
    // HM_GET_LINE is wParam read as a pointer to a LineRequest.
    std::intptr_t Deliver(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override {
        if (msg == HM_GET_LINE)
            g_seenRequests.push_back(SeenRequest{*reinterpret_cast<const LineRequest*>(wParam), lParam != 0});
        return ModelPort::Deliver(msg, wParam, lParam);
    }
};

TEST_F(Primitives, ReadLineTextAsksTheSizeThenTheTextWithItsBreak) {
    g_seenRequests.clear();
    Open(u"ab\r\n|cd");
    // A second port on the same host: it sees the document just opened, and calls must go through
    // it to be recorded.
    RecordingPort recording(host);
    HostPort& w = recording;
    std::u16string text = u"untouched";
    // Two letters, two break units and a terminating zero make 5. The zero stays in the string,
    // and the same 5 is the buffer size given in the second request.
    EXPECT_EQ(ReadLineText(w, 0, text), 5u);
    EXPECT_EQ(text, std::u16string(u"ab\r\n") + u'\0');
    ASSERT_EQ(g_seenRequests.size(), 2u);
    EXPECT_EQ(g_seenRequests[0].request.bufferUnits, 0u);
    EXPECT_EQ(g_seenRequests[0].request.flags, kLineWithBreak);
    EXPECT_EQ(g_seenRequests[0].request.line, 0u);
    EXPECT_FALSE(g_seenRequests[0].withBuffer);
    EXPECT_EQ(g_seenRequests[1].request.bufferUnits, 5u);
    EXPECT_EQ(g_seenRequests[1].request.flags, kLineWithBreak);
    EXPECT_TRUE(g_seenRequests[1].withBuffer);

    g_seenRequests.clear();
    text = u"untouched";
    EXPECT_EQ(ReadLineText(w, 2, text), 0u);
    EXPECT_EQ(text, u"untouched");
    EXPECT_EQ(g_seenRequests.size(), 1u);

    g_seenRequests.clear();
    IsCaretAtLineEnd(w, column);
    ASSERT_EQ(g_seenRequests.size(), 1u);
    EXPECT_EQ(g_seenRequests[0].request.flags, kLineTextOnly);
    EXPECT_EQ(g_seenRequests[0].request.line, 1u);
    EXPECT_FALSE(g_seenRequests[0].withBuffer);
}

TEST_F(Primitives, GetCharAtAnswersLineBreaksAndZeroOutsideTheText) {
    struct Case {
        Position at;
        char16_t expected;
    };
    const Case cases[] = {{{1, 0}, u'b'},   {{2, 0}, u'\r'}, {{3, 0}, u'\n'},
                          {{2, 1}, u'\n'},  {{2, 2}, u'\0'}, {{9, 2}, u'\0'},
                          {{-1, 0}, u'\0'}, {{0, 3}, u'\0'}, {{0, -1}, u'\0'}};
    HostPort& w = Open(u"ab\r\ncd\nef");
    for (const Case& c : cases)
        EXPECT_EQ(GetCharAt(w, c.at), c.expected) << c.at.column << "," << c.at.line;
}

TEST_F(Primitives, GetTextBetweenTakesLineBreaksOfTheLinesInBetween) {
    struct Case {
        Position from, to;
        const char16_t* text;
    };
    const Case cases[] = {
        {{1, 0}, {1, 2}, u"b\r\ncd\ne"}, {{0, 1}, {2, 1}, u"cd"}, {{2, 0}, {0, 1}, u"\r\n"},
        {{1, 1}, {1, 1}, u""},           {{0, 2}, {0, 1}, u""}, // from after to: nothing
        {{0, 2}, {50, 2}, u"ef"}, // a column past the last line's end stops at its end
        {{0, 2}, {0, 9}, u"ef"},  // missing lines are skipped
    };
    HostPort& w = Open(u"ab\r\ncd\nef");
    for (const Case& c : cases) {
        // The leading mark shows that GetTextBetween appends to the string, while its return value
        // counts only the units added. The end column is exclusive: {1, 0} to {1, 2} ends with the
        // "e" of "ef".
        std::u16string text = u">";
        EXPECT_EQ(GetTextBetween(w, c.from, c.to, text), std::u16string(c.text).size());
        EXPECT_EQ(text, u">" + std::u16string(c.text));
    }
}

TEST_F(Primitives, GetSelectedTextAndHasSelection) {
    HostPort& w = Open(u"ab|cd");
    // GetSelectedText replaces the string, so an empty selection must clear the old content.
    std::u16string text = u"old";
    EXPECT_EQ(GetSelectedText(w, text), 0u);
    EXPECT_EQ(text, u"");
    EXPECT_FALSE(HasSelection(w));
    Open(u"a^b\r\nc|d");
    EXPECT_EQ(GetSelectedText(w, text), 4u);
    EXPECT_EQ(text, u"b\r\nc");
    EXPECT_TRUE(HasSelection(w));
    EXPECT_EQ(Messages(), (std::vector<std::uint32_t>{HM_GET_SEL_TEXT, HM_GET_SEL_TEXT, HM_GET_SEL_START,
                                                      HM_GET_SEL_END}));
}

TEST_F(Primitives, InsertTextSwitchesTheOverwriteToggleOffAroundTheInsertion) {
    struct Case {
        bool overwrite;
        std::vector<std::uint32_t> commands;
    };
    for (const Case& c : {Case{true, {cmd::ToggleOverwrite, cmd::ToggleOverwrite}}, Case{false, {}}}) {
        HostPort& w = Open(u"ab|cd");
        host.overwrite = c.overwrite;
        InsertText(w, u"XY");
        EXPECT_EQ(host.Text(), u"abXYcd"); // inserted, never overwriting
        EXPECT_EQ(host.Commands(), c.commands);
        EXPECT_EQ(host.overwrite, c.overwrite);
        const auto insert =
            std::find_if(host.trace.begin(), host.trace.end(),
                         [](const hostsim::TraceEntry& e) { return e.msg == HM_INSERT_TEXT; });
        ASSERT_NE(insert, host.trace.end());
        EXPECT_EQ(insert->wParam, 16u);
        EXPECT_EQ(insert->text, u"XY");
        // The command only flips the state, so it has to be queried first. Sent blindly with
        // overwrite off, it would turn overwrite on.
        EXPECT_EQ(host.trace.front().msg, HM_QUERY_STATUS);
        EXPECT_EQ(host.trace.front().wParam, cmd::ToggleOverwrite);
    }
}

TEST_F(Primitives, CountTrailingLineFeeds) {
    struct Case {
        const char16_t* text;
        std::uint32_t feeds;
    };
    // Carriage returns among the trailing breaks are passed over without being counted, so
    // "ab\n\r" gives 1 and "\r" gives 0. Counting stops at the first other character, so "a\nb"
    // gives 0.
    const Case cases[] = {{u"ab\r\n", 1}, {u"ab\n\n", 2}, {u"ab", 0},   {u"", 0},
                          {u"ab\n\r", 1}, {u"\r", 0},     {u"a\nb", 0}, {u"\r\n\r\n", 2}};
    for (const Case& c : cases)
        EXPECT_EQ(CountTrailingLineFeeds(c.text), c.feeds) << Utf8(c.text);
}

TEST_F(Primitives, ReadClipboardTextClosesTheClipboardOnEveryPath) {
    host.memoryClipboard()->Clear();
    std::u16string text = u"old";
    EXPECT_FALSE(ReadClipboardText(&platform, text));
    EXPECT_FALSE(platform.clipboardOpen);
    host.memoryClipboard()->SetText(u"line\r\n");
    EXPECT_TRUE(ReadClipboardText(&platform, text));
    EXPECT_EQ(text, u"line\r\n");
    EXPECT_FALSE(platform.clipboardOpen);
    platform.readRunsOutOfMemory = true;
    EXPECT_THROW(ReadClipboardText(&platform, text), std::bad_alloc);
    EXPECT_FALSE(platform.clipboardOpen) << "closed when the read throws";
    // One open for each of the three calls: empty, successful and throwing.
    EXPECT_EQ(platform.opens, 3);
}

// --- the word motion's line cache ------------------------------------------

TEST_F(Primitives, AHeldLineCacheAnswersAsTheHostDoesFromOneReadPerLine) {
    HostPort& w = Open(u"ab\r\ncd\n\nef");
    LineCache cache;
    LineCacheHold hold(cache);
    for (int round = 0; round < 2; ++round) {
        // The lines run from 0 to 3, so this also asks one before and one after them; the columns
        // likewise pass both ends. The second round repeats the questions once the cache is
        // filled.
        for (std::int32_t line = -1; line <= 4; ++line) {
            EXPECT_EQ(cache.Length(w, line), GetLineLength(w, line)) << line;
            for (std::int32_t column = -1; column <= 5; ++column)
                EXPECT_EQ(cache.CharAt(w, Position{column, line}), GetCharAt(w, Position{column, line}));
        }
    }
}

TEST_F(Primitives, AHeldLineCacheReadsALineOnce) {
    HostPort& w = Open(u"ab\r\ncd\n\nef");
    LineCache cache;
    LineCacheHold hold(cache);
    cache.CharAt(w, Position{0, 3});
    cache.Length(w, 3);
    cache.CharAt(w, Position{1, 3});
    EXPECT_EQ(host.Count(HM_GET_LINE), 3u); // one length, one size, one text
    host.ClearTrace();
    cache.CharAt(w, Position{0, 3});
    cache.Length(w, 3);
    EXPECT_EQ(host.Count(HM_GET_LINE), 0u);
}

TEST_F(Primitives, TheLineCacheForgetsWhenTheTextMayChangeAndWhenReleased) {
    HostPort& w = Open(u"|abc");
    LineCache cache;
    {
        LineCacheHold hold(cache);
        EXPECT_EQ(cache.CharAt(w, Position{0, 0}), u'a');
        SetCaret(w, Position{2, 0}, kTextPosition, true); // a caret move keeps the copy
        w.ExecuteCommand(cmd::ExtendRight);
        host.ClearTrace();
        EXPECT_EQ(cache.CharAt(w, Position{0, 0}), u'a');
        EXPECT_EQ(host.Count(HM_GET_LINE), 0u);
        // Puts the caret at the start so that X becomes the character at column 0. The insertion
        // and the undo both go through the port, and each must make the cache drop its copy.
        host.SetCaret(Position{0, 0});
        w.InsertText(u"X");
        EXPECT_EQ(cache.CharAt(w, Position{0, 0}), u'X');
        w.ExecuteCommand(cmd::Undo);
        EXPECT_EQ(cache.CharAt(w, Position{0, 0}), u'a');
    }
    // Unheld, every answer is a fresh read: the host may have changed the
    // text between two keys without the engine's knowledge.
    host.SetText(u"zzz");
    host.ClearTrace();
    EXPECT_EQ(cache.CharAt(w, Position{0, 0}), u'z');
    EXPECT_EQ(cache.CharAt(w, Position{0, 0}), u'z');
    // Two calls at two requests each, the size and then the text.
    EXPECT_EQ(host.Count(HM_GET_LINE), 4u);
}

TEST_F(Primitives, TheLineCacheAnswersZeroForAHostThatHasNoLines) {
    HostPort& w = Open(u"ab|c");
    host.faults.lineReadsFail = true;
    LineCache cache;
    LineCacheHold hold(cache);
    EXPECT_EQ(cache.CharAt(w, Position{0, 0}), u'\0');
    // A failed read gives -1, which cannot be mistaken for the length of an empty line.
    EXPECT_EQ(cache.Length(w, 0), -1);
}

} // namespace
} // namespace zandrel::testing
