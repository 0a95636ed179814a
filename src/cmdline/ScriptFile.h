// Reading a file of ex commands (the startup file, :source). Win32.
#pragma once

#include <string>

namespace zandrel::cmdline {

// Reads a script file as text (UTF-8, or UTF-16 with its byte-order mark;
// a file that is not UTF-8 in the system's code page); false when it cannot
// be read or is larger than 1 MB.
bool ReadScriptFile(const std::u16string& path, std::u16string& text);

} // namespace zandrel::cmdline
