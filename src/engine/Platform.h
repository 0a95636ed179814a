// The few operating-system services the engine needs, behind a small
// interface: which key types a character, and the clipboard's Unicode text
// (read by the puts, and written when a linewise yank ends the document).
// The plug-in's session holds a Win32 implementation, the native tests' a
// fake.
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

    // A clock in milliseconds, for how long a key has run (0 when there is
    // none: a long key then shows no progress and polls no key).
    virtual std::uint64_t Milliseconds() { return 0; }
    // Whether the user holds Esc or Ctrl+Break down now: a long key stops.
    virtual bool InterruptRequested() { return false; }
};

// The clipboard opened for the length of a scope, and closed on every path
// out of it (the read may run out of memory on a huge clipboard). The
// platform's OpenClipboard retries a few times itself: another program may
// hold the clipboard for a moment.
class ClipboardOpening {
public:
    explicit ClipboardOpening(Platform* platform)
        : platform_(platform && platform->OpenClipboard() ? platform : nullptr) {}
    ~ClipboardOpening() {
        if (platform_) platform_->CloseClipboard();
    }
    ClipboardOpening(const ClipboardOpening&) = delete;
    ClipboardOpening& operator=(const ClipboardOpening&) = delete;
    bool opened() const { return platform_ != nullptr; }
    // The clipboard's Unicode text; false when it is not open or holds none.
    bool ReadText(std::u16string& text) { return platform_ && platform_->GetClipboardUnicodeText(text); }

private:
    Platform* platform_;
};

} // namespace zandrel
