// The marks of one window under set vim: a to z, set by m{a-z}, and the
// place before the last jump ('' and ``). Each is a text position that
// follows the edits of the lines above it, as vi's marks do: lines deleted
// above a mark move it up, lines inserted above it move it down, and a mark
// whose line is deleted is gone. Portable; the engine tells it the edits.
#pragma once

#include <array>
#include <cstdint>

#include "host/HostMessages.h"

namespace zandrel {

// The name of the place before the last jump.
constexpr char16_t kJumpMark = u'\'';

// What a mark motion or address says when its mark is not set.
constexpr const char16_t* kMarkNotSet = u"E20: Mark not set";

class Marks {
public:
    // Whether `name` names a mark: a to z, or ' (the place before the last jump).
    static bool IsName(char16_t name) { return Index(name) >= 0; }

    // Sets mark `name` (a mark's name) at `at`.
    void Set(char16_t name, const host::Position& at);
    // Where mark `name` is; false when it is not set.
    bool Get(char16_t name, host::Position& at) const;
    // Whether any mark is set: only then do edits need following.
    bool Any() const { return set_ != 0; }

    // `count` lines were inserted before line `at`: marks on it and below
    // move down.
    void LinesInserted(std::int32_t at, std::int32_t count);
    // Lines `at` to `at` + `count` - 1 were deleted: their marks are gone
    // (the place before the last jump goes to the line after them, as vi
    // keeps it), and the marks below move up.
    void LinesDeleted(std::int32_t at, std::int32_t count);
    // The `count` lines after line `at` were joined onto it: their marks
    // move onto it (keeping their columns), the marks below move up.
    void LinesJoined(std::int32_t at, std::int32_t count);

private:
    static constexpr int kCount = 27; // a to z, then '
    static int Index(char16_t name) {
        if (name >= u'a' && name <= u'z') return name - u'a';
        return name == kJumpMark ? kCount - 1 : -1;
    }
    bool IsSet(int i) const { return (set_ >> i & 1u) != 0; }

    std::array<host::Position, kCount> at_{};
    std::uint32_t set_ = 0; // bit i: mark i is set
};

} // namespace zandrel
