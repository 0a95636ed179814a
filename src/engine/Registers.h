// The macro registers a to z: one set in the session, shared by every
// window of the editor (as in vi), and kept across restarts in the host's
// profile as the value "Registers" (layout: engine/RegisterValue.h) under
// the plug-in section. The value is read at the first use of q or @ and
// written whenever a recording ends.
#pragma once

#include <string>

#include "engine/RegisterValue.h"
#include "notation/KeyCodes.h"
#include "port/HostPort.h"

namespace zandrel {

struct MacroRegisters {
    RegisterSet keys;
    char16_t last = 0; // the register @@ replays; 0 before the first @
    bool loaded = false;
    // The stored value is one this version cannot take in (a newer
    // version's, or larger than any it writes): it is never written over.
    bool keepStored = false;
    // The profile section the value lives in (the plug-in section); the
    // shell sets it once, before any engine exists.
    std::u16string section = u"Zandrel";
};

// Reads the value through `port` unless it has been read already; a
// missing or damaged value leaves what could be read. A read that fails is
// tried again at the next use.
void LoadRegisters(MacroRegisters& registers, HostPort& port);
// Writes the registers, unless the stored value could not be read (it is
// read first when it has not been) or is to be kept as it is.
void SaveRegisters(MacroRegisters& registers, HostPort& port);

// 'a' to 'z' for a register name (A to Z name the same registers); 0 for
// any other key.
char16_t RegisterName(KeyCode key);

} // namespace zandrel
