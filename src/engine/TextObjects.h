// Text objects: the range an operator takes after i ("inner") or a ("a",
// with the white space or the delimiters around it): words, sentences,
// paragraphs, bracket pairs, quoted strings and XML/HTML elements around the
// caret. Finding one only reads the document; the operator selects it.
#pragma once

#include <cstdint>

#include "engine/Primitives.h"
#include "notation/KeyCodes.h"
#include "port/HostPort.h"

namespace zandrel {

// A found object: from `start` up to, not including, `end` (text positions).
// `wholeLines` marks a range of whole lines (ip, ap, and an inner bracket
// block whose brackets stand on lines of their own).
struct TextRange {
    Position start{0, 0};
    Position end{0, 0};
    bool wholeLines = false;
    bool empty() const { return start == end; }
};

// The paragraph and sentence motions: where }, {, ) or ( goes from the
// caret, count times. A paragraph ends at an empty line; a sentence at '.',
// '!' or '?' (closing brackets and quotes may follow) before a blank or a
// line's end, and at an empty line. False when the motion cannot move (at
// the document's edge) or the key ran out of host messages on the way.
bool FindTextMotion(HostPort& port, const Position& caret, KeyCode motion, std::uint32_t count,
                    Position& target);

// Finds the object `object` (w, W, s, p, a bracket or b/B, a quote, t) around
// the caret, the count-th enclosing one for brackets and tags, count words,
// sentences or paragraphs for the others. `around` is a; otherwise i. False
// when there is none (an unbalanced bracket, a lone quote, a count beyond the
// nesting, an empty line for a word): nothing is to change then. Each line
// is read from the host at most once.
bool FindTextObject(HostPort& port, const Position& caret, bool around, KeyCode object, std::uint32_t count,
                    TextRange& range);

// Whether `key` after i or a names an object.
bool IsTextObjectKey(KeyCode key);
// % under set vim: the bracket of (), [] or {} at the caret, or else the
// first one after it in its line, and the one that pairs with it, nested
// pairs counted; a bracket inside a "..." string pairs within it, any
// other passes over brackets in strings. False when the line has no
// bracket from the caret on or it has no partner.
bool FindMatchingBracket(HostPort& port, const Position& caret, Position& match);

// For a delete: a range of characters over two lines or more that has only
// blanks before it on its first line and after it on its last takes those
// lines whole (d2at over elements whose tags stand on lines of their own).
// True when `range` was made those whole lines.
bool WidenToWholeLines(HostPort& port, TextRange& range);

} // namespace zandrel
