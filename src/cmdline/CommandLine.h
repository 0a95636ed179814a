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

// Runs a command text as the command line does once it is recorded: the
// key input's commands, else the ex command table. The host may close the
// frame's window meanwhile (:q), so the caller touches nothing of the frame
// afterwards unless its port is still open.
void RunExText(shell::CMyFrame& frame, const std::u16string& command);

// Replaces what starts the command processor for '!' commands (by default
// ShellExecuteW on the system's cmd.exe) and returns the one it replaced.
ShellStarter SetShellStarter(ShellStarter starter);

} // namespace zandrel::cmdline
