// The change list (g; and g,) and the jump list (Ctrl+O and Ctrl+I, which
// is Tab) under set vim: counts, the ends of each list, places that follow
// the lines edits insert and delete, and the status line at an end. Each
// expected caret and document is what Vim gives for the same keys (typed,
// as feedkeys(keys, "tx") types them, with the jump list cleared first).
#include "TestHost.h"

namespace zandrel::testing {
namespace {

constexpr const char16_t* kParagraphs = u"|a\n\nb\n\nc\n\nd";
constexpr const char16_t* kEight = u"|l1\nl2\nl3\nl4\nl5\nl6\nl7\nl8";

struct ListCase {
    const char16_t* before;
    const char16_t* keys;
    std::int32_t line;               // where the caret ends, at the line's start
    const char16_t* after = nullptr; // the document, when the keys changed it
    const char* status = nullptr;    // in the status line
};

class ChangeAndJumpListsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        session.vim.vim = true;
        session.vim.selectionInclusive = true;
        session.vim.virtualEditOneMore = false;
    }
    // Types the case's keys on its document; checks the caret, the document
    // and the status line.
    void Check(const ListCase& c) {
        SCOPED_TRACE(Utf8(c.before) + "  +  " + Utf8(c.keys));
        Start(c.before);
        Type(c.keys);
        EXPECT_EQ(host.Caret().line, c.line);
        EXPECT_EQ(host.Caret().column, 0);
        if (c.after) {
            std::u16string text = Marked();
            text.erase(text.find(u'|'), 1);
            EXPECT_EQ(Utf8(text), Utf8(c.after));
        }
        if (c.status) {
            EXPECT_NE(Utf8(vi->StatusText()).find(c.status), std::string::npos) << Utf8(vi->StatusText());
        }
        EXPECT_EQ(vi->mode(), ModeNormal);
    }
};

TEST_F(ChangeAndJumpListsTest, CtrlOAndCtrlIWalkTheJumpList) {
    const ListCase cases[] = {
        {kParagraphs, u"}}}<C-o>", 3},
        {kParagraphs, u"}}}<C-o><C-o>", 1},
        {kParagraphs, u"}}}<C-o><C-o><C-o>", 0},
        // Past the oldest: the caret stays.
        {kParagraphs, u"}}}<C-o><C-o><C-o><C-o>", 0},
        {kParagraphs, u"}}}3<C-o>", 0},
        {kParagraphs, u"}}}4<C-o>", 5},
        // Ctrl+I comes back, to the place the first Ctrl+O left too.
        {kParagraphs, u"}}}3<C-o><Tab>", 1},
        {kParagraphs, u"}}}3<C-o>2<Tab>", 3},
        {kParagraphs, u"}}}3<C-o>3<Tab>", 5},
        {kParagraphs, u"}}}3<C-o>4<Tab>", 0},
        {kParagraphs, u"}}}<Tab>", 5},
        // One place a line: the newest.
        {kParagraphs, u"}}{<C-o><C-o>", 0},
        {kParagraphs, u"G<C-o>", 0},
        // The places follow the lines edits insert and delete.
        {kParagraphs, u"}}}ggOnew<Esc><C-o><C-o>", 4, u"new\na\n\nb\n\nc\n\nd"},
        {kParagraphs, u"Gx<C-o>", 0, u"a\n\nb\n\nc\n\n"},
    };
    for (const ListCase& c : cases)
        Check(c);
}

TEST_F(ChangeAndJumpListsTest, GSemicolonAndGCommaWalkTheChangeList) {
    const char16_t* changed = u"l1\nl2\n3\nl4\n5\nl6\n7\nl8";
    const ListCase cases[] = {
        {kEight, u"jjxjjxjjxGg;", 6, changed},
        {kEight, u"jjxjjxjjxGg;g;", 4, changed},
        {kEight, u"jjxjjxjjxGg;g;g;", 2, changed},
        {kEight, u"jjxjjxjjxGg;g;g;g;", 2, changed, "E662: At start of changelist"},
        // A count past either end stops at that end.
        {kEight, u"jjxjjxjjxG2g;", 4, changed},
        {kEight, u"jjxjjxjjxG9g;", 2, changed},
        {kEight, u"jjxjjxjjxGg;g;g,", 6, changed},
        {kEight, u"jjxjjxjjxGg;g;9g,", 6, changed},
        {kEight, u"jjxjjxjjxg,", 6, changed},
        {kEight, u"jjxjjxjjxGg;g;g;g,g,g,", 6, changed, "E663: At end of changelist"},
        // Changes close together on one line are one place.
        {kEight, u"jjxlxg;g;", 2, u"l1\nl2\n\nl4\nl5\nl6\nl7\nl8", "E662: At start of changelist"},
        // The places follow the lines edits insert and delete.
        {kEight, u"jjxjjxjjxggyyPg;g;", 7, u"l1\nl1\nl2\n3\nl4\n5\nl6\n7\nl8"},
        {kEight, u"jjxjjxjjxggjjddg;g;", 5, u"l1\nl2\nl4\n5\nl6\n7\nl8"},
        {kEight, u"jjxjjxjjxjjddg;g;", 6, u"l1\nl2\n3\nl4\n5\nl6\n7"},
        {kEight, u"g;", 0, nullptr, "E664: changelist is empty"},
    };
    for (const ListCase& c : cases)
        Check(c);
}

TEST_F(ChangeAndJumpListsTest, AnEndOfAListEndsAReplay) {
    // The macro's Ctrl+O finds no jump: the x after it never runs.
    Start(u"|ab\ncd");
    Type(u"jqa<C-o>xq");
    Type(u"@a");
    EXPECT_EQ(Utf8(Marked()), "ab\n|d");
}

} // namespace
} // namespace zandrel::testing
