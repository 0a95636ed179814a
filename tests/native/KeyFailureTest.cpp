// A key whose handling throws (the plug-in runs out of memory while it talks
// to the host): the key is consumed, nothing stays pending, the engine is
// back in NORMAL with the overwrite toggle in step, the status line says
// why, and the next key works as usual.
#include "TestHost.h"

namespace zandrel::testing {
namespace {

using namespace host;

class KeyFailure : public EngineTest {};

TEST_F(KeyFailure, AFailingKeyIsConsumedAndLeavesNothingPending) {
    struct Case {
        const char16_t* doc;
        const char16_t* before; // typed with the host healthy
        const char16_t* key;    // fails
        std::uint32_t failingMessage;
        const char16_t* after; // typed with the host healthy again
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"a|bc", u"", u"x", HM_EXEC_COMMAND, u"", u"ab|c"},
        {u"|one two", u"2d", u"w", HM_EXEC_COMMAND, u"0x", u"|ne two"},
        {u"|one two", u"v", u"e", HM_SET_CARET_POS, u"x", u"|ne two"},
        {u"|one", u"ifoo", u"<Esc>", HM_EXEC_COMMAND, u"", u"foo|one"},
        {u"one\n|two", u"", u"p", HM_INSERT_TEXT, u"k", u"o|ne\ntwo"},
        // A replay cancelled part-way is over: the next key does not resume it.
        {u"|a\nb\nc\nd", u"qaA!<Esc>jq5@", u"a", HM_INSERT_TEXT, u"x", u"a!\nb|\nc\nd"},
    };
    for (const Case& c : cases) {
        Start(c.doc);
        host.memoryClipboard()->SetText(u"text");
        Type(c.before);
        std::vector<hostsim::KeyStroke> key;
        ASSERT_TRUE(hostsim::ParseKeys(c.key, key));
        ASSERT_EQ(key.size(), 1u);
        port.failAllocationOn = c.failingMessage;
        EXPECT_TRUE(TypeStroke(key[0])) << Utf8(c.key) << ": the host must not type it too";
        EXPECT_EQ(vi->mode(), ModeNormal) << Utf8(c.key);
        EXPECT_TRUE(vi->pendingKeys().empty()) << Utf8(c.key);
        EXPECT_TRUE(host.overwrite) << Utf8(c.key) << ": the toggle is on in NORMAL";
        EXPECT_NE(Utf8(host.status).find("Key cancelled: out of memory"), std::string::npos)
            << Utf8(c.key) << ": " << Utf8(host.status);
        Type(c.after);
        EXPECT_EQ(Utf8(Marked()), Utf8(c.expected)) << Utf8(c.key);
        if (*c.after) {
            EXPECT_EQ(Utf8(host.status), "-- NORMAL --\t\t") << "the next key clears the notice";
        }
    }
}

} // namespace
} // namespace zandrel::testing
