// The find flag word: how each search rebuilds it from the options and the
// direction, what a stored word sets, and the direction and incremental
// decisions of a search.
#include <gtest/gtest.h>

#include <string_view>

#include "findbar/FindFlags.h"

namespace zandrel::findbar {
namespace {

// The tests turn options into a flag word with RebuildFindFlags and a word back into options with
// ApplyFindFlags, and check that the two agree. With and FromFlags start from options that are all
// off, so whatever is set afterwards comes from the one option or word under test. The last two
// tests need no flag word: they check the search direction and whether typed text still extends an
// incremental pattern.
FindOptions With(FindOption option) {
    FindOptions o{};
    o[option] = true;
    return o;
}

// ApplyFindFlags changes the options it is given rather than returning new ones.
FindOptions FromFlags(std::uint32_t flags) {
    FindOptions o{};
    ApplyFindFlags(flags, o);
    return o;
}

TEST(FindFlags, EachOptionSetsItsBit) {
    struct Case {
        FindOption option;
        std::uint32_t bit;
    };
    const Case cases[] = {
        {kSearchAllDocuments, 0x8000}, {kMatchCase, 0x0002},      {kUseEscapeSequence, 0x0004},
        {kSearchOnlyWord, 0x0040},     {kMoveToStartEnd, 0x0080}, {kUseRegularExpressions, 0x0100},
        {kIncrementalSearch, 0x0000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RebuildFindFlags(0, false, With(c.option)), c.bit);
        EXPECT_EQ(RebuildFindFlags(0, true, With(c.option)), c.bit | 0x1);
        // Incremental search has no bit in the rebuilt word, so there is nothing to read back for
        // it.
        if (c.bit == 0) continue;
        EXPECT_TRUE(FromFlags(c.bit)[c.option]);
        // The round trip must give exactly this bit, so a second option switched on by
        // ApplyFindFlags would fail here.
        EXPECT_EQ(RebuildFindFlags(0, false, FromFlags(c.bit)), c.bit);
    }
}

TEST(FindFlags, TheHiddenBitsSurviveAndAllOthersAreCleared) {
    struct Case {
        std::uint32_t stored;
        bool forward;
        std::uint32_t rebuilt;
    };
    // The kept bits are 10 to 14 and 24, together 0x01007C00. The last row stores exactly the
    // complement, so nothing is left.
    const Case cases[] = {
        {0xFFFFFFFF, false, 0x01007C00}, // bits 3, 4, 5, 9, 16-23, 25-31 and the options go
        {0x01007C00, true, 0x01007C01},
        {0x00000020, true, 0x00000001}, // the incremental bit is never kept
        {0xFEFF83FF, false, 0x00000000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RebuildFindFlags(c.stored, c.forward, FindOptions{}), c.rebuilt) << std::hex << c.stored;
        // Rebuilding again changes nothing.
        EXPECT_EQ(RebuildFindFlags(c.rebuilt, c.forward, FindOptions{}), c.rebuilt);
    }
}

TEST(FindFlags, RegularExpressionsAndEscapeSequencesBothGoIntoTheFlags) {
    FindOptions o{};
    o[kUseRegularExpressions] = true;
    o[kUseEscapeSequence] = true;
    // 0x0105 is 0x0100 for regular expressions, 0x0004 for escape sequences and 0x0001 for
    // forward; neither option drops the other.
    EXPECT_EQ(RebuildFindFlags(0, true, o), 0x0105u);
}

TEST(FindFlags, AStoredWordWithoutOptionBitsSetsNoOption) {
    FindOptions o{};
    o[kIncrementalSearch] = true;
    // The word holds the hidden bits, 0x20 and the forward bit. Although 0x20 is the incremental
    // bit, the option keeps the value set before the call.
    ApplyFindFlags(0x01007C21, o);
    EXPECT_EQ(o, (FindOptions{true, false, false, false, false, false, false})) << "incremental search stays";
}

TEST(FindFlags, FindNextKeepsTheStartedDirectionAndFindPreviousTurnsIt) {
    EXPECT_TRUE(SearchesForward(true, true));   // '/' then find next
    EXPECT_FALSE(SearchesForward(false, true)); // '/' then find previous
    EXPECT_FALSE(SearchesForward(true, false)); // '?' then find next
    EXPECT_TRUE(SearchesForward(false, false)); // '?' then find previous
}

TEST(FindFlags, IncrementalSearchGoesOnWhileTheTextExtendsThePattern) {
    struct Case {
        std::u16string_view text, pattern;
        bool extends;
    };
    // Equal texts count as extending and so does any text over an empty pattern; the comparison is
    // case-sensitive, so "Ab" does not extend "ab".
    const Case cases[] = {
        {u"a", u"", true},      {u"ab", u"a", true}, {u"abc", u"ab", true}, {u"ab", u"ab", true},
        {u"ab", u"abc", false}, {u"", u"a", false},  {u"ac", u"ab", false}, {u"Ab", u"ab", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtendsIncrementalPattern(c.text, c.pattern), c.extends)
            << std::string(c.text.begin(), c.text.end()) << " / "
            << std::string(c.pattern.begin(), c.pattern.end());
}

} // namespace
} // namespace zandrel::findbar
