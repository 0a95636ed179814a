// UTF-8 <-> UTF-16, for key strings and documents read from files or
// program arguments (a malformed UTF-8 sequence becomes U+FFFD; an unpaired
// surrogate is written as its three-byte form), and numbers as text.
#pragma once

#include <cstdint>
#include <string>

namespace zandrel {

std::u16string FromUtf8(const std::string& s);
std::string ToUtf8(const std::u16string& s);

// The decimal digits of `value`, for message texts ("3 substitutions").
std::u16string Decimal(std::int64_t value);

} // namespace zandrel
