// Two-key commands: operators with a motion or doubled, f/F/t/T, r, the g and
// z families and ZZ.
#include "TestHost.h"
#include "VimCases.h"

namespace zandrel::testing {
namespace {

using namespace host;

class Operators : public EngineTest {};

TEST_F(Operators, DeleteWithAMotion) {
    CheckEdits({
        // dw from inside a word keeps the blank after it; de takes the last character.
        {u"ab|cd ef", u"dw", u"ab| ef", ModeNormal, u"cd"},
        {u"|ab cd", u"dw", u"| cd", ModeNormal, u"ab"},
        {u"a|bc def", u"de", u"a| def", ModeNormal, u"bc"},
        {u"ab cd ef| gh", u"2dw", u"ab cd ef|", ModeNormal, u" gh"},
        {u"|ab cd ef gh", u"d3w", u"| gh", ModeNormal, u"ab cd ef"},
        {u"|ab cd ef gh", u"2d2w", u"|", ModeNormal, nullptr},
        {u"ab|cd", u"d$", u"ab|", ModeNormal, u"cd"},
        {u"ab|cd", u"dl", u"ab|d", ModeNormal, u"c"},
        // The caret goes back to its old column, here the end of the shorter line.
        {u"ab|cd", u"d0", u"cd|", ModeNormal, u"ab"},
        // G goes by lines: dG takes the caret's line to the last.
        // It ends the document: the line break before the lines goes too,
        // and the clipboard holds whole lines.
        {u"ab\r\nc|d\r\nef", u"dG", u"a|b", ModeNormal, u"cd\r\nef\r\n"},
    });
}

TEST_F(Operators, DeleteWholeLines) {
    CheckEdits({
        // The caret keeps its line number and column.
        {u"ab\r\nc|d\r\nef", u"dd", u"ab\r\ne|f", ModeNormal, u"cd\r\n"},
        {u"a\r\nb|\r\nc\r\nd\r\ne", u"3dd", u"a\r\ne|", ModeNormal, u"b\r\nc\r\nd\r\n"},
        {u"a\r\nb|b\r\nc\r\nd", u"dj", u"a\r\nd|", ModeNormal, u"bb\r\nc\r\n"},
        {u"a\r\nb|b\r\nc\r\nd", u"d<CR>", u"a\r\nd|", ModeNormal, u"bb\r\nc\r\n"},
        // More lines than there are: up to the end of the document, with
        // the line break before them, and whole lines on the clipboard.
        {u"a\r\nb|\r\nc", u"9dd", u"a|", ModeNormal, u"b\r\nc\r\n"},
        {u"a\r\nb|\r\nc", u"999999999dd", u"a|", ModeNormal, u"b\r\nc\r\n"},
    });
}

TEST_F(Operators, LineMotionsTakeWholeLinesInEitherDirection) {
    // The operator takes the lines from the caret's to the motion's, up or
    // down; the caret goes to the top line at its old column.
    const std::u16string doc = u"a1\na2\na|3\na4\na5\na6";
    CheckEdits({
        {doc.c_str(), u"dk", u"a1\na|4\na5\na6", ModeNormal, u"a2\na3\n"},
        {doc.c_str(), u"2dk", u"a|4\na5\na6", ModeNormal, u"a1\na2\na3\n"},
        {doc.c_str(), u"d2k", u"a|4\na5\na6", ModeNormal, u"a1\na2\na3\n"},
        {doc.c_str(), u"d<Up>", u"a1\na|4\na5\na6", ModeNormal, u"a2\na3\n"},
        {doc.c_str(), u"d-", u"a1\na|4\na5\na6", ModeNormal, u"a2\na3\n"},
        {doc.c_str(), u"d+", u"a1\na2\na|5\na6", ModeNormal, u"a3\na4\n"},
        {doc.c_str(), u"d<Down>", u"a1\na2\na|5\na6", ModeNormal, u"a3\na4\n"},
        {doc.c_str(), u"d_", u"a1\na2\na|4\na5\na6", ModeNormal, u"a3\n"},
        {doc.c_str(), u"d2_", u"a1\na2\na|5\na6", ModeNormal, u"a3\na4\n"},
        {doc.c_str(), u"yk", u"a1\na|2\na3\na4\na5\na6", ModeNormal, u"a2\na3\n"},
        {doc.c_str(), u"ykP", u"a1\n|a2\na3\na2\na3\na4\na5\na6", ModeNormal, u"a2\na3\n"},
        {doc.c_str(), u">k", u"a1\n\ta|2\n\ta3\na4\na5\na6", ModeNormal, nullptr},
        {doc.c_str(), u"ckX<Esc>", u"a1\nX|\na4\na5\na6", ModeNormal, u"a2\na3\n"},
        // A count on G or gg names the line: from the caret's to it.
        {doc.c_str(), u"d2G", u"a1\na|4\na5\na6", ModeNormal, u"a2\na3\n"},
        {doc.c_str(), u"d5G", u"a1\na2\na|6", ModeNormal, u"a3\na4\na5\n"},
        {doc.c_str(), u"d2gg", u"a1\na|4\na5\na6", ModeNormal, u"a2\na3\n"},
        {doc.c_str(), u"y1G", u"a|1\na2\na3\na4\na5\na6", ModeNormal, u"a1\na2\na3\n"},
        {doc.c_str(), u"dgg", u"a|4\na5\na6", ModeNormal, u"a1\na2\na3\n"},
        // More lines than there are: as far as the document goes.
        {doc.c_str(), u"d9k", u"a|4\na5\na6", ModeNormal, u"a1\na2\na3\n"},
        {doc.c_str(), u"d9+", u"a1\na|2", ModeNormal, u"a3\na4\na5\na6\n"},
        // No line to move to: nothing is done.
        {u"a|1\na2", u"dk", u"a|1\na2", ModeNormal, nullptr},
        {u"a1\na|2", u"dj", u"a1\na|2", ModeNormal, nullptr},
        {u"a1\na|2", u"d+", u"a1\na|2", ModeNormal, nullptr},
    });
}

TEST_F(Operators, VisualLineModeTakesWholeLinesUpAndDown) {
    // After V the selection is the lines from V's line to the caret's,
    // whichever is above, however the caret moves.
    const std::u16string doc = u"a1\na2\na|3\na4\na5\na6";
    CheckEdits({
        {doc.c_str(), u"Vkd", u"a1\n|a4\na5\na6", ModeNormal, u"a2\na3\n"},
        {doc.c_str(), u"V2kd", u"|a4\na5\na6", ModeNormal, u"a1\na2\na3\n"},
        {doc.c_str(), u"Vggd", u"|a4\na5\na6", ModeNormal, u"a1\na2\na3\n"},
        {doc.c_str(), u"Vjkd", u"a1\na2\n|a4\na5\na6", ModeNormal, u"a3\n"},
        {doc.c_str(), u"Vkjjd", u"a1\na2\n|a5\na6", ModeNormal, u"a3\na4\n"},
        {doc.c_str(), u"Vjd", u"a1\na2\n|a5\na6", ModeNormal, u"a3\na4\n"},
        {doc.c_str(), u"V2jkd", u"a1\na2\n|a5\na6", ModeNormal, u"a3\na4\n"},
        {doc.c_str(), u"Vky", u"a1\n|a2\na3\na4\na5\na6", ModeNormal, u"a2\na3\n"},
        {doc.c_str(), u"Vk>", u"a1\n|\ta2\n\ta3\na4\na5\na6", ModeNormal, nullptr},
        {doc.c_str(), u"Vbbd", u"a1\n|a4\na5\na6", ModeNormal, u"a2\na3\n"},
        {doc.c_str(), u"VFad", u"a1\na2\n|a4\na5\na6", ModeNormal, u"a3\n"},
        // Onto the last line: that line is taken too.
        {u"a|1\na2", u"Vj>", u"|\ta1\n\ta2", ModeNormal, nullptr},
        {u"a|1\na2", u"Vjd", u"|", ModeNormal, u"a1\na2\n"},
        {u"a1\na|2\na3", u"Vjy", u"a1\n|a2\na3", ModeNormal, u"a2\na3\n"},
        {u"a1\na|2\na3", u"VGyP", u"a1\n|a2\na3\na2\na3", ModeNormal, u"a2\na3\n"},
        // J joins the selected lines; p puts lines in their place.
        {u"|a\nb\nc\nd", u"VjJ", u"a| b\nc\nd", ModeNormal, nullptr},
        {u"a\n|b\nc\nd", u"VkJ", u"a| b\nc\nd", ModeNormal, nullptr},
        {u"|a\nb\nc\nd", u"VJ", u"a| b\nc\nd", ModeNormal, nullptr},
        {u"|a\nb\nc\nd", u"yyjVp", u"a\n|a\nc\nd", ModeNormal, u"a\n"},
        // c over whole lines leaves one line for the insertion.
        {u"a1\na|2\na3\na4", u"VjcX<Esc>", u"a1\nX|\na4", ModeNormal, u"a2\na3\n"},
        {u"a1\na|2\na3", u"VjcX<Esc>", u"a1\nX|", ModeNormal, nullptr},
    });
}

TEST_F(Operators, ParagraphAndSentenceMotions) {
    // A paragraph ends at an empty line; a sentence at '.', '!' or '?'
    // before a blank or a line's end, and at an empty line.
    const std::u16string para = u"a b\nc d\n\ne f\ng h\n\n\ni j";
    const std::u16string text = u"One two. Three four! Five\nsix? Seven.\n\nEight nine.";
    auto at = [](const std::u16string& doc, std::size_t caret) {
        return doc.substr(0, caret) + u"|" + doc.substr(caret);
    };
    const std::u16string p0 = at(para, 0), p3 = at(para, 9), s0 = at(text, 0), s23 = at(text, 23);
    CheckEdits({
        {p0.c_str(), u"}", u"a b\nc d\n|\ne f\ng h\n\n\ni j", ModeNormal, nullptr},
        {p0.c_str(), u"2}", u"a b\nc d\n\ne f\ng h\n|\n\ni j", ModeNormal, nullptr},
        {p0.c_str(), u"3}", u"a b\nc d\n\ne f\ng h\n\n\ni j|", ModeNormal, nullptr},
        {p3.c_str(), u"{", u"a b\nc d\n|\ne f\ng h\n\n\ni j", ModeNormal, nullptr},
        {p3.c_str(), u"2{", u"|a b\nc d\n\ne f\ng h\n\n\ni j", ModeNormal, nullptr},
        {s0.c_str(), u")", u"One two. |Three four! Five\nsix? Seven.\n\nEight nine.", ModeNormal, nullptr},
        {s0.c_str(), u"3)", u"One two. Three four! Five\nsix? |Seven.\n\nEight nine.", ModeNormal, nullptr},
        {s0.c_str(), u"4)", u"One two. Three four! Five\nsix? Seven.\n|\nEight nine.", ModeNormal, nullptr},
        {s23.c_str(), u"(", u"One two. Three four! |Five\nsix? Seven.\n\nEight nine.", ModeNormal, nullptr},
        {s23.c_str(), u"2(", u"One two. |Three four! Five\nsix? Seven.\n\nEight nine.", ModeNormal, nullptr},
        // Under an operator: from a line's start d} takes the paragraph's
        // lines and keeps the empty line; from inside a line it keeps the
        // break before the empty line.
        {p0.c_str(), u"d}", u"|\ne f\ng h\n\n\ni j", ModeNormal, u"a b\nc d\n"},
        {at(para, 2).c_str(), u"d}", u"a |\n\ne f\ng h\n\n\ni j", ModeNormal, u"b\nc d"},
        {at(para, 13).c_str(), u"d{", u"a b\nc d\n|g h\n\n\ni j", ModeNormal, u"\ne f\n"},
        {s0.c_str(), u"d)", u"|Three four! Five\nsix? Seven.\n\nEight nine.", ModeNormal, u"One two. "},
        {s23.c_str(), u"d2(", u"One two. |ve\nsix? Seven.\n\nEight nine.", ModeNormal, u"Three four! Fi"},
        {p0.c_str(), u">}", u"\t|a b\n\tc d\n\ne f\ng h\n\n\ni j", ModeNormal, nullptr},
    });
}

TEST_F(Operators, ShiftsLeaveEmptyLinesAlone) {
    CheckEdits({
        {u"|a\n\nb", u">2j", u"\t|a\n\n\tb", ModeNormal, nullptr},
        {u"|a\n\nb", u"3>>", u"\t|a\n\n\tb", ModeNormal, nullptr},
        {u"|a\n\nb", u"V2j>", u"|\ta\n\n\tb", ModeNormal, nullptr},
        {u"|a\n\nb\n\nc", u"V4j2>", u"|\t\ta\n\n\t\tb\n\n\t\tc", ModeNormal, nullptr},
        {u"|a\n\nb", u">2j.", u"\t\t|a\n\n\t\tb", ModeNormal, nullptr},
        {u"a\n|\nb", u">>", u"a\n|\nb", ModeNormal, nullptr},
        // A line of blanks is no empty line: it is shifted.
        {u"|a\n \nb", u">2j", u"\t|a\n\t \n\tb", ModeNormal, nullptr},
    });
}

TEST_F(Operators, VisualLineModeShowsHowManyLinesItHolds) {
    Start(u"a1\na2\na|3\na4\na5");
    Type(u"Vk");
    EXPECT_EQ(Utf8(host.status), "-- VISUAL --\t\t(0, 2)");
    Type(u"jj");
    EXPECT_EQ(Utf8(host.status), "-- VISUAL --\t\t(0, 2)");
    Type(u"j");
    EXPECT_EQ(Utf8(host.status), "-- VISUAL --\t\t(2, 3)") << "to the document's end, the last line's text";
}

TEST_F(Operators, ARepeatTakesAsManyLinesAgain) {
    CheckEdits({
        {u"a1\na2\na3\na4\na|5\na6", u"dk.", u"a1\na|2", ModeNormal, u"a3\na6\n"},
        {u"a|1\na2\na3\na4\na5", u"d+j.", u"a|3", ModeNormal, u"a4\na5\n"},
    });
}

TEST_F(Operators, LinewiseYanksAndCutsThatEndTheDocumentLeaveWholeLines) {
    // The last line has no line break; its lines still go to the clipboard
    // ending in the document's line break, so p and P put lines.
    CheckEdits({
        {u"one\n|two", u"yyp", u"one\ntwo\n|two", ModeNormal, u"two\n"},
        {u"|one\ntwo", u"jyyp", u"one\ntwo\n|two", ModeNormal, u"two\n"},
        {u"one\nt|wo", u"YP", u"one\n|two\ntwo", ModeNormal, u"two\n"},
        {u"one\r\n|two", u"yy", u"one\r\n|two", ModeNormal, u"two\r\n"},
        {u"|one\ntwo", u"2yyp", u"one\n|one\ntwo\ntwo", ModeNormal, u"one\ntwo\n"},
        {u"|one\ntwo", u"2Yp", u"one\n|one\ntwo\ntwo", ModeNormal, u"one\ntwo\n"},
        {u"|one\ntwo", u"yjP", u"|one\ntwo\none\ntwo", ModeNormal, u"one\ntwo\n"},
        // A cut takes the line break before the lines: no empty line stays.
        {u"one\n|two", u"dd", u"|one", ModeNormal, u"two\n"},
        {u"one\n|two", u"ddp", u"one\n|two", ModeNormal, u"two\n"},
        {u"a\n|b\nc", u"dj", u"|a", ModeNormal, u"b\nc\n"},
        {u"a\n|b\nc", u"5dj", u"|a", ModeNormal, u"b\nc\n"},
        {u"|one", u"dd", u"|", ModeNormal, u"one\r\n"},
        // An empty last line is a line too.
        {u"one\n|", u"yyp", u"one\n\n|", ModeNormal, u"\n"},
        {u"one\n|", u"dd", u"|one", ModeNormal, u"\n"},
        // A document of one line has no line break of its own: CR LF.
        {u"|one", u"yy", u"|one", ModeNormal, u"one\r\n"},
        // cc keeps the empty line it types into.
        {u"ab\r\nc|d", u"ccxy<Esc>", u"ab\r\nxy|", ModeNormal, u"cd\r\n"},
    });
}

TEST_F(Operators, YankLeavesCaretAndViewAndIsNoChange) {
    Start(u"a|b\r\ncd\r\nef\r\ngh\r\nij");
    host.pageLines = 2;
    host.topLine = 1;
    Type(u"x");
    host.topLine = 1;
    const Position caret = host.Caret();
    Type(u"yy");
    EXPECT_EQ(host.Caret(), caret);
    EXPECT_EQ(host.topLine, 1);
    EXPECT_EQ(host.SelectionStart(), host.SelectionEnd());
    std::u16string clip;
    host.memoryClipboard()->GetText(clip);
    EXPECT_EQ(Utf8(clip), "a\r\n");
    // '.' repeats the x from before the yank.
    ASSERT_EQ(vi->changeList().size(), 1u);
    EXPECT_EQ(vi->changeList().front().command.firstKey, u'x');
    Type(u".");
    EXPECT_EQ(Utf8(Marked()), "a|\r\ncd\r\nef\r\ngh\r\nij");

    CheckEdits({
        {u"ab|cd ef", u"yw", u"ab|cd ef", ModeNormal, u"cd"},
        {u"ab|cd ef", u"ye", u"ab|cd ef", ModeNormal, u"cd"},
        {u"a|b\r\ncd\r\nef", u"2yyjp", u"ab\r\ncd\r\n|ab\r\ncd\r\nef", ModeNormal, u"ab\r\ncd\r\n"},
        {u"a|b\r\ncd\r\nef", u"yyP", u"|ab\r\nab\r\ncd\r\nef", ModeNormal, u"ab\r\n"},
    });
}

TEST_F(Operators, ChangeWithAMotionOrDoubled) {
    CheckEdits({
        {u"ab|cd ef", u"cwxy<Esc>", u"abxy| ef", ModeNormal, u"cd"},
        {u"ab|cd ef", u"cw", u"ab| ef", ModeInsert, u"cd"},
        // Backward: the typed text goes where the cut text was.
        {u"abc def|gh", u"cbX<Esc>", u"abc X|gh", ModeNormal, u"def"},
        {u"ab|cd", u"c0X<Esc>", u"X|cd", ModeNormal, u"ab"},
        // Whole lines become one empty line that takes the typed text.
        {u"ab\r\n  c|d\r\nef", u"ccxy<Esc>", u"ab\r\nxy|\r\nef", ModeNormal, u"  cd\r\n"},
        {u"a|b\r\ncd\r\nef", u"2ccxy<Esc>", u"xy|\r\nef", ModeNormal, u"ab\r\ncd\r\n"},
        {u"a|b\r\ncd\r\nef", u"cjxy<Esc>", u"xy|\r\nef", ModeNormal, u"ab\r\ncd\r\n"},
        {u"ab\r\nc|d", u"ccxy<Esc>", u"ab\r\nxy|", ModeNormal, u"cd\r\n"},
    });
}

TEST_F(Operators, IndentKeepsTheCaretOnItsCharacter) {
    CheckEdits({
        {u"ab|c\r\nd", u">>", u"\tab|c\r\nd", ModeNormal, nullptr},
        {u"\tab|c\r\nd", u"<lt><lt>", u"ab|c\r\nd", ModeNormal, nullptr},
        {u"|\tabc", u"<lt><lt>", u"|abc", ModeNormal, nullptr},
        {u"a|b\r\ncd\r\nef", u"2>>", u"\ta|b\r\n\tcd\r\nef", ModeNormal, nullptr},
        {u"a|b\r\ncd\r\nef", u">j", u"\ta|b\r\n\tcd\r\nef", ModeNormal, nullptr},
    });
}

TEST_F(Operators, OperatorsRestoreTheView) {
    std::u16string doc;
    for (int i = 0; i < 50; ++i)
        doc += u"line\r\n";
    Start(doc);
    host.pageLines = 10;
    host.SetCaret(Position{2, 20});
    host.topLine = 15;
    Type(u"dG");
    EXPECT_EQ(host.topLine, 15);
}

TEST_F(Operators, APairWhoseMotionIsNoMotionDoesNothing) {
    for (const char16_t* keys : {u"dq", u"gx", u"zq", u"Zq", u"qq", u"dgx", u"diq", u"g~q"}) {
        Start(u"a|bc");
        host.ClearTrace();
        Type(keys);
        EXPECT_TRUE(host.Commands().empty()) << Utf8(keys);
        EXPECT_TRUE(vi->changeList().empty()) << Utf8(keys);
        EXPECT_EQ(Utf8(Marked()), "a|bc") << Utf8(keys);
    }
}

TEST_F(Operators, TakeTheMotionsOfTwoKeys) {
    CheckEdits({
        // f and t reach through the character under an operator, F and T
        // stop short of the caret's own character.
        {u"a|bcxdx", u"dfx", u"a|dx", ModeNormal, u"bcx"},
        {u"a|bcxdx", u"dtx", u"a|xdx", ModeNormal, u"bc"},
        {u"a|bcxdx", u"d2fx", u"a|", ModeNormal, u"bcxdx"},
        {u"axbc|d", u"dFx", u"a|d", ModeNormal, u"xbc"},
        {u"axbc|d", u"dTx", u"ax|d", ModeNormal, u"bc"},
        {u"a|bcxd", u"ctxY<Esc>", u"aY|xd", ModeNormal, u"bc"},
        {u"a|bcxd", u"yfx", u"a|bcxd", ModeNormal, u"bcx"},
        // Counts before and after the operator multiply: the sixth x.
        {u"|axbxcxdxexfxg", u"2d3fx", u"|g", ModeNormal, u"axbxcxdxexfx"},
        // ; and , repeat the find, through its character.
        {u"|a,b,c", u"f,d;", u"a|c", ModeNormal, u",b,"},
        {u"|a,b,c,d", u"f,d2;", u"a|d", ModeNormal, u",b,c,"},
        {u"a,b,c,|d", u"f,d,", u"a,b,c|d", ModeNormal, u","},
        // After t and T the character beside the caret is passed over.
        {u"|a b b b b", u"tbd;", u"a|b b b", ModeNormal, u" b "},
        {u"|a b b b b", u"tb2d;", u"a|b b b", ModeNormal, u" b "},
        {u"|a b b b b", u"tbd2;", u"a|b b b", ModeNormal, u" b "},
        {u"|a b b b b", u"tbc;X<Esc>", u"aX|b b b", ModeNormal, u" b "},
        {u"a b b b |b", u"Tbd;", u"a b b| b", ModeNormal, u" b"},
        {u"|a b b b b", u"tby;P", u"a b | b b b b", ModeNormal, u" b "},
        // gg and G take whole lines; ge the caret's character too.
        {u"ab\r\ncd\r\ne|f\r\ngh", u"dgg", u"g|h", ModeNormal, u"ab\r\ncd\r\nef\r\n"},
        {u"a|b\r\ncd", u"dG", u"|", ModeNormal, u"ab\r\ncd\r\n"},
        {u"ab\r\ncd\r\ne|f\r\ngh", u"ygg", u"a|b\r\ncd\r\nef\r\ngh", ModeNormal, u"ab\r\ncd\r\nef\r\n"},
        {u"abc def|g", u"dge", u"ab|", ModeNormal, u"c defg"},
        {u"a.c de|f", u"dgE", u"a.|", ModeNormal, u"c def"},
        {u"a|b\ncd\nef", u">G", u"\ta|b\n\tcd\n\tef", ModeNormal, nullptr},
    });
}

TEST_F(Operators, AMotionThatFindsNothingChangesNothingAndRecordsNothing) {
    for (const char16_t* keys : {u"dfz", u"dtz", u"dFz", u"d3fx", u"cfz", u"d;", u"dge", u"g~fz", u"y,"})
        ExpectNothingDone(u"|abxc", keys);
}

TEST_F(Operators, TheThirdKeyWaitsInTheStatusLine) {
    Start(u"a|bcxd");
    Type(u"2d3f");
    EXPECT_EQ(Utf8(host.status), "-- NORMAL --\t2d3f\t");
    Type(u"x");
    EXPECT_EQ(Utf8(Marked()), "a|bcxd"); // no sixth x
    Start(u"a|bcxd");
    Type(u"g~i");
    EXPECT_EQ(Utf8(host.status), "-- NORMAL --\tg~i\t");
    Type(u"w");
    EXPECT_EQ(Utf8(Marked()), "|ABCXD");
    const ChangeRecord& r = vi->changeList().front();
    EXPECT_EQ((std::vector<KeyCode>{r.command.firstKey, r.command.secondKey, r.command.thirdKey,
                                    r.command.fourthKey}),
              (std::vector<KeyCode>{u'g', u'~', u'i', u'w'}));
}

TEST_F(Operators, ToggleCase) {
    CheckEdits({
        {u"|abC dEf", u"g~w", u"|ABc dEf", ModeNormal, nullptr},
        {u"a|bC dEf", u"g~~", u"A|Bc DeF", ModeNormal, nullptr},
        {u"a|b\r\ncD\r\nef", u"2g~~", u"A|B\r\nCd\r\nef", ModeNormal, nullptr},
        {u"a|b\r\ncD\r\nef", u"g~j", u"A|B\r\nCd\r\nef", ModeNormal, nullptr},
        {u"x|aBc d", u"g~iw", u"|XAbC d", ModeNormal, nullptr},
        {u"|abcxd", u"g~fx", u"|ABCXd", ModeNormal, nullptr},
        {u"|ab cd ef", u"g~2w", u"|AB CD ef", ModeNormal, nullptr},
        {u"|ab cd ef", u"2g~w", u"|AB CD ef", ModeNormal, nullptr},
        {u"|é1aZ", u"g~$", u"|é1Az", ModeNormal, nullptr},
        // Over a selection, in VISUAL mode or the host's own.
        {u"|abcd", u"vllg~", u"AB|cd", ModeNormal, nullptr},
        {u"|abcd", u"<S-Right>g~", u"A|bcd", ModeNormal, nullptr},
    });
}

TEST_F(Operators, ReselectTheLastVisualSelection) {
    CheckEdits({
        {u"|abcdef", u"vll<Esc>0gvd", u"|cdef", ModeNormal, u"ab"},
        // Anchor and caret as they were: the caret end still moves.
        {u"ab|cdef", u"vll<Esc>gvhd", u"ab|def", ModeNormal, u"c"},
        {u"abc|def", u"vhh<Esc>$gvd", u"a|def", ModeNormal, u"bc"},
        // After a command that ended VISUAL mode: the range it worked on.
        {u"|abcdef", u"vlldgvd", u"|ef", ModeNormal, u"cd"},
        {u"|abcdef", u"vllcX<Esc>gv", u"Xc|def", ModeVisual, nullptr},
        // VISUAL line mode comes back with its lines and the caret they move from.
        {u"|a\r\nb\r\nc\r\nd", u"VjyGgvjd", u"|d", ModeNormal, u"a\r\nb\r\nc\r\n"},
        {u"a\r\n|b\r\nc\r\nd", u"VkyGgvjd", u"a\r\n|c\r\nd", ModeNormal, u"b\r\n"},
        {u"a\r\nb\r\n|c", u"Vy0ggkgvd", u"a\r\nb|", ModeNormal, u"c\r\n"},
        {u"a|b", u"gv", u"a|b", ModeNormal, nullptr},
    });
    Start(u"ab\r\ncd\r\nef|gh");
    Type(u"vl<Esc>");
    const VisualSelection& v = vi->lastVisualSelection();
    EXPECT_TRUE(v.valid);
    EXPECT_EQ(v.anchor, (Position{2, 2}));
    EXPECT_EQ(v.caret, (Position{3, 2}));
    EXPECT_EQ(v.firstLine(), 2);
    EXPECT_EQ(v.lastLine(), 2);
    // The document shrank: both ends are kept inside it.
    host.SetText(u"ab\r\nc");
    Type(u"gv");
    EXPECT_EQ(vi->mode(), ModeVisual);
    EXPECT_EQ(host.SelectionStart(), (Position{1, 1}));
    EXPECT_EQ(host.SelectionEnd(), (Position{1, 1}));
    // V selects to the start of the line after: that line is not touched.
    Start(u"a|b\r\ncd\r\nef");
    Type(u"Vj<Esc>");
    EXPECT_EQ(vi->lastVisualSelection().firstLine(), 0);
    EXPECT_EQ(vi->lastVisualSelection().lastLine(), 1);
}

// y in VISUAL mode, then gv, selects again the characters the yank took:
// a second y copies the same text, and d cuts it.
TEST_F(Operators, ReselectAfterAYankTakesTheCharactersItTook) {
    struct Case {
        const char16_t* doc;
        const char16_t* select; // keys that make the VISUAL selection
        const char16_t* cut;    // the document after gv and d
    };
    const Case cases[] = {
        {u"|abc def", u"vl", u"bc def"},      {u"|abc def", u"vll", u"c def"},
        {u"a|bc def", u"vl", u"ac def"},      {u"ab|c def", u"vhh", u"c def"},
        {u"a|bc\r\ndef", u"vj", u"aef"},      {u"a|bc\r\ndef", u"v$", u"a\r\ndef"},
        {u"a|bc\r\ndef", u"Vj", u""},         {u"abc\r\nd|ef", u"V", u"abc"},
        {u"a|bc\r\ndef\r\ngh", u"Vj", u"gh"}, {u"a|bc\r\ndef\r\ngh", u"jVk", u"gh"},
        {u"a|bc def", u"v2e", u"a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.doc) + "  +  " + Utf8(c.select));
        Start(c.doc);
        Type(c.select);
        Type(u"y");
        std::u16string yanked;
        ASSERT_TRUE(host.memoryClipboard()->GetText(yanked));
        EXPECT_EQ(vi->mode(), ModeNormal);
        Type(u"G$gvy");
        std::u16string again;
        ASSERT_TRUE(host.memoryClipboard()->GetText(again));
        EXPECT_EQ(Utf8(again), Utf8(yanked));
        Type(u"G$gvd");
        EXPECT_EQ(Utf8(host.Text()), Utf8(c.cut));
        std::u16string cut;
        ASSERT_TRUE(host.memoryClipboard()->GetText(cut));
        EXPECT_EQ(Utf8(cut), Utf8(yanked));
    }
}

TEST_F(Operators, FindCharacterInTheLine) {
    CheckEdits({
        {u"|abcabc", u"fc", u"ab|cabc", ModeNormal, nullptr},
        {u"|abcabc", u"2fc", u"abcab|c", ModeNormal, nullptr}, // the count-th one
        {u"|abcabc", u"3fc", u"|abcabc", ModeNormal, nullptr}, // not that many: the caret stays
        {u"abcab|c", u"2Fa", u"|abcabc", ModeNormal, nullptr},
        {u"|abcabc", u"2tc", u"abca|bc", ModeNormal, nullptr},
        {u"|abcabc", u"tc", u"a|bcabc", ModeNormal, nullptr},
        {u"abcab|c", u"Fa", u"abc|abc", ModeNormal, nullptr},
        {u"abcab|c", u"Ta", u"abca|bc", ModeNormal, nullptr},
        {u"a|bc", u"fx", u"a|bc", ModeNormal, nullptr},
        {u"a|xb", u"tx", u"a|xb", ModeNormal, nullptr},
        {u"ax|b", u"Tx", u"ax|b", ModeNormal, nullptr},
        {u"xab|c", u"Tx", u"x|abc", ModeNormal, nullptr},
        // The line break is part of the line: f Enter finds the CR.
        {u"a|b\r\ncd", u"f<CR>", u"ab|\r\ncd", ModeNormal, nullptr},
        {u"a|b\r\ncbd", u"fc", u"a|b\r\ncbd", ModeNormal, nullptr},
    });
}

TEST_F(Operators, FindStoresTheLastFindEvenWhenNothingIsFound) {
    Start(u"a|bc");
    Type(u"3fx");
    EXPECT_EQ(vi->lastFindKey(), u'f');
    EXPECT_EQ(vi->lastFindChar(), u'x');
    EXPECT_EQ(vi->lastFindCount(), 3);
    EXPECT_TRUE(vi->changeList().empty());
    Type(u"Tb");
    EXPECT_EQ(vi->lastFindKey(), u'T');
    EXPECT_EQ(vi->lastFindChar(), u'b');
    EXPECT_EQ(vi->lastFindCount(), 1);
}

TEST_F(Operators, ReplaceCharacters) {
    CheckEdits({
        {u"a|bcd", u"rx", u"ax|cd", ModeNormal, nullptr},
        {u"a|bcd", u"2rx", u"axx|d", ModeNormal, nullptr},
        // A count larger than the rest of the line replaces up to its end.
        {u"a|bc\r\nde", u"9rx", u"axx|\r\nde", ModeNormal, nullptr},
        {u"a|bc", u"999999999rx", u"axx|", ModeNormal, nullptr},
        {u"abc|", u"rx", u"abc|", ModeNormal, nullptr},
        // Over a selection across lines the line breaks stay.
        {u"a|b\r\ncd", u"vjrx", u"ax\r\nx|d", ModeNormal, nullptr},
        {u"a|bc", u"r3", u"a3|c", ModeNormal, nullptr},
    });
}

TEST_F(Operators, TheGCommands) {
    CheckEdits({
        {u"ab\r\nc|d", u"gg", u"|ab\r\ncd", ModeNormal, nullptr},
        {u"ab\r\nc|d", u"5gg", u"|ab\r\ncd", ModeNormal, nullptr},
        {u"abc def|g", u"ge", u"ab|c defg", ModeNormal, nullptr},
        {u"ab c def|g", u"2ge", u"a|b c defg", ModeNormal, nullptr},
        // No word end before the first word: the caret stays.
        {u"a|bc", u"999999999ge", u"a|bc", ModeNormal, nullptr},
        {u"  a|bc", u"gIX<Esc>", u"X|  abc", ModeNormal, nullptr},
        {u"a|bc", u"gU", u"a|Bc", ModeNormal, nullptr},
        {u"a|BC", u"gu", u"a|bC", ModeNormal, nullptr},
        {u"ab|cd\r\nef", u"iX<Esc>jgiY<Esc>", u"abXY|cd\r\nef", ModeNormal, nullptr},
    });
    struct Case {
        const char16_t* keys;
        std::uint32_t command;
    };
    for (const Case c :
         {Case{u"gc", cmd::CommentLines}, Case{u"gC", cmd::UncommentLines}, Case{u"gu", cmd::LowerCase},
          Case{u"gU", cmd::UpperCase}, Case{u"ZZ", cmd::SaveAndClose}}) {
        Start(u"a|bc");
        host.ClearTrace();
        Type(c.keys);
        EXPECT_EQ(host.Commands(), std::vector<std::uint32_t>{c.command}) << Utf8(c.keys);
        ASSERT_EQ(vi->changeList().size(), 1u) << Utf8(c.keys);
        // Recorded like a change: '.' executes it again.
        host.ClearTrace();
        Type(u".");
        EXPECT_EQ(host.CountCommand(c.command), 1u) << Utf8(c.keys);
    }
}

TEST_F(Operators, ScrollTheViewAroundTheCaretLine) {
    struct Case {
        std::int32_t caretLine;
        const char16_t* keys;
        std::int32_t top;
    };
    const Case cases[] = {
        {50, u"zt", 50}, {50, u"z<CR>", 50}, {50, u"zz", 45}, {50, u"z.", 45}, {50, u"zb", 40},
        {50, u"z-", 40}, {0, u"zt", 0},      {3, u"zb", 0},   {3, u"zz", 0},
    };
    std::u16string doc;
    for (int i = 0; i < 100; ++i)
        doc += u"line\r\n";
    for (const Case& c : cases) {
        Start(doc);
        host.pageLines = 10;
        host.SetCaret(Position{2, c.caretLine});
        Type(c.keys);
        EXPECT_EQ(host.topLine, c.top) << Utf8(c.keys) << " on line " << c.caretLine;
        EXPECT_EQ(host.Caret(), (Position{2, c.caretLine}));
        EXPECT_TRUE(vi->changeList().empty());
    }
}

} // namespace
} // namespace zandrel::testing

namespace zandrel::testing {
namespace {

class OperatorsUnderSetVim : public VimCasesTest {};

// A counted r that needs more characters than the line has left changes
// nothing and fails (a replay ends there); r<CR> makes one line break of
// however many characters.
TEST_F(OperatorsUnderSetVim, ReplaceCharacters) {
    CheckVimAndClassic({
        {u"a|bc", u"5rx", "abc", "axx"},
        {u"a|bcd", u"2rx", "axxd", "axxd"},
        {u"a|bcd", u"2rxrY", "axYd", nullptr},
        {u"|abcd\nab\nabcd", u"qq3rxjq@q@q", "xxxd\nab\nabcd", nullptr},
        {u"a|bcdef", u"3r<CR>", "a\nef", nullptr},
        {u"a|bc", u"2r<CR>", "a\n", nullptr},
        {u"ab|c", u"2r<CR>", "abc", "ab\n"},
    });
}

// gu and gU take every motion and object and work on lines doubled; g~
// doubles as g~g~; the case of any letter changes, not only ASCII.
TEST_F(OperatorsUnderSetVim, CaseOperators) {
    CheckVimAndClassic({
        {u"|Foo Bar", u"gUw", "FOO Bar", "Foo Bar"},
        {u"F|OO bar", u"guiw", "foo bar", nullptr},
        {u"|ab\ncd\n\nef", u"gUap", "AB\nCD\n\nef", nullptr},
        {u"a|bc Def", u"g~$", "aBC dEF", "aBC dEF"},
        {u"|AB\nCD\nEF", u"gu2j", "ab\ncd\nef", nullptr},
        {u"|AB\nCD", u"guu", "ab\nCD", "AB\nCD"},
        {u"|AB\nCD", u"gugu", "ab\nCD", nullptr},
        {u"|ab\ncd", u"gUU", "AB\ncd", "Ab\ncd"},
        {u"|ab\ncd", u"gUgU", "AB\ncd", nullptr},
        {u"|ab\ncd", u"2gUU", "AB\nCD", nullptr},
        {u"|aB", u"g~g~", "Ab", "aB"},
        {u"|a b c d", u"gU3w", "A B C d", nullptr},
        {u"|ab cd", u"gUiww.", "AB CD", nullptr},
        {u"|\u00e9a \u00e4\u00d6", u"gU$", "\u00c9A \u00c4\u00d6", nullptr},
        {u"|\u03b1\u03b2\u03b3", u"gUiw", "\u0391\u0392\u0393", nullptr},
        {u"|\u041f\u0420\u0418", u"guiw", "\u043f\u0440\u0438", nullptr},
        {u"|\u00e9x", u"2~", "\u00c9X", "\u00e9X"},
        {u"|\u00e9\u00c0", u"g~~", "\u00c9\u00e0", nullptr},
    });
}

// The letters with a partner of the other case, and those without.
TEST(LetterCaseTest, EachLetterGoesToItsPartner) {
    struct Case {
        char16_t letter;
        char16_t lower, upper, toggled;
    } const cases[] = {
        {u'a', u'a', u'A', u'A'},
        {u'1', u'1', u'1', u'1'},
        {u'\u00df', u'\u00df', u'\u00df', u'\u00df'}, // sharp s: no one-letter upper case
        {u'\u00d7', u'\u00d7', u'\u00d7', u'\u00d7'}, // the multiplication sign
        {u'\u00ff', u'\u00ff', u'\u0178', u'\u0178'},
        {u'\u0178', u'\u00ff', u'\u0178', u'\u00ff'},
        {u'\u0100', u'\u0101', u'\u0100', u'\u0101'},
        {u'\u013a', u'\u013a', u'\u0139', u'\u0139'},
        {u'\u0130', u'\u0130', u'\u0130', u'\u0130'}, // dotted capital I: no partner of its own
        {u'\u03c2', u'\u03c2', u'\u03a3', u'\u03a3'}, // final sigma
        {u'\u03ac', u'\u03ac', u'\u0386', u'\u0386'},
        {u'\u0401', u'\u0451', u'\u0401', u'\u0451'},
        {u'\u0463', u'\u0463', u'\u0462', u'\u0462'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.letter));
        EXPECT_EQ(ChangeCase(c.letter, LetterCase::Lower), c.lower);
        EXPECT_EQ(ChangeCase(c.letter, LetterCase::Upper), c.upper);
        EXPECT_EQ(ChangeCase(c.letter, LetterCase::Toggle), c.toggled);
    }
}

} // namespace
} // namespace zandrel::testing
