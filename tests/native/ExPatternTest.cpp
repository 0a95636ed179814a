// Vi's pattern language through PCRE2: what each Vim pattern matches in a
// line, and vi's message for the patterns it refuses.
#include <gtest/gtest.h>

#include <string>

#include "TestHost.h"
#include "cmdline/VimPattern.h"

namespace zandrel::cmdline {
namespace {

using testing::Utf8;

// The text of every match in `line`, in order, joined by '|'; or the error.
std::u16string Matches(std::u16string_view pattern, std::u16string_view line, bool ignoreCase = false) {
    std::u16string error;
    // "old" stands for the last replacement, which is what an unescaped ~ in the pattern matches.
    const auto p = CompiledPattern::Compile(pattern, ignoreCase, u"old", error);
    if (!p) return u"error: " + error;
    std::u16string out;
    std::size_t start = 0, found = 0;
    // Set after an empty match: the next search starts at the same place and may not be empty
    // there, though it may be empty further on. Without it the loop would find the same empty
    // match for ever.
    bool notEmpty = false;
    // The end of the line is a valid start, since an empty match can lie there: the empty pattern
    // on "ab" matches at 0, 1 and 2, which gives "||".
    while (start <= line.size()) {
        PatternMatch m;
        const auto r = p->Find(line, start, notEmpty, m, error);
        // Matches found before the failure stay in front of the error text, so a row that expects
        // the error alone also checks that nothing matched first.
        if (r == CompiledPattern::Result::kFailed) return out + u"error: " + error;
        if (r != CompiledPattern::Result::kMatch) break;
        // Counting matches, not looking at whether the text is empty, keeps the separator after an
        // empty first match: "a\{}" on "baaa" finds nothing at 0, then "aaa", then nothing at 4,
        // written "|aaa|".
        if (found++ > 0) out += u"|";
        // Index 0 is the match as vi reports it, with \zs and \ze applied: "foo\zsbar" gives only
        // "bar".
        out += line.substr(m.begin[0], m.end[0] - m.begin[0]);
        notEmpty = m.end[0] == m.begin[0];
        start = m.end[0];
        if (notEmpty && start == line.size()) break;
    }
    return out;
}

// The separator can also be matched text: the row with "(a)|{b}+?" expects a single match that
// holds a '|'.
struct PatternCase {
    std::u16string pattern;
    std::u16string line;
    std::u16string matches;
    bool ignoreCase = false;
};

// Each search goes on where the last match ended, which decides several rows. "x\{2,3}" takes
// three of "xxxx" and the one left is too short; "^a" matches once in "aaa" because later starts
// are not the start of the line. \c and \C in the pattern win over the ignoreCase flag.
TEST(ExPatternTest, MagicSyntaxMatchesAsInVi) {
    for (const PatternCase& c : {
             PatternCase{u"a.c", u"abc a.c axc", u"abc|a.c|axc"},
             PatternCase{u"a\\.c", u"abc a.c", u"a.c"},
             PatternCase{u"ab*", u"a ab abbb", u"a|ab|abbb"},
             PatternCase{u"ab\\+", u"a ab abbb", u"ab|abbb"},
             PatternCase{u"colou\\=r", u"color colour", u"color|colour"},
             PatternCase{u"colou\\?r", u"color colour", u"color|colour"},
             PatternCase{u"x\\{2,3}", u"x xx xxxx", u"xx|xxx"},
             PatternCase{u"x\\{3,2}", u"xxxx", u"xxx"}, // vi takes the numbers either way round
             PatternCase{u"x\\{2}", u"xxxxx", u"xx|xx"},
             PatternCase{u"x\\{-1,}", u"xxx", u"x|x|x"}, // lazy
             PatternCase{u"a\\{}", u"baaa", u"|aaa|"},
             PatternCase{u"\\(ab\\)\\1", u"abab ab", u"abab"},
             PatternCase{u"\\%(ab\\)\\+", u"ababx", u"abab"},
             PatternCase{u"cat\\|dog", u"a cat, a dog", u"cat|dog"},
             PatternCase{u"\\<the\\>", u"the other then the", u"the|the"},
             PatternCase{u"\\s\\+", u"a \t b  c", u" \t |  "},
             PatternCase{u"\\d\\+", u"a12b345", u"12|345"},
             PatternCase{u"\\w\\+", u"foo_1 ba-r", u"foo_1|ba|r"},
             PatternCase{u"\\S\\+", u"ab  cd", u"ab|cd"},
             PatternCase{u"^a", u"aaa", u"a"},
             PatternCase{u"a$", u"aaa", u"a"},
             PatternCase{u"a^b$c", u"a^b$c", u"a^b$c"}, // ^ and $ in the middle match themselves
             PatternCase{u"*a", u"*a", u"*a"},          // a leading * matches itself
             PatternCase{u"[abc]\\+", u"xaabcy", u"aabc"},
             PatternCase{u"[^a-c ]", u"ab d", u"d"},
             PatternCase{u"[]x]", u"a]x", u"]|x"},
             PatternCase{u"[\\t]", u"a\tb", u"\t"},
             PatternCase{u"[\\]\\^\\-\\e]", u"a]^-\x1b", u"]|^|-|\x1b"},
             PatternCase{u"[\\q]", u"a\\q", u"\\|q"}, // an unknown escape: the backslash matches itself
             PatternCase{u"[[:digit:]]", u"a1", u"1"},
             PatternCase{u"[abc", u"x[abc", u"[abc"}, // no ']': the '[' matches itself
             PatternCase{u"~", u"new old", u"old"},   // the last replacement
             PatternCase{u"\\~", u"a~b", u"~"},
             PatternCase{u"a\\/b", u"a/b", u"a/b"},
             PatternCase{u"(a)|{b}+?", u"(a)|{b}+?", u"(a)|{b}+?"}, // literals in magic mode
             PatternCase{u"\\v(a|b)+c", u"abac", u"abac"},
             PatternCase{u"\\v<\\w{2}>", u"ab abc cd", u"ab|cd"},
             PatternCase{u"\\v^x=y", u"y", u"y"},
             PatternCase{u"\\V.*", u"a.*b", u".*"},
             PatternCase{u"\\Va\\.b", u"axb", u"axb"},
             PatternCase{u"\\Ma*", u"aa*", u"a*"},
             PatternCase{u"foo", u"Foo FOO foo", u"foo"},
             PatternCase{u"foo\\c", u"Foo FOO foo", u"Foo|FOO|foo"},
             PatternCase{u"\\cfoo", u"Foo foo", u"Foo|foo"},
             PatternCase{u"foo", u"Foo foo", u"Foo|foo", true},
             PatternCase{u"\\Cfoo", u"Foo foo", u"foo", true},
             PatternCase{u"foo\\zsbar", u"foobar bar", u"bar"},
             PatternCase{u"foo\\zebar", u"foobar foo", u"foo"},
             PatternCase{u"\\(foo\\)\\@<=bar", u"foobar xbar", u"bar"},
             PatternCase{u"foo\\(bar\\)\\@!", u"foobar foox", u"foo"},
             PatternCase{u"\\%d65\\%x42\\%u0043", u"ABC", u"ABC"},
             PatternCase{u"\u00e9+", u"\u00e9+", u"\u00e9+"},
             PatternCase{u"", u"ab", u"||"},
         }) {
        EXPECT_EQ(Utf8(Matches(c.pattern, c.line, c.ignoreCase)), Utf8(c.matches)) << Utf8(c.pattern);
    }
}

// The message names the item as it was typed, so the same mistake reads "\+" in magic mode and "+"
// after \v. "\(a\)\2" is refused because only one group exists to refer to.
TEST(ExPatternTest, InvalidPatternsAreRefusedWithViMessages) {
    for (const auto& [pattern, message] : std::initializer_list<std::pair<std::u16string, std::u16string>>{
             {u"\\(a", u"E54: Unmatched \\("},
             {u"a\\)", u"E55: Unmatched \\)"},
             {u"\\%(a", u"E53: Unmatched \\%("},
             {u"a**", u"E61: Nested *"},
             {u"a*\\+", u"E62: Nested \\+"},
             {u"\\+a", u"E64: \\+ follows nothing"},
             {u"\\v+a", u"E64: + follows nothing"},
             {u"a\\{2", u"E554: Syntax error in \\{...}"},
             {u"a\\{99999}", u"E554: Syntax error in \\{...}"},
             {u"\\(a\\)\\2", u"E65: Illegal back reference"},
             {u"\\zq", u"E68: Invalid character after \\z"},
             {u"\\%q", u"E71: Invalid character after \\%"},
             {u"\\y", u"E383: Invalid search string: \\y"},
         }) {
        EXPECT_EQ(Utf8(Matches(pattern, u"aaa")), Utf8(u"error: " + message)) << Utf8(pattern);
    }
    // What PCRE2 refuses is refused with its reason.
    const std::u16string lookbehind = Matches(u"\\(a*\\)\\@<=b", u"ab");
    // A lookbehind over "a*" has no upper length, which PCRE2 does not accept. Searching backwards
    // from position 0 tests for a prefix only, since the rest is the library's own wording.
    EXPECT_EQ(lookbehind.rfind(u"error: E383: Invalid search string: ", 0), 0u) << Utf8(lookbehind);
}

// The final "b" makes $ fail, so the matcher would have to try every way to cut 40 letters into
// ones and twos, over 165 million of them. The limit has to turn that into an error instead of a
// hang.
TEST(ExPatternTest, APatternThatWouldBacktrackForEverEndsWithViError) {
    const std::u16string line = std::u16string(40, u'a') + u"b";
    EXPECT_EQ(Utf8(Matches(u"\\v^(a|aa)+$", line)),
              "error: E363: pattern uses more memory than 'maxmempattern'");
}

// Where a class ends: escaped characters and [:name:] are items of their
// own, and a '[' without a ']' after it is a literal, however many there are.
TEST(ExPatternTest, ClassesEndAtTheirOwnBracket) {
    // The translated text is compared here, not matches. In the second row "[:" has no ":]" after
    // it, so the inner '[' is an ordinary member and gets a backslash. In the fifth the only ']'
    // is escaped, so no class closes and all three brackets become literals.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"[[:]^-]a]]a", u"[\\[:]\\^-\\]a\\]\\]a"},
        {u"[[:a]%a", u"[\\[:a]%a"},
        {u"[[::]]::^%", u"[[::]]::\\^%"},
        {u"[\\]a::]:[-::", u"[\\]a::]:\\[-::"},
        {u"[\\][", u"\\[\\]\\["},
        {u"[[[", u"\\[\\[\\["},
    };
    for (const auto& [vim, pcre] : cases)
        EXPECT_EQ(Utf8(TranslateVimPattern(vim).pcre), Utf8(pcre)) << Utf8(vim);
    // Of the 200001 opening brackets the first opens the class, as in the second row above, and
    // the other 200000 are members of two characters each; with "[", "a" and "]" that makes
    // 400003. Looking ahead to the end afresh from each bracket would take about 20 billion steps,
    // so the length of the input also guards the running time.
    const TranslatedPattern many = TranslateVimPattern(std::u16string(200000, u'[') + u"[a]");
    EXPECT_EQ(many.pcre.size(), 2u * 200000 + 3);
}

} // namespace
} // namespace zandrel::cmdline
