// The key parser: the keys typed in NORMAL or VISUAL mode and not yet
// consumed, read as one command: its count (the counts before an operator
// and before its motion multiplied), and up to four command keys (an
// operator, its motion, the motion's character or object). It knows no
// host and no engine state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "notation/KeyCodes.h"

namespace zandrel {

// The pending keys read as one command. 0 in a key field is absent; count 0 is
// no count. Most commands have one or two keys; an operator followed by a
// motion of two keys (dfx, dgg), or by a text object (diw), has three, and
// g~ with such a motion four.
struct ParsedCommand {
    KeyCode firstKey = 0;
    KeyCode secondKey = 0;
    std::uint32_t count = 0;
    KeyCode thirdKey = 0;
    KeyCode fourthKey = 0;
    // The user typed the count: the executor gives an uncounted command the
    // count 1, and G and gg under an operator tell the two apart (dG, d1G).
    bool counted = false;
    // The register named by "{name} before the command ("ayy, 3"ap, "a3p);
    // 0 for none. Read only where registers are on (set vim).
    KeyCode registerName = 0;
};

// The command the keys make so far. A count too large for 32 bits holds at
// the largest count, and so does a product of counts, rather than wrapping
// to a small one (4294967297x is not x). With `registers`, '"' and the key
// after it before any command key name a register; the counts before and
// after it multiply (2"a3yy yanks six lines), and gu and gU are operators
// that a count may follow (gu3w). Without, '"' is a key as any.
ParsedCommand ParseKeys(const std::vector<KeyCode>& keys, bool registers = false);

// Whether the keys are no more than a count (or none): the parse would find
// no command key in them. 0 starts no count: it is a motion of its own.
bool KeysAreACount(const std::vector<KeyCode>& keys);

// Whether `code` is a digit that goes on a count typed before any command key.
bool LeadingCountGoesOn(const std::vector<KeyCode>& keys, KeyCode code);

// How many command keys the command holds (0 to 4).
int CommandKeysTyped(const ParsedCommand& p);

// The range that a count typed before ':' gives the command line, as in vi:
// "." for 1, ".,.+2" for 3; empty for no count. `keys` are the count's
// digits (KeysAreACount); a count too large for 32 bits holds at the largest.
std::u16string CountAsRange(const std::vector<KeyCode>& keys);

} // namespace zandrel
