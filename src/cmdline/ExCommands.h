// Ex commands: how the text of the command-line box becomes host traffic.
// The tokenizer, the line-number reading and the command table are data and
// pure functions; CarryOut sends the result through the engine's host port.
// Portable: no <windows.h>.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/HostMessages.h"
#include "notation/KeyDoc.h"
#include "port/HostPort.h"

namespace zandrel::cmdline {

// Splits a command line into at most two tokens: the first word (up to the
// first blank or tab) and the rest (after the run of blanks and tabs that
// ends the word, later blanks included). Empty tokens are left out, so a
// text that begins with a blank gives its rest as the only token.
std::vector<std::u16string> SplitCommandLine(std::u16string_view text);

// Reads a token as a decimal number: optional leading white space, an
// optional sign, then digits up to the first other character. No digits
// read as 0; values beyond the 32-bit range are held at its ends.
std::int32_t ReadLineNumber(std::u16string_view token);

// Whether `name` is one of the fixed command names of PlanExCommand (q, w, e, s ...).
bool IsExCommandName(std::u16string_view name);

// What a command asks of the host, as the port's members do it.
enum class PortAction : std::uint8_t {
    kNone,
    kCommand,    // a host command (it may close the window)
    kForceQuit,  // the next close discards the document's changes
    kSaveFileAs, // save under the name in `text`
    kOpenFile,   // open the file named in `text`
    kGoToLine,   // the caret to `point`
};

// One step of a command's plan.
struct HostAction {
    PortAction action = PortAction::kNone;
    std::uint32_t command = 0; // kCommand: the host command
    std::u16string text;       // kSaveFileAs, kOpenFile: the file name
    host::Position point{0, 0};
};

// The command processor window that a '!' command opens.
struct ShellRequest {
    std::u16string verb;
    std::u16string file;
    std::u16string parameters;
};

// What a command line asks for: host actions in order, and perhaps a shell.
struct ExPlan {
    std::vector<HostAction> actions;
    bool runsShell = false;
    ShellRequest shell;
};

// The plan for the whole text of the command-line box. Unrecognised text,
// line 0, negative numbers and a lone '!' give an empty plan.
ExPlan PlanExCommand(std::u16string_view text);

// Starts the command processor for a '!' command; `owner` is the host main
// window. The plug-in passes ShellExecuteW behind this, tests a recorder.
using ShellStarter = void (*)(HostPort& owner, const ShellRequest& request);

// Carries the plan's actions out through `port`, stopping once
// one has closed the window, then starts its shell, if any, with
// `startShell` (nothing when it is null).
void CarryOut(const ExPlan& plan, HostPort& port, ShellStarter startShell);

// The command table's rows, for the key reference.
void DescribeExCommands(DocRows& out);

} // namespace zandrel::cmdline
