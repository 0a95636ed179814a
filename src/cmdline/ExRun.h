// The ex commands over line ranges that the command-line box runs beside
// the fixed names of ExCommands.h: addresses and ranges, d y > < j m t co
// normal, :s, :&, :g, :v and @:. Everything goes through the host port, as
// the engine's operators do; messages go to the status line. Portable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cmdline/ExCommands.h"
#include "port/HostPort.h"

namespace zandrel {
class EmulationVI;
}

namespace zandrel::cmdline {

struct ExMemory;

// Where a command line runs: the frame's port and its engine (null while
// the emulation is off: :normal then has nothing to run keys on, and there
// is no VISUAL selection for '< and '>), and what the ex commands remember
// and keep while they run (the plug-in's one, which every window shares).
struct ExTarget {
    HostPort& port;
    EmulationVI* engine = nullptr;
    ExMemory* memory = nullptr;
};

// Runs the whole text of the command-line box: a fixed name of ExCommands.h
// as that table says, a line number as before (12, 12abc), and otherwise
// the range commands of this file. A '!' command is returned for the
// caller to start (the command processor is a window of the shell's).
std::optional<ShellRequest> RunExCommandLine(std::u16string_view text, const ExTarget& target);

// The range commands' table, for the key reference.
void DescribeRangeCommands(DocRows& out);

// What the ex commands remember between command lines, shared by every
// window as vi shares them: the last pattern, replacement and :s flags, and
// the last command line for @:. Beside it, the state of the command lines
// under way: how deeply they run inside one another, and what :normal has
// run for the typed command line.
struct ExMemory {
    std::u16string lastPattern;
    bool hasSubstitute = false;
    std::u16string lastSubstitutePattern;
    std::u16string lastReplacement;
    std::u16string lastFlags;
    std::u16string lastCommandLine;

    int replayDepth = 0;         // @: inside @:
    int nesting = 0;             // command lines run from :normal's keys
    int normalDepth = 0;         // :normal inside :normal
    int globalDepth = 0;         // :g or :v under way
    std::int64_t normalKeys = 0; // keys :normal has run for the typed command line
    // The most host messages one line's keys have sent in the typed command
    // line (also over the lines of a :g/pat/normal).
    std::uint32_t normalMostPerLine = 0;
};

// The most lines :g marks, the most keys one command line's :normal runs
// in all, and how deeply :normal and @: may call themselves.
constexpr std::int64_t kMaxNormalKeys = 1000000;
constexpr int kMaxExDepth = 8;
// The status line's message for a command that would send more host
// messages than its command line has left (port/MessageBudget.h): it has
// changed nothing.
constexpr const char16_t* kCommandRefused = u"Command not run: it would take too many host messages";

// The most UTF-16 units the new lines of one :s may hold together.
constexpr std::size_t kMaxSubstituteUnits = std::size_t{1} << 23;

} // namespace zandrel::cmdline
