// The Win32 side of the engine's ports: host messages go to the host main
// window with SendMessageW; keyboard layout and clipboard come from Windows.
#pragma once

#include "engine/Platform.h"

namespace zandrel::shell {

// Installs SendMessageW as the engine's host sender and the Win32 platform.
void InstallWin32Ports();

class Win32Platform : public Platform {
public:
    std::uint16_t KeyForCharacter(char16_t ch) override;
    bool OpenClipboard() override;
    bool GetClipboardUnicodeText(std::u16string& text) override;
    void CloseClipboard() override;
};

} // namespace zandrel::shell
