// UTF-8 <-> UTF-16, for key strings and documents read from files or
// program arguments. A malformed UTF-8 sequence becomes U+FFFD; an unpaired
// surrogate is written as its three-byte form.
#pragma once

#include <string>

namespace zandrel {

std::u16string FromUtf8(const std::string& s);
std::string ToUtf8(const std::u16string& s);

} // namespace zandrel
