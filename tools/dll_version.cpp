// Prints the version block of a DLL the way Windows reads it for the file's
// properties: the fixed file and product versions, then the "FileVersion" and
// "ProductVersion" strings of its first translation, one per line.
//   dll_version.exe FILE
// Exits with 1 when the file has no readable version block.
#include <windows.h>

#include <cstdio>
#include <vector>

namespace {

bool PrintString(const std::vector<BYTE>& block, const wchar_t* translation, const wchar_t* name) {
    wchar_t path[128];
    swprintf(path, 128, L"\\StringFileInfo\\%ls\\%ls", translation, name);
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), path, &value, &length) || length == 0) return false;
    wprintf(L"%ls\n", static_cast<const wchar_t*>(value));
    return true;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        fwprintf(stderr, L"usage: dll_version FILE\n");
        return 2;
    }
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(argv[1], &ignored);
    if (size == 0) return 1;
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoW(argv[1], 0, size, block.data())) return 1;

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) ||
        length < sizeof(VS_FIXEDFILEINFO) || fixed->dwSignature != 0xFEEF04BD)
        return 1;
    wprintf(L"%u.%u.%u.%u\n", HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
            HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS));
    wprintf(L"%u.%u.%u.%u\n", HIWORD(fixed->dwProductVersionMS), LOWORD(fixed->dwProductVersionMS),
            HIWORD(fixed->dwProductVersionLS), LOWORD(fixed->dwProductVersionLS));

    struct Translation {
        WORD language;
        WORD codePage;
    }* translations = nullptr;
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations),
                        &length) ||
        length < sizeof(Translation))
        return 1;
    wchar_t translation[16];
    swprintf(translation, 16, L"%04x%04x", translations->language, translations->codePage);
    if (!PrintString(block, translation, L"FileVersion") ||
        !PrintString(block, translation, L"ProductVersion"))
        return 1;
    return 0;
}
