// The case of letters in any script the text holds (Latin, Greek, Cyrillic,
// Armenian, Georgian, the fullwidth forms, ...): a letter's one-letter
// upper or lower case, as the case commands of VISUAL mode under set vim
// change it. Units outside the Basic Multilingual Plane (surrogates) and
// letters whose case is more than one letter (ß) stay as they are.
#pragma once

#include <string>

namespace zandrel {

enum class LetterCase { Lower, Upper, Toggle };

char16_t ToUpperLetter(char16_t c);
char16_t ToLowerLetter(char16_t c);
// Every letter of `text` in `to` case (Toggle: upper to lower, lower to
// upper); true when one changed.
bool ChangeLetterCase(std::u16string& text, LetterCase to);

} // namespace zandrel
