// The macro registers a to z: one set in the session, shared by every
// window of the editor (as in vi), and kept across restarts in the host's
// profile as the value "Registers" (layout: engine/RegisterValue.h) under
// the plug-in section. The value is read at the first use of q or @ and
// written whenever a recording ends.
#pragma once

#include <array>
#include <string>

#include "engine/RegisterValue.h"
#include "notation/KeyCodes.h"
#include "port/HostPort.h"

namespace zandrel {

// Text a yank or delete took, and whether it was whole lines.
struct RegisterText {
    std::u16string text;
    bool linewise = false;
};

struct MacroRegisters {
    RegisterSet keys;
    // Which of a to z hold whole lines (a linewise yank or delete).
    RegisterKinds linewise{};
    char16_t last = 0; // the register @@ replays; 0 before the first @
    bool loaded = false;
    // The stored value is one this version cannot take in (a newer
    // version's, or larger than any it writes): it is never written over.
    bool keepStored = false;
    // The profile section the value lives in (the plug-in section); the
    // shell sets it once, before any engine exists.
    std::u16string section = u"Zandrel";

    // The registers of set vim that are not kept in the profile: 0 the
    // last yank, 1 to 9 the last deletes of lines (1 the newest), - the
    // last delete within a line; and the ones that are read only: . the
    // last inserted text, : the last command line, / the last search.
    std::array<RegisterText, 10> numbered;
    RegisterText smallDelete;
    std::u16string inserted;
    std::u16string commandLine;
    std::u16string searchPattern;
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

// A register's text as the keys @ replays: a line break (CR LF, LF or
// CR) of yanked text is one Enter.
std::u16string RegisterKeys(const std::u16string& text);

// Whether "{key} names a register that only puts (. : /).
bool IsReadOnlyRegister(KeyCode key);

// Whether "{key} names a register of set vim: a to z, A to Z, 0 to 9, -,
// _, +, *, " and the read-only ., : and /.
bool NamesARegister(KeyCode key);

} // namespace zandrel
