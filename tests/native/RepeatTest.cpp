// '.': the last change done again from the caret, with its selection extent
// and the insertion that followed it.
#include "TestHost.h"

namespace zandrel::testing {
namespace {

using namespace host;

// A document with the caret marked and the keys typed; the document and the
// mode afterwards.
struct RepeatCase {
    const char16_t* before;
    const char16_t* keys;
    const char16_t* after;
};

class Repeat : public EngineTest {
protected:
    void CheckAll(const std::vector<RepeatCase>& cases) {
        for (const RepeatCase& c : cases) {
            SCOPED_TRACE(Utf8(c.before) + "  +  " + Utf8(c.keys));
            Start(c.before);
            Type(c.keys);
            EXPECT_EQ(Utf8(Marked()), Utf8(c.after));
            EXPECT_EQ(vi->mode(), ModeNormal);
            EXPECT_TRUE(vi->pendingKeys().empty());
        }
    }
    std::vector<std::u16string> InsertedTexts() const {
        std::vector<std::u16string> texts;
        for (const auto& e : host.trace)
            if (e.msg == HM_INSERT_TEXT) texts.push_back(e.text);
        return texts;
    }
};

TEST_F(Repeat, CommandsAndOperatorsDoneAgain) {
    CheckAll({
        {u"|ab cd ef gh", u"dw.", u"| ef gh"},
        {u"|ab cd ef gh", u"dw3.", u"|"},
        {u"a|bcdef", u"x.", u"a|def"},
        {u"a|bcdef", u"2x.", u"a|f"},
        {u"a|bcdef", u"x3.", u"a|f"},
        {u"a|bcdefgh", u"999999999x.", u"a|"},
        {u"a\r\nb|\r\nc\r\nd", u"dd.", u"a\r\nd|"},
        {u"a|b\r\ncd\r\nef\r\ngh", u"J.", u"ab cd| ef\r\ngh"},
        {u"a|b\r\ncd", u">>.", u"\t\ta|b\r\ncd"},
        {u"a|bc", u"~.", u"aBC|"},
        {u"a|bcd", u"rx..", u"axxx|"},
        {u"a|bc\r\nd", u"D.", u"a|\r\nd"},
        {u"a|bcdef", u"vlld.", u"a|f"},
        {u"|abcdef\r\nabcdef", u"vlldj.", u"cdef\r\n|cdef"},
    });
}

TEST_F(Repeat, PutsDoneAgain) {
    Start(u"a|bc");
    host.memoryClipboard()->SetText(u"xy");
    Type(u"p.");
    // p leaves the caret after the text it put, so the next p puts after c.
    EXPECT_EQ(Utf8(Marked()), "abxycxy|");
    Start(u"a|b\r\ncd");
    host.memoryClipboard()->SetText(u"new\r\n");
    Type(u"p.");
    EXPECT_EQ(Utf8(Marked()), "ab\r\nnew\r\n|new\r\ncd");
    Start(u"a|d");
    host.memoryClipboard()->SetText(u"bc");
    Type(u"<C-v>.");
    EXPECT_EQ(Utf8(Marked()), "abcbc|d");
}

TEST_F(Repeat, InsertionsDoneAgain) {
    CheckAll({
        {u"|ab cd", u"cwxy<Esc>w.", u"xy xy|"},
        {u"a|b", u"ixy<Esc>.", u"axyxy|b"},
        {u"a|b", u"ixy<Esc>3.", u"axyxyxyxy|b"},
        {u"ab|\r\ncd", u"ax<Esc>j.", u"abx\r\ncdx|"},
        {u"ab\r\nc|d", u"Ax<Esc>k.", u"abx|\r\ncdx"},
        {u"a|b\r\ncd", u"ox<Esc>.", u"ab\r\nx\r\nx|\r\ncd"},
        {u"a|b\r\ncd", u"Ox<Esc>j.", u"x\r\nx|\r\nab\r\ncd"},
        {u"  a|b\r\n  cd", u"Ix<Esc>j.", u"  xab\r\n  x|cd"},
        {u"a|bcd\r\nabcd", u"2sX<Esc>j0.", u"aXd\r\nX|cd"},
        {u"a|b\r\ncd\r\nef", u"ccxy<Esc>j.", u"xy\r\nxy|\r\nef"},
        // Special keys in the insertion are done again.
        {u"|\r\n", u"ipq<Left>r<Esc>j.", u"prq\r\npr|q"},
        {u"ab|c\r\nabc", u"i<C-t><Esc>j.", u"\tabc\r\n\tabc|"},
        // Ctrl+T replayed at column 0 inserts its TAB and no control character.
        {u"ab|c\r\nxyz", u"i<C-t><Esc>j0.", u"\tabc\r\n\t|xyz"},
    });
}

TEST_F(Repeat, ReplaceDeletesTheOldCharactersFirst) {
    CheckAll({
        {u"|xyz\r\nxyz", u"Rab<Esc>j0.", u"abz\r\nab|z"},
        {u"|xy\r\nx", u"Rabc<Esc>j0.", u"abc\r\nabc|"},
        // A special key in the insertion deletes nothing: the repeat ends as
        // the typing did.
        {u"|xyzw\r\nxyzw", u"Rab<Left>c<Esc>j0.", u"aczw\r\nac|zw"},
        // A line break overwrites nothing.
        {u"|xyz\r\nxyz", u"Ra<CR>b<Esc>jj0.", u"a\r\nbz\r\na\r\nb|z"},
    });
    Start(u"|xyz");
    Type(u"Rab<Esc>0");
    host.ClearTrace();
    Type(u".");
    // The two overwritten characters go in one delete, the typed ones come
    // back in one text.
    EXPECT_EQ(host.Commands(), (std::vector<std::uint32_t>{cmd::Delete, cmd::ToggleOverwrite,
                                                           cmd::ToggleOverwrite, cmd::CancelSelection}));
    EXPECT_EQ(InsertedTexts(), (std::vector<std::u16string>{u"ab"}));
    EXPECT_TRUE(host.overwrite);
}

TEST_F(Repeat, CarriageReturnsOfACapturedLineBreakAreDropped) {
    Start(u"a|b\r\ncd");
    Type(u"Ap<CR>q<Esc>");
    ASSERT_EQ(vi->changeList().size(), 1u);
    EXPECT_EQ(Utf8(vi->changeList().front().text), "p\r\nq");
    Type(u"j");
    host.ClearTrace();
    Type(u".");
    const std::vector<std::u16string> expected = {u"p\nq"}; // one text for the run
    EXPECT_EQ(InsertedTexts(), expected);
    // The host gives the line feed the document's own line break.
    EXPECT_EQ(Utf8(Marked()), "abp\r\nq\r\ncdp\r\nq|");
}

TEST_F(Repeat, ACharacterEqualToASpecialKeyDoesThatKeysAction) {
    // U+2500 arrives from an input method; on repeat it is the Left key.
    Start(u"|\r\n");
    Type(u"iab\u2500c<Esc>");
    EXPECT_EQ(Utf8(vi->changeList().front().text), "ab\u2500c");
    Type(u"j.");
    EXPECT_EQ(Utf8(Marked()), "ab\u2500c\r\nac|b");
}

TEST_F(Repeat, TheRecordIsTheOneFromBeforeTheRepeat) {
    Start(u"|ab cd ef gh");
    Type(u"dw");
    const ChangeRecord before = vi->changeList().front();
    Type(u"3.");
    ASSERT_EQ(vi->changeList().size(), 1u);
    const ChangeRecord& after = vi->changeList().front();
    EXPECT_EQ(after.command.firstKey, u'd');
    EXPECT_EQ(after.command.secondKey, u'w');
    EXPECT_EQ(after.command.count, 1u);
    EXPECT_EQ(after.text, before.text);

    Start(u"a|b");
    Type(u"ixy<Esc>.");
    ASSERT_EQ(vi->changeList().size(), 1u);
    EXPECT_EQ(Utf8(vi->changeList().front().text), "xy");

    Start(u"a|bcdef");
    Type(u"vlld");
    EXPECT_EQ(vi->changeList().front().dx, 2);
    EXPECT_EQ(vi->changeList().front().dy, 0);
    Type(u".");
    EXPECT_EQ(vi->changeList().front().dx, 2);
}

TEST_F(Repeat, NothingToRepeatAndRepeatInVisual) {
    Start(u"a|bc");
    host.ClearTrace();
    Type(u".");
    EXPECT_EQ(Utf8(Marked()), "a|bc");
    EXPECT_TRUE(host.Commands().empty());
    EXPECT_TRUE(vi->changeList().empty());
    // In VISUAL the first pass skips the record and ends VISUAL; the next
    // passes replay it from NORMAL.
    Start(u"a|bcdef");
    Type(u"xv.");
    EXPECT_EQ(Utf8(Marked()), "a|cdef");
    EXPECT_EQ(vi->mode(), ModeNormal);
    Type(u"v3.");
    EXPECT_EQ(Utf8(Marked()), "a|ef");
}

// A count on '.': the classic behaviour repeats the change that many times;
// under set vim the count replaces the change's own, for later repeats too.
TEST_F(Repeat, ACountOnDotRepeatsOrReplacesTheCount) {
    struct Case {
        const char16_t* keys;
        const char* classic; // the document afterwards
        const char* vim;
    } const cases[] = {
        {u"2x3.", "ijkl mn op qr st", "fghijkl mn op qr st"},
        {u"2x3..", "kl mn op qr st", "ijkl mn op qr st"},
        {u"d2w3.", "", ""},
        {u"3ia<Esc>2.", "aaaaaaaaaabcdefghijkl mn op qr st", "aaaaaabcdefghijkl mn op qr st"},
    };
    for (const bool vim : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(Utf8(c.keys) + (vim ? " (set vim)" : ""));
            session.vim.vim = vim;
            Start(u"|abcdefghijkl mn op qr st");
            Type(c.keys);
            EXPECT_EQ(Utf8(host.Text()), vim ? c.vim : c.classic);
        }
    }
}

TEST_F(Repeat, ACountOfMillionsEnds) {
    Start(u"a|b");
    Type(u"ix<Esc>999999999.");
    // Past the blind repeats each pass is looked at; every one inserts, so
    // the passes go on until the key's host messages are spent, and say so.
    EXPECT_GT(host.Text().size(), 3u + kMaxBlindRepeats);
    EXPECT_NE(host.status.find(kKeyStoppedNotice), std::u16string::npos) << Utf8(host.status);
}

TEST_F(Repeat, TheNewerCommandsDoneAgainWithTheirCharacterObjectAndCount) {
    CheckAll({
        {u"|ax bx cx dx", u"dfx.", u"| cx dx"},
        {u"|a) b) c)", u"dt)w.", u") |) c)"},
        {u"|axbxcxdxe", u"d2fx.", u"|e"},
        {u"|a,b,c,d", u"f,d;.", u"a|d"},
        {u"x \"a|b\" y \"cd\"", u"ci\"Z<Esc>4l.", u"x \"Z\" y \"Z|\""},
        {u"f(a|) g(b)", u"di(f(.", u"f() g(|)"},
        {u"ab c|d ef", u"dawb.", u"|ef"},
        {u"|ab cd", u"g~w.", u"|ab cd"},
        {u"|ab cd", u"g~ww.", u"AB |CD"},
        {u"a|b\r\ncd", u"g~~j.", u"AB\r\nC|D"},
        {u"|x\r\ny", u"3ia<Esc>j0.", u"aaax\r\naaa|y"},
        {u"a|b\r\ncd", u"2oy<Esc>j.", u"ab\r\ny\r\ny\r\ncd\r\ny\r\ny|"},
        {u"ab\r\nc|d\r\nef\r\ngh", u"dGk.", u"|"},
    });
    // A counted '.' makes that many passes of the counted change.
    CheckAll({{u"|\r\n", u"2ia<Esc>3.", u"aaaaaaaa|\r\n"}});
}

} // namespace
} // namespace zandrel::testing
