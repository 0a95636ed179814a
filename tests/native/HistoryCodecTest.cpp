// The history value (profile values "Find" and "CommandLine"): what is
// written for a list, and what is read back from sound and damaged values.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "history/HistoryValue.h"

namespace zandrel::history {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Items = std::vector<std::u16string>;

// Decodes from a heap block of exactly the value's size, so that a read past
// the value is caught by AddressSanitizer.
DecodedHistory DecodeExact(const Bytes& value) {
    // An empty value still gets a block of one byte, while the size passed on stays 0.
    std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[value.size() ? value.size() : 1]);
    std::copy(value.begin(), value.end(), block.get());
    return DecodeHistory(block.get(), value.size());
}

void Put(Bytes& b, std::uint32_t v) {
    // The lowest byte goes first whatever the machine's byte order: 0x00FF0200 becomes 00 02 FF
    // 00.
    for (int s = 0; s < 32; s += 8)
        b.push_back(static_cast<std::uint8_t>(v >> s));
}
void PutText(Bytes& b, const std::u16string& t) {
    for (char16_t c : t) {
        b.push_back(static_cast<std::uint8_t>(c & 0xFF));
        b.push_back(static_cast<std::uint8_t>(c >> 8));
    }
}
// A value with the signature, a count, and (length, text) items as given.
Bytes Value(std::uint32_t count, const std::vector<std::pair<std::uint32_t, std::u16string>>& items) {
    Bytes b;
    Put(b, kHistorySignature);
    Put(b, count);
    // The length is written as given and not taken from the text, so a value can be made to lie:
    // {3, u"bc"} announces 6 bytes and supplies 4.
    for (const auto& [length, text] : items) {
        Put(b, length);
        PutText(b, text);
    }
    return b;
}

TEST(HistoryCodec, ThreeItemsOfOneTwoAndThreeUnitsTake32Bytes) {
    const Bytes value = EncodeHistory({u"a", u"bc", u"def"});
    // Signature and count take 8 bytes, three lengths 12, and six units of two bytes another 12,
    // which makes 32.
    const Bytes expected = {0x00, 0x02, 0xFF, 0x00, 3,   0, 0,   0, //
                            1,    0,    0,    0,    'a', 0,         //
                            2,    0,    0,    0,    'b', 0, 'c', 0, //
                            3,    0,    0,    0,    'd', 0, 'e', 0, 'f', 0};
    EXPECT_EQ(value, expected);
}

TEST(HistoryCodec, ListsComeBackAsTheyWereWritten) {
    // An empty list and a list of one empty item must stay distinct. The last item sits exactly on
    // the limit of 10000 units and must come back uncut.
    const std::vector<Items> lists = {
        {},
        {u""},
        {u"w notes.txt", u"12", u"q"},
        {u"\u00E9t\u00E9", u"\U0001F600 smile", u"tab\there", u"Case", u"case"},
        {std::u16string(10000, u'z')},
    };
    for (const Items& items : lists) {
        const DecodedHistory d = DecodeExact(EncodeHistory(items));
        EXPECT_TRUE(d.hasSignature);
        EXPECT_EQ(d.items, items);
    }
}

TEST(HistoryCodec, OnlyTheNewest32ItemsAreWritten) {
    Items items;
    // One item more than is kept. Lists run from newest to oldest, so the one dropped is the last,
    // items[32].
    for (int i = 0; i < 33; ++i)
        items.push_back(u"item " + std::u16string(1, static_cast<char16_t>(u'A' + i)));
    const DecodedHistory d = DecodeExact(EncodeHistory(items));
    // Stops the test on a wrong size, because front() and back() on an empty vector are undefined.
    ASSERT_EQ(d.items.size(), 32u);
    EXPECT_EQ(d.items.front(), items.front());
    EXPECT_EQ(d.items.back(), items[31]);
}

TEST(HistoryCodec, AnItemIsWrittenUpToItsFirstZeroAndAtMost10000Units) {
    // The explicit length keeps the zero and what follows; built from the pointer alone, the
    // string would end at "ab".
    const std::u16string withZero(u"ab\0cd", 5);
    const DecodedHistory d = DecodeExact(EncodeHistory({withZero, std::u16string(10001, u'y')}));
    ASSERT_EQ(d.items.size(), 2u);
    EXPECT_EQ(d.items[0], u"ab");
    EXPECT_EQ(d.items[1], std::u16string(10000, u'y'));
}

TEST(HistoryCodec, ALongStoredItemShowsIts10000UnitsAndTheNextItemIsStillFound) {
    // The decoder has to step over all 10005 stored units, not the 10000 it shows; otherwise the
    // leftover text would be read as the next length.
    const Bytes value =
        Value(3, {{10005, std::u16string(10005, u'L')}, {5, std::u16string(u"a\0bcd", 5)}, {2, u"ok"}});
    const DecodedHistory d = DecodeExact(value);
    ASSERT_EQ(d.items.size(), 3u);
    EXPECT_EQ(d.items[0], std::u16string(10000, u'L'));
    EXPECT_EQ(d.items[1], u"a"); // shown up to its zero, stepped over by its length
    EXPECT_EQ(d.items[2], u"ok");
}

TEST(HistoryCodec, TheCountIsNotCutOnReading) {
    std::vector<std::pair<std::uint32_t, std::u16string>> items;
    // The limit of 32 applies to writing only, so a stored list of 40 is read in full.
    for (int i = 0; i < 40; ++i)
        items.push_back({1, std::u16string(1, u'x')});
    EXPECT_EQ(DecodeExact(Value(40, items)).items.size(), 40u);
}

struct DamagedCase {
    const char* what;
    Bytes value;
    bool hasSignature;
    Items items;
};

TEST(HistoryCodec, DamagedValuesKeepTheItemsReadBeforeTheDamage) {
    Bytes oddTail = Value(1, {{2, u"ab"}});
    oddTail.push_back(0x41);
    // The second item announces 4 bytes and has 3. An incomplete item is dropped whole, so its "c"
    // does not appear.
    Bytes halfUnit = Value(2, {{2, u"ab"}, {2, u"c"}});
    halfUnit.push_back(0x64); // half of the second item's last unit
    Bytes shortCount = {0x00, 0x02, 0xFF, 0x00, 1, 0};
    // Two of the second length's four bytes are there; the first item is complete and must
    // survive.
    Bytes shortLength = Value(2, {{1, u"a"}});
    shortLength.push_back(1);
    shortLength.push_back(0);
    // A huge count must end with the bytes, not with the counter. The huge lengths guard the size
    // arithmetic: doubled in 32 bits, both 0x7FFFFFFF and 0xFFFFFFFF become 0xFFFFFFFE, which is
    // -2 when signed and would slip under a plain upper limit.
    const DamagedCase cases[] = {
        {"empty", {}, false, {}},
        {"shorter than the signature", {0x00, 0x02, 0xFF}, false, {}},
        {"another signature", {0x01, 0x02, 0xFF, 0x00, 1, 0, 0, 0, 1, 0, 0, 0, 'a', 0}, false, {}},
        {"signature only", {0x00, 0x02, 0xFF, 0x00}, true, {}},
        {"count cut short", shortCount, true, {}},
        {"count beyond the items", Value(5, {{1, u"a"}, {2, u"bc"}}), true, {u"a", u"bc"}},
        {"count of 2^32 - 1", Value(0xFFFFFFFF, {{1, u"a"}}), true, {u"a"}},
        {"length beyond the value", Value(2, {{1, u"a"}, {3, u"bc"}}), true, {u"a"}},
        {"length of 2^31 - 1", Value(1, {{0x7FFFFFFF, u"abc"}}), true, {}},
        {"length of 2^32 - 1", Value(2, {{1, u"a"}, {0xFFFFFFFF, u"abc"}}), true, {u"a"}},
        {"length cut short", shortLength, true, {u"a"}},
        {"odd size, items whole", oddTail, true, {u"ab"}},
        {"odd size inside an item", halfUnit, true, {u"ab"}},
    };
    for (const DamagedCase& c : cases) {
        const DecodedHistory d = DecodeExact(c.value);
        // Compared separately because a foreign signature and a bare correct one both give no
        // items.
        EXPECT_EQ(d.hasSignature, c.hasSignature) << c.what;
        EXPECT_EQ(d.items, c.items) << c.what;
    }
}

} // namespace
} // namespace zandrel::history
