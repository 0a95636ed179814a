// :set: the options of the session (engine/VimOptions.h, and the mappings'
// timeoutlen), in Vim's syntax: name, noname, invname, name!, name=value,
// name:value, += -= ^= for numbers, name?, name&, several in one line, set
// alone (the options that differ from their defaults) and set all. The
// options are one table of data. Portable: no <windows.h>.
#pragma once

#include <string>
#include <string_view>

#include "engine/Session.h"
#include "notation/KeyDoc.h"

namespace zandrel::cmdline {

struct SetOutcome {
    std::u16string error;   // Vim's message for the first argument that failed; the rest were not run
    std::u16string message; // what name? and a number alone show ("  timeoutlen=1000")
    std::u16string listing; // set alone and set all: "--- Options ---", then one option a line
};

// Runs the arguments of one :set (the text after "set").
SetOutcome RunSet(Session& session, std::u16string_view arguments);

// The option table's rows, for the key reference.
void DescribeOptions(DocRows& out);

} // namespace zandrel::cmdline
