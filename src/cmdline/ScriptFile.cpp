#include "cmdline/ScriptFile.h"

#include <windows.h>

#include <vector>

namespace zandrel::cmdline {

namespace {

// Larger than any startup file a user writes by hand.
constexpr LONGLONG kLargestScript = 1 << 20;

const wchar_t* Wide(const std::u16string& s) {
    return reinterpret_cast<const wchar_t*>(s.c_str());
}

} // namespace

bool ReadScriptFile(const std::u16string& path, std::u16string& text) {
    HANDLE file = CreateFileW(Wide(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    std::vector<char> bytes;
    LARGE_INTEGER size{};
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart <= kLargestScript;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(size.QuadPart));
        DWORD got = 0;
        ok =
            bytes.empty() || (ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) &&
                              got == bytes.size());
    }
    CloseHandle(file);
    if (!ok) return false;
    text.clear();
    const auto* u = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() >= 2 && u[0] == 0xFF && u[1] == 0xFE) {
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            text.push_back(static_cast<char16_t>(u[i] | u[i + 1] << 8));
        return true;
    }
    std::size_t skip = bytes.size() >= 3 && u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF ? 3 : 0;
    const int n = static_cast<int>(bytes.size() - skip);
    if (n == 0) return true;
    // UTF-8, or the system's code page for a file that is not.
    UINT codePage = CP_UTF8;
    int units = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data() + skip, n, nullptr, 0);
    if (units == 0) {
        codePage = CP_ACP;
        units = MultiByteToWideChar(codePage, 0, bytes.data() + skip, n, nullptr, 0);
    }
    if (units <= 0) return false;
    text.resize(static_cast<std::size_t>(units));
    MultiByteToWideChar(codePage, 0, bytes.data() + skip, n, reinterpret_cast<wchar_t*>(text.data()), units);
    return true;
}

} // namespace zandrel::cmdline
