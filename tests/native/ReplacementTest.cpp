// The :s replacement: what each special gives for one match.
#include <gtest/gtest.h>

#include "TestHost.h"
#include "cmdline/Replacement.h"

namespace zandrel::cmdline {
namespace {

using testing::Utf8;

TEST(ReplacementTest, SpecialsExpandForTheMatchAndItsGroups) {
    // "hello World" matched by \(hello\) \(World\): groups 1 and 2.
    const std::u16string line = u"say hello World!";
    // Offsets are half-open into the line, and npos marks a group as unset. Groups 3 and up stay
    // that way, which the \3 row relies on.
    PatternMatch m;
    m.begin.fill(PatternMatch::npos);
    m.end.fill(PatternMatch::npos);
    m.begin[0] = 4, m.end[0] = 15;
    m.begin[1] = 4, m.end[1] = 9;
    m.begin[2] = 10, m.end[2] = 15;
    for (const auto& [replacement, expected] :
         std::initializer_list<std::pair<std::u16string, std::u16string>>{
             {u"[&]", u"[hello World]"},
             {u"[\\0]", u"[hello World]"},
             {u"\\2 \\1", u"World hello"},
             {u"\\3x", u"x"}, // an unset group gives nothing
             {u"\\&\\~\\\\", u"&~\\"},
             {u"\\u\\1", u"Hello"},
             {u"\\U\\1\\E \\2", u"HELLO World"},
             {u"\\L&", u"hello world"},
             {u"\\U\\1\\e\\2", u"HELLOWorld"},
             {u"\\l\\U\\2", u"wORLD"},
             {u"a\\rb\\nc", u"a\r\nb\r\nc"},
             {u"a\\tb", u"a\tb"},
             {u"a\\/b\\#c", u"a/b#c"}, // escaped delimiters
             {u"x\\", u"x\\"},
             {u"", u""},
         }) {
        std::u16string out;
        EXPECT_TRUE(ExpandReplacement(replacement, line, m, out, 1000)) << Utf8(replacement);
        EXPECT_EQ(Utf8(out), Utf8(expected)) << Utf8(replacement);
    }
}

TEST(ReplacementTest, TildeIsThePreviousReplacementAndTheResultStaysWithinItsLimit) {
    EXPECT_EQ(Utf8(ResolveTilde(u"<~>\\~", u"old")), "<old>\\~");
    EXPECT_EQ(Utf8(ResolveTilde(u"~~", u"")), "");
    PatternMatch m;
    m.begin.fill(PatternMatch::npos);
    m.end.fill(PatternMatch::npos);
    m.begin[0] = 0, m.end[0] = 3;
    std::u16string out;
    // Four copies of abc need 12 characters against a limit of 10, so the call fails, and whatever
    // it has written by then must still fit.
    EXPECT_FALSE(ExpandReplacement(u"&&&&", u"abc", m, out, 10));
    EXPECT_LE(out.size(), 10u);
    out.clear();
    // The limit is inclusive: exactly 10000 characters still succeed.
    EXPECT_TRUE(ExpandReplacement(std::u16string(10000, u'x'), u"abc", m, out, 10000));
    EXPECT_EQ(out.size(), 10000u);
}

} // namespace
} // namespace zandrel::cmdline
