// :registers (:display) and :marks: what the registers and the window's
// marks hold, one a line, for the message box the mappings' listing shows
// in. Portable.
#pragma once

#include <string>
#include <string_view>

#include "engine/EmulationVI.h"
#include "notation/KeyDoc.h"

namespace zandrel::cmdline {

struct ListingOutcome {
    bool handled = false;   // the text was :registers, :display or :marks
    std::u16string listing; // what to show; empty with `error` set
    std::u16string error;
};

// Runs `text` when it is one of the listing commands, with the names to
// list after it (":reg a0", ":marks ab"; none: all), on `engine` (null
// while the emulation is off: there is nothing to list then).
ListingOutcome RunListingCommand(std::u16string_view text, EmulationVI* engine);

// The listing commands' table, for the key reference.
void DescribeListingCommands(DocRows& out);

} // namespace zandrel::cmdline
