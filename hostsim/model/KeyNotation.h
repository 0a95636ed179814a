// The replay notation for key sequences, as in "dw", "3j", "cwxy<Esc>",
// "<C-r>", "<S-Left>", "<lt>". Each key becomes the virtual key, the Shift and
// Ctrl states a US keyboard uses for it, and the character it types.
//
// Named keys: <Esc> <CR> (also <Enter>) <Tab> <BS> <Space> <Left> <Right>
// <Up> <Down> <Home> <End> <PageUp> <PageDown> <Ins> <Del> <F1>..<F12> <lt>
// <bar> <Bslash>; modifiers as prefixes: <S-x>, <C-x>, <C-S-x>, <A-x>.
#pragma once

#include <string>
#include <vector>

namespace hostsim {

struct KeyStroke {
    unsigned virtualKey = 0; // 0: no US key types it; the host types `character` itself
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    char16_t character = 0; // what the key types when the host handles it; 0 for none
};

// Parses `keys`; false (with `error` set) for an unknown <name>.
bool ParseKeys(const std::u16string& keys, std::vector<KeyStroke>& out, std::string* error = nullptr);

// The US layout: the key and shift state that types `ch`, as VkKeyScanW
// answers on a US keyboard (low byte virtual key, high byte 1 Shift, 2 Ctrl,
// 4 Alt); 0xFFFF when none does.
unsigned short UsKeyForCharacter(char16_t ch);

// UTF-8 <-> UTF-16 for the program's arguments and files.
std::u16string FromUtf8(const std::string& s);
std::string ToUtf8(const std::u16string& s);

} // namespace hostsim
