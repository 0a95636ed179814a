#include "shell/Win32Port.h"

#include <windows.h>

#include <cstring>

namespace zandrel::shell {

namespace {

// Locks a global memory block for the lifetime of the object.
class GlobalMemoryLock {
public:
    explicit GlobalMemoryLock(HANDLE h) : handle_(h), data_(h ? GlobalLock(h) : nullptr) {}
    ~GlobalMemoryLock() {
        if (data_) GlobalUnlock(handle_);
    }
    GlobalMemoryLock(const GlobalMemoryLock&) = delete;
    GlobalMemoryLock& operator=(const GlobalMemoryLock&) = delete;
    const void* data() const { return data_; }

private:
    HANDLE handle_;
    void* data_;
};

} // namespace

cmdline::ExMemory& PluginExMemory() {
    static cmdline::ExMemory memory;
    return memory;
}

Session& PluginSession() {
    static Win32Platform platform;
    static Session session(&platform);
    return session;
}

std::intptr_t Win32HostPort::Deliver(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
    return SendMessageW(window_, msg, wParam, lParam);
}

std::uint16_t Win32Platform::KeyForCharacter(char16_t ch) {
    return static_cast<std::uint16_t>(VkKeyScanW(static_cast<WCHAR>(ch)));
}

bool Win32Platform::OpenClipboard() {
    // Another program may hold the clipboard for a moment: a few tries, a
    // short wait between them.
    constexpr int kTries = 4;
    constexpr DWORD kWaitMs = 5;
    for (int i = 0; i < kTries; ++i) {
        if (::OpenClipboard(nullptr)) return true;
        if (i + 1 < kTries) Sleep(kWaitMs);
    }
    return false;
}

bool Win32Platform::GetClipboardUnicodeText(std::u16string& text) {
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT)) return false;
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (!data) return false;
    GlobalMemoryLock lock(data);
    const auto* units = static_cast<const char16_t*>(lock.data());
    if (!units) return false;
    // The text ends at its zero unit, and never past the memory block.
    const SIZE_T limit = GlobalSize(data) / sizeof(char16_t);
    SIZE_T n = 0;
    while (n < limit && units[n] != 0)
        ++n;
    text.assign(units, n);
    return true;
}

bool Win32Platform::SetClipboardUnicodeText(const std::u16string& text) {
    const SIZE_T bytes = (text.size() + 1) * sizeof(char16_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!block) return false;
    if (void* p = GlobalLock(block)) {
        std::memcpy(p, text.c_str(), bytes);
        GlobalUnlock(block);
    } else {
        GlobalFree(block);
        return false;
    }
    // Once SetClipboardData has taken the block it belongs to the clipboard.
    if (!EmptyClipboard() || !SetClipboardData(CF_UNICODETEXT, block)) {
        GlobalFree(block);
        return false;
    }
    return true;
}

void Win32Platform::CloseClipboard() {
    ::CloseClipboard();
}

std::uint64_t Win32Platform::Milliseconds() {
    return GetTickCount64();
}

bool Win32Platform::InterruptRequested() {
    // The high bit: the key is down now (a key typed before the long one
    // began and released since does not count).
    return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0 || (GetAsyncKeyState(VK_CANCEL) & 0x8000) != 0;
}

} // namespace zandrel::shell
