// The plug-in's way to the host of one frame: one port per host main window.
// Every host message the engine (and the bar) sends goes through Send, the
// one place that sees them all; the port's transport hands it to the host
// (SendMessageW to the host main window in the plug-in, a direct call into
// the stand-in host's model in the native tests).
//
// The port also knows whether its frame is still alive: when the host closes
// the frame's window (it may do so synchronously inside a host command such
// as save-and-close), the frame closes its port, and from then on the port
// sends nothing and answers 0. A call that may close the window reports
// whether the frame survived it, so the caller stops at once when it did not.
#pragma once

#include <cstdint>
#include <functional>

#include "host/HostMessages.h"
#include "port/MessageBudget.h"

namespace zandrel {

// The longest text the plug-in reads from the host, in UTF-16 units with the
// terminating zero: a line (HM_GET_LINE) or the selection (HM_GET_SEL_TEXT).
// 32 Mi units are 64 MiB, more than a 32-bit editor can hold in one line or
// selection beside the rest of its documents and a copy in the plug-in; a
// host answering more (a damaged answer such as 0x7FFFFFFF or 0xFFFFFFFF)
// would make the read allocate gigabytes, so a longer answer reads as no
// text: no line, an empty selection.
constexpr std::uint32_t kMaxTextUnits = std::uint32_t{1} << 25;

// A size answer of HM_GET_LINE or HM_GET_SEL_TEXT as a count of units: the
// host's 32-bit result, 0 (no text) when it is above kMaxTextUnits.
std::uint32_t TextUnitsOf(std::intptr_t answer);

// The messages that never change the text, whatever their parameters: reads,
// caret and scroll moves, the status line.
constexpr bool ReadsOrMovesOnly(std::uint32_t msg) {
    constexpr std::uint32_t kFirst = 0x800;
    constexpr std::uint64_t kMask = [] {
        std::uint64_t m = 0;
        for (const std::uint32_t readOnly :
             {host::HM_QUERY_STATUS, host::HM_GET_LINES, host::HM_GET_CARET_POS, host::HM_GET_PAGE_SIZE,
              host::HM_GET_SCROLL_POS, host::HM_SET_CARET_POS, host::HM_SET_SCROLL_POS,
              host::HM_GET_SEL_START, host::HM_GET_SEL_END, host::HM_GET_VERSION, host::HM_AFTER_EXTEND,
              host::HM_GET_SEL_TEXT, host::HM_GET_LINE, host::HM_SET_STATUS})
            m |= std::uint64_t{1} << (readOnly - kFirst);
        return m;
    }();
    const std::uint32_t offset = msg - kFirst;
    return offset < 64 && ((kMask >> offset) & 1) != 0;
}

// Whether a host message may change the document's text. Reads, caret and
// selection moves, scrolling, the status line and the host commands that only
// move the caret, the selection or the view cannot; everything else may.
bool MayChangeText(std::uint32_t msg, std::uintptr_t wParam);

// Whether a host message makes one step of the host's undo: a text
// inserted (an empty one too), or a host command that edits the text (cut,
// paste, delete, case, indent, join, new line, comment).
bool MakesUndoStep(std::uint32_t msg, std::uintptr_t wParam);

// One member per host message the plug-in uses, each with its contract;
// every member sends through Send, which nothing else may call.
class HostPort {
public:
    virtual ~HostPort() = default;

    // HM_EXEC_COMMAND: executes host command `command`; the result is not used.
    void ExecuteCommand(std::uint32_t command);

    // Executes a host command that may make the host close the frame's
    // window (save and close, close, close all, save and close all); false
    // when the frame was closed during the call: the caller must then touch
    // nothing of the frame or its engine beyond returning.
    bool ExecuteClosingCommand(std::uint32_t command);

    // The key being handled gets the allowance the document's lines give it
    // now (KeyCeiling), before it reaches its ceiling: for work that checks
    // what is left before each step rather than running into the ceiling.
    void GrowAllowance();

    // Called after every kHeartbeatMessages messages of a key (the engine
    // polls the keyboard for Esc and shows progress there). Messages the
    // heartbeat sends do not call it again. `owner` names who set it: an
    // engine made before the old one goes must not lose it to the old one.
    using Heartbeat = std::function<void()>;
    void SetHeartbeat(const void* owner, Heartbeat heartbeat) {
        heartbeatOwner_ = owner;
        heartbeat_ = std::move(heartbeat);
    }
    void ClearHeartbeat(const void* owner) {
        if (owner != heartbeatOwner_) return;
        heartbeatOwner_ = nullptr;
        heartbeat_ = nullptr;
    }

    // --- the document and its view ---
    // HM_QUERY_STATUS: the state the host reports of host command
    // `command` (0 when it does not answer).
    std::int32_t CommandState(std::uint32_t command);
    // Whether host command `command`'s toggle is on (the host answers 1).
    bool CommandToggled(std::uint32_t command) { return CommandState(command) == 1; }
    // HM_GET_LINES: the document's line count in the kind's layout.
    std::int32_t LineCount(std::uint32_t kind);
    // HM_GET_CARET_POS: the caret, in the kind's layout.
    host::Position Caret(std::uint32_t kind);
    // HM_GET_PAGE_SIZE: the view's size; its line is the number of lines in the view.
    host::Position PageSize();
    // HM_GET_SCROLL_POS: the view's scroll position; its line is the first visible line.
    host::Position ScrollPosition();
    // HM_SET_CARET_POS: moves the caret to `p` in the kind's layout; with
    // `extend` the selection's anchor stays where it is.
    void SetCaret(const host::Position& p, std::uint32_t kind, bool extend);
    // HM_SET_SCROLL_POS: scrolls the view so that `p` is its top left.
    void SetScrollPosition(const host::Position& p);
    // HM_GET_SEL_START, HM_GET_SEL_END: the selection's start and end as text
    // positions (both the caret when nothing is selected).
    host::Position SelectionStart();
    host::Position SelectionEnd();
    // HM_AFTER_EXTEND: tells the host that a move with extend is complete.
    void AfterExtend();
    // HM_GET_SEL_TEXT: copies the selection into `buffer` (`units` long, null
    // to ask the size); returns its units with the terminating zero.
    std::uint32_t SelectedText(char16_t* buffer, std::uint32_t units);
    // HM_GET_LINE: copies the requested line into `buffer` (null to ask the
    // size); returns its units with the terminating zero, 0 for no such line.
    std::uint32_t Line(const host::LineRequest& request, char16_t* buffer);
    // HM_INSERT_TEXT: inserts the zero-terminated text at the caret, over the selection.
    void InsertText(const char16_t* text);
    // HM_FIND: searches for `pattern` with the find flags; the host selects the match.
    void Find(std::uint32_t flags, const char16_t* pattern);
    // HM_SET_STATUS: shows the zero-terminated text in the host's status bar.
    void SetStatus(const char16_t* text);
    // HM_SET_STATUS sent even once the port is closed, outside the key's
    // count: a message about the frame's own end (its window may still show
    // a status bar while it closes). Nothing else may go past a closed port.
    void SetStatusEvenWhenClosed(const char16_t* text);

    // --- commands and files ---
    // HM_FORCE_QUIT: the next close discards the document's changes.
    void ForceQuit();
    // HM_OPEN_FILE: opens the named file.
    void OpenFile(const char16_t* name);
    // HM_SAVE_FILE_AS: saves the document under the given name.
    void SaveFileAs(const char16_t* name);
    // HM_HELP: opens the host's help at the topic path.
    void ShowHelp(const char16_t* topic);

    // --- the host, its profile and the docked bar ---
    // HM_GET_VERSION: the host's version times 1000.
    std::uint32_t Version();
    // HM_PROFILE_READ: fills the request's value; false when the host has none.
    bool ReadProfile(host::ProfileRequest& request);
    // HM_PROFILE_WRITE: stores (or erases) the request's value.
    void WriteProfile(const host::ProfileRequest& request);
    // HM_BAR_OPEN: opens the custom bar the record describes; its id, 0 when refused.
    std::uint32_t OpenBar(host::CustomBarRecord& record);
    // HM_BAR_CLOSE: closes the custom bar.
    void CloseBar(std::uint32_t barId);
    // HM_BAR_SHOW: shows or hides the custom bar.
    void ShowBar(std::uint32_t barId, bool shown);

    // --- the frame's lifetime ---
    // The frame's window has closed: nothing more is sent.
    void Close() { closed_ = true; }
    bool closed() const { return closed_; }

    // The host messages of the key being handled (port/MessageBudget.h).
    MessageBudget& budget() { return budget_; }

    // How many messages that may change the text (MayChangeText) the port
    // has sent: a copy of a line made while the count stood lower is stale.
    // Everything runs on the host's thread inside the plug-in's calls, so
    // the document changes only through what the plug-in itself sends.
    std::uint32_t textEpoch() const { return textEpoch_; }

    // The host's undo steps the port has sent: every text inserted, and
    // every host command that edits (MakesUndoStep). Characters the host
    // types itself are no message; the engine counts their runs
    // (CountTypedStep). The engine undoes one vi change by sending as many
    // undos as the change's steps.
    std::uint64_t undoSteps() const { return undoSteps_; }
    void CountTypedStep() { ++undoSteps_; }
    // The command just sent changed nothing (the engine saw it): the host
    // made no undo step for it.
    void StepMadeNothing() {
        if (undoSteps_ > 0) --undoSteps_;
    }
    // The last `steps` steps sent left the text as it was (a line break lent
    // and taken back): a change of only such steps is no change of its own.
    void StepsLeftNothing(std::uint64_t steps) { hiddenSteps_ += steps; }
    std::uint64_t hiddenSteps() const { return hiddenSteps_; }
    // The host's undos and redos sent, whoever sent them.
    std::uint64_t undosSent() const { return undosSent_; }
    // The messages sent that move the caret or change the text: the host's
    // typing goes on in its last undo step only while none comes between.
    std::uint64_t actions() const { return actions_; }

protected:
    // The transport: hands one message to the host.
    virtual std::intptr_t Deliver(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) = 0;

private:
    // Sends (msg, wParam, lParam) to the host and returns its result; once
    // the port is closed, sends nothing and returns 0. Every member sends
    // through it, and nothing else reaches the host.
    std::intptr_t Send(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam);

    bool closed_ = false;
    MessageBudget budget_;
    Heartbeat heartbeat_;
    const void* heartbeatOwner_ = nullptr;
    bool inHeartbeat_ = false;
    std::uint32_t sinceHeartbeat_ = 0;
    std::uint32_t textEpoch_ = 0;
    std::uint64_t undoSteps_ = 0;
    std::uint64_t hiddenSteps_ = 0;
    std::uint64_t undosSent_ = 0;
    std::uint64_t actions_ = 0;
};

// Whether the host's profile gives back what is written to it: a number
// written under a section of its own, read back, and that section erased
// again. A value whose read failed on a profile that works is not there; on
// one that does not, it may be, and is not to be written over.
bool ProfileReadsWork(HostPort& port);

// A loop that sends host messages ends when this is true: the frame's window
// has closed, or the key being handled has used its host messages up.
inline bool KeyMustEnd(HostPort& port) {
    return port.closed() || port.budget().Spent();
}

} // namespace zandrel
