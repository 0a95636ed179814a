// The engine on a host that fails: line reads that answer 0, a clipboard
// that does not open or holds no text, a find that selects nothing. Each row
// is one sentence: with the fault on, a document and keys give this document,
// caret and mode; the commands that do not depend on what failed keep
// working; and once the fault is gone the same engine works as before.
#include "TestHost.h"

namespace zandrel::testing {
namespace {

using namespace host;

enum class Fault {
    LineReads,       // HM_GET_LINE answers 0
    ClipboardClosed, // the clipboard cannot be opened (it holds "xy")
    ClipboardNoText, // the clipboard holds no Unicode text
    ClipboardEmpty,  // the clipboard holds a text of no units
    FindNothing,     // every search selects nothing (the last search was "foo")
    SizesMaxInt,     // line and selection size requests answer 0x7FFFFFFF
    SizesAllOnes,    // ... 0xFFFFFFFF
};

const char* Name(Fault f) {
    switch (f) {
    case Fault::LineReads: return "line reads answer 0";
    case Fault::ClipboardClosed: return "clipboard does not open";
    case Fault::ClipboardNoText: return "clipboard holds no text";
    case Fault::ClipboardEmpty: return "clipboard holds an empty text";
    case Fault::FindNothing: return "find selects nothing";
    case Fault::SizesMaxInt: return "text sizes answer 0x7FFFFFFF";
    case Fault::SizesAllOnes: return "text sizes answer 0xFFFFFFFF";
    }
    return "";
}

struct FaultCase {
    Fault fault;
    const char16_t* document;  // '|' the caret
    const char16_t* clipboard; // before the fault; nullptr: nothing
    const char16_t* keys;
    const char16_t* expected; // '|' the caret, '^' the anchor of a selection
    Mode mode;
    // Typed once the fault is gone, and what they give.
    const char16_t* afterKeys;
    const char16_t* afterExpected;
};

class FaultInjection : public EngineTest {
protected:
    // The document with the caret ('|') and the anchor of a selection ('^').
    std::u16string Shown() const {
        std::u16string out;
        const auto& lines = host.Lines();
        const Position c = host.Caret();
        const Position a = host.Anchor();
        for (std::int32_t l = 0; l < static_cast<std::int32_t>(lines.size()); ++l) {
            const auto length = static_cast<std::int32_t>(lines[l].text.size());
            for (std::int32_t i = 0; i <= length; ++i) {
                if (a != c && l == a.line && i == a.column) out.push_back(u'^');
                if (l == c.line && i == c.column) out.push_back(u'|');
                if (i < length) out.push_back(lines[l].text[i]);
            }
            out += lines[l].lineBreak;
        }
        return out;
    }

    void Inject(Fault f, bool on) {
        switch (f) {
        case Fault::LineReads: host.faults.lineReadsFail = on; break;
        case Fault::ClipboardClosed: host.memoryClipboard()->failOpen = on; break;
        case Fault::ClipboardNoText:
        case Fault::ClipboardEmpty:
            // Gone: the user copies "xy".
            if (!on)
                host.memoryClipboard()->SetText(u"xy");
            else if (f == Fault::ClipboardNoText)
                host.memoryClipboard()->Clear();
            else
                host.memoryClipboard()->SetText(u"");
            break;
        case Fault::FindNothing: host.faults.findSelectsNothing = on; break;
        case Fault::SizesMaxInt: host.faults.sizeAnswer = on ? 0x7FFFFFFFu : 0; break;
        case Fault::SizesAllOnes: host.faults.sizeAnswer = on ? 0xFFFFFFFFu : 0; break;
        }
    }

    void Check(const FaultCase& c) {
        SCOPED_TRACE(std::string(Name(c.fault)) + ": " + Utf8(c.document) + "  +  " + Utf8(c.keys));
        Start(c.document);
        host.faults = hostsim::Faults{};
        host.memoryClipboard()->failOpen = false;
        host.memoryClipboard()->Clear();
        if (c.clipboard) host.memoryClipboard()->SetText(c.clipboard);
        host.lastFind = hostsim::FindRequest{hostsim::findflag::Forward, u"foo"};
        host.hasLastFind = true;

        Inject(c.fault, true);
        Type(c.keys);
        EXPECT_EQ(Utf8(Shown()), Utf8(c.expected));
        EXPECT_EQ(vi->mode(), c.mode);
        EXPECT_FALSE(vi->HasPendingKeys());

        Inject(c.fault, false);
        Type(c.afterKeys);
        EXPECT_EQ(Utf8(Shown()), Utf8(c.afterExpected)) << "after the fault, " << Utf8(c.afterKeys);
        EXPECT_EQ(vi->mode(), ModeNormal);
    }
};

TEST_F(FaultInjection, LineReadsThatAnswerZero) {
    const FaultCase cases[] = {
        // Word motions and finds see no character: e makes only its first
        // step, f finds nothing and leaves the caret in place.
        {Fault::LineReads, u"foo b|ar baz", nullptr, u"e", u"foo ba|r baz", ModeNormal, u"e",
         u"foo bar ba|z"},
        {Fault::LineReads, u"foo b|ar baz", nullptr, u"w", u"foo b|ar baz", ModeNormal, u"w",
         u"foo bar |baz"},
        {Fault::LineReads, u"foo b|ar baz", nullptr, u"fa", u"foo b|ar baz", ModeNormal, u";",
         u"foo bar b|az"},
        // l no longer knows the line's end; the host keeps the caret inside it.
        {Fault::LineReads, u"foo b|ar baz", nullptr, u"3l", u"foo bar |baz", ModeNormal, u"0l",
         u"f|oo bar baz"},
        {Fault::LineReads, u"a|bc", nullptr, u"5l", u"abc|", ModeNormal, u"h", u"ab|c"},
        // At the line's end x takes nothing: the host keeps the caret there.
        {Fault::LineReads, u"ab|c", nullptr, u"$x", u"abc|", ModeNormal, u"hx", u"ab|"},
        // What the host does without line reads still works.
        {Fault::LineReads, u"foo b|ar baz", nullptr, u"x", u"foo b|r baz", ModeNormal, u"x", u"foo b| baz"},
        {Fault::LineReads, u"a|b\r\ncd", nullptr, u"J", u"ab| cd", ModeNormal, u"x", u"ab|cd"},
        {Fault::LineReads, u"a|bc", nullptr, u"~", u"aB|c", ModeNormal, u"~", u"aBC|"},
        {Fault::LineReads, u"a|b", u"xy", u"p", u"abxy|", ModeNormal, u"0p", u"axy|bxy"},
        {Fault::LineReads, u"a|b\r\ncd", nullptr, u"dd", u"c|d", ModeNormal, u"x", u"c|"},
        // The typed text cannot be read back: '.' repeats the i without it.
        {Fault::LineReads, u"|ab\r\ncd", nullptr, u"ixy<Esc>j0.", u"xyab\r\n|cd", ModeNormal, u"A!<Esc>k.",
         u"xyab!|\r\ncd!"},
        // Ctrl+D cannot see the line's TAB and does nothing.
        {Fault::LineReads, u"\t|ab", nullptr, u"i<C-d>", u"\t|ab", ModeInsert, u"<C-d><Esc>", u"|ab"},
    };
    for (const FaultCase& c : cases)
        Check(c);
}

TEST_F(FaultInjection, TextSizesBeyondWhatAnEditorHoldsReadAsNoText) {
    // A line or selection longer than kMaxTextUnits is read as no text: no
    // allocation of gigabytes, no length computed as INT32_MAX - 1 or -2.
    for (const Fault f : {Fault::SizesMaxInt, Fault::SizesAllOnes}) {
        const FaultCase cases[] = {
            // Word motions and finds see no character.
            {f, u"foo b|ar baz", nullptr, u"e", u"foo ba|r baz", ModeNormal, u"e", u"foo bar ba|z"},
            {f, u"foo b|ar baz", nullptr, u"w", u"foo b|ar baz", ModeNormal, u"w", u"foo bar |baz"},
            {f, u"foo b|ar baz", nullptr, u"b", u"foo |bar baz", ModeNormal, u"b", u"|foo bar baz"},
            {f, u"foo b|ar baz", nullptr, u"fa", u"foo b|ar baz", ModeNormal, u";", u"foo bar b|az"},
            {f, u"a|bc", nullptr, u"5l", u"abc|", ModeNormal, u"h", u"ab|c"},
            // ~ and r over a selection read it as empty and change nothing.
            {f, u"a|bcd", nullptr, u"vll~", u"a|bcd", ModeNormal, u"vll~", u"aBC|d"},
            {f, u"a|bcd", nullptr, u"vllrx", u"a|bcd", ModeNormal, u"vllrx", u"axx|d"},
            // Without a selection ~ selects its character and finds no text
            // in it; the next ~ acts on that selection.
            {f, u"a|bc", nullptr, u"~", u"a^b|c", ModeNormal, u"~", u"aB|c"},
            // What does not read text still works.
            {f, u"a|b\r\ncd", nullptr, u"dd", u"c|d", ModeNormal, u"x", u"c|"},
            {f, u"a|b", u"xy", u"p", u"abxy|", ModeNormal, u"0p", u"axy|bxy"},
            // The typed text cannot be read back: '.' repeats the i without it.
            {f, u"|ab\r\ncd", nullptr, u"ixy<Esc>j0.", u"xyab\r\n|cd", ModeNormal, u"A!<Esc>k.",
             u"xyab!|\r\ncd!"},
            {f, u"\t|ab", nullptr, u"i<C-d>", u"\t|ab", ModeInsert, u"<C-d><Esc>", u"|ab"},
        };
        for (const FaultCase& c : cases)
            Check(c);
    }
}

TEST_F(FaultInjection, AClipboardThatCannotBeReadPutsNothing) {
    const FaultCase cases[] = {
        // p still makes its step right; P stays.
        {Fault::ClipboardClosed, u"a|bc", u"xy", u"P", u"a|bc", ModeNormal, u"P", u"axy|bc"},
        {Fault::ClipboardClosed, u"a|bc", u"xy", u"3p", u"ab|c", ModeNormal, u"p", u"abcxy|"},
        {Fault::ClipboardClosed, u"a|bc\r\nde", u"line\r\n", u"p", u"ab|c\r\nde", ModeNormal, u"p",
         u"abc\r\n|line\r\nde"},
        // Over a selection the selection is deleted first.
        {Fault::ClipboardClosed, u"a|bcd", u"xy", u"vlp", u"a|cd", ModeNormal, u"P", u"axy|cd"},
        // The host's own paste gets nothing either.
        {Fault::ClipboardClosed, u"a|bc", u"xy", u"<C-v>", u"a|bc", ModeNormal, u"<C-v>", u"axy|bc"},
        // Cutting goes through the host, which still fills the clipboard.
        {Fault::ClipboardClosed, u"a|bc", u"xy", u"x", u"a|c", ModeNormal, u"p", u"acb|"},
        {Fault::ClipboardClosed, u"a|b\r\ncd", nullptr, u"ddp", u"cd|", ModeNormal, u"P", u"|ab\r\ncd"},

        {Fault::ClipboardNoText, u"a|bc", nullptr, u"p", u"ab|c", ModeNormal, u"p", u"abcxy|"},
        {Fault::ClipboardNoText, u"a|bc", nullptr, u"P", u"a|bc", ModeNormal, u"P", u"axy|bc"},
        {Fault::ClipboardNoText, u"a|bcd", nullptr, u"vlp", u"a|cd", ModeNormal, u"p", u"acxy|d"},
        {Fault::ClipboardNoText, u"a|bc", nullptr, u"5P", u"a|bc", ModeNormal, u"2P", u"axyxy|bc"},

        {Fault::ClipboardEmpty, u"a|bc", nullptr, u"p", u"ab|c", ModeNormal, u"p", u"abcxy|"},
        // Vj onto the last line takes both lines.
        {Fault::ClipboardEmpty, u"a|bc\r\nde", nullptr, u"VjP", u"|", ModeNormal, u"P", u"xy|"},
    };
    for (const FaultCase& c : cases)
        Check(c);
}

TEST_F(FaultInjection, AFindThatSelectsNothing) {
    const FaultCase cases[] = {
        // The caret stays where the host leaves it: n and * do not move it,
        // N keeps the step left it makes before searching back.
        {Fault::FindNothing, u"|foo x foo", nullptr, u"n", u"|foo x foo", ModeNormal, u"n", u"foo x |foo^"},
        {Fault::FindNothing, u"foo x f|oo", nullptr, u"N", u"foo x |foo", ModeNormal, u"N", u"|foo^ x foo"},
        {Fault::FindNothing, u"f|oo x foo", nullptr, u"*", u"f|oo x foo", ModeNormal, u"<Esc>*",
         u"foo x |foo^"},
        {Fault::FindNothing, u"foo x f|oo", nullptr, u"#", u"foo x f|oo", ModeNormal, u"<Esc>#",
         u"|foo^ x foo"},
        // An operator over a search that found nothing changes nothing.
        {Fault::FindNothing, u"foo x f|oo", nullptr, u"dn", u"foo x f|oo", ModeNormal, u"0dn", u"|"},
        {Fault::FindNothing, u"foo x f|oo", nullptr, u"dN", u"foo x f|oo", ModeNormal, u"dN", u"foo x f|"},
        {Fault::FindNothing, u"foo x f|oo", nullptr, u"d*", u"foo x f|oo", ModeNormal, u"0d*", u"|"},
        {Fault::FindNothing, u"foo x f|oo", nullptr, u"d#", u"foo x f|oo", ModeNormal, u"u", u"foo x f|oo"},
        {Fault::FindNothing, u"foo |x foo", nullptr, u"cnab", u"foo ab|x foo", ModeInsert, u"<Esc>u",
         u"foo |x foo"},
        // In VISUAL the selection does not grow.
        {Fault::FindNothing, u"foo x f|oo", nullptr, u"vN", u"foo x f|oo", ModeVisual, u"<Esc>N",
         u"foo x |foo^"},
        // Motions that do not search keep working.
        {Fault::FindNothing, u"|foo x foo", nullptr, u"w", u"foo |x foo", ModeNormal, u"n", u"foo x |foo^"},
    };
    for (const FaultCase& c : cases)
        Check(c);
}

} // namespace
} // namespace zandrel::testing
