#include "engine/Typeahead.h"

#include <algorithm>
#include <string>

#include "engine/EmulationVI.h"
#include "engine/KeyTable.h"
#include "engine/Registers.h"
#include "notation/KeyDoc.h"

namespace zandrel {

using namespace host;

namespace {

// Motions that fail when they cannot move (at the end of a line or of the
// document, a character or match not found). A failing motion ends a replay
// or a mapping, as in vi, so "a macro run until it fails" works.
bool IsFallibleMotion(KeyCode k) {
    switch (k) {
    case u'h':
    case u'j':
    case u'k':
    case u'l':
    case u'w':
    case u'b':
    case u'e':
    case u'W':
    case u'B':
    case u'E':
    case u'f':
    case u'F':
    case u't':
    case u'T':
    case u';':
    case u',':
    case u'n':
    case u'N':
    case u'+':
    case u'-':
    case u' ':
    case u'(':
    case u')':
    case u'{':
    case u'}':
    case key::Enter:
    case key::Backspace:
    case key::Left:
    case key::Right:
    case key::Up:
    case key::Down: return true;
    default: return false;
    }
}

// Sets a flag for the length of a scope, then puts back what it was (a
// replay run by :normal inside a macro's typeahead leaves it set).
struct RunningFlag {
    bool& flag;
    const bool was;
    explicit RunningFlag(bool& f) : flag(f), was(f) { flag = true; }
    ~RunningFlag() { flag = was; }
};

} // namespace

bool Typeahead::FeedKey(KeyCode code) {
    bool consumed = true;
    bool stopped = false;
    {
        // The typed key and every key its macros and mappings replay count
        // toward one ceiling of host messages.
        KeyBudgetScope budget(&vi_.port_.budget());
        consumed = FeedKeyCounted(code);
        stopped = budget.Stopped();
    }
    if (!stopped || vi_.FrameClosed()) return consumed;
    vi_.EndStoppedKey();
    return true;
}

bool Typeahead::FeedKeyCounted(KeyCode code) {
    vi_.BeginKey();
    vi_.notice_.clear();
    if (waiting_) {
        waiting_ = false;
        StartWaitTimer(0);
    }
    if (recording_ != 0) {
        if (recorded_.size() >= kRegisterKeys) {
            const char16_t name = recording_;
            StopRecording();
            vi_.notice_ = u"register ";
            vi_.notice_.push_back(name);
            vi_.notice_ += u" is full (10000 keys): recording stopped";
        } else {
            recorded_.push_back(static_cast<char16_t>(code));
        }
    }
    // The usual case, nothing queued and no mappings: the typed key goes
    // straight to the command handler, with no trip through the queue.
    if (keys_.empty() && vi_.session_.mappings.table.Empty()) return RunTypedKey(code);
    keys_.push_back(QueuedKey{code, true, true, false});
    return RunTypeahead(false, true);
}

bool Typeahead::RunTypedKey(KeyCode code) {
    bool taken = true;
    {
        RunningFlag running(running_);
        replayFailed_ = false;
        replayedKeys_ = 0;
        mapDepth_ = 0;
        vi_.lastMotion_ = 0;
        // Inside FeedKey's budget, so the key's own stop is handled there.
        taken = vi_.HandleKey(code);
        if (vi_.FrameClosed()) return true;
        if (replayRegister_ == 0) return taken;
        // The key asked for a replay (@a, @:): its keys run through the queue.
        if (!QueueReplay()) return true;
    }
    if (!keys_.empty()) RunTypeahead(false, false);
    return taken;
}

bool Typeahead::QueueReplay() {
    if (replayRegister_ == u':') {
        replayRegister_ = 0;
        const std::uint32_t times = vi_.LimitRepeats(replayCount_, u"@:");
        for (std::uint32_t c = 0; c < times && !vi_.FrameClosed() && vi_.TakeSteps(1) != 0; ++c)
            exRunner_(u"@:");
        if (vi_.FrameClosed()) {
            ClearKeys();
            return false;
        }
        // A command line it ran may not leave a replay behind for the typeahead.
        replayRegister_ = 0;
        return true;
    }
    if (replayRegister_ >= u'a' && replayRegister_ <= u'z') {
        const char16_t name = replayRegister_;
        const std::u16string keys = RegisterKeys(vi_.session_.registers.keys[name - u'a']);
        replayRegister_ = 0;
        // The queue itself holds at most the mappings' limit of keys (a copy
        // at a time); only the keys run may grow with the document.
        if (!keys.empty() && replayCount_ > 0 && keys_.size() < vi_.session_.mappings.replayLimit)
            QueueCopies(keys, name, replayCount_);
    }
    replayRegister_ = 0;
    return true;
}

namespace {

// Keys an ex command runs (:normal's) run alone, and whatever they end with
// stays their own: the keys queued around the command line (the rest of
// the macro that typed :normal) wait for them and then go on as before.
template <typename Key, typename Replay> struct OuterKeys {
    std::deque<Key>& liveKeys;
    std::vector<Replay>& liveReplays;
    bool& liveFailed;
    std::size_t& liveReplayed;
    std::uint32_t& liveDepth;
    const EmulationVI& vi;
    std::deque<Key> keys;
    std::vector<Replay> replays;
    bool failed;
    std::size_t replayed;
    std::uint32_t depth;
    OuterKeys(std::deque<Key>& k, std::vector<Replay>& r, bool& f, std::size_t& n, std::uint32_t& d,
              const EmulationVI& engine)
        : liveKeys(k), liveReplays(r), liveFailed(f), liveReplayed(n), liveDepth(d), vi(engine), failed(f),
          replayed(n), depth(d) {
        keys.swap(liveKeys);
        replays.swap(liveReplays);
    }
    ~OuterKeys() {
        if (!vi.FrameClosed()) {
            liveKeys.swap(keys);
            liveReplays.swap(replays);
        }
        liveFailed = failed;
        liveReplayed = replayed;
        liveDepth = depth;
    }
    OuterKeys(const OuterKeys&) = delete;
    OuterKeys& operator=(const OuterKeys&) = delete;
};

} // namespace

void Typeahead::RunKeysMapped(const std::u16string& keys, const ExRunner& commandLine) {
    OuterKeys<QueuedKey, ReplayCopies> outer(keys_, replays_, replayFailed_, replayedKeys_, mapDepth_, vi_);
    ExRunner runner = commandLine;
    exRunner_.swap(runner);
    struct Restore {
        ExRunner& live;
        ExRunner& saved;
        ~Restore() { live.swap(saved); }
    } restore{exRunner_, runner};
    for (const char16_t c : keys)
        keys_.push_back(QueuedKey{static_cast<KeyCode>(c), false, true, false});
    RunTypeahead(false, false);
    ClearKeys();
    waiting_ = false;
}

bool Typeahead::DispatchKeyAndReplay(KeyCode code) {
    const bool taken = vi_.DispatchKey(code);
    if (replayRegister_ == 0) return taken;
    if (vi_.FrameClosed()) {
        replayRegister_ = 0;
        return taken;
    }
    const OuterKeys<QueuedKey, ReplayCopies> outer(keys_, replays_, replayFailed_, replayedKeys_, mapDepth_,
                                                   vi_);
    bool open = true;
    {
        RunningFlag running(running_);
        open = QueueReplay();
    }
    if (open && !keys_.empty()) RunTypeahead(false, false);
    ClearKeys();
    return taken;
}

void Typeahead::ClearKeys() noexcept {
    keys_.clear();
    if (!replays_.empty() && replays_.front().progress) vi_.ReleaseProgress();
    replays_.clear();
}

std::size_t Typeahead::ReplayLimit() const {
    return vi_.session_.mappings.replayLimit * vi_.AllowanceFactor();
}

// The copies of a counted replay are queued one at a time: each but the
// last ends with a mark that queues the next when it is reached, so 299999@a
// holds one copy of the register in the queue, not all of them.
void Typeahead::QueueCopies(const std::u16string& keys, char16_t name, std::uint32_t copies) {
    if (copies > 1) {
        keys_.push_front(QueuedKey{0, false, false, true});
        // The outermost counted replay shows its progress, if no '.' or
        // :normal around it does.
        const bool progress =
            replays_.empty() && vi_.HoldProgress(std::u16string(u"@") + name, copies, nullptr);
        replays_.push_back(ReplayCopies{keys, copies, copies - 1, progress});
    }
    PushKeys(keys);
}

void Typeahead::PushKeys(const std::u16string& keys) {
    for (auto it = keys.rbegin(); it != keys.rend(); ++it)
        keys_.push_front(QueuedKey{static_cast<KeyCode>(*it), false, true, false});
}

void Typeahead::QueueNextCopy() {
    // Replays nest as their keys do: the mark reached is the innermost one's.
    if (replays_.empty()) return;
    ReplayCopies& replay = replays_.back();
    --replay.copiesLeft;
    if (replay.progress) vi_.SetProgressDone(replay.copies - replay.copiesLeft - 1);
    if (replay.copiesLeft > 0) {
        keys_.push_front(QueuedKey{0, false, false, true});
        PushKeys(replay.keys);
        return;
    }
    // The last copy goes without a mark.
    const std::u16string keys = std::move(replay.keys);
    if (replay.progress) vi_.ReleaseProgress();
    replays_.pop_back();
    PushKeys(keys);
}

std::vector<KeyCode> Typeahead::WaitingKeys() const {
    std::vector<KeyCode> codes;
    if (waiting_)
        for (const QueuedKey& k : keys_)
            if (!k.copyEnd) codes.push_back(k.code);
    return codes;
}

void Typeahead::DropQueuedKeys() noexcept {
    ClearKeys();
    replayRegister_ = 0;
    mapDepth_ = 0;
    if (!waiting_) return;
    waiting_ = false;
    try {
        StartWaitTimer(0);
    } catch (...) {
        // The timer's call then finds nothing waiting.
    }
}

void Typeahead::KeyWaitTimeout() {
    if (!waiting_) return;
    waiting_ = false;
    vi_.BeginKey();
    bool stopped = false;
    {
        KeyBudgetScope budget(&vi_.port_.budget());
        RunTypeahead(true, false);
        stopped = budget.Stopped();
    }
    if (stopped && !vi_.FrameClosed()) vi_.EndStoppedKey();
    if (!vi_.FrameClosed()) vi_.SendStatus();
}

void Typeahead::StartWaitTimer(std::uint32_t milliseconds) {
    if (waitTimer_) waitTimer_(milliseconds);
}

bool Typeahead::RunTypeahead(bool timedOut, bool hostTypesLastKey) {
    RunningFlag running(running_);
    bool consumed = true;
    replayFailed_ = false;
    std::size_t& replayed = replayedKeys_;
    replayed = 0;
    // A replay or mapping that ends early drops the rest and the command
    // its keys had begun.
    auto abandon = [this] {
        ClearKeys();
        vi_.pendingKeys_.clear();
    };
    while (!keys_.empty()) {
        MapMode mode{};
        // Without any mapping (the usual case) no key is looked up.
        if (keys_.front().remap && !vi_.session_.mappings.table.Empty() && MappingModeNow(mode)) {
            bool wait = false;
            if (ExpandMapping(mode, timedOut, wait)) {
                if (++mapDepth_ > kMaxMapDepth) {
                    abandon();
                    mapDepth_ = 0;
                    vi_.notice_ = u"E223: recursive mapping";
                    break;
                }
                continue;
            }
            if (wait) {
                waiting_ = true;
                StartWaitTimer(vi_.session_.mappings.timeoutMs);
                return true;
            }
        }
        timedOut = false;
        mapDepth_ = 0;
        const QueuedKey key = keys_.front();
        keys_.pop_front();
        if (key.copyEnd) {
            QueueNextCopy();
            continue;
        }
        // Replayed and mapped keys take a step of the typed key's budget,
        // and end with its host messages (each of them would otherwise send
        // its own few past the ceiling).
        if (!key.typed && (++replayed > ReplayLimit() || vi_.TakeSteps(1) == 0 || vi_.KeyStopped())) {
            abandon();
            // At the ceiling of host messages the key says so itself.
            if (!vi_.KeyStopped()) vi_.notice_ = u"Replay stopped: too many replayed keys for one typed key";
            break;
        }
        // A ':' of a mapping or a macro types an ex command: the typed ':'
        // opens the command line before the engine sees it, with the range
        // a count or VISUAL mode gives, as a typed ':' has it.
        if (!key.typed && key.code == u':' && exRunner_ && vi_.PendingKeysAreACount() &&
            (vi_.mode_ == ModeNormal || vi_.mode_ == ModeVisual)) {
            RunQueuedExCommand(vi_.TakeCommandLineRange());
            if (vi_.FrameClosed()) {
                ClearKeys();
                return true;
            }
            continue;
        }
        // So does a '/' or '?' a search, in the find box's way (a count
        // before it is dropped, as the typed key's is).
        if (!key.typed && (key.code == u'/' || key.code == u'?') && searchRunner_ &&
            vi_.PendingKeysAreACount() && (vi_.mode_ == ModeNormal || vi_.mode_ == ModeVisual)) {
            vi_.pendingKeys_.clear();
            std::u16string text;
            if (TakeQueuedLine(text)) searchRunner_(text, key.code == u'/');
            if (vi_.FrameClosed()) {
                ClearKeys();
                return true;
            }
            continue;
        }
        // Only the key just typed, with nothing queued behind it, is left to
        // the host; every other key the engine does not take is typed here.
        const bool hostTypesIt = hostTypesLastKey && key.typed && keys_.empty();
        const bool taken = RunQueuedKey(key, hostTypesIt);
        if (hostTypesIt) consumed = taken;
        // The host closed the frame's window (a replayed ZZ): nothing more runs.
        if (vi_.FrameClosed()) {
            ClearKeys();
            return true;
        }
        if (replayFailed_) {
            abandon();
            break;
        }
        if (!QueueReplay()) return true;
    }
    return consumed;
}

bool Typeahead::MappingModeNow(MapMode& mode) const {
    switch (vi_.mode_) {
    case ModeInsert:
    case ModeReplace: mode = kMapInsert; return true;
    case ModeNormal:
    case ModeVisual: {
        if (vi_.PendingKeysAreACount()) {
            mode = vi_.mode_ == ModeVisual ? kMapVisual : kMapNormal;
            return true;
        }
        // After a count the key is still a command; after an operator it is
        // its motion; the argument of f, r, q, @ and the like is not mapped.
        const ParsedCommand p = vi_.ParsePendingKeys();
        if (p.firstKey == 0) {
            mode = vi_.mode_ == ModeVisual ? kMapVisual : kMapNormal;
            return true;
        }
        if (p.secondKey == 0 && IsOperatorKey(p.firstKey) && vi_.mode_ == ModeNormal) {
            mode = kMapOperator;
            return true;
        }
        return false;
    }
    default: return false;
    }
}

bool Typeahead::ExpandMapping(MapMode mode, bool timedOut, bool& wait) {
    const std::vector<Mapping>* candidates = vi_.session_.mappings.table.Starting(mode, keys_.front().code);
    if (!candidates) return false;
    // The keys a left side may match: the queue's front run of remappable
    // keys, looked at no further than the longest left side reaches (a long
    // queue is not walked again at every expansion).
    std::size_t longest = 0;
    for (const Mapping& m : *candidates)
        longest = std::max(longest, m.lhs.size());
    std::size_t available = 0;
    while (available < keys_.size() && available < longest && keys_[available].remap)
        ++available;
    const Mapping* full = nullptr;
    bool longer = false;
    for (const Mapping& m : *candidates) {
        const std::size_t n = std::min(m.lhs.size(), available);
        bool matches = true;
        for (std::size_t i = 1; i < n && matches; ++i)
            matches = keys_[i].code == m.lhs[i];
        if (!matches) continue;
        if (m.lhs.size() <= available) {
            if (!full || m.lhs.size() > full->lhs.size()) full = &m;
        } else if (available == keys_.size()) {
            longer = true;
        }
    }
    // A longer left side may still come: wait for the next typed key, unless
    // the wait is over or the keys were not typed (a replay's last keys).
    if (longer && !timedOut && keys_.back().typed && vi_.session_.mappings.timeoutMs > 0) {
        wait = true;
        return false;
    }
    if (!full) return false;
    const Mapping m = *full; // the table may change while the keys run
    keys_.erase(keys_.begin(), keys_.begin() + static_cast<std::ptrdiff_t>(m.lhs.size()));
    if (keys_.size() + m.rhs.size() > vi_.session_.mappings.replayLimit) {
        ClearKeys();
        return true;
    }
    for (auto it = m.rhs.rbegin(); it != m.rhs.rend(); ++it)
        keys_.push_front(QueuedKey{static_cast<KeyCode>(*it), false, !m.noremap, false});
    return true;
}

bool Typeahead::RunQueuedKey(const QueuedKey& key, bool hostTypesIt) {
    // A motion of a replay or a mapping that leaves the caret where it was
    // has failed; the rest of the replay is dropped.
    const bool commandMode = vi_.mode_ == ModeNormal || vi_.mode_ == ModeVisual;
    const bool check = !key.typed && commandMode && (!vi_.pendingKeys_.empty() || IsFallibleMotion(key.code));
    const Position before = check ? GetCaret(vi_.port_, kTextPosition) : Position{0, 0};
    vi_.lastMotion_ = 0;
    vi_.commandFailed_ = false;
    const bool taken = vi_.DispatchKey(key.code);
    if (vi_.commandFailed_ && !key.typed) replayFailed_ = true;
    if (check && vi_.lastMotion_ != 0 && IsFallibleMotion(vi_.lastMotion_) &&
        GetCaret(vi_.port_, kTextPosition) == before)
        replayFailed_ = true;
    if (!taken && !hostTypesIt && (vi_.mode_ == ModeInsert || vi_.mode_ == ModeReplace)) {
        // What the host would have typed for the key: its character, a line
        // break for Enter; keys that type nothing are dropped.
        if (key.code == key::Enter)
            vi_.TypeAsHost(u'\n');
        else if (key.code >= 0x20 && key.code != 0x7F && !IsNonCharacterKey(key.code))
            vi_.TypeAsHost(static_cast<char16_t>(key.code));
    }
    return taken;
}

void Typeahead::RunQueuedExCommand(std::u16string text) {
    // The keys up to <CR> are the command's text, after the range a count
    // gave.
    if (TakeQueuedLine(text)) exRunner_(text);
}

bool Typeahead::TakeQueuedLine(std::u16string& text) {
    // <Esc> or the end of the keys cancels the line, <BS> takes back a
    // character.
    while (!keys_.empty()) {
        const QueuedKey queued = keys_.front();
        keys_.pop_front();
        if (queued.copyEnd) {
            QueueNextCopy();
            continue;
        }
        const KeyCode k = queued.code;
        if (k == key::Enter) return true;
        if (k == key::Escape) return false;
        if (k == key::Backspace) {
            if (!text.empty()) text.pop_back();
        } else if (!IsNonCharacterKey(k)) {
            text.push_back(static_cast<char16_t>(k));
        }
    }
    return false;
}

bool Typeahead::RunKeyCommandLine(const std::u16string& text) {
    if (!exRunner_) return false;
    RunningFlag flag(keyCommandLine_);
    exRunner_(text);
    return true;
}

void Typeahead::RecordTypedKeys(const std::u16string& keys) {
    if (recording_ == 0) return;
    if (recorded_.size() + keys.size() > kRegisterKeys) {
        const char16_t name = recording_;
        StopRecording();
        vi_.notice_ = u"register ";
        vi_.notice_.push_back(name);
        vi_.notice_ += u" is full (10000 keys): recording stopped";
        return;
    }
    recorded_ += keys;
}

namespace {

// The macro keys of NORMAL mode, with what the key reference says of them.
// q and @ are taken here, in front of the command table; the key after them
// names the register.
struct MacroKeyRow {
    KeyCode firstKey;
    const char16_t* keys; // as the reference shows them
    KeyDoc doc;
};
constexpr MacroKeyRow kMacroKeys[] = {
    {u'q', u"q{register}", {"record the keys typed from here into register a to z (A to Z adds to it)"}},
    {u'q', u"q", {"while recording: stop recording, keeping the keys in the register"}},
    {u'@', u"@{register}", {"replay the keys of register a to z, as often as the count", kDocCount}},
    {u'@', u"@@", {"replay the register replayed last, as often as the count", kDocCount}},
    {u'@', u"@:", {"run the last command line again, as often as the count", kDocCount}},
};

bool IsMacroKey(KeyCode key) {
    return std::any_of(std::begin(kMacroKeys), std::end(kMacroKeys),
                       [key](const MacroKeyRow& row) { return row.firstKey == key; });
}

} // namespace

void DescribeMacroKeys(DocRows& out) {
    for (const MacroKeyRow& row : kMacroKeys)
        out.push_back(DocRow{"macro key", {row.keys}, nullptr, {}, kInNormal, row.doc, false});
}

int Typeahead::DoMacroCommand(const ParsedCommand& p) {
    if (vi_.mode_ != ModeNormal || !IsMacroKey(p.firstKey)) return kNotHandled;
    if (p.firstKey == u'q' && recording_ != 0) {
        StopRecording();
        return kDone;
    }
    if (p.secondKey == 0) return kNotHandled;
    LoadRegisters(vi_.session_.registers, vi_.port_);
    if (p.firstKey == u'q') {
        // An invalid register name drops the keys.
        if (const char16_t name = RegisterName(p.secondKey))
            StartRecording(name, p.secondKey >= u'A' && p.secondKey <= u'Z');
        return kDone;
    }
    // @: repeats the last command line, through the frame's ex runner; @@
    // after it repeats it again, as in Vim.
    if (p.secondKey == u':' || (p.secondKey == u'@' && vi_.session_.registers.last == u':')) {
        vi_.session_.registers.last = u':';
        if (exRunner_ && p.count > 0) {
            replayRegister_ = u':';
            replayCount_ = p.count;
        }
        return kDone;
    }
    const char16_t name = p.secondKey == u'@' ? vi_.session_.registers.last : RegisterName(p.secondKey);
    if (name != 0 && p.count > 0) {
        vi_.session_.registers.last = name;
        replayRegister_ = name;
        replayCount_ = p.count;
    }
    return kDone;
}

// The keys go into the register when the recording stops: until then the
// register keeps what it held, so a macro may call itself through it
// (qaq, then qa...@aq: the @a recorded replays nothing while recording).
void Typeahead::StartRecording(char16_t name, bool append) {
    recorded_ = append ? vi_.session_.registers.keys[name - u'a'] : std::u16string();
    recordAppends_ = append;
    recording_ = name;
}

void Typeahead::StopRecording() {
    // The q that ends the recording was recorded as it was typed.
    if (running_ && !recorded_.empty()) recorded_.pop_back();
    if (!recordAppends_) vi_.session_.registers.linewise[recording_ - u'a'] = false;
    vi_.session_.registers.keys[recording_ - u'a'] = std::move(recorded_);
    recorded_.clear();
    recording_ = 0;
    SaveRegisters(vi_.session_.registers, vi_.port_);
}

} // namespace zandrel
