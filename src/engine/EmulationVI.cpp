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
        insertionBegan_ = insertionStart_;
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
        const bool commandRan = visualRemembered_;
        if (!commandRan || shape_.shaped) {
            const Position start = GetSelectionStart(port_), end = GetSelectionEnd(port_);
            if (!commandRan) RememberVisual(start, end, nullptr);
            // Leaving a shaped selection as it is (<Esc>): the caret goes
            // back onto its character.
            if (StillShaped(start, end)) SetCaret(port_, shape_.caret, kTextPosition, false);
        }
        visualRemembered_ = false;
        shape_.shaped = false;
        // Left without a command (Escape, a command line): VISUAL line mode's
        // host selection ends at the start of the line after its lines, so
        // the caret goes back to where its motions left it, on its line.
        if (!commandRan && visualLines_.active) SetCaret(port_, visualLines_.caret, kTextPosition, false);
        visualLines_.active = false;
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

VisualSelection EmulationVI::VisualOf(const Position& start, const Position& end,
                                      const Position& caret) const {
    VisualSelection v;
    v.anchor = caret == end ? start : end;
    v.caret = caret;
    v.valid = true;
    KeepVisualLines(v);
    v.inclusive = StillShaped(start, end);
    if (v.inclusive) {
        v.anchorCharacter = shape_.anchor;
        v.caretCharacter = shape_.caret;
    }
    return v;
}

void EmulationVI::KeepVisualLines(VisualSelection& v) const {
    v.lineMode = InVisualLines();
    v.anchorLine = visualLines_.anchorLine;
    v.linesCaret = visualLines_.caret;
}

void EmulationVI::RememberVisual(const Position& start, const Position& end, const Position* caret) {
    lastVisual_ = VisualOf(start, end, caret ? *caret : GetCaret(port_, kTextPosition));
}

bool EmulationVI::MovesVisualEnds(const ParsedCommand& p) const {
    const CommandRow* motion = FindMotionRow(p.firstKey);
    return motion && (motion->flags & kOnSelection) == 0;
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
