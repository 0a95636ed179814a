// The command-line box and the ex commands it runs.
#pragma once

namespace zandrel::shell {
class CMyFrame;
}

namespace zandrel::cmdline {

// Runs the text of the frame's command-line box as an ex command.
void RunCommandLine(shell::CMyFrame& frame);

} // namespace zandrel::cmdline
