// Vim's word motions (w, W, b, B, e, E, ge, gE), for set vim: an empty line
// is a word of its own, so w, b and ge stop on it, and under an operator w
// stops at the end of the line it ends in (dw on a line's last word keeps
// the line break). They walk the document as a LineSource gives it and say
// where the caret goes; the engine moves it there.
#pragma once

#include <cstdint>

#include "host/HostMessages.h"

namespace zandrel {

class LineSource {
public:
    virtual ~LineSource() = default;
    virtual std::int32_t LineCount() = 0;
    // The line's length without its break.
    virtual std::int32_t Length(std::int32_t line) = 0;
    // The unit at p; only asked for columns below the line's length.
    virtual char16_t At(host::Position p) = 0;
};

// Each walks `count` words from `p`; false when the walk could not start
// (at the document's end for the forward ones, its start for the backward
// ones): p is then where the walk gave up. A position one past a line's
// last character (its "end", where the line break is) counts as a blank.
//
// w, W: to the start of the next word; `stopAtLineEnd` (under an operator)
// ends the last word's walk at the end of its line.
bool ForwardWord(LineSource& text, host::Position& p, std::uint32_t count, bool bigWord, bool stopAtLineEnd);
// b, B: back to the start of a word.
bool BackWord(LineSource& text, host::Position& p, std::uint32_t count, bool bigWord);
// e, E: to the end of a word; `stayInWord` (cw) ends the first walk at the
// end of the word the caret is in, even on its last character.
bool EndOfWord(LineSource& text, host::Position& p, std::uint32_t count, bool bigWord, bool stayInWord);
// ge, gE: back to the end of a word.
bool BackToEndOfWord(LineSource& text, host::Position& p, std::uint32_t count, bool bigWord);

// The class Vim gives a character: 0 blank (and a line's end), 1
// punctuation, 2 a word character (letters, digits, '_', and every unit
// above ASCII); a WORD has only blanks and non-blanks.
int WordClass(char16_t c, bool bigWord);

} // namespace zandrel
