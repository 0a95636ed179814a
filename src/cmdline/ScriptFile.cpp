/*
 * Loads a whole script file into memory and turns its bytes into text. DecodeScriptBytes picks the
 * encoding and calls SystemCodePage only when the bytes are not valid UTF-8.
 */
#include "cmdline/ScriptFile.h"
#include "cmdline/ScriptText.h"

#include <windows.h>

#include <vector>

namespace zandrel::cmdline {

namespace {

// Larger than any startup file a user writes by hand.
constexpr LONGLONG kLargestScript = 1 << 20;

const wchar_t* Wide(const std::u16string& s) {
    return reinterpret_cast<const wchar_t*>(s.c_str());
}

// Bytes in the system's code page, for a file that is not UTF-8.
bool SystemCodePage(const std::uint8_t* bytes, std::size_t size, std::u16string& text) {
    const char* p = reinterpret_cast<const char*>(bytes);
    const int n = static_cast<int>(size);
    // The first call only counts the units, so the second can write straight into a string of that
    // size. A count of 0 means failure.
    const int units = MultiByteToWideChar(CP_ACP, 0, p, n, nullptr, 0);
    if (units <= 0) return false;
    text.resize(static_cast<std::size_t>(units));
    MultiByteToWideChar(CP_ACP, 0, p, n, reinterpret_cast<wchar_t*>(text.data()), units);
    return true;
}

} // namespace

bool ReadScriptFile(const std::u16string& path, std::u16string& text) {
    HANDLE file = CreateFileW(Wide(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    std::vector<char> bytes;
    LARGE_INTEGER size{};
    // The size is checked before the buffer is allocated, which also keeps the later casts to
    // DWORD and int in range.
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart <= kLargestScript;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(size.QuadPart));
        DWORD got = 0;
        // An empty file succeeds without a read; a read that returns fewer bytes than the size
        // counts as failure.
        ok =
            bytes.empty() || (ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) &&
                              got == bytes.size());
    }
    CloseHandle(file);
    if (!ok) return false;
    return DecodeScriptBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), text,
                             &SystemCodePage);
}

} // namespace zandrel::cmdline
