// Large inputs through the real DLL's boxes: a find pattern of 10 000
// characters, history lists of 32 items of 10 000 characters, and a stored
// history value cut at every length.
#include "FindBarSupport.h"
#include "ResourceIds.h"

namespace zandrel::wine {
namespace {

using namespace host;
using hostsim::HostModel;
using hostsim::HostWindow;

// Drives the find and command boxes and long key counts with very large input, and checks that
// text arrives whole and that long work stops cleanly. Each test opens a host window, feeds it
// through its model, boxes or keys, then compares the host's text, caret, requests and status with
// exact expectations. Saved history is checked from both ends: profile bytes are planted before a
// window opens and compared with its list, and Stored decodes what a search wrote back.
class LargeInputsWineTest : public BarTest {
protected:
    // Decodes a history value by hand: the item count is at byte 4, the items start at byte 8, and
    // each is a four-byte length in UTF-16 units followed by its units, low byte first. A value
    // that ends early yields a shortened last item instead of dropping it.
    static std::vector<std::wstring> Stored(HostWindow& w, std::uint32_t scope, const std::u16string& section,
                                            const std::u16string& name) {
        std::vector<std::uint8_t> bytes;
        // The marker keeps an absent value distinct from a stored list with no items.
        if (!Binary(w, scope, section, name, bytes)) return {L"(none)"};
        std::vector<std::wstring> items;
        std::size_t at = 8;
        // Reads four bytes without a bounds check, so callers test the size first.
        auto number = [&](std::size_t p) {
            return static_cast<std::uint32_t>(bytes[p] | bytes[p + 1] << 8 | bytes[p + 2] << 16 |
                                              bytes[p + 3] << 24);
        };
        const std::uint32_t count = bytes.size() >= 8 ? number(4) : 0;
        for (std::uint32_t i = 0; i < count && at + 4 <= bytes.size(); ++i) {
            const std::uint32_t length = number(at);
            at += 4;
            std::wstring item;
            for (std::uint32_t u = 0; u < length && at + 1 < bytes.size(); ++u, at += 2)
                item.push_back(static_cast<wchar_t>(bytes[at] | bytes[at + 1] << 8));
            items.push_back(item);
        }
        return items;
    }
};

TEST_F(LargeInputsWineTest, AFindPatternOfTenThousandCharactersIsSentWholeAndKept) {
    const std::wstring pattern = std::wstring(9999, L'p') + L"!";
    HostWindow& w = Open();
    w.model.SetText(u"before " + hostsim::U16(pattern) + u" after");
    w.model.SetCaret(Position{0, 0});
    SetWindowTextW(FindBox(w), pattern.c_str());
    EXPECT_EQ(Text(FindBox(w)), pattern);
    Click(w, IDC_FIND_NEXT);
    ASSERT_FALSE(w.model.findRequests.empty());
    EXPECT_EQ(w.model.findRequests.back().pattern, hostsim::U16(pattern));
    // "before " is 7 characters, so the match runs from column 7 to 7 + 10000 = 10007.
    EXPECT_EQ(w.model.SelectionStart(), (Position{7, 0})) << "the host found and selected it";
    EXPECT_EQ(w.model.SelectionEnd(), (Position{10007, 0}));
    EXPECT_EQ(List(FindBox(w)), std::vector<std::wstring>{pattern});
    EXPECT_EQ(Stored(w, kFindScope, u"", u"Find"), std::vector<std::wstring>{pattern});

    // As a regular expression the host gives up on it; nothing breaks.
    Click(w, IDC_REGEX);
    // Back at the start, so an unmoved caret shows that the second search selected nothing.
    w.model.SetCaret(Position{0, 0});
    Click(w, IDC_FIND_NEXT);
    EXPECT_EQ(w.model.findRequests.back().pattern, hostsim::U16(pattern));
    EXPECT_EQ(w.model.Caret(), (Position{0, 0}));
    EXPECT_EQ(List(FindBox(w)), std::vector<std::wstring>{pattern}) << "listed once";
    Keys(w, u"<Esc>");
    EXPECT_EQ(hostsim::ToUtf8(w.model.status), "-- NORMAL --\t\t");
}

TEST_F(LargeInputsWineTest, ManyShiftsOfManyLinesStopAtTheCeilingBetweenTwoPasses) {
    // 9999> over 10 000 lines asks the host for 100 million line indents in
    // a few thousand messages; the host's work over the selection counts,
    // so the key stops between two passes with every line shifted alike.
    HostWindow& w = Open();
    std::u16string text;
    // No newline after the last x, so there are exactly 10 000 lines and 9999 is the last index.
    for (int i = 0; i < 10000; ++i)
        text += i + 1 < 10000 ? u"x\n" : u"x";
    w.model.SetText(text);
    w.model.SetCaret(Position{0, 0});
    Keys(w, u"VG9999>");
    const std::u16string status = w.model.status;
    EXPECT_NE(status.find(u"Key stopped: too many host messages"), std::u16string::npos)
        << hostsim::ToUtf8(status);
    // Each line is tabs followed by an x, so the index of the first other character is the tab
    // count.
    auto tabs = [&](int line) {
        return w.model.Lines()[static_cast<std::size_t>(line)].text.str().find_first_not_of(u'\t');
    };
    EXPECT_GT(tabs(0), 10u);
    EXPECT_LT(tabs(0), 2000u);
    // Equal counts on the first, a middle and the last line show that no pass was left half done.
    EXPECT_EQ(tabs(5000), tabs(0));
    EXPECT_EQ(tabs(9999), tabs(0));
}

// The real keyboard state: Esc held down while a long key runs stops it
// between two passes once it has run half a second (Wine keeps the key state
// that keybd_event gives it, headless too).
TEST_F(LargeInputsWineTest, EscHeldDownStopsALongKeyBetweenTwoPasses) {
    HostWindow& w = Open();
    std::u16string text;
    for (int i = 0; i < 200000; ++i)
        text += i + 1 < 200000 ? u"some text\n" : u"some text";
    w.model.SetText(text);
    w.model.SetCaret(Position{0, 0});
    // Leaves 199 999 lines and gives '.' a change to repeat; 199 998 repeats would leave a single
    // line.
    Keys(w, u"dd");
    keybd_event(VK_ESCAPE, 0, 0, 0);
    Keys(w, u"199998.");
    // Released at once, or the key state would still report Esc as held to whatever runs next.
    keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
    hostsim::PumpMessages();
    const std::u16string status = w.model.status;
    EXPECT_NE(status.find(u"Interrupted (.: "), std::u16string::npos) << hostsim::ToUtf8(status);
    EXPECT_GT(w.model.Lines().size(), 1u) << "stopped before the last pass";
    // Fewer lines than dd left, so at least one repeat ran before the stop.
    EXPECT_LT(w.model.Lines().size(), 199999u);
}

TEST_F(LargeInputsWineTest, HistoryListsOfThirtyTwoItemsOfTenThousandCharactersLoadAndSaveWhole) {
    std::vector<std::wstring> finds, commands;
    for (int i = 0; i < 32; ++i) {
        finds.push_back(std::wstring(10000, static_cast<wchar_t>(L'A' + i)));
        // Items 26 to 31 repeat the letters a to f, so the command list also shows that loading
        // keeps duplicates; the find items are all different.
        commands.push_back(std::wstring(10000, static_cast<wchar_t>(L'a' + i % 26)));
    }
    // The profile is filled in the callback, so the values are there when the boxes load their
    // lists.
    HostWindow& w = Open([&](HostModel& m) {
        StoreBinary(m, kFindScope, u"", u"Find", HistoryBytes(finds));
        StoreBinary(m, kCommandScope, u"Zandrel", u"CommandLine", HistoryBytes(commands));
    });
    EXPECT_EQ(List(FindBox(w)), finds);
    EXPECT_EQ(List(CommandBox(w)), commands);
    EXPECT_EQ(Text(FindBox(w)), finds.front());

    // A new search goes first; the oldest item drops out of the saved list.
    w.model.SetText(u"needle");
    SetWindowTextW(FindBox(w), L"needle");
    Click(w, IDC_FIND_NEXT);
    std::vector<std::wstring> expected = finds;
    expected.insert(expected.begin(), L"needle");
    // 32 items plus the new one make 33, so the last of the old ones goes.
    expected.pop_back();
    EXPECT_EQ(Stored(w, kFindScope, u"", u"Find"), expected);
    EXPECT_EQ(List(FindBox(w)).front(), L"needle");
    EXPECT_EQ(List(FindBox(w)).size(), 33u) << "the box keeps what it shows; the saved list stops at 32";
}

TEST_F(LargeInputsWineTest, AStoredHistoryCutAtEveryLengthListsTheItemsBeforeTheCut) {
    const std::vector<std::wstring> items = {L"ab", L"c", L"\u00E9t\u00E9"};
    const std::vector<std::uint8_t> value = HistoryBytes(items);
    // Offsets just past each item: 8 + 4 + 4 = 16, then 22, then 32.
    std::vector<std::size_t> ends;
    std::size_t at = 8;
    for (const std::wstring& item : items) {
        at += 4 + 2 * item.size();
        ends.push_back(at);
    }
    // Runs from an empty value up to and including the uncut one.
    for (std::size_t length = 0; length <= value.size(); ++length) {
        SCOPED_TRACE(length);
        const std::vector<std::uint8_t> cut(value.begin(),
                                            value.begin() + static_cast<std::ptrdiff_t>(length));
        HostWindow& w = Open([&](HostModel& m) { StoreBinary(m, kFindScope, u"", u"Find", cut); });
        std::vector<std::wstring> whole;
        // An item counts once its last byte is inside the cut: 21 bytes give only "ab", 22 give
        // "ab" and "c".
        for (std::size_t i = 0; i < items.size(); ++i)
            if (ends[i] <= length) whole.push_back(items[i]);
        EXPECT_EQ(List(FindBox(w)), whole);
        EXPECT_EQ(Text(FindBox(w)), whole.empty() ? L"" : whole.front());
        // Closes this frame before the next length opens another window.
        w.Event(event::FrameClose);
    }
}

} // namespace
} // namespace zandrel::wine
