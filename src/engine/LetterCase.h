// The case of letters for ~, g~, gu and gU under set vim and VISUAL mode's
// u, U and ~: each letter of the Basic Multilingual Plane with a one-letter
// partner of the other case, in any script (Latin, Greek, Cyrillic,
// Armenian, Georgian, the fullwidth forms, ...; final sigma goes up to
// sigma). Letters without one (the German sharp s, the dotted capital I)
// and units outside the plane (surrogates) stay as they are.
#pragma once

namespace zandrel {

enum class LetterCase { Lower, Upper, Toggle };

char16_t ChangeCase(char16_t c, LetterCase to);

} // namespace zandrel
