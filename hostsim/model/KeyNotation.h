// The replay notation for key sequences, as in "dw", "3j", "cwxy<Esc>",
// "<C-r>", "<S-Left>", "<lt>". Each key becomes the virtual key, the Shift and
// Ctrl states a US keyboard uses for it, and the character it types. The
// notation itself is the engine's (engine/KeyNotation.h), which the key
// mappings read too.
#pragma once

#include <string>
#include <vector>

#include "engine/KeyNotation.h"

namespace hostsim {

using KeyStroke = zandrel::NotatedKey;
using zandrel::UsKeyForCharacter;

// Parses `keys`; false (with `error` set) for an unknown <name>.
inline bool ParseKeys(const std::u16string& keys, std::vector<KeyStroke>& out, std::string* error = nullptr) {
    return zandrel::ParseKeyNotation(keys, out, error);
}

// UTF-8 <-> UTF-16 for the program's arguments and files.
std::u16string FromUtf8(const std::string& s);
std::string ToUtf8(const std::u16string& s);

} // namespace hostsim
