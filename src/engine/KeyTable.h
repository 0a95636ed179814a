// The process-wide key table: for each virtual-key code the key code it gives
// with no modifier, with Shift and with Ctrl. It starts with fixed contents
// (a US layout) and is refreshed from the keyboard layout by every engine.
#pragma once

#include <array>
#include <cstdint>

#include "notation/KeyCodes.h"

namespace zandrel {

struct KeyTableRow {
    KeyCode plain;
    KeyCode shift;
    KeyCode ctrl;
};

using KeyTable = std::array<KeyTableRow, 256>;

// The table the plug-in starts with.
const KeyTable& StoredKeyTable();

// The live, process-wide table.
KeyTable& CurrentKeyTable();

// Puts the stored contents back (used by tests to start from a known table).
void ResetKeyTable();

// Refreshes the live table from the installed platform's keyboard layout.
void RebuildKeyTable();

// The key code of virtual key `vk` with the given modifiers; 0 for none.
KeyCode KeyCodeFor(unsigned vk, bool shift, bool ctrl);

// True for the keys after which digits still count: none yet (0), <, >, c, d, y.
bool IsOperatorKey(KeyCode k);

} // namespace zandrel
