// The key table: for each virtual-key code the key code it gives with no
// modifier, with Shift and with Ctrl. It starts with fixed contents (a US
// layout) and is refreshed from the keyboard layout; the session keeps the
// one its engines use (engine/Session.h).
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

// A key that types nothing: a virtual key whose row in the key table is not
// a character's (Ctrl+Up, F3, ...). The host would act on it, not type it.
bool IsNonCharacterKey(KeyCode code);

class Platform;

// Refreshes `table` from the platform's keyboard layout (nothing without one).
void RebuildKeyTable(KeyTable& table, Platform* platform);

// The key code of virtual key `vk` with the given modifiers in `table`; 0
// for none.
KeyCode KeyCodeFor(const KeyTable& table, unsigned vk, bool shift, bool ctrl);

// True for the keys after which digits still count: none yet (0), <, >, c, d, y.
bool IsOperatorKey(KeyCode k);

} // namespace zandrel
