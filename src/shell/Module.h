// The library's own module handle, kept when the process attaches it.
#pragma once

#include <windows.h>

#include <string>

namespace zandrel::shell {

HINSTANCE ModuleHandle();
void SetModuleHandle(HINSTANCE module);

// Loads string resource `id` of the library (empty when missing).
std::wstring LoadResourceString(UINT id);

} // namespace zandrel::shell
