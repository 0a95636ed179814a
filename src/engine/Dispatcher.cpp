// The dispatcher: a key the typeahead gives the engine, within the key's
// ceiling of host messages. In INSERT and REPLACE mode it goes to the
// insertion; in NORMAL and VISUAL mode it joins the pending keys, the key
// parser (KeyParser.h) makes a command of them, and the command table's row
// (CommandTable.cpp) runs it: a motion, a command, a macro key or an
// operator with its motion.
#include <algorithm>
#include <cstdint>
#include <new>
#include <stdexcept>

#include "engine/EmulationVI.h"
#include "engine/Primitives.h"

namespace zandrel {

using namespace host;

bool EmulationVI::TranslateKey(unsigned virtualKey, bool shift, bool ctrl) {
    const KeyCode code = session_.KeyCodeFor(virtualKey, shift, ctrl);
    if (code == 0) return false;
    notice_.clear();
    bool consumed = true;
    // The typed key, with all it replays, is one vi change (set vim).
    BeginChange();
    if (mode_ == ModeInsert || mode_ == ModeReplace) typedKey_ = code;
    try {
        consumed = FeedKey(code);
        if (!consumed && !FrameClosed()) NoteHostKey(code);
    } catch (const std::bad_alloc&) {
        AbandonKey(u"Key cancelled: out of memory");
    } catch (const std::length_error&) {
        AbandonKey(u"Key cancelled: out of memory");
    } catch (...) {
        AbandonKey(u"Key cancelled: internal error");
    }
    EndChange();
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
    typeahead_.DropQueuedKeys();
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
    // The key reached the ceiling of host messages, or Esc stopped it,
    // part-way: nothing of it stays pending (nor queued from a macro or
    // mapping), the overwrite toggle is the one the mode wants (the stop may
    // have come between an insertion's two toggles), and the status line
    // says why the key did less than asked, and how far it came.
    pendingKeys_.clear();
    typeahead_.ClearQueuedKeys();
    SyncOverwrite(mode_);
    std::u16string notice = port_.budget().Interrupted() ? kInterruptedNotice : kKeyStoppedNotice;
    const std::u16string progress = ProgressText();
    if (!progress.empty()) notice += u" (" + progress + u")";
    ShowNotice(notice);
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
    if (watchingLines_) return RunKey(code);
    if (!FollowsMarks()) {
        linesSeen_ = LineWatch{};
        const bool consumed = RunKey(code);
        // The key set the first mark: its lines are where watching starts.
        if (FollowsMarks() && !FrameClosed()) LinesSeen();
        return consumed;
    }
    watchingLines_ = true;
    bool consumed = false;
    try {
        const LineWatch before = WatchLines();
        consumed = RunKey(code);
        if (!FrameClosed()) FollowLines(before);
    } catch (...) {
        watchingLines_ = false;
        throw;
    }
    watchingLines_ = false;
    return consumed;
}

bool EmulationVI::RunKey(KeyCode code) {
    // The lines the word motion reads stay valid for the whole key (until
    // something that may change the text is sent), so counted and repeated
    // word steps of one key read each line once.
    LineCacheHold lines(wordLines_);
    if (!typeahead_.running() && (!budgetShared_ || !sharedBudgetStarted_)) {
        BeginKey();
        sharedBudgetStarted_ = budgetShared_;
    }
    SyncOverwrite(mode_);
    if (code == key::Escape) {
        const bool typing = mode_ == ModeInsert || mode_ == ModeReplace;
        if (insertRepeats_ > 0 && typing) FinishCountedInsertion();
        ReturnToNormal();
        // virtualedit=: onto the last character typed, as Vim's <Esc> steps left.
        if (typing && BlockInsertionPending())
            FinishBlockInsertion();
        else if (typing)
            StepOntoLastCharacter();
        KeepCaretOnCharacter();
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
        // Where the key leaves the caret and the selection under the Vim options.
        if (mode_ == ModeVisual)
            ShapeVisual();
        else
            KeepCaretOnCharacter();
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
        // Ctrl+O's one command is done: back to INSERT mode where it left
        // the caret.
        if (oneCommandThenInsert_ && pendingKeys_.empty() && mode_ == ModeNormal) {
            oneCommandThenInsert_ = false;
            SetMode(ModeInsert);
        }
        return true;
    }
    default: return false;
    }
}

std::uint32_t EmulationVI::AllowanceFactor() const {
    return std::max<std::uint32_t>(1, port_.budget().ceiling() / kMaxHostMessagesPerKey);
}

std::uint32_t EmulationVI::TakeSteps(std::uint32_t wanted) {
    const std::uint64_t allowed = std::uint64_t{kMaxStepsPerKey} * AllowanceFactor();
    const std::uint64_t left = stepsTaken_ < allowed ? allowed - stepsTaken_ : 0;
    const auto granted = static_cast<std::uint32_t>(std::min<std::uint64_t>(wanted, left));
    stepsTaken_ += granted;
    return granted;
}

void EmulationVI::BeginKey() {
    if (!progressHeld_) progress_ = Progress{};
    wordLines_.SetEnabled(session_.options.lineCache);
    putUnitsLeft_ = kMaxPutUnits;
    putThisKey_ = false;
    stepsTaken_ = 0;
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
    return ParseKeys(pendingKeys_, session_.vim.vim);
}

namespace {

// The register a command names, for as long as it runs (a '.' runs the
// command it repeats inside its own).
class RegisterScope {
public:
    RegisterScope(KeyCode& current, KeyCode name) : current_(current), outer_(current) { current_ = name; }
    ~RegisterScope() { current_ = outer_; }
    RegisterScope(const RegisterScope&) = delete;
    RegisterScope& operator=(const RegisterScope&) = delete;

private:
    KeyCode& current_;
    KeyCode outer_;
};

} // namespace

int EmulationVI::ExecuteParsed(const ParsedCommand& p) {
    // "{key} that names no register drops the keys typed with it, as q1 does.
    if (p.registerName != 0 && !NamesARegister(p.registerName)) {
        pendingKeys_.clear();
        return kDone;
    }
    // A count alone is no command yet: nothing to measure the selection for.
    if (p.firstKey == 0) return kNotHandled;
    const RegisterScope named(commandRegister_, p.registerName);
    if (InVisualBlock()) return VisualBlockCommand(p);
    const Position s = GetSelectionStart(port_);
    const Position e = GetSelectionEnd(port_);
    const std::int32_t dx = static_cast<std::int32_t>(static_cast<std::uint32_t>(e.column) -
                                                      static_cast<std::uint32_t>(s.column));
    const std::int32_t dy =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(e.line) - static_cast<std::uint32_t>(s.line));
    const bool inVisual = mode_ == ModeVisual;
    const bool hasSelection = inVisual || dx != 0 || dy != 0;
    // What a command of VISUAL line mode deletes are whole lines.
    if (InVisualLines()) NoteWholeLinesEdit();
    // Under set vim a jump keeps the place it starts from for '' and ``.
    const bool jump = session_.vim.vim && IsJump(p);
    const Position jumpFrom = jump ? GetCaret(port_, kTextPosition) : Position{0, 0};

    // Whether the user typed the count, for the motions (N%) and commands
    // that read it.
    commandCounted_ = p.counted;
    const std::int32_t linesSelected = InVisualLines() ? visualLastLine() - visualFirstLine() + 1 : 0;
    int r = InVisualLines() ? MoveVisualLines(p.firstKey, p.count) : kNotHandled;
    if (r == kNotHandled && inVisual && ShapesVisual() && MovesVisualEnds(p)) r = ShapedMotion(p, s, e);
    if (r == kNotHandled) r = DoMotion(p.firstKey, p.count, inVisual);
    if (r != kNotHandled) {
        pendingKeys_.clear();
        if (jump) NoteJump(jumpFrom);
        return r;
    }
    if (inVisual && session_.vim.vim && !classicVisualKey_) {
        // Under set vim, i and a in VISUAL mode take an object (or run as
        // without set vim, with the key after them).
        bool waits = false;
        r = DoVisualObject(p, waits);
        if (waits) return kNotHandled;
        if (r != kNotHandled) {
            pendingKeys_.clear();
            return r;
        }
    }
    // The read-only registers only put: any other command with one does
    // nothing, as in vi.
    if (IsReadOnlyRegister(p.registerName) && p.firstKey != u'p' && p.firstKey != u'P') {
        pendingKeys_.clear();
        ShowNotice(u"E354: Invalid register name: '" +
                   std::u16string(1, static_cast<char16_t>(p.registerName)) + u"'");
        return kDone;
    }
    // A command run in VISUAL mode works on the selection as it is now: that
    // is the one gv selects again, whatever the command does to it (also
    // when the command leaves VISUAL mode itself, as c does).
    VisualSelection visualBefore = lastVisual_;
    if (inVisual) {
        visualBefore = VisualOf(s, e, GetCaret(port_, kTextPosition));
        visualRemembered_ = true;
    }
    r = DoCommand(p.firstKey, p.count, hasSelection);
    if (r == kNotHandled) r = typeahead_.DoMacroCommand(p);
    // An operator whose motion needs a key of its own waits for it.
    if (r == kNotHandled && p.secondKey != 0 && CommandKeysTyped(p) >= CommandKeysWanted(p, hasSelection)) {
        r = DoOperator(p, hasSelection);
        pendingKeys_.clear();
    }
    if (inVisual) {
        if (r != kNotHandled) lastVisual_ = visualBefore;
        // A command that only moves an end (gg, 'a, o) leaves the selection
        // to be remembered when VISUAL mode ends, as a motion does.
        visualRemembered_ = r != kNotHandled && r != kMotionDone && mode_ == ModeVisual;
    }
    if (r == kNotHandled) return kNotHandled;
    if (jump) NoteJump(jumpFrom);
    pendingKeys_.clear();
    if (r == kDoneRecorded) {
        changeList_.clear();
        changeList_.push_back(ChangeRecord{p, {}, dx, dy});
        changeList_.back().visualLines = linesSelected;
    }
    // A command ends VISUAL mode; a two-key motion (gg, ge, 'a) only moves
    // its caret.
    if (hasSelection && mode_ == ModeVisual && r != kMotionDone) {
        const Position start = GetSelectionStart(port_);
        MoveCaretTo(port_, start.column, start.line, false);
        ReturnToNormal();
    }
    return r;
}

} // namespace zandrel
