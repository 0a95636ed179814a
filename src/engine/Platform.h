// The few operating-system services the engine needs, behind a small
// interface: which key types a character, and the clipboard's Unicode text
// (read by the puts, and written when a linewise yank ends the document).
// The plug-in installs a Win32 implementation, the native tests a fake.
#pragma once

#include <cstdint>
#include <string>

namespace zandrel {

class Platform {
public:
    virtual ~Platform() = default;
    // Which key types `ch`: virtual key in the low byte, shift state in the
    // high byte, 0xFFFF when no key types it (as VkKeyScanW answers).
    virtual std::uint16_t KeyForCharacter(char16_t ch) = 0;
    // Opens the clipboard with no owner window.
    virtual bool OpenClipboard() = 0;
    // With the clipboard open: copies its CF_UNICODETEXT text (up to the first
    // zero unit) into `text`; false when it holds none or it cannot be read.
    virtual bool GetClipboardUnicodeText(std::u16string& text) = 0;
    // With the clipboard open: makes `text` its only content, as
    // CF_UNICODETEXT; false when that fails.
    virtual bool SetClipboardUnicodeText(const std::u16string& text) = 0;
    virtual void CloseClipboard() = 0;
};

// Installs the process-wide platform (not owned). With none installed no key
// is typed by any key and the clipboard never opens.
void SetPlatform(Platform* platform);
Platform* CurrentPlatform();

} // namespace zandrel
