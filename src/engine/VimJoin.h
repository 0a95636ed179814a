// J and gJ under set vim: the joined line formed in the engine, as vi forms
// it, so that the host makes one edit of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zandrel {

struct JoinedLines {
    std::u16string text;
    // Where the caret goes: where the last line joined on begins, before
    // the blanks put in front of it.
    std::int32_t column = 0;
};

// The lines (without their breaks) joined into one. With `blanks` (J) each
// line after the first loses its leading white space and is joined with
// one blank, none when it is empty or starts with ')' or the text before
// it is empty or ends in a blank (a tab, or a space, which stays), two after
// a '.', '?' or '!' with `joinSpaces`. Without (gJ) the lines are put
// together as they are.
JoinedLines JoinAsVim(const std::vector<std::u16string>& lines, bool blanks, bool joinSpaces);

} // namespace zandrel
