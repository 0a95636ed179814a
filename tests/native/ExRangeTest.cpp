// Ex ranges: the lines an address text names in a document of ten lines
// with the caret on line 4 and a VISUAL selection over lines 6 to 8.
#include <gtest/gtest.h>

#include <string>

#include "TestHost.h"
#include "cmdline/ExRange.h"
#include "cmdline/VimPattern.h"

namespace zandrel::cmdline {
namespace {

using testing::Utf8;

// The tests hand address texts to ParseRange and ParseAddress and compare what comes back with
// lines worked out by hand. TenLines builds the context both parsers read: caret, line count,
// selection bounds and a findLine callback that searches this array. Describe flattens a parsed
// range into one string, so a table row can state the address count, the lines, the swap and the
// unread rest together. Line numbers start at 1 and the array at 0, and changing a word here moves
// the expected result of the pattern rows.
const std::u16string kLines[] = {u"one", u"two",   u"three", u"four", u"five",
                                 u"six", u"seven", u"eight", u"nine", u"ten"};

// Without a selection the bounds 6 and 8 stay filled in, so hasVisual alone has to decide whether
// '< and '> are set.
AddressContext TenLines(bool visual = true) {
    AddressContext c;
    c.caretLine = 4;
    c.lineCount = 10;
    c.hasVisual = visual;
    c.visualFirst = 6;
    c.visualLast = 8;
    // Answers the 1-based line, 0 for no match, or -1 when the pattern does not compile and error
    // says why. The literals are typed because a lambda's returns must all deduce to the same
    // type.
    c.findLine = [](std::u16string_view pattern, std::int64_t from, bool forward, std::u16string& error) {
        const auto p = CompiledPattern::Compile(pattern, false, {}, error);
        if (!p) return std::int64_t{-1};
        // Ten steps visit the starting line last: forward from 4 they go 5 to 10, then 1 to 4.
        for (std::int64_t n = 1; n <= 10; ++n) {
            // Adding 100 keeps the dividend positive, since % takes its sign in C++: backward from
            // 4, step 4 gives (0 - 1 + 100) % 10 + 1 = 10.
            const std::int64_t l = ((forward ? from + n : from - n) - 1 + 100) % 10 + 1;
            if (p->Test(kLines[l - 1], error) == CompiledPattern::Result::kMatch) return l;
        }
        return std::int64_t{0};
    };
    return c;
}

struct RangeCase {
    std::u16string text;
    std::string result; // "first,last rest" or the error
};

// An error replaces the whole description. Otherwise "8,3d" gives "2:3,8 swapped [d]": two
// addresses, the lines in ascending order, and the text from r.end on.
std::string Describe(std::u16string_view text, const AddressContext& c) {
    const ParsedRange r = ParseRange(text, c);
    if (!r.error.empty()) return Utf8(r.error);
    return std::to_string(r.addresses) + ":" + std::to_string(r.first) + "," + std::to_string(r.last) +
           (r.swapped ? " swapped" : "") + " [" + Utf8(std::u16string(text.substr(r.end))) + "]";
}

TEST(ExRangeTest, AddressesAndRangesNameTheirLines) {
    // An omitted address is the caret line, so "6," means 6,4 and comes back swapped. A number
    // straight after an address is added to it: ".5" is 4 + 5 = 9.
    for (const RangeCase& c : {
             RangeCase{u"d", "0:4,4 [d]"},
             RangeCase{u"12abc", "E16: Invalid range"},
             RangeCase{u"7d", "1:7,7 [d]"},
             RangeCase{u".", "1:4,4 []"},
             RangeCase{u"$", "1:10,10 []"},
             RangeCase{u"%s/a/b/", "2:1,10 [s/a/b/]"},
             RangeCase{u".,+3d", "2:4,7 [d]"},
             RangeCase{u"+2", "1:6,6 []"},
             RangeCase{u"-", "1:3,3 []"},
             RangeCase{u"--", "1:2,2 []"},
             RangeCase{u".5", "1:9,9 []"},
             RangeCase{u"$-2,$", "2:8,10 []"},
             RangeCase{u"'<,'>s/x/y/", "2:6,8 [s/x/y/]"},
             RangeCase{u"'>", "1:8,8 []"},
             RangeCase{u"/ven/", "1:7,7 []"},
             RangeCase{u"/ven/+1", "1:8,8 []"},
             RangeCase{u"?o?", "1:2,2 []"},   // the line before the caret's that matches
             RangeCase{u"/one/", "1:1,1 []"}, // wraps round the end
             // ';' makes the next address count from the one before, line 0 too.
             RangeCase{u"0;+1d", "2:0,1 [d]"},
             RangeCase{u"0;/four/d", "2:0,4 [d]"},
             RangeCase{u"/t\\/x", "E486: Pattern not found: t\\/x"},
             RangeCase{u"2;+1", "2:2,3 []"}, // ';' counts from the address before
             RangeCase{u"2,+1", "2:2,5 []"}, // ',' from the caret
             RangeCase{u"6;/e/", "2:6,7 []"},
             RangeCase{u",6", "2:4,6 []"},
             RangeCase{u"6,", "2:4,6 swapped []"},
             RangeCase{u"8,3d", "2:3,8 swapped [d]"},
             RangeCase{u"1,2,3", "2:2,3 []"}, // the last two count
             RangeCase{u"  :: 3 ,  5  d", "2:3,5 [d]"},
             RangeCase{u"0", "1:0,0 []"},
             RangeCase{u"11", "E16: Invalid range"},
             RangeCase{u"-5", "E16: Invalid range"},
             RangeCase{u"2147483648d", "E16: Invalid range"},
             RangeCase{u"99999999999999999999999999", "E16: Invalid range"},
             RangeCase{u"'a", "E20: Mark not set"},
             RangeCase{u"'", "E20: Mark not set"},
             RangeCase{u"/\\(/", "E54: Unmatched \\("},
             RangeCase{u"/zzz/d", "E486: Pattern not found: zzz"},
         }) {
        EXPECT_EQ(Describe(c.text, TenLines()), c.result) << Utf8(c.text);
    }
    EXPECT_EQ(Describe(u"'<,'>", TenLines(false)), "E20: Mark not set");
}

TEST(ExRangeTest, ADestinationAddressMayBeLineZero) {
    std::u16string error;
    // No row expects -1, and neighbouring rows expect different lines, so a line left unwritten
    // shows up.
    std::int64_t line = -1;
    for (const auto& [text, expected] : std::initializer_list<std::pair<std::u16string, std::int64_t>>{
             {u" 0", 0}, {u"$", 10}, {u".", 4}, {u"-1", 3}, {u"'>", 8}, {u"/nine/", 9}}) {
        std::size_t pos = 0;
        ASSERT_TRUE(ParseAddress(text, pos, TenLines(), line, error)) << Utf8(text) << Utf8(error);
        EXPECT_EQ(line, expected) << Utf8(text);
        // pos goes in as the start and comes out behind the address, here at the end of the text.
        EXPECT_EQ(pos, text.size());
    }
    std::size_t pos = 0;
    EXPECT_FALSE(ParseAddress(u"12", pos, TenLines(), line, error));
    EXPECT_EQ(Utf8(error), "E16: Invalid range");
    pos = 0;
    // The "12" call left its message here. An empty text must fail without one, which tells "no
    // address" from "bad address".
    error.clear();
    EXPECT_FALSE(ParseAddress(u"", pos, TenLines(), line, error));
    EXPECT_TRUE(error.empty());
}

} // namespace
} // namespace zandrel::cmdline
