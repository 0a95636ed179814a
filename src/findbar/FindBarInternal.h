// Helpers shared by the find bar's Win32 files.
#pragma once

#include <windows.h>

#include <string>

#include "findbar/FindFlags.h"
#include "host/HostMessages.h"

namespace zandrel::shell {
class CMyFrame;
}

namespace zandrel::findbar {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the plug-in's text is UTF-16");

// The options of the frame that have a bit in the find flags.
FlagOptions FlagOptionsOf(const shell::CMyFrame& frame);

// The frame's control `id` on its find toolbar; null without a bar.
HWND BarControl(const shell::CMyFrame& frame, int id);

// The whole text of a window (WM_GETTEXTLENGTH, then WM_GETTEXT).
std::wstring WindowText(HWND window);

inline std::u16string ToU16(const std::wstring& s) { return std::u16string(s.begin(), s.end()); }
inline std::wstring FromU16(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }


} // namespace zandrel::findbar
