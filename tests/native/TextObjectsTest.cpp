// Text objects after an operator: words, quoted strings, bracket pairs,
// paragraphs, sentences and tags, with their counts; where nothing is found,
// nothing changes.
#include "TestHost.h"

namespace zandrel::testing {
namespace {

using namespace host;

class TextObjects : public EngineTest {};

TEST_F(TextObjects, Words) {
    CheckEdits({
        {u"ab c|de fg", u"diw", u"ab | fg", ModeNormal, u"cde"},
        {u"ab c|de fg", u"daw", u"ab |fg", ModeNormal, u"cde "},
        // Letters, digits and _ are one class; a non-ASCII run is a word of its own.
        {u"x fo|o_b4r y", u"diw", u"x | y", ModeNormal, u"foo_b4r"},
        {u"x fo|o_b4r y", u"daw", u"x |y", ModeNormal, u"foo_b4r "},
        {u"x ca|f\u00e9 y", u"diw", u"x |\u00e9 y", ModeNormal, u"caf"},
        // No blanks after the last word: aw takes those before it.
        {u"ab c|de", u"daw", u"ab|", ModeNormal, u" cde"},
        // A count takes that many words (a run of blanks is one for iw).
        {u"a|b cd ef", u"d3iw", u"| ef", ModeNormal, u"ab cd"},
        {u"a|b cd ef", u"d2aw", u"|ef", ModeNormal, u"ab cd "},
        {u"a|b cd", u"d9iw", u"|", ModeNormal, u"ab cd"},
        // The last word has no blanks after it: aw takes those before the first.
        {u"x a|b cd", u"d2aw", u"x|", ModeNormal, u" ab cd"},
        // A count goes on in the lines below; the line break joins two words
        // without being one, and aw takes the next line's leading blanks.
        {u"ab c|d\nef gh\nij", u"d2iw", u"ab | gh\nij", ModeNormal, u"cd\nef"},
        {u"ab c|d\r\nef gh\r\nij", u"d3iw", u"ab |gh\r\nij", ModeNormal, u"cd\r\nef "},
        {u"ab c|d\nef gh\nij", u"d2aw", u"ab |gh\nij", ModeNormal, u"cd\nef "},
        // The gap below a line's last word (an empty line, the next line's
        // indentation) is the next word's: the last word has no blanks
        // after it, and aw takes those before the first.
        {u"ab c|d\n\n  ef gh", u"c2awX<Esc>", u"abX| gh", ModeNormal, u" cd\n\n  ef"},
        {u"ab c|d\n  ef gh", u"d2aw", u"ab| gh", ModeNormal, u" cd\n  ef"},
        {u"|ab\n\ncd ef", u"d2aw", u"| ef", ModeNormal, u"ab\n\ncd"},
        // A gap that stops at an empty line is the blanks after the words.
        {u"ab c|d\n\n\nef gh", u"d2aw", u"ab |\nef gh", ModeNormal, u"cd\n\n"},
        {u"ab c|d\n\n\nef gh", u"d3aw", u"ab |gh", ModeNormal, u"cd\n\n\nef "},
        {u"ab c|d\nef gh\nij", u"d3aw", u"ab|\nij", ModeNormal, u" cd\nef gh"},
        {u"ab c|d\nef gh\nij", u"d2aw.", u"ab|", ModeNormal, u" gh\nij"},
        // On blanks: iw takes the blanks, aw the blanks and the word after.
        {u"ab |  cd", u"diw", u"ab|cd", ModeNormal, u"   "},
        {u"ab |  cd ef", u"daw", u"ab| ef", ModeNormal, u"   cd"},
        // Punctuation is a word of its own; iW takes every non-blank.
        {u"foo(|bar)", u"ciwX<Esc>", u"foo(X|)", ModeNormal, u"bar"},
        {u"a-b c|.d e", u"diW", u"a-b | e", ModeNormal, u"c.d"},
        {u"a-b c|.d e", u"daW", u"a-b |e", ModeNormal, u"c.d "},
        {u"ab 漢|字 cd", u"diw", u"ab | cd", ModeNormal, u"漢字"},
        // The caret at a line's end takes the last word.
        {u"ab cd|\r\nef", u"diw", u"ab |\r\nef", ModeNormal, u"cd"},
        {u"ab\ncd|\nef", u"yiw", u"ab\n|cd\nef", ModeNormal, u"cd"},
        // Not a line's indentation: aw takes no blanks there.
        {u"  fo|o.", u"daw", u"  |.", ModeNormal, u"foo"},
        {u"  |foo", u"daw", u"  |", ModeNormal, u"foo"},
        {u"x fo|o.", u"daw", u"x|.", ModeNormal, u" foo"},
        {u"ab c|d\nef", u"daw", u"ab|\nef", ModeNormal, u" cd"},
        // Blanks that end a line, and an empty line, are a gap for aw that
        // goes on to the next word below, or up to an empty line.
        {u"ab cd|  \nef", u"daw", u"ab cd|", ModeNormal, u"  \nef"},
        {u"ab cd|  \n  ef gh", u"daw", u"ab cd| gh", ModeNormal, u"  \n  ef"},
        {u"ab cd|  \n\nef", u"daw", u"ab cd|\nef", ModeNormal, u"  \n"},
        {u"ab\n|\ncd ef", u"daw", u"ab\n| ef", ModeNormal, u"\ncd"},
        {u"ab\n|\n  cd ef", u"daw", u"ab\n| ef", ModeNormal, u"\n  cd"},
        {u"ab\n|\n\ncd ef", u"yaw", u"ab\n|\n\ncd ef", ModeNormal, u"\n"},
        {u"ab\n|\n\ncd ef", u"daw", u"ab\n|cd ef", ModeNormal, nullptr},
        // An empty line is a word for a counted iw.
        {u"ab\n|\ncd ef", u"d3iw", u"ab\n|ef", ModeNormal, u"\ncd "},
        {u"ab\n|\n\ncd ef", u"d3iw", u"ab\n| ef", ModeNormal, u"\n\ncd"},
        {u"ab\n|\n  cd ef", u"d2iw", u"ab\n|cd ef", ModeNormal, u"\n  "},
        {u"ab c|d\n\nef gh", u"d3iw", u"ab | gh", ModeNormal, u"cd\n\nef"},
    });
}

TEST_F(TextObjects, QuotedStrings) {
    CheckEdits({
        {u"say \"he|llo\" now", u"di\"", u"say \"|\" now", ModeNormal, u"hello"},
        {u"say \"he|llo\" now", u"da\"", u"say |now", ModeNormal, u"\"hello\" "},
        {u"say \"he|llo\"", u"da\"", u"say|", ModeNormal, u" \"hello\""},
        {u"a \"b|c\" d", u"d2i\"", u"a | d", ModeNormal, u"\"bc\""},
        // Before the first string: the first one after the caret.
        {u"|x = 'a' + 'b'", u"ci'Z<Esc>", u"x = 'Z|' + 'b'", ModeNormal, u"a"},
        // Quotes pair from the line's start: on the closing one of the second.
        {u"'a' + 'b|'", u"di'", u"'a' + '|'", ModeNormal, u"b"},
        {u"x `a|b` y", u"di`", u"x `|` y", ModeNormal, u"ab"},
        // An escaped quote is no quote.
        {u"\"a\\\"|b\" c", u"di\"", u"\"|\" c", ModeNormal, u"a\\\"b"},
        // An empty string: c inserts between the quotes.
        {u"x = \"|\"", u"ci\"Y<Esc>", u"x = \"Y|\"", ModeNormal, nullptr},
        // Only the caret's line counts.
        {u"\"a\r\nb|\"", u"di\"", u"\"a\r\nb|\"", ModeNormal, nullptr},
        // Between two strings: the text between them.
        {u"'a' x|y 'b'", u"di'", u"'a'|'b'", ModeNormal, u" xy "},
        {u"'a' x|y 'b'", u"da'", u"'a|b'", ModeNormal, u"' xy '"},
        {u"x \"a\\\"b\" |y \"c\"", u"di\"", u"x \"a\\\"b\"|\"c\"", ModeNormal, u" y "},
        {u"\"a\\\\\" |x \"b\"", u"di\"", u"\"a\\\\\"|\"b\"", ModeNormal, u" x "},
        // After an odd number of quotes: the string from the quote before.
        {u"don't 'x|y'", u"di'", u"don't '|'", ModeNormal, u"xy"},
        {u"a'b c|d 'xy'", u"di'", u"a'|'xy'", ModeNormal, u"b cd "},
        // An escaped quote is none, under the caret or before the strings.
        {u"\"a\\|\"b\" c", u"di\"", u"\"|\" c", ModeNormal, u"a\\\"b"},
        {u"|x \\\"a\\\" \"b\"", u"di\"", u"x \\\"a\\\" \"|\"", ModeNormal, u"b"},
    });
}

TEST_F(TextObjects, BracketPairs) {
    CheckEdits({
        {u"f(a, |b)", u"di(", u"f(|)", ModeNormal, u"a, b"},
        {u"f(a, |b)", u"da(", u"f|", ModeNormal, u"(a, b)"},
        {u"f(a, |b)", u"dib", u"f(|)", ModeNormal, u"a, b"},
        {u"f(a, |b)", u"dab", u"f|", ModeNormal, u"(a, b)"},
        {u"f(a, |b)", u"di)", u"f(|)", ModeNormal, u"a, b"},
        {u"f|(a)", u"di(", u"f(|)", ModeNormal, u"a"}, // on the open bracket
        {u"f(a|)", u"da)", u"f|", ModeNormal, u"(a)"}, // on the close one
        {u"a[b|c]d", u"di]", u"a[|]d", ModeNormal, u"bc"},
        {u"a[b|c]d", u"da[", u"a|d", ModeNormal, u"[bc]"},
        {u"a{b|c}d", u"diB", u"a{|}d", ModeNormal, u"bc"},
        {u"a{b|c}d", u"daB", u"a|d", ModeNormal, u"{bc}"},
        {u"a{b|c}d", u"di}", u"a{|}d", ModeNormal, u"bc"},
        {u"<a|b>", u"di>", u"<|>", ModeNormal, u"ab"},
        {u"x<a|b>", u"da<", u"x|", ModeNormal, u"<ab>"},
        // Nested pairs, and the second enclosing one.
        {u"f(a, g(|b), c)", u"di(", u"f(a, g(|), c)", ModeNormal, u"b"},
        {u"f(a, g(|b), c)", u"d2i(", u"f(|)", ModeNormal, u"a, g(b), c"},
        {u"f(a, (b), |c)", u"di(", u"f(|)", ModeNormal, u"a, (b), c"},
        // Across lines; brackets on lines of their own keep their lines.
        {u"f(a,\r\n  |b)", u"di(", u"f(|)", ModeNormal, u"a,\r\n  b"},
        {u"if (x) {\r\n    fo|o;\r\n}", u"di{", u"if (x) {\r\n|}", ModeNormal, u"    foo;\r\n"},
        {u"if (x) {\n    fo|o;\n}", u"ci{bar<Esc>", u"if (x) {\nbar|\n}", ModeNormal, u"    foo;\n"},
        // An empty pair: c inserts between the brackets.
        {u"f(|)", u"ci(x<Esc>", u"f(x|)", ModeNormal, nullptr},
        {u"f(a) |(b)", u"ya(", u"f(a) |(b)", ModeNormal, u"(b)"},
        // Inside no pair: the pair after the caret, in its line or below;
        // a count goes into it.
        {u"|foo (bar (baz (quux)))", u"di)", u"foo (|)", ModeNormal, u"bar (baz (quux))"},
        {u"|foo (bar (baz (quux)))", u"da)", u"foo |", ModeNormal, u"(bar (baz (quux)))"},
        {u"|foo (bar (baz (quux)))", u"d2i)", u"foo (bar (|))", ModeNormal, u"baz (quux)"},
        {u"(x) |foo (a) (b)", u"di(", u"(x) foo (|) (b)", ModeNormal, u"a"},
        {u"|) (a)", u"di(", u") (|)", ModeNormal, u"a"},
        {u"|foo\n(bar)", u"di(", u"foo\n(|)", ModeNormal, u"bar"},
        {u"|foo [a] b", u"di[", u"foo [|] b", ModeNormal, u"a"},
        {u"|foo {a} b", u"da{", u"foo | b", ModeNormal, u"{a}"},
        {u"|foo <a> b", u"di<", u"foo <|> b", ModeNormal, u"a"},
        // A bracket inside a string, or written as a character, is none;
        // with the caret inside a string, a pair within it comes first.
        {u"f|un(a, \" (\", b)", u"da(", u"fun|", ModeNormal, u"(a, \" (\", b)"},
        {u"fun(a, \" (\", |b)", u"da(", u"fun|", ModeNormal, u"(a, \" (\", b)"},
        {u"fun(a, \" )\", |b)", u"di(", u"fun(|)", ModeNormal, u"a, \" )\", b"},
        {u"|x \" (\" f(a)", u"di(", u"x \" (\" f(|)", ModeNormal, u"a"},
        {u"f(a, |'(', b)", u"di(", u"f(|)", ModeNormal, u"a, '(', b"},
        {u"f(\"x|y\")", u"di(", u"f(|)", ModeNormal, u"\"xy\""},
        {u"f(\"x (|y)\")", u"di(", u"f(\"x (|)\")", ModeNormal, u"y"},
        {u"f(\"x |y)\")", u"di(", u"f(|)", ModeNormal, u"\"x y)\""},
        // Blocks on lines of their own: i keeps the brackets' lines; the
        // close bracket alone on its line leaves its line break before it.
        {u"one {\n  t|wo\n}", u"di{", u"one {\n|}", ModeNormal, u"  two\n"},
        {u"one {\n  t|wo\n}", u"ci{X<Esc>", u"one {\nX|\n}", ModeNormal, u"  two\n"},
        {u"one {\n  t|wo\n  }", u"di{", u"one {\n|  }", ModeNormal, u"  two\n"},
        {u"one { t|wo\n}", u"di{", u"one {|\n}", ModeNormal, u" two"},
        {u"{ |a\n  b\n}", u"di{", u"{|\n}", ModeNormal, u" a\n  b"},
        {u"f(a,\n  |b\n  )", u"di(", u"f(|\n  )", ModeNormal, u"a,\n  b"},
        {u"one {|\n  a }", u"di{", u"one {\n|}", ModeNormal, u"  a "},
        {u"one {\n|  }", u"ci{X<Esc>", u"one {\nX|  }", ModeNormal, nullptr},
        {u"one {\n|}", u"ci{X<Esc>", u"one {\nX|}", ModeNormal, nullptr},
        // A { in the line's indentation is the caret's; d of a block that
        // fills its lines takes them whole.
        {u"  | {\n a\n  }\nx", u"di{", u"   {\n|  }\nx", ModeNormal, u" a\n"},
        {u"x\n{\n  |a\n}\ny", u"da{", u"x\n|y", ModeNormal, u"{\n  a\n}\n"},
    });
}

TEST_F(TextObjects, Paragraphs) {
    CheckEdits({
        {u"a\r\nb|\r\n\r\nc", u"dip", u"|\r\nc", ModeNormal, u"a\r\nb\r\n"},
        {u"a\r\nb|\r\n\r\nc", u"dap", u"|c", ModeNormal, u"a\r\nb\r\n\r\n"},
        // No blank lines after: ap takes those before.
        // Whole lines that end the document are copied as whole lines.
        {u"a\r\n\r\nb|\r\nc", u"yap", u"a\r\n|\r\nb\r\nc", ModeNormal, u"\r\nb\r\nc\r\n"},
        // On blank lines (blanks only count as empty): they and the paragraph after.
        {u"a\r\n|\r\n  \r\nb\r\nc\r\n\r\nd", u"dap", u"a\r\n|\r\nd", ModeNormal, u"\r\n  \r\nb\r\nc\r\n"},
        {u"a\r\n|\r\n\r\nb", u"dip", u"a\r\n|b", ModeNormal, u"\r\n\r\n"},
        {u"a|\nb\n\nc\nd\n\ne", u"d3ip", u"|\ne", ModeNormal, u"a\nb\n\nc\nd\n"},
        {u"x\r\n\r\na|\r\nb\r\n\r\ny", u"cipz<Esc>", u"x\r\n\r\nz|\r\n\r\ny", ModeNormal, u"a\r\nb\r\n"},
        {u"x\r\n\r\na|\r\nb\r\n\r\ny", u">ip", u"x\r\n\r\n\ta|\r\n\tb\r\n\r\ny", ModeNormal, nullptr},
    });
}

TEST_F(TextObjects, Sentences) {
    CheckEdits({
        {u"One. Tw|o two. Three.", u"dis", u"One. | Three.", ModeNormal, u"Two two."},
        {u"One. Tw|o two. Three.", u"das", u"One. |Three.", ModeNormal, u"Two two. "},
        {u"One. Tw|o.", u"das", u"One.|", ModeNormal, u" Two."},
        {u"O|ne! Two? Three.", u"d2as", u"|Three.", ModeNormal, u"One! Two? "},
        // A sentence goes on across a line break, and ends at an empty line.
        {u"A b.\r\nC |d\r\ne. F", u"dis", u"A b.\r\n| F", ModeNormal, u"C d\r\ne."},
        {u"a |b\r\n\r\nc.", u"dis", u"|\r\n\r\nc.", ModeNormal, u"a b"},
        // Closing brackets and quotes may follow the full stop.
        {u"(A b.) C|d.", u"dis", u"(A b.) |", ModeNormal, u"Cd."},
        // Between sentences: is takes the blanks.
        {u"One.  | Two.", u"dis", u"One.|Two.", ModeNormal, u"   "},
        // A count: the blanks after a sentence are one, a line break among them.
        {u"O|ne. Two.  Three.", u"d2is", u"|Two.  Three.", ModeNormal, u"One. "},
        {u"O|ne. Two.  Three.", u"d3is", u"|  Three.", ModeNormal, u"One. Two."},
        {u"O|ne.\r\nTwo. Three.", u"d2is", u"|Two. Three.", ModeNormal, u"One.\r\n"},
        {u"O|ne.\r\nTwo. Three.", u"d2is.", u"|Three.", ModeNormal, u"Two. "},
        {u"One. T|wo.  ", u"d2is", u"One. |", ModeNormal, u"Two.  "},
    });
}

TEST_F(TextObjects, Tags) {
    CheckEdits({
        {u"<a><b>x|y</b></a>", u"dit", u"<a><b>|</b></a>", ModeNormal, u"xy"},
        {u"<a><b>x|y</b></a>", u"dat", u"<a>|</a>", ModeNormal, u"<b>xy</b>"},
        {u"<a><b>x|y</b></a>", u"d2it", u"<a>|</a>", ModeNormal, u"<b>xy</b>"},
        {u"<div class=\"c>\" id=x>t|ext</div>", u"cit!<Esc>", u"<div class=\"c>\" id=x>!|</div>", ModeNormal,
         u"text"},
        // The caret in a tag belongs to its element.
        {u"<p|>hi</p>", u"dit", u"<p>|</p>", ModeNormal, u"hi"},
        {u"x<p>hi</|p>", u"dat", u"x|", ModeNormal, u"<p>hi</p>"},
        // Nested elements of one name, an element with no close tag, one
        // closed in itself.
        {u"<b>a<b>x|</b>c</b>", u"dit", u"<b>a<b>|</b>c</b>", ModeNormal, u"x"},
        {u"<p>a<br>b|c</p>", u"dit", u"<p>|</p>", ModeNormal, u"a<br>bc"},
        {u"<a><br/>x|</a>", u"dit", u"<a>|</a>", ModeNormal, u"<br/>x"},
        {u"<ul>\n  <li>o|ne</li>\n</ul>", u"dat", u"<ul>\n  |\n</ul>", ModeNormal, u"<li>one</li>"},
        {u"<ul>\n  <li>o|ne</li>\n</ul>", u"d2it", u"<ul>|</ul>", ModeNormal, u"\n  <li>one</li>\n"},
        {u"<a></a|>", u"cit#<Esc>", u"<a>#|</a>", ModeNormal, nullptr},
        // Names match whatever their case; a tag with no close tag belongs to
        // the element around it; from the indentation, the line's tag.
        {u"<a>x|y</A>", u"dit", u"<a>|</A>", ModeNormal, u"xy"},
        {u"<A>x|y</a>", u"dat", u"|", ModeNormal, u"<A>xy</a>"},
        {u"<p>a<b|r>bc</p>", u"dit", u"<p>|</p>", ModeNormal, u"a<br>bc"},
        {u"<p>a|<br>bc</p>", u"dat", u"|", ModeNormal, u"<p>a<br>bc</p>"},
        {u"<ul>\n |   <li>x</li>\n</ul>", u"dat", u"<ul>\n    |\n</ul>", ModeNormal, u"<li>x</li>"},
        {u"|  <li>x</li>", u"dit", u"  <li>|</li>", ModeNormal, u"x"},
        // d of elements whose tags stand on lines of their own takes the
        // lines; y takes the characters.
        {u"x\n<ul>\n  <li>o|ne</li>\n</ul>\ny", u"d2at", u"x\n|y", ModeNormal,
         u"<ul>\n  <li>one</li>\n</ul>\n"},
        {u"x\n  <ul>\n  <li>o|ne</li>\n</ul>  \ny", u"d2at", u"x\n|y", ModeNormal,
         u"  <ul>\n  <li>one</li>\n</ul>  \n"},
        {u"x\n  <ul>\n  <li>o|ne</li>\n</ul>  \ny", u"y2at", u"x\n  |<ul>\n  <li>one</li>\n</ul>  \ny",
         ModeNormal, u"<ul>\n  <li>one</li>\n</ul>"},
    });
}

TEST_F(TextObjects, EdgesLineBreaksAndNonAsciiText) {
    CheckEdits({
        // The document's first and last characters.
        {u"(|ab)", u"di(", u"(|)", ModeNormal, u"ab"},
        {u"|(ab)", u"da(", u"|", ModeNormal, u"(ab)"},
        {u"\"ab|\"", u"da\"", u"|", ModeNormal, u"\"ab\""},
        {u"|ab", u"daw", u"|", ModeNormal, u"ab"},
        // LF and CR LF lines alike; a lone CR is a line break too.
        {u"f(\n  a|,\n  b\n)", u"di(", u"f(\n|)", ModeNormal, u"  a,\n  b\n"},
        {u"f(\r\n  a|,\n  b\r\n)", u"di(", u"f(\r\n|)", ModeNormal, u"  a,\n  b\r\n"},
        {u"a\nb|\n\nc", u"yap", u"|a\nb\n\nc", ModeNormal, u"a\nb\n\n"},
        // Non-ASCII text inside the delimiters, and in a tag's name.
        {u"«(é|tè 漢)»", u"di(", u"«(|)»", ModeNormal, u"étè 漢"},
        {u"'😀|x'", u"ci'z<Esc>", u"'z|'", ModeNormal, u"😀x"},
        {u"<übung>a|b</übung>", u"dat", u"|", ModeNormal, u"<übung>ab</übung>"},
    });
}

TEST_F(TextObjects, NothingFoundChangesNothingAndRecordsNothing) {
    struct Case {
        const char16_t* doc;
        const char16_t* keys;
    };
    const Case cases[] = {
        {u"f(a|", u"di("},
        {u"a|)b", u"da("},
        {u"f(|a)", u"d2i("},
        {u"f(|)", u"di("},
        {u"ab \"c|d", u"di\""},
        {u"ab c|d", u"ci'"},
        {u"ab\r\n|\r\ncd", u"diw"},
        {u"|", u"daw"},
        {u"|", u"dip"},
        {u"|", u"di("},
        {u"|", u"dis"},
        {u"|", u"dat"},
        {u"<a>x|y", u"dit"},
        {u"x|y</a>", u"dat"},
        {u"a < b |> c", u"dit"},
        {u"(\r\n|\r\n", u"ci)"},
        {u"a|b", u"diq"},
        {u"x = \"|\"", u"di\""},
        {u"|foo ) (a) b", u"di("},
        {u"|foo (a) (b) (c)", u"d2i("},
        {u"'a' 'b' x|y", u"di'"},
        {u"'a' 'b|c", u"di'"},
        {u"ab cd|  ", u"daw"},
        {u"a|b <p>x</p>", u"dat"},
        {u"one {\n|}", u"di{"},
    };
    for (const Case& c : cases)
        ExpectNothingDone(c.doc, c.keys);
}

TEST_F(TextObjects, InVisualModeIAndAStillStartAnInsertion) {
    Start(u"a|bc");
    Type(u"vi");
    EXPECT_EQ(vi->mode(), ModeInsert);
    Start(u"a|bc");
    Type(u"va");
    EXPECT_EQ(vi->mode(), ModeInsert);
}

TEST_F(TextObjects, EachLineIsReadOnceHoweverFarTheBracketsAre) {
    std::u16string doc = u"f(\r\n";
    for (int i = 0; i < 500; ++i)
        doc += u"  x, y,\r\n";
    doc += u"  |z\r\n";
    for (int i = 0; i < 500; ++i)
        doc += u"  x, y,\r\n";
    doc += u")\r\n";
    Start(doc);
    host.ClearTrace();
    Type(u"yi(");
    // Two line reads (the size, then the text) for each of the 1003 lines.
    EXPECT_LE(host.Count(HM_GET_LINE), 2u * 1003u);
    std::u16string clip;
    host.memoryClipboard()->GetText(clip);
    EXPECT_EQ(clip.size(), doc.size() - 1 - 4 - 3);
}

} // namespace
} // namespace zandrel::testing
