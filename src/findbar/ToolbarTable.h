// The find toolbar's buttons as data: the command each sends (also the id of
// its tooltip string), its cell of the image strip, its Alt shortcut while
// the focus is in the bar, what it does for the key reference, and the key
// of the bar's own routing that does the same (F3, Shift+F3). Portable:
// the Win32 toolbar (FindBar.cpp), the bar's key routing and the key
// reference all read this table.
#pragma once

#include <cstdint>

#include "notation/KeyDoc.h"
#include "resources/resource.h"

namespace zandrel::findbar {

struct ToolbarButton {
    std::uint16_t command;
    const char* name; // its tooltip, the string `command` of the resources
    std::uint8_t image;
    std::uint8_t altKey; // the virtual key that with Alt presses the button; 0 for none
    KeyDoc doc;
    const char16_t* barKey = nullptr; // in the replay notation; the key routing handles it
};

// In the order of their slots on the toolbar.
// clang-format off
inline constexpr ToolbarButton kToolbarButtons[] = {
    {IDC_BROWSE_REGEX, "Browse Regular Expressions", 0, 0xBE /* VK_OEM_PERIOD */,
     {"a menu of regular-expression pieces to add to the find box (with regular expressions on)"}},
    {IDC_FIND_PREVIOUS, "Find Previous", 1, 0, {"find the previous match of the find box's text"}, u"<S-F3>"},
    {IDC_FIND_NEXT, "Find Next", 2, 0, {"find the next match of the find box's text"}, u"<F3>"},
    {IDC_INCREMENTAL, "Incremental Search", 3, 'I', {"search while typing in the find box (on or off)"}},
    {IDC_SEARCH_ALL, "Search All Open Documents", 4, 'S', {"search all open documents (on or off)"}},
    {IDC_MATCH_CASE, "Match Case", 5, 'C', {"match upper and lower case exactly (on or off)"}},
    {IDC_REGEX, "Use Regular Expressions", 6, 'X',
     {"the find box holds a regular expression, in the editor's syntax (on or off)"}},
    {IDC_ESCAPE_SEQUENCE, "Use Escape Sequence", 7, 'E',
     {"\\n, \\t and the like stand for line breaks and tabs (on or off; with regular expressions off)"}},
    {IDC_ONLY_WORD, "Search Only Word", 8, 'O', {"match whole words only (on or off)"}},
    {IDC_MOVE_TO_END, "Move to Start/End of Document", 9, 'M',
     {"the editor's search option of that name (on or off; only while all documents are off)"}},
};
// clang-format on

// The buttons as rows of the key reference.
void DescribeToolbar(DocRows& out);

} // namespace zandrel::findbar
