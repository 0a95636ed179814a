// The case of letters for ~, g~, gu and gU under set vim: ASCII, the Latin
// letters of Latin-1 and Latin Extended-A, Greek and Cyrillic, each with its
// one-letter partner (final sigma goes up to sigma). Letters without one
// (the German sharp s) stay as they are.
#pragma once

namespace zandrel {

enum class LetterCase { Lower, Upper, Toggle };

char16_t ChangeCase(char16_t c, LetterCase to);

} // namespace zandrel
