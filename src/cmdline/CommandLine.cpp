#include "cmdline/CommandLine.h"

#include "shell/CMyFrame.h"

namespace zandrel::cmdline {

void RunCommandLine(shell::CMyFrame&) {}

} // namespace zandrel::cmdline
