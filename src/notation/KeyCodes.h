// Key codes: a character's UTF-16 code, or for a key that types nothing its
// virtual-key code * 256, plus 1 with Shift and 2 with Ctrl; 0 is no key.
#pragma once

#include <cstdint>

namespace zandrel {

using KeyCode = std::uint16_t;

namespace key {
constexpr KeyCode None = 0;
constexpr KeyCode ShiftBit = 1;
constexpr KeyCode CtrlBit = 2;

constexpr KeyCode CtrlA = 0x01;
constexpr KeyCode CtrlB = 0x02;
constexpr KeyCode CtrlC = 0x03;
constexpr KeyCode CtrlD = 0x04;
constexpr KeyCode CtrlE = 0x05;
constexpr KeyCode CtrlF = 0x06;
constexpr KeyCode CtrlO = 0x0F;
constexpr KeyCode CtrlR = 0x12;
constexpr KeyCode CtrlT = 0x14;
constexpr KeyCode CtrlU = 0x15;
constexpr KeyCode CtrlV = 0x16;
constexpr KeyCode CtrlW = 0x17;
constexpr KeyCode CtrlX = 0x18;
constexpr KeyCode CtrlY = 0x19;
constexpr KeyCode CtrlZ = 0x1A;
// The backspace character, as layouts type it with the Backspace key once
// the key table is rebuilt from them.
constexpr KeyCode BackspaceCharacter = 0x08;
// The tab character, as layouts type it with the Tab key (Ctrl+I).
constexpr KeyCode TabCharacter = 0x09;
constexpr KeyCode Enter = 0x0D;
constexpr KeyCode Escape = 0x1B;
constexpr KeyCode Space = 0x20;

constexpr KeyCode Backspace = 0x0800;
constexpr KeyCode Tab = 0x0900;
constexpr KeyCode End = 0x2300;
constexpr KeyCode Home = 0x2400;
constexpr KeyCode Left = 0x2500;
constexpr KeyCode Up = 0x2600;
constexpr KeyCode Right = 0x2700;
constexpr KeyCode Down = 0x2800;
constexpr KeyCode Insert = 0x2D00;
constexpr KeyCode Delete = 0x2E00;
constexpr KeyCode F3 = 0x7200;
constexpr KeyCode ProcessKey = 0xE500;

// The virtual-key code of a key that types nothing (Backspace gives 0x08).
constexpr unsigned VirtualKeyOf(KeyCode k) {
    return k >> 8;
}

constexpr KeyCode WithShift(KeyCode k) {
    return static_cast<KeyCode>(k | ShiftBit);
}
constexpr KeyCode WithCtrl(KeyCode k) {
    return static_cast<KeyCode>(k | CtrlBit);
}
} // namespace key

} // namespace zandrel
