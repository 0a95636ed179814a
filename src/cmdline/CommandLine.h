// The command-line box and the ex commands it runs.
#pragma once

#include "cmdline/ExCommands.h"

namespace zandrel::shell {
class CMyFrame;
}

namespace zandrel::cmdline {

// Records the text of the frame's command-line box in its history, then
// runs it as an ex command.
void RunCommandLine(shell::CMyFrame& frame);

// Replaces what starts the command processor for '!' commands (by default
// ShellExecuteW on the system's cmd.exe) and returns the one it replaced.
ShellStarter SetShellStarter(ShellStarter starter);

} // namespace zandrel::cmdline
