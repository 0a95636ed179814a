// The text of a script file (the startup file, :source) from its bytes:
// UTF-16 with its byte-order mark, UTF-8 with or without one, or, for bytes
// that are not UTF-8, the system's code page through the caller's decoder.
// Portable: no <windows.h>.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zandrel::cmdline {

// Decodes bytes that are not UTF-8 (the system's code page); false when it
// cannot.
using CodePageDecoder = bool (*)(const std::uint8_t* bytes, std::size_t size, std::u16string& text);

// The file's text; false when the bytes are not UTF-8 and `fallback` is null
// or fails. A UTF-16 file's odd last byte is dropped.
bool DecodeScriptBytes(const std::uint8_t* bytes, std::size_t size, std::u16string& text,
                       CodePageDecoder fallback);

} // namespace zandrel::cmdline
