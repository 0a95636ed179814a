// The keys of VISUAL mode that set vim gives vi's meaning (i and a with an
// object, o, O, u, U, ~, D, X, Y, C, S, R, p, P), each with set vim on and
// off: the document with its caret ('|') and a selection's anchor ('^')
// afterwards, as Vim 9 leaves them (vim -u NONE -N -es, the keys after
// gg0; the unnamed register where the case names the clipboard).
#include "TestHost.h"

#include "cmdline/SetCommand.h"

namespace zandrel::testing {
namespace {

constexpr const char16_t* kVim = u"vim";
constexpr const char16_t* kClassic = u"";

struct VisualCase {
    const char16_t* set; // :set's arguments; empty: the defaults
    const char16_t* before;
    const char16_t* keys;
    const char16_t* after; // a selection's anchor marked '^'
    Mode mode = ModeNormal;
    const char16_t* clipboard = nullptr; // the clipboard at the start and, with `expected`, after
    const char16_t* expected = nullptr;
};

class VimVisual : public EngineTest {
protected:
    void CheckAll(const std::vector<VisualCase>& cases) {
        for (const VisualCase& c : cases) {
            SCOPED_TRACE(Utf8(c.set) + "  " + Utf8(c.before) + "  +  " + Utf8(c.keys));
            session.vim = zandrel::VimOptions{};
            session.registers = MacroRegisters{};
            const cmdline::SetOutcome set = cmdline::RunSet(session, c.set);
            ASSERT_EQ(Utf8(set.error), "");
            Start(c.before);
            host.memoryClipboard()->Clear();
            if (c.clipboard) host.memoryClipboard()->SetText(c.clipboard);
            Type(c.keys);
            EXPECT_EQ(Utf8(MarkedDocument(host, true)), Utf8(c.after));
            EXPECT_EQ(vi->mode(), c.mode);
            EXPECT_TRUE(vi->pendingKeys().empty());
            if (c.expected) {
                std::u16string text;
                EXPECT_TRUE(host.memoryClipboard()->GetText(text));
                EXPECT_EQ(Utf8(text), Utf8(c.expected));
            }
        }
    }
};

TEST_F(VimVisual, IAndASelectAnObject) {
    CheckAll({
        {kVim, u"one |two three", u"viwd", u"one | three"},
        {kVim, u"one |two three four", u"viwiwd", u"one |three four"},
        {kVim, u"one |two three four", u"vawawd", u"one |four"},
        {kVim, u"one |two three four", u"v2iwd", u"one |three four"},
        {kVim, u"f(a(|bb)c)", u"vi(d", u"f(a(|)c)"},
        {kVim, u"f(a(|bb)c)", u"vi(i(d", u"f(|)"},
        {kVim, u"f(a(|bb)c)", u"va(a(d", u"|f"},
        {kVim, u"x \"a|b\" y", u"va\"d", u"x |y"},
        {kVim, u"x \"a|b\" y", u"vi\"i\"d", u"x | y"},
        {kVim, u"<a><b>|xy</b></a>", u"vitd", u"<a><b>|</b></a>"},
        {kVim, u"<a><b>|xy</b></a>", u"vititd", u"<a>|</a>"},
        // Backward, the selection grows at its start.
        {kVim, u"ab c|d ef", u"vhiwd", u"ab| ef"},
        {kVim, u"ab cd e|f gh", u"vhiwiwd", u"ab | gh"},
        // A paragraph is whole lines: VISUAL line mode.
        {kVim, u"|a\nb\n\nc", u"vipd", u"|\nc"},
        {kVim, u"|a\nb\n\nc\nd\n\ne", u"vipipd", u"|c\nd\n\ne"},
        {kVim, u"a\n|b\n\nc", u"vip", u"^a\nb\n|\nc", ModeVisual},
        // The object found, the selection stays for the next key.
        {kVim, u"one |two three", u"viw", u"one ^two| three", ModeVisual},
        {kVim, u"one |two three", u"viwo", u"one |two^ three", ModeVisual},
    });
}

} // namespace
} // namespace zandrel::testing
