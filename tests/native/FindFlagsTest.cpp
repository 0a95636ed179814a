// The find flag word: how each search rebuilds it from the options and the
// direction, what a stored word sets, and the direction and incremental
// decisions of a search.
#include <gtest/gtest.h>

#include <string_view>

#include "findbar/FindFlags.h"

namespace zandrel::findbar {
namespace {

FlagOptions With(bool FlagOptions::*option) {
    FlagOptions o;
    o.*option = true;
    return o;
}

TEST(FindFlags, EachOptionSetsItsBit) {
    struct Case { bool FlagOptions::*option; std::uint32_t bit; };
    const Case cases[] = {
        {&FlagOptions::searchAll, 0x8000},      {&FlagOptions::matchCase, 0x0002},
        {&FlagOptions::escapeSequence, 0x0004}, {&FlagOptions::onlyWord, 0x0040},
        {&FlagOptions::moveToStartEnd, 0x0080}, {&FlagOptions::regularExpressions, 0x0100},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RebuildFindFlags(0, false, With(c.option)), c.bit);
        EXPECT_EQ(RebuildFindFlags(0, true, With(c.option)), c.bit | 0x1);
        EXPECT_TRUE(OptionsFromFindFlags(c.bit).*c.option);
        EXPECT_EQ(RebuildFindFlags(0, false, OptionsFromFindFlags(c.bit)), c.bit);
    }
}

TEST(FindFlags, TheHiddenBitsSurviveAndAllOthersAreCleared) {
    struct Case { std::uint32_t stored; bool forward; std::uint32_t rebuilt; };
    const Case cases[] = {
        {0xFFFFFFFF, false, 0x01007C00}, // bits 3, 4, 5, 9, 16-23, 25-31 and the options go
        {0x01007C00, true, 0x01007C01},
        {0x00000020, true, 0x00000001}, // the incremental bit is never kept
        {0xFEFF83FF, false, 0x00000000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RebuildFindFlags(c.stored, c.forward, FlagOptions{}), c.rebuilt) << std::hex << c.stored;
        // Rebuilding again changes nothing.
        EXPECT_EQ(RebuildFindFlags(c.rebuilt, c.forward, FlagOptions{}), c.rebuilt);
    }
}

TEST(FindFlags, RegularExpressionsAndEscapeSequencesBothGoIntoTheFlags) {
    FlagOptions o;
    o.regularExpressions = true;
    o.escapeSequence = true;
    EXPECT_EQ(RebuildFindFlags(0, true, o), 0x0105u);
}

TEST(FindFlags, AStoredWordWithoutOptionBitsSetsNoOption) {
    const FlagOptions o = OptionsFromFindFlags(0x01007C21);
    EXPECT_FALSE(o.searchAll || o.matchCase || o.escapeSequence || o.onlyWord || o.moveToStartEnd ||
                 o.regularExpressions);
}

TEST(FindFlags, FindNextKeepsTheStartedDirectionAndFindPreviousTurnsIt) {
    EXPECT_TRUE(SearchesForward(true, true));   // '/' then find next
    EXPECT_FALSE(SearchesForward(false, true)); // '/' then find previous
    EXPECT_FALSE(SearchesForward(true, false)); // '?' then find next
    EXPECT_TRUE(SearchesForward(false, false)); // '?' then find previous
}

TEST(FindFlags, IncrementalSearchGoesOnWhileTheTextExtendsThePattern) {
    struct Case { std::u16string_view text, pattern; bool extends; };
    const Case cases[] = {
        {u"a", u"", true},    {u"ab", u"a", true},  {u"abc", u"ab", true}, {u"ab", u"ab", true},
        {u"ab", u"abc", false}, {u"", u"a", false}, {u"ac", u"ab", false}, {u"Ab", u"ab", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtendsIncrementalPattern(c.text, c.pattern), c.extends)
            << std::string(c.text.begin(), c.text.end()) << " / " << std::string(c.pattern.begin(), c.pattern.end());
}

} // namespace
} // namespace zandrel::findbar
