// The frame's bar windows: a hidden bar dialog that parents the find toolbar
// and receives its notifications, the find toolbar with its buttons and the
// two boxes, handed to the host as the client of its docked custom bar.
#pragma once

#include <windows.h>

#include "host/HostMessages.h"

namespace zandrel::shell {

class Frame;

enum class BarCreation {
    NoDialog,  // the bar dialog could not be created: nothing else was tried
    NoToolbar, // the find toolbar could not be created: no custom bar
    Refused,   // the host refused the custom bar: the bar windows are gone again
    Opened,    // the custom bar is open; the frame is active exactly when `shown`
};

// Builds the bar windows and opens the custom bar, shown or hidden.
BarCreation CreateBar(Frame& frame, bool shown);

// The custom bar record the frame sends to open its bar. `title` must stay
// alive while the host reads the record.
host::CustomBarRecord MakeBarRecord(const Frame& frame, const wchar_t* title);

} // namespace zandrel::shell
