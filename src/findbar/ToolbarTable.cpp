/*
 * Turns each toolbar button into one row of the key reference, in table order, with its Alt
 * shortcut ahead of its bar key.
 */
#include "findbar/ToolbarTable.h"

namespace zandrel::findbar {

void DescribeToolbar(DocRows& out) {
    for (const ToolbarButton& button : kToolbarButtons) {
        DocRow row;
        row.table = "find toolbar";
        row.label = button.name;
        if (button.altKey != 0) {
            // Letter keys are stored as capitals: 'I' gives <A-i>, 0xBE gives <A-.>.
            const char16_t key =
                button.altKey == 0xBE ? u'.' : static_cast<char16_t>(button.altKey - u'A' + u'a');
            row.keys.push_back(u"<A-" + std::u16string(1, key) + u">");
        }
        if (button.barKey) row.keys.push_back(button.barKey);
        row.modes = kInFindBar;
        row.doc = button.doc;
        out.push_back(row);
    }
}

} // namespace zandrel::findbar
