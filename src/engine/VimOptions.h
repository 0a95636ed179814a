// The options a user sets with :set, one set for every window. The defaults
// are the classic behaviour; `vim` turns on Vim's meaning of the keys where
// the two differ.
#pragma once

namespace zandrel {

// The find bar's options that the profile stores (the find flags, the
// "Incremental" setting), as bits of VimOptions::storedSearchOptionsSet.
enum StoredSearchOption : unsigned {
    kIgnoreCaseSet = 1u << 0,
    kWrapScanSet = 1u << 1,
    kIncSearchSet = 1u << 2,
};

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

    // The find bar's options, which its toolbar buttons show: ignorecase is
    // "match case" off (the classic default, so on here), smartcase makes a
    // pattern with a capital letter match case all the same, wrapscan is
    // "move to start/end" off, incsearch the incremental search.
    bool ignoreCase = true;
    bool smartCase = false;
    bool wrapScan = true;
    bool incSearch = false;
    // The stored search options that :set or a toolbar button has set since
    // the plug-in started (StoredSearchOption bits): a window's bar, when it
    // starts, takes the others from the profile, and leaves these as they are.
    unsigned storedSearchOptionsSet = 0;
    // joinspaces: J under set vim puts two blanks after a '.', '?' or '!'
    // that ends a line; off by default (one).
    bool joinSpaces = false;
};

} // namespace zandrel
