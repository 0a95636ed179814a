// The command line: the command-line box with its history list, and the ex
// commands it runs (cmdline/ExCommands.h). The frame owns one and hands it
// the box when the bar's windows are made; it reaches the host only through
// the frame's port. Win32.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "cmdline/ExCommands.h"
#include "cmdline/ExRun.h"
#include "engine/EmulationVI.h"
#include "history/ComboBox.h"
#include "history/HistoryList.h"

namespace zandrel::cmdline {

class CommandLine {
public:
    // `session` holds the mappings its key input commands set and `memory`
    // what the ex commands remember (both the plug-in's, shared by every
    // window); `owner` is the host main window (the owner of a '!'
    // command's window); `section` the plug-in section the history is kept
    // in (empty: none).
    CommandLine(Session& session, ExMemory& memory, HostPort& port, HWND owner,
                const std::u16string& section);
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // The box exists; LoadHistory fills it from the "CommandLine" history.
    void Attach(HWND box) { box_ = history::ComboBox(box); }
    void LoadHistory();
    // The bar's windows are gone.
    void Detach() { box_ = history::ComboBox(); }

    // The window is the box or its edit field.
    bool Holds(HWND window) const { return box_.Holds(window); }

    // Records the box's text in its history, then runs it as an ex command
    // (the range commands on `engine`, the frame's, null while the emulation
    // is off). The host may close the frame's window while it carries a
    // command out; nothing of the frame is used after that.
    void Run(const std::shared_ptr<EmulationVI>& engine);
    // A new command line starts with `range` in the box (the one a count
    // before ':' or VISUAL mode gave, else nothing).
    void NoteRange(const std::u16string& range) { prefill_ = range; }
    // Runs a command text as Run does once it is recorded: the key input's
    // commands (mappings, let mapleader, set timeoutlen, source), else the
    // ex commands. Also what a mapping's ':' runs.
    void RunText(const std::u16string& text, const std::shared_ptr<EmulationVI>& engine);

    // Where the key input's commands show their errors and reports (the
    // frame's status line).
    using MessageSink = std::function<void(const std::u16string& text)>;
    void SetMessageSink(MessageSink sink) { showMessage_ = std::move(sink); }

private:
    // The key input's commands: true when the text was one of them. A
    // listing is shown in a message box (the host has no output window, and
    // the status line holds one line); errors go to the message sink.
    bool RunKeyInputCommand(const std::u16string& text);

    Session& session_;
    ExMemory& memory_;
    HostPort& port_;
    HWND owner_;
    history::ComboBox box_;
    history::HistoryList history_;
    MessageSink showMessage_;
    std::u16string prefill_; // the range NoteRange says the box started with
};

} // namespace zandrel::cmdline
