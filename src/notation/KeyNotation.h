// Vi key notation, as in "dw", "cwxy<Esc>", "<C-r>", "<S-Left>", "<lt>":
// shared by the replay tool (which presses the keys on a US keyboard) and
// the key mappings (which compare the key codes the engine receives).
//
// Named keys: <Esc> <CR> (also <Enter>, <Return>) <NL> <Tab> <BS> <Space>
// <Left> <Right> <Up> <Down> <Home> <End> <PageUp> <PageDown> <Ins> <Del>
// <F1>..<F12> <lt> <Bar> <Bslash>; modifiers as prefixes: <S-x>, <C-x>,
// <C-S-x>, <A-x>. Names and modifiers are case-insensitive.
#pragma once

#include <string>
#include <vector>

#include "notation/KeyCodes.h"

namespace zandrel {

// One key of a notation: the virtual key, the Shift and Ctrl states a US
// keyboard uses for it, and the character it types.
struct NotatedKey {
    unsigned virtualKey = 0; // 0: no US key types it; the host types `character` itself
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    char16_t character = 0; // what the key types when the host handles it; 0 for none
};

// Parses `keys`; false (with `error` set) for an unknown <name>. With
// `unknownAsText` an unknown <name> is its characters instead, as vi reads
// the sides of a mapping.
bool ParseKeyNotation(const std::u16string& keys, std::vector<NotatedKey>& out, std::string* error = nullptr,
                      bool unknownAsText = false);

// The US layout: the key and shift state that types `ch`, as VkKeyScanW
// answers on a US keyboard (low byte virtual key, high byte 1 Shift, 2 Ctrl,
// 4 Alt); 0xFFFF when none does.
unsigned short UsKeyForCharacter(char16_t ch);

// The key code the engine receives for a key of a notation (on the stored
// US key table); 0 when the engine never receives that key (Alt, keys the
// key table lacks).
KeyCode KeyCodeForNotatedKey(const NotatedKey& key);

// A notation as key codes: <Leader> is `leader`'s keys. False, with `error`
// set, when a key is one the engine never receives.
bool KeyCodesFromNotation(const std::u16string& notation, const std::u16string& leader, std::u16string& codes,
                          std::string* error = nullptr);

// Key codes written back in the notation (for listings): <Esc>, <CR>,
// <C-r>, <Space>, <lt>, <Bar>, <Left>, ...
std::u16string NotationForKeyCodes(const std::u16string& codes);

} // namespace zandrel
