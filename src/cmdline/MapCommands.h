// The ex commands of the key input: the mapping commands (map, nmap, vmap,
// xmap, omap, imap, their noremap forms, the unmap family, mapclear and the
// listings), let mapleader, set (cmdline/SetCommand.h), and source; and the
// reading of a startup file made of such lines. They act on the session's
// mappings, their settings and its options (engine/Session.h). Portable: no
// <windows.h>; reading a file is the caller's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Session.h"
#include "notation/KeyDoc.h"

namespace zandrel::cmdline {

// The mapping commands' table, for the key reference.
void DescribeMapCommands(DocRows& out);

struct SettingsOutcome {
    bool handled = false;   // the line is one of these commands (perhaps with an error)
    std::u16string error;   // what was wrong with it; empty when it worked
    std::u16string listing; // a listing to show (mappings, options), one a line
    std::u16string message; // what to show in the status line that is no error (set ic?)
    std::u16string source;  // the file a source command names, for the caller to read
    // The command after a map command's '|' (written <Bar>, \| or Ctrl+V |
    // it belongs to the mapping), for the caller to run next.
    std::u16string next;
};

// Runs one command line if it is one of these commands, on the mappings,
// their settings and the options of `session`. Lines of other
// commands come back not handled. A map command ends at a '|'; the rest
// comes back as `next`.
SettingsOutcome RunSettingsCommand(Session& session, std::u16string_view line);

// Reads a file's text (UTF-8 or UTF-16 with its byte-order mark); false when
// the file cannot be read.
using ScriptReader = bool (*)(const std::u16string& path, std::u16string& text);

struct ScriptProblem {
    std::u16string file;
    std::uint32_t line = 0; // from 1
    std::u16string text;
    std::u16string error;
};

// The most files the source lines of one script read in all, and the most
// problems a report keeps (the others are counted): a file that sources
// itself on every line would otherwise be read exponentially often.
constexpr std::size_t kMaxScriptFiles = 100;
constexpr std::size_t kReportedProblems = 10;

// The problems of a script: the first kReportedProblems, and how many more.
struct ScriptReport {
    std::vector<ScriptProblem> problems;
    std::size_t more = 0;
    bool empty() const { return problems.empty(); }
};

// Runs every line of a script (blank lines and lines starting with '"' are
// skipped, a leading ':' is allowed); a line that is not understood is
// skipped and reported, the rest still apply. source lines read their file
// with `reader`, at most 10 files deep and kMaxScriptFiles in all.
ScriptReport RunScript(Session& session, const std::u16string& file, const std::u16string& text,
                       ScriptReader reader);

// The problems of a script as one text for the user: the file, then each
// line's number and text (a NUL character shown as ^@), then the count of
// the problems not kept.
std::u16string DescribeProblems(const ScriptReport& report);

} // namespace zandrel::cmdline
