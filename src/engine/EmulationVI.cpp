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
}

EmulationVI::~EmulationVI() = default;

bool EmulationVI::TranslateKey(unsigned virtualKey, bool shift, bool ctrl) {
    const KeyCode code = session_.KeyCodeFor(virtualKey, shift, ctrl);
    if (code == 0) return false;
    notice_.clear();
    bool consumed = true;
    try {
        consumed = FeedKey(code);
    } catch (const std::bad_alloc&) {
        AbandonKey(u"Key cancelled: out of memory");
    } catch (const std::length_error&) {
        AbandonKey(u"Key cancelled: out of memory");
    } catch (...) {
        AbandonKey(u"Key cancelled: internal error");
    }
    // The host closed the frame's window while the key ran: there is no
    // status bar left to show anything in, and the key is done.
    if (FrameClosed()) return true;
    try {
        SendStatus();
    } catch (...) {
        // Shown with the next key.
    }
    return consumed;
}

void EmulationVI::AbandonKey(const char16_t* why) noexcept {
    // A key that failed half-way is consumed, so the host does not type it
    // as well, and leaves nothing pending, so the next key does not run the
    // command again, nor the rest of its replay or mapping. The engine goes
    // back to NORMAL as with Escape.
    pendingKeys_.clear();
    DropQueuedKeys();
    notice_ = why;
    try {
        ReturnToNormal();
    } catch (...) {
        // Leaving the mode failed too: NORMAL without its host steps, the
        // overwrite toggle put in step if the host can still be asked.
        mode_ = ModeNormal;
        pendingKeys_.clear();
        try {
            SyncOverwrite(mode_);
        } catch (...) {
        }
    }
}

bool EmulationVI::DispatchKey(KeyCode code) {
    bool consumed = false;
    bool stopped = false;
    {
        KeyBudgetScope budget(&port_.budget());
        consumed = HandleKey(code);
        stopped = budget.Stopped();
    }
    typedLine_.FreeIfLong();
    if (!stopped || FrameClosed()) return consumed;
    EndStoppedKey();
    return true;
}

void EmulationVI::EndStoppedKey() {
    // The key reached the ceiling of host messages and stopped part-way:
    // nothing of it stays pending (nor queued from a macro or mapping), the
    // overwrite toggle is the one the mode wants (the stop may have come
    // between an insertion's two toggles), and the status line says why the
    // key did less than asked.
    pendingKeys_.clear();
    typeahead_.keys.clear();
    SyncOverwrite(mode_);
    ShowNotice(kKeyStoppedNotice);
}

void EmulationVI::ShareKeyBudget(bool shared) {
    if (shared == budgetShared_) return;
    budgetShared_ = shared;
    sharedBudgetStarted_ = false;
    MessageBudget& budget = port_.budget();
    if (shared) {
        // The keys to come are counted as keys inside this one.
        sharedOutermost_ = !budget.Counting();
        budget.BeginKey();
        return;
    }
    const bool stopped = sharedOutermost_ && budget.Spent();
    budget.EndKey();
    if (stopped && !FrameClosed()) EndStoppedKey();
}

bool EmulationVI::HandleKey(KeyCode code) {
    // The lines the word motion reads stay valid for the whole key (until
    // something that may change the text is sent), so counted and repeated
    // word steps of one key read each line once.
    LineCacheHold lines(wordLines_);
    if (!typeahead_.running && (!budgetShared_ || !sharedBudgetStarted_)) {
        BeginKey();
        sharedBudgetStarted_ = budgetShared_;
    }
    SyncOverwrite(mode_);
    if (code == key::Escape) {
        if (insertRepeats_ > 0 && (mode_ == ModeInsert || mode_ == ModeReplace)) FinishCountedInsertion();
        ReturnToNormal();
        return false;
    }
    switch (mode_) {
    case ModeInsert:
    case ModeReplace: return InsertModeKey(code);
    case ModeNormal:
    case ModeVisual: {
        // A digit of the count typed before any command key makes no command
        // yet (the parse would find no command key): it only waits with the
        // keys before it.
        const bool countDigit = LeadingCountGoesOn(code);
        pendingKeys_.push_back(code);
        if (countDigit) return true;
        ParsedCommand parsed = ParsePendingKeys();
        parsed.counted = parsed.count != 0;
        if (parsed.firstKey != 0 && parsed.count == 0 && parsed.firstKey != '|') parsed.count = 1;
        const int r = ExecuteParsed(parsed);
        lastMotion_ = r == kMotionDone ? parsed.firstKey : KeyCode{0};
        if (r == kNotHandled) {
            // A non-character key with Ctrl that nothing takes is the host's
            // (Ctrl+Home, Ctrl+Left, ...). The host acts on it, so it is no
            // part of a vi command: it leaves the pending keys, or it would
            // swallow the key typed after it.
            const bool hostsKey = (code >> 8) != 0 && (code & key::CtrlBit) != 0;
            if (hostsKey && !pendingKeys_.empty() && pendingKeys_.back() == code) pendingKeys_.pop_back();
            return !hostsKey;
        }
        if (r == kMotionDone) pendingKeys_.clear();
        return true;
    }
    default: return false;
    }
}

std::uint32_t EmulationVI::TakeSteps(std::uint32_t wanted) {
    const std::uint32_t granted = std::min(wanted, stepsLeft_);
    stepsLeft_ -= granted;
    return granted;
}

void EmulationVI::BeginKey() {
    wordLines_.SetEnabled(session_.options.lineCache);
    putUnitsLeft_ = kMaxPutUnits;
    putThisKey_ = false;
    stepsLeft_ = kMaxStepsPerKey;
}

bool EmulationVI::PendingKeysAreACount() const {
    return KeysAreACount(pendingKeys_);
}

std::u16string EmulationVI::TakeCommandLineRange() {
    if (!PendingKeysAreACount()) return {};
    std::u16string range = mode_ == ModeVisual ? u"'<,'>" : CountAsRange(pendingKeys_);
    pendingKeys_.clear();
    return range;
}

bool EmulationVI::LeadingCountGoesOn(KeyCode code) const {
    return zandrel::LeadingCountGoesOn(pendingKeys_, code);
}

ParsedCommand EmulationVI::ParsePendingKeys() const {
    return ParseKeys(pendingKeys_);
}

int EmulationVI::ExecuteParsed(const ParsedCommand& p) {
    // A count alone is no command yet: nothing to measure the selection for.
    if (p.firstKey == 0) return kNotHandled;
    const Position s = GetSelectionStart(port_);
    const Position e = GetSelectionEnd(port_);
    const std::int32_t dx = static_cast<std::int32_t>(static_cast<std::uint32_t>(e.column) -
                                                      static_cast<std::uint32_t>(s.column));
    const std::int32_t dy =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(e.line) - static_cast<std::uint32_t>(s.line));
    const bool inVisual = mode_ == ModeVisual;
    const bool hasSelection = inVisual || dx != 0 || dy != 0;

    int r = InVisualLines() ? MoveVisualLines(p.firstKey, p.count) : kNotHandled;
    if (r == kNotHandled) r = DoMotion(p.firstKey, p.count, inVisual);
    if (r != kNotHandled) {
        pendingKeys_.clear();
        return r;
    }
    // A command run in VISUAL mode works on the selection as it is now: that
    // is the one gv selects again, whatever the command does to it (also
    // when the command leaves VISUAL mode itself, as c does).
    VisualSelection visualBefore = lastVisual_;
    if (inVisual) {
        const Position caret = GetCaret(port_, kTextPosition);
        visualBefore.anchor = caret == e ? s : e;
        visualBefore.caret = caret;
        visualBefore.valid = true;
        KeepVisualLines(visualBefore);
        visualRemembered_ = true;
    }
    r = DoCommand(p.firstKey, p.count, hasSelection);
    if (r == kNotHandled) r = DoMacroCommand(p);
    // An operator whose motion needs a key of its own waits for it.
    if (r == kNotHandled && p.secondKey != 0 && CommandKeysTyped(p) >= CommandKeysWanted(p, hasSelection)) {
        r = DoOperator(p, hasSelection);
        pendingKeys_.clear();
    }
    if (inVisual) {
        if (r != kNotHandled) lastVisual_ = visualBefore;
        visualRemembered_ = r != kNotHandled && mode_ == ModeVisual;
    }
    if (r == kNotHandled) return kNotHandled;
    pendingKeys_.clear();
    if (r == kDoneRecorded) {
        changeList_.clear();
        changeList_.push_back(ChangeRecord{p, {}, dx, dy});
    }
    // A command ends VISUAL mode; a two-key motion of VISUAL line mode
    // only moves its caret.
    if (hasSelection && mode_ == ModeVisual && !(r == kMotionDone && InVisualLines())) {
        const Position start = GetSelectionStart(port_);
        MoveCaretTo(port_, start.column, start.line, false);
        ReturnToNormal();
    }
    return r;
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
    } else if (m == ModeVisual) {
        const bool commandRan = visualRemembered_;
        if (!commandRan) RememberVisual(GetSelectionStart(port_), GetSelectionEnd(port_), nullptr);
        visualRemembered_ = false;
        // Left without a command (Escape, a command line): VISUAL line mode's
        // host selection ends at the start of the line after its lines, so
        // the caret goes back to where its motions left it, on its line.
        if (!commandRan && visualLines_.active) SetCaret(port_, visualLines_.caret, kTextPosition, false);
        visualLines_.active = false;
    }
}

void EmulationVI::RememberVisual(const Position& start, const Position& end, const Position* caret) {
    const Position at = caret ? *caret : GetCaret(port_, kTextPosition);
    lastVisual_.anchor = at == end ? start : end;
    lastVisual_.caret = at;
    lastVisual_.valid = true;
    KeepVisualLines(lastVisual_);
}

void EmulationVI::KeepVisualLines(VisualSelection& v) const {
    v.lineMode = InVisualLines();
    v.anchorLine = visualLines_.anchorLine;
    v.linesCaret = visualLines_.caret;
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
    if (typeahead_.waiting)
        for (const QueuedKey& k : typeahead_.keys)
            parts.waiting.push_back(k.code);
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
    parts.recording = typeahead_.recording;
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
