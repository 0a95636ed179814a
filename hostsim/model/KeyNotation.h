// The replay notation for key sequences, as in "dw", "3j", "cwxy<Esc>",
// "<C-r>", "<S-Left>", "<lt>". Each key becomes the virtual key, the Shift and
// Ctrl states a US keyboard uses for it, and the character it types. The
// notation itself is the engine's (notation/KeyNotation.h), which the key
// mappings read too.
#pragma once

#include <string>
#include <vector>

#include "notation/KeyNotation.h"
#include "notation/Utf8.h"

namespace hostsim {

using KeyStroke = zandrel::NotatedKey;
using zandrel::UsKeyForCharacter;

// Parses `keys`; false (with `error` set) for an unknown <name>.
inline bool ParseKeys(const std::u16string& keys, std::vector<KeyStroke>& out, std::string* error = nullptr) {
    return zandrel::ParseKeyNotation(keys, out, error);
}

// UTF-8 <-> UTF-16 for the program's arguments and files.
using zandrel::FromUtf8;
using zandrel::ToUtf8;

} // namespace hostsim
