// The engine of one window: its modes and what entering and leaving each
// does, the VISUAL selection it remembers for gv, and the status line it
// sends after every key. Keys reach it through the typeahead (Typeahead.h)
// and the dispatcher (Dispatcher.cpp).
#include "engine/EmulationVI.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <string_view>

#include "engine/KeyTable.h"
#include "engine/Platform.h"
#include "engine/Primitives.h"

namespace zandrel {

using namespace host;

EmulationVI::EmulationVI(Session& session, HostPort& port) : session_(session), port_(port) {
    session_.RebuildKeyTable();
    wordLines_.SetEnabled(session_.options.lineCache);
    SetMode(ModeNormal);
    SendStatus();
    insertionStart_ = Position{0, 0};
    insertionEnd_ = Position{0, 0};
    port_.SetHeartbeat(this, [this] { Heartbeat(); });
}

EmulationVI::~EmulationVI() {
    // The port outlives an engine the user turns off.
    port_.ClearHeartbeat(this);
}

void EmulationVI::SyncOverwrite(Mode m) {
    const std::int32_t wanted = (m == ModeInsert || m == ModeVisual) ? 0 : 1;
    // The host reports 1 while the toggle is on; anything else counts as off.
    const std::int32_t current = port_.CommandToggled(cmd::ToggleOverwrite) ? 1 : 0;
    if (current != wanted) ExecuteCommand(cmd::ToggleOverwrite);
}

void EmulationVI::EnterMode(Mode m) {
    if (m == ModeNormal) {
        pendingKeys_.clear();
        ExecuteCommand(cmd::CancelSelection);
    } else if (m == ModeInsert || m == ModeReplace) {
        insertionStart_ = GetSelectionStart(port_);
        replaced_.clear();
    }
    SyncOverwrite(m);
}

void EmulationVI::LeaveMode(Mode m) {
    if (m == ModeNormal) {
        pendingKeys_.clear();
    } else if (m == ModeInsert || m == ModeReplace) {
        CaptureInsertedText();
        insertionEnd_ = GetSelectionStart(port_);
        insertRepeats_ = 0;
        if (session_.vim.vim && !changeList_.empty()) RememberInsertedText(changeList_.back().text);
    } else if (m == ModeVisual) {
        visualLines_.active = false;
        if (!visualRemembered_) RememberVisual(GetSelectionStart(port_), GetSelectionEnd(port_), nullptr);
        visualRemembered_ = false;
    }
}

void EmulationVI::RememberInsertedText(const std::u16string& typed) {
    // The ". register: the typed characters, without the special keys
    // recorded among them; an insertion that typed none keeps the last one.
    std::u16string text;
    for (const char16_t unit : typed) {
        if (unit == u'\0') break;
        if (!IsInsertModeKey(unit)) text.push_back(unit);
    }
    if (!text.empty()) session_.registers.inserted = std::move(text);
}

void EmulationVI::RememberVisual(const Position& start, const Position& end, const Position* caret) {
    const Position at = caret ? *caret : GetCaret(port_, kTextPosition);
    lastVisual_.anchor = at == end ? start : end;
    lastVisual_.caret = at;
    lastVisual_.valid = true;
}

namespace {
bool Before(const Position& a, const Position& b) {
    return a.line < b.line || (a.line == b.line && a.column < b.column);
}
} // namespace

Position VisualSelection::start() const {
    return Before(caret, anchor) ? caret : anchor;
}
Position VisualSelection::end() const {
    return Before(caret, anchor) ? anchor : caret;
}
std::int32_t VisualSelection::lastLine() const {
    const Position s = start();
    const Position e = end();
    return e.column == 0 && e.line > s.line ? e.line - 1 : e.line;
}

void EmulationVI::SetMode(Mode newMode) {
    if (newMode == mode_) return;
    LeaveMode(mode_);
    EnterMode(newMode);
    mode_ = newMode;
}

void EmulationVI::ReturnToNormal() {
    if (mode_ != ModeNone) SetMode(ModeNone);
    if (mode_ != ModeNormal) SetMode(ModeNormal);
}

std::u16string EmulationVI::StatusText() const {
    const std::size_t units = BuildStatusText();
    return std::u16string(status_.text(), units);
}

std::size_t EmulationVI::BuildStatusText() const {
    static constexpr const char16_t* kModeText[] = {u"", u"-- NORMAL --", u"-- INSERT --", u"-- REPLACE --",
                                                    u"-- VISUAL --"};
    StatusLine::Parts parts;
    parts.modeId = mode_;
    parts.mode = mode_ <= ModeVisual ? kModeText[mode_] : u"";
    parts.pending = &pendingKeys_;
    parts.waiting = typeahead_.WaitingKeys();
    const Position s = GetSelectionStart(port_);
    const Position e = GetSelectionEnd(port_);
    parts.hasSize = s != e;
    if (parts.hasSize) {
        parts.width = static_cast<std::int32_t>(static_cast<std::uint32_t>(e.column) -
                                                static_cast<std::uint32_t>(s.column));
        // VISUAL line mode counts its lines (the selection ends at the start
        // of the line after them).
        parts.lines = InVisualLines() ? visualLastLine() - visualFirstLine() + 1
                                      : static_cast<std::int32_t>(static_cast<std::uint32_t>(e.line) -
                                                                  static_cast<std::uint32_t>(s.line) + 1u);
    }
    parts.recording = typeahead_.recording();
    parts.notice = &notice_;
    return status_.Build(parts);
}

void EmulationVI::SendStatus() const {
    // Built in a buffer kept from key to key: the status line is sent after
    // every key.
    BuildStatusText();
    port_.SetStatus(status_.text());
}

} // namespace zandrel
