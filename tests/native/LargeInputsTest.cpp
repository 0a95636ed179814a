// Large inputs: a put of a clipboard of a megabyte with a count of 100, a
// history value of 32 items of 10 000 units, and a history value cut at every
// length. Each ends in bounded time and memory (the test's own timeout and
// the sizes below) with the result the user expects.
#include "TestHost.h"

#include "history/HistoryValue.h"

namespace zandrel::testing {
namespace {

using namespace host;
using history::DecodedHistory;
using history::DecodeHistory;
using history::EncodeHistory;

// Together the copies of one put hold at most this many units: a count
// beyond that would make the host's document grow without bound.
constexpr std::size_t kPutUnitBudget = std::size_t{4} << 20;

struct PutCase {
    const char* what;
    std::u16string clipboard;
    const char16_t* keys;
    bool below; // whole lines: the copies go in below the caret's line
};

class LargeInputs : public EngineTest {};

TEST_F(LargeInputs, APutOfAMegabyteWithCount100InsertsWholeCopiesUpToItsBudget) {
    std::u16string lines;
    while (lines.size() < (std::size_t{1} << 19))
        lines += u"a line of text\r\n";
    const PutCase cases[] = {
        {"1 MB of text, after the caret", std::u16string(std::size_t{1} << 19, u'x'), u"100p", false},
        {"1 MB of text, before the caret", std::u16string(std::size_t{1} << 19, u'y'), u"100P", false},
        {"1 MB of whole lines, below", lines, u"100p", true},
        {"4 MB and a unit: one copy all the same", std::u16string(kPutUnitBudget + 1, u'z'), u"100p", false},
    };
    for (const PutCase& c : cases) {
        SCOPED_TRACE(c.what);
        Start(u"a|b\r\ncd");
        host.memoryClipboard()->SetText(c.clipboard);
        Type(c.keys);

        const std::u16string text = host.Text();
        const std::size_t added = text.size() - 6; // "ab\r\ncd"
        ASSERT_EQ(added % c.clipboard.size(), 0u) << "whole copies only";
        const std::size_t copies = added / c.clipboard.size();
        EXPECT_GE(copies, 1u);
        EXPECT_LE(copies, 100u);
        if (copies > 1) {
            EXPECT_LE(copies * c.clipboard.size(), kPutUnitBudget);
        }
        if (copies < 100) {
            EXPECT_GT((copies + 1) * c.clipboard.size(), kPutUnitBudget) << "as many as fit";
        }

        // The copies stand one after the other where the put goes.
        const std::size_t at = c.below ? 4 : (c.keys[3] == u'p' ? 2 : 1);
        for (std::size_t i = 0; i < copies; ++i)
            ASSERT_EQ(text.compare(at + i * c.clipboard.size(), c.clipboard.size(), c.clipboard), 0) << i;
        EXPECT_EQ(vi->mode(), ModeNormal);
        const Position caret = host.Caret();
        if (c.below) {
            EXPECT_EQ(caret, (Position{0, 1})) << "on the first put line";
        } else {
            EXPECT_EQ(caret.line, 0);
            EXPECT_EQ(static_cast<std::size_t>(caret.column), at + added) << "after the last copy";
        }
    }
}

TEST_F(LargeInputs, TheEditorsPastesShareTheBudgetOfTheKeysPuts) {
    // A macro of 1000 Ctrl+V of 10 000 units: 10 million units in one key.
    // The pastes stop where p and P would; the next key pastes again.
    const std::u16string clip(10000, u'x');
    Start(u"a|b");
    host.memoryClipboard()->SetText(clip);
    Type(u"qa<C-v>q");
    ASSERT_EQ(host.Text().size(), 2u + clip.size());
    Type(u"1000@a");
    const std::u16string text = host.Text();
    const std::size_t added = text.size() - 2 - clip.size();
    ASSERT_EQ(added % clip.size(), 0u) << "whole copies only";
    EXPECT_LE(added, kPutUnitBudget);
    EXPECT_GT(added + clip.size(), kPutUnitBudget) << "as many as fit";
    Type(u"<C-v>");
    EXPECT_EQ(host.Text().size(), text.size() + clip.size());
}

TEST_F(LargeInputs, TheTextAKeysReplaysInsertSharesTheBudgetOfItsPuts) {
    // 999 passes of an insertion of 10 000 units would be 10 million units
    // in one key; they stop where its puts would, in whole insertions.
    Start(u"|");
    Type(u"i" + std::u16string(10000, u'x') + u"<Esc>");
    ASSERT_EQ(host.Text().size(), 10000u);
    Type(u"999.");
    const std::size_t added = host.Text().size() - 10000;
    ASSERT_EQ(added % 10000, 0u) << "whole insertions only";
    EXPECT_LE(added, kPutUnitBudget);
    EXPECT_GT(added + 10000, kPutUnitBudget) << "as many as fit";
    EXPECT_EQ(vi->mode(), ModeNormal);
    Type(u".");
    EXPECT_EQ(host.Text().size(), 10000 + added + 10000) << "the next key has a budget of its own";
}

TEST_F(LargeInputs, TheRepeatOfAPutSharesTheBudgetOfItsKey) {
    // 99 passes of a 100-copy put of 10 000 units would be 99 million units;
    // the passes of one '.' together stay within the budget of one key.
    const std::u16string clip(10000, u'x');
    Start(u"a|b");
    host.memoryClipboard()->SetText(clip);
    Type(u"100p");
    ASSERT_EQ(host.Text().size(), 2u + 100u * clip.size());
    Type(u"99.");
    const std::u16string text = host.Text();
    const std::size_t added = text.size() - 2 - 100 * clip.size();
    ASSERT_EQ(added % clip.size(), 0u) << "whole copies only";
    EXPECT_LE(added, kPutUnitBudget);
    EXPECT_GT(added + clip.size(), kPutUnitBudget) << "as many as fit";
    EXPECT_EQ(text.compare(0, 2, u"ab"), 0);
    EXPECT_EQ(text.find_first_not_of(u'x', 2), std::u16string::npos) << "the copies stand together";
    // The next key has a budget of its own.
    Type(u"100p");
    EXPECT_EQ(host.Text().size(), text.size() + 100 * clip.size());
}

TEST_F(LargeInputs, ACountedRepeatOfACountedCommandStaysWithinTheMessagesOfOneKey) {
    // 9999< over a selection, then 9999., would be 10^8 unindents; one key
    // sends at most kMaxHostMessagesPerKey messages, and the next key has a
    // budget of its own. (Nothing is indented here, so the host's work stays
    // small.)
    Start(u"|xy");
    Type(u"vl9999<");
    ASSERT_EQ(host.CountCommand(host::cmd::Unindent), 9999u);
    host.ClearTrace();
    Type(u"9999.");
    const std::size_t unindents = host.CountCommand(host::cmd::Unindent);
    EXPECT_LE(host.trace.size(), static_cast<std::size_t>(kMaxHostMessagesPerKey) + 100);
    EXPECT_GT(unindents, static_cast<std::size_t>(kMaxHostMessagesPerKey) - 20000)
        << "the budget is used, not wasted";
    EXPECT_EQ(vi->mode(), ModeNormal);
    EXPECT_EQ(host.Text(), u"xy");
    host.ClearTrace();
    Type(u"vl9999<");
    EXPECT_EQ(host.CountCommand(host::cmd::Unindent), 9999u) << "a new key, a new budget";
}

TEST_F(LargeInputs, ThirtyTwoItemsOfTenThousandUnitsComeBackWhole) {
    std::vector<std::u16string> items;
    for (int i = 0; i < 32; ++i)
        items.push_back(std::u16string(10000, static_cast<char16_t>(u'A' + i)));
    const std::vector<std::uint8_t> value = EncodeHistory(items);
    EXPECT_EQ(value.size(), 8u + 32u * (4u + 20000u));
    const DecodedHistory d = DecodeHistory(value.data(), value.size());
    EXPECT_TRUE(d.hasSignature);
    EXPECT_EQ(d.items, items);

    // A 33rd item pushes the oldest out; longer items are cut at 10 000.
    items.insert(items.begin(), std::u16string(20000, u'n'));
    const std::vector<std::uint8_t> again = EncodeHistory(items);
    const DecodedHistory e = DecodeHistory(again.data(), again.size());
    ASSERT_EQ(e.items.size(), 32u);
    EXPECT_EQ(e.items.front(), std::u16string(10000, u'n'));
    EXPECT_EQ(e.items.back(), items[31]);
}

TEST_F(LargeInputs, AHistoryValueCutAtEveryLengthKeepsTheItemsBeforeTheCut) {
    const std::vector<std::u16string> items = {u"ab", std::u16string(10000, u'L'), u"", u"\u00E9\U0001F600x"};
    const std::vector<std::uint8_t> value = EncodeHistory(items);
    // Where each item's last byte ends.
    std::vector<std::size_t> ends;
    std::size_t at = 8;
    for (const std::u16string& item : items) {
        at += 4 + 2 * item.size();
        ends.push_back(at);
    }
    ASSERT_EQ(at, value.size());

    for (std::size_t length = 0; length <= value.size(); ++length) {
        // The cut value, in a block of exactly its size so that a read past
        // its end would be caught by AddressSanitizer.
        const std::vector<std::uint8_t> cut(value.begin(),
                                            value.begin() + static_cast<std::ptrdiff_t>(length));
        const DecodedHistory d = DecodeHistory(cut.data(), cut.size());
        std::vector<std::u16string> whole;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (ends[i] <= length) whole.push_back(items[i]);
        ASSERT_EQ(d.hasSignature, length >= 4) << length;
        ASSERT_EQ(d.items, whole) << length;
    }
}

} // namespace
} // namespace zandrel::testing
