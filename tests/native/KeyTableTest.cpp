// Key codes: the stored key table, its rebuild from a keyboard layout, the
// Shift and Ctrl codes, and what TranslateKey hands on.
#include "TestHost.h"

namespace zandrel::testing {
namespace {

using namespace host;

class KeyTableTest : public EngineTest {};

TEST_F(KeyTableTest, TheStoredTableHas81RowsWithContents) {
    const KeyTable& t = StoredKeyTable();
    int rows = 0;
    for (const KeyTableRow& r : t)
        if (r.plain || r.shift || r.ctrl) ++rows;
    EXPECT_EQ(rows, 81);
    struct Row {
        unsigned vk;
        KeyCode plain, shift, ctrl;
    };
    const Row expected[] = {
        {0x08, 0x0800, 0, 0},     {0x09, 0x0900, 0, 0},     {0x0D, 0x0D, 0x0D, 0}, {0x1B, 0x1B, 0x1B, 0},
        {0x20, 0x20, 0x20, 0},    {0x23, 0x2300, 0, 0},     {0x28, 0x2800, 0, 0},  {0x2D, 0x2D00, 0, 0},
        {0x2E, 0x2E00, 0, 0},     {0x30, u'0', u')', 0},    {0x32, u'2', u'@', 0}, {0x36, u'6', u'^', 0},
        {0x39, u'9', u'(', 0},    {0x41, u'a', u'A', 1},    {0x48, u'h', u'H', 0}, {0x53, u's', u'S', 0},
        {0x58, u'x', u'X', 24},   {0x59, u'y', u'Y', 0},    {0x5A, u'z', u'Z', 0}, {0x5B, 0x5B, 0x7B, 0x1B},
        {0x5C, 0x5C, 0x7C, 0x1C}, {0x5D, 0x5D, 0x7D, 0x1D}, {0x5E, 0, 0, 0x1E},    {0x5F, 0, 0, 0x1F},
        {0x60, u'0', u'0', 0},    {0x69, u'9', u'9', 0},    {0x6A, u'*', u'*', 0}, {0x6B, u'+', u'+', 0},
        {0x6C, 0, 0, 0},          {0x6D, u'-', u'-', 0},    {0x6E, u'.', u'.', 0}, {0x6F, u'/', u'/', 0},
        {0x72, 0x7200, 0, 0},     {0xBA, u';', u':', 0},    {0xBB, u'=', u'+', 0}, {0xBC, u',', u'<', 0},
        {0xBD, u'-', u'_', 0},    {0xBE, u'.', u'>', 0},    {0xBF, u'/', u'?', 0}, {0xC0, u'`', u'~', 0},
        {0xDB, u'[', u'{', 0x1B}, {0xDC, u'\\', u'|', 0},   {0xDD, 0, 0, 0},       {0xDE, u'\'', u'"', 0},
        {0xE5, 0xE500, 0, 0},
    };
    for (const Row& r : expected) {
        EXPECT_EQ(t[r.vk].plain, r.plain) << std::hex << r.vk;
        EXPECT_EQ(t[r.vk].shift, r.shift) << std::hex << r.vk;
        EXPECT_EQ(t[r.vk].ctrl, r.ctrl) << std::hex << r.vk;
    }
}

struct CodeCase {
    unsigned vk;
    bool shift, ctrl;
    KeyCode code;
};

void ExpectCodes(const Session& session, const std::vector<CodeCase>& cases) {
    for (const CodeCase& c : cases)
        EXPECT_EQ(session.KeyCodeFor(c.vk, c.shift, c.ctrl), c.code)
            << std::hex << "vk " << c.vk << (c.shift ? " +Shift" : "") << (c.ctrl ? " +Ctrl" : "");
}

TEST_F(KeyTableTest, CodesFromTheStoredContents) {
    ExpectCodes(session, {
                             {'A', true, true, 0},       // Shift+Ctrl with a character key: nothing
                             {0x25, true, true, 0x2503}, // ... but a code for a non-character key
                             {0x25, false, false, 0x2500}, {0x25, true, false, 0x2501},
                             {0x25, false, true, 0x2502},  {0x72, true, false, 0x7201},
                             {0x2D, true, false, 0x2D01},  {0x24, false, true, 0x2402},
                             {0x08, false, false, 0x0800}, {0x08, true, false, 0x0801},
                             {'H', false, true, 0}, // Ctrl+H: nothing
                             {'A', false, true, 1}, // Ctrl+A
                             {'A', false, false, u'a'},    {'A', true, false, u'A'},
                             {0x1B, true, false, 27}, // Shift+Escape
                             {0x0D, false, false, 13},     {0x0D, false, true, 0},
                             {0x63, false, false, u'3'},   {0x63, true, false, u'3'},
                             {0x63, false, true, 0},  // keypad
                             {0xDD, false, false, 0}, // nothing until a rebuild fills it
                             {0xE5, false, false, 0xE500}, {0x00, false, false, 0},
                             {0x00, true, false, 0}, // an unmapped scan code gives no key
                             {0x100, false, false, 0},
                         });
}

TEST_F(KeyTableTest, RebuildFromAUsLayout) {
    session.RebuildKeyTable();
    ExpectCodes(session,
                {
                    // Backspace and Tab type characters 8 and 9: their rows become
                    // character rows, whose Shift and Ctrl entries nothing fills.
                    {0x08, false, false, 8},
                    {0x08, true, false, 0},
                    {0x08, false, true, 0},
                    {0x09, false, false, 9},
                    {0x09, false, true, 0},
                    {0xDD, false, false, u']'},
                    {0xDD, true, false, u'}'},
                    {'S', false, true, 19},
                    {'Y', false, true, 25},
                    {'Z', false, true, 26},
                    {'H', false, true, 0},   // 8 is typed by Backspace, not by Ctrl+H
                    {0x0D, false, true, 10}, // Ctrl+Enter types a line feed
                                             // Characters typed with Shift and Ctrl together store nothing.
                    {'2', false, true, 0},
                    {'6', false, true, 0},
                    {0xBD, false, true, 0},
                    {0x25, false, false, 0x2500}, // rows no character reaches keep their contents
                    {0x5E, false, true, 0x1E},
                });
}

TEST_F(KeyTableTest, RebuildFromAnotherLayout) {
    // A German-like layout: Y and Z swapped, sharp s and '?' on 0xDB, '<'
    // and '>' on the extra key 0xE2, '@' on AltGr+Q (Ctrl+Alt: state 6).
    platform.layout = {
        {u'y', 0x005A},
        {u'Y', 0x015A},
        {u'z', 0x0059},
        {u'Z', 0x0159},
        {u'?', 0x01DB},
        {u'\u00df', 0x00DB},
        {u'<', 0x00E2},
        {u'>', 0x01E2},
        {u'@', 0x0651},
        {u'[', 0xFFFF},
        {u'{', 0xFFFF},
        // Two characters on the same key and state: the later one stays.
        {u'#', 0x00BF},
        {u'\'', 0x00BF},
        {u'/', 0x0137},
    };
    session.RebuildKeyTable();
    ExpectCodes(session, {
                             {'Z', false, false, u'y'},
                             {'Z', true, false, u'Y'},
                             {'Y', false, false, u'z'},
                             {'Y', true, false, u'Z'},
                             {0xDB, false, false, u'\u00df'},
                             {0xDB, true, false, u'?'},
                             {0xBF, true, false, u'?'},   // no longer reached: keeps its stored '?'
                             {0xBF, false, false, u'\''}, // '#' (0x23) then '\'' (0x27)
                             {0xE2, false, false, u'<'},
                             {0xE2, true, false, u'>'},
                             {'Q', false, false, u'q'},
                             {'Q', false, true, 17},   // AltGr stored nothing
                             {'2', true, false, u'@'}, // '@' is typed by no key in states 0-2: stored value
                             {'7', true, false, u'/'}, // '&' (0x26) then '/' (0x2F)
                         });
    // The table is refreshed, never reset: a US rebuild reaches no
    // character on 0xE2, so the earlier layout's entries stay.
    platform.layout.clear();
    session.RebuildKeyTable();
    ExpectCodes(session, {{0xE2, false, false, u'<'}, {'Z', false, false, u'z'}, {0xDB, false, false, u'['}});
}

TEST_F(KeyTableTest, IsOperatorKey) {
    struct Case {
        KeyCode key;
        bool op;
    };
    const Case cases[] = {{0, true},       {u'<', true},    {u'>', true},  {u'c', true},  {u'd', true},
                          {u'y', true},    {u'z', false},   {u'g', false}, {u'Y', false}, {u'D', false},
                          {0x2D00, false}, {0xFFFF, false}, {u'0', false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsOperatorKey(c.key), c.op) << c.key;
}

TEST_F(KeyTableTest, AKeyWithNoCodeIsNotConsumedAndRefreshesNothing) {
    Start(u"ab|c");
    host.ClearTrace();
    EXPECT_FALSE(vi->TranslateKey('A', true, true));
    EXPECT_FALSE(vi->TranslateKey(0xBF, false, true)); // Ctrl+/ types nothing
    EXPECT_TRUE(host.trace.empty());
}

TEST_F(KeyTableTest, EveryDispatchedCodeRefreshesTheStatusLineOnce) {
    struct Case {
        unsigned vk;
        bool shift, ctrl;
        bool consumed;
    };
    const Case cases[] = {{0x24, false, true, false}, // Ctrl+Home: left to the host
                          {'Q', false, false, true},  // swallowed, pending
                          {'L', false, false, true},  // a motion
                          {0x1B, false, false, false}};
    for (const Case& c : cases) {
        Start(u"ab|c");
        host.ClearTrace();
        EXPECT_EQ(vi->TranslateKey(c.vk, c.shift, c.ctrl), c.consumed) << std::hex << c.vk;
        EXPECT_EQ(host.Count(HM_SET_STATUS), 1u) << std::hex << c.vk;
        EXPECT_EQ(host.trace.back().msg, HM_SET_STATUS);
    }
}

TEST_F(KeyTableTest, ConstructingAnEngineRebuildsTheTableFromTheLayout) {
    platform.layout = {{u'x', 0x0072}}; // a layout that types x with F3
    Start(u"ab|c");
    EXPECT_EQ(session.KeyCodeFor(0x72, false, false), u'x');
    EXPECT_EQ(session.KeyCodeFor(0x72, true, false), 0); // a character row now
}

} // namespace
} // namespace zandrel::testing
