// The options a user sets with :set, one set for every window. The defaults
// are the classic behaviour; `vim` turns on Vim's meaning of the keys where
// the two differ.
#pragma once

namespace zandrel {

struct VimOptions {
    // set vim: Vim's meaning wherever the classic behaviour differs (registers
    // and marks, the word motions on empty lines, dw and cw, the count of .).
    bool vim = false;
    // selection=inclusive: the character under the caret is part of a VISUAL
    // selection (3v selects three characters); exclusive by default.
    bool selectionInclusive = false;
    // virtualedit=onemore (the default): the caret may stand after a line's
    // last character. Off (virtualedit=) the caret sits on a character, as in
    // Vim: <Esc> steps left, $ and x at a line's end leave it on the last one.
    bool virtualEditOneMore = true;
    // joinspaces: J under set vim puts two blanks after a '.', '?' or '!'
    // that ends a line; off by default (one).
    bool joinSpaces = false;
};

} // namespace zandrel
