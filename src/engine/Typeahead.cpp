// The keys in front of the dispatcher: macro recording (q{r} ... q), macro
// replay (@{r}, @@), and the key mappings. Typed keys, the right sides of
// mappings and the keys of replayed registers go through one queue, the
// typeahead, so a macro may use mappings, a mapping may replay a macro, and
// each ends within the budget of the one key the user typed.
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

// A key that types nothing: a virtual key whose row in the key table is not
// a character's (Ctrl+Up, F3, ...). The host would act on it, not type it.
bool IsNonCharacterKey(KeyCode code) {
    const unsigned vk = code >> 8;
    return vk != 0 && (code & 0xFC) == 0 && StoredKeyTable()[vk].plain == static_cast<KeyCode>(code & 0xFF00);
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

bool EmulationVI::FeedKey(KeyCode code) {
    bool consumed = true;
    bool stopped = false;
    {
        // The typed key and every key its macros and mappings replay count
        // toward one ceiling of host messages.
        KeyBudgetScope budget(&port_.budget());
        consumed = FeedKeyCounted(code);
        stopped = budget.Stopped();
    }
    if (!stopped || FrameClosed()) return consumed;
    EndStoppedKey();
    return true;
}

bool EmulationVI::FeedKeyCounted(KeyCode code) {
    BeginKey();
    notice_.clear();
    if (typeahead_.waiting) {
        typeahead_.waiting = false;
        StartWaitTimer(0);
    }
    if (typeahead_.recording != 0) {
        std::u16string& keys = session_.registers.keys[typeahead_.recording - u'a'];
        if (keys.size() >= kRegisterKeys) {
            const char16_t name = typeahead_.recording;
            StopRecording();
            notice_ = u"register ";
            notice_.push_back(name);
            notice_ += u" is full (10000 keys): recording stopped";
        } else {
            keys.push_back(static_cast<char16_t>(code));
        }
    }
    // The usual case, nothing queued and no mappings: the typed key goes
    // straight to the command handler, with no trip through the queue.
    if (typeahead_.keys.empty() && session_.mappings.table.Empty()) return RunTypedKey(code);
    typeahead_.keys.push_back(QueuedKey{code, true, true});
    return RunTypeahead(false, true);
}

bool EmulationVI::RunTypedKey(KeyCode code) {
    bool taken = true;
    {
        RunningFlag running(typeahead_.running);
        typeahead_.replayFailed = false;
        typeahead_.replayedKeys = 0;
        typeahead_.mapDepth = 0;
        lastMotion_ = 0;
        // Inside FeedKey's budget, so the key's own stop is handled there.
        taken = HandleKey(code);
        if (FrameClosed()) return true;
        if (typeahead_.replayRegister == 0) return taken;
        // The key asked for a replay (@a, @:): its keys run through the queue.
        if (!QueueReplay()) return true;
    }
    if (!typeahead_.keys.empty()) RunTypeahead(false, false);
    return taken;
}

bool EmulationVI::QueueReplay() {
    if (typeahead_.replayRegister == u':') {
        typeahead_.replayRegister = 0;
        const std::uint32_t times = LimitRepeats(typeahead_.replayCount, u"@:");
        for (std::uint32_t c = 0; c < times && !FrameClosed() && TakeSteps(1) != 0; ++c)
            typeahead_.exRunner(u"@:");
        if (FrameClosed()) {
            typeahead_.keys.clear();
            return false;
        }
        // A command line it ran may not leave a replay behind for the typeahead.
        typeahead_.replayRegister = 0;
        return true;
    }
    if (typeahead_.replayRegister >= u'a' && typeahead_.replayRegister <= u'z') {
        const std::u16string keys = session_.registers.keys[typeahead_.replayRegister - u'a'];
        std::uint32_t copies = typeahead_.replayCount;
        typeahead_.replayRegister = 0;
        if (!keys.empty() && typeahead_.keys.size() < session_.mappings.replayLimit) {
            copies = static_cast<std::uint32_t>(std::min<std::size_t>(
                copies, (session_.mappings.replayLimit - typeahead_.keys.size()) / keys.size() + 1));
            for (std::uint32_t c = 0; c < copies; ++c)
                for (auto it = keys.rbegin(); it != keys.rend(); ++it)
                    typeahead_.keys.push_front(QueuedKey{static_cast<KeyCode>(*it), false, true});
        }
    }
    typeahead_.replayRegister = 0;
    return true;
}

bool EmulationVI::DispatchKeyAndReplay(KeyCode code) {
    const bool taken = DispatchKey(code);
    if (typeahead_.replayRegister == 0) return taken;
    if (FrameClosed()) {
        typeahead_.replayRegister = 0;
        return taken;
    }
    // The replay runs alone, and whatever it ends with stays its own: the
    // keys queued around the command line (the rest of the macro that typed
    // :normal) wait for it and then go on as before.
    struct Outer {
        EmulationVI& vi;
        std::deque<QueuedKey> keys;
        bool failed;
        std::size_t replayed;
        std::uint32_t depth;
        explicit Outer(EmulationVI& e)
            : vi(e), failed(e.typeahead_.replayFailed), replayed(e.typeahead_.replayedKeys),
              depth(e.typeahead_.mapDepth) {
            keys.swap(vi.typeahead_.keys);
        }
        ~Outer() {
            if (!vi.FrameClosed()) vi.typeahead_.keys.swap(keys);
            vi.typeahead_.replayFailed = failed;
            vi.typeahead_.replayedKeys = replayed;
            vi.typeahead_.mapDepth = depth;
        }
    } outer(*this);
    bool open = true;
    {
        RunningFlag running(typeahead_.running);
        open = QueueReplay();
    }
    if (open && !typeahead_.keys.empty()) RunTypeahead(false, false);
    typeahead_.keys.clear();
    return taken;
}

void EmulationVI::DropQueuedKeys() noexcept {
    typeahead_.keys.clear();
    typeahead_.replayRegister = 0;
    typeahead_.mapDepth = 0;
    if (!typeahead_.waiting) return;
    typeahead_.waiting = false;
    try {
        StartWaitTimer(0);
    } catch (...) {
        // The timer's call then finds nothing waiting.
    }
}

void EmulationVI::KeyWaitTimeout() {
    if (!typeahead_.waiting) return;
    typeahead_.waiting = false;
    BeginKey();
    bool stopped = false;
    {
        KeyBudgetScope budget(&port_.budget());
        RunTypeahead(true, false);
        stopped = budget.Stopped();
    }
    if (stopped && !FrameClosed()) EndStoppedKey();
    if (!FrameClosed()) SendStatus();
}

void EmulationVI::StartWaitTimer(std::uint32_t milliseconds) {
    if (typeahead_.waitTimer) typeahead_.waitTimer(milliseconds);
}

bool EmulationVI::RunTypeahead(bool timedOut, bool hostTypesLastKey) {
    RunningFlag running(typeahead_.running);
    bool consumed = true;
    typeahead_.replayFailed = false;
    std::size_t& replayed = typeahead_.replayedKeys;
    replayed = 0;
    // A replay or mapping that ends early drops the rest and the command
    // its keys had begun.
    auto abandon = [this] {
        typeahead_.keys.clear();
        pendingKeys_.clear();
    };
    while (!typeahead_.keys.empty()) {
        MapMode mode{};
        // Without any mapping (the usual case) no key is looked up.
        if (typeahead_.keys.front().remap && !session_.mappings.table.Empty() && MappingModeNow(mode)) {
            bool wait = false;
            if (ExpandMapping(mode, timedOut, wait)) {
                if (++typeahead_.mapDepth > kMaxMapDepth) {
                    abandon();
                    typeahead_.mapDepth = 0;
                    notice_ = u"E223: recursive mapping";
                    break;
                }
                continue;
            }
            if (wait) {
                typeahead_.waiting = true;
                StartWaitTimer(session_.mappings.timeoutMs);
                return true;
            }
        }
        timedOut = false;
        typeahead_.mapDepth = 0;
        const QueuedKey key = typeahead_.keys.front();
        typeahead_.keys.pop_front();
        // Replayed and mapped keys take a step of the typed key's budget,
        // and end with its host messages (each of them would otherwise send
        // its own few past the ceiling).
        if (!key.typed && (++replayed > session_.mappings.replayLimit || TakeSteps(1) == 0 || KeyStopped())) {
            abandon();
            // At the ceiling of host messages the key says so itself.
            if (!KeyStopped()) notice_ = u"Replay stopped: too many replayed keys for one typed key";
            break;
        }
        // A ':' of a mapping or a macro types an ex command: the typed ':'
        // opens the command line before the engine sees it.
        if (!key.typed && key.code == u':' && typeahead_.exRunner && PendingKeysAreACount() &&
            (mode_ == ModeNormal || mode_ == ModeVisual)) {
            RunQueuedExCommand(TakeCountAsRange());
            if (FrameClosed()) {
                typeahead_.keys.clear();
                return true;
            }
            continue;
        }
        // Only the key just typed, with nothing queued behind it, is left to
        // the host; every other key the engine does not take is typed here.
        const bool hostTypesIt = hostTypesLastKey && key.typed && typeahead_.keys.empty();
        const bool taken = RunQueuedKey(key, hostTypesIt);
        if (hostTypesIt) consumed = taken;
        // The host closed the frame's window (a replayed ZZ): nothing more runs.
        if (FrameClosed()) {
            typeahead_.keys.clear();
            return true;
        }
        if (typeahead_.replayFailed) {
            abandon();
            break;
        }
        if (!QueueReplay()) return true;
    }
    return consumed;
}

bool EmulationVI::MappingModeNow(MapMode& mode) const {
    switch (mode_) {
    case ModeInsert:
    case ModeReplace: mode = kMapInsert; return true;
    case ModeNormal:
    case ModeVisual: {
        if (PendingKeysAreACount()) {
            mode = mode_ == ModeVisual ? kMapVisual : kMapNormal;
            return true;
        }
        // After a count the key is still a command; after an operator it is
        // its motion; the argument of f, r, q, @ and the like is not mapped.
        const ParsedCommand p = ParsePendingKeys();
        if (p.firstKey == 0) {
            mode = mode_ == ModeVisual ? kMapVisual : kMapNormal;
            return true;
        }
        if (p.secondKey == 0 && IsOperatorKey(p.firstKey) && mode_ == ModeNormal) {
            mode = kMapOperator;
            return true;
        }
        return false;
    }
    default: return false;
    }
}

bool EmulationVI::ExpandMapping(MapMode mode, bool timedOut, bool& wait) {
    const std::vector<Mapping>* candidates =
        session_.mappings.table.Starting(mode, typeahead_.keys.front().code);
    if (!candidates) return false;
    // The keys a left side may match: the queue's front run of remappable
    // keys, looked at no further than the longest left side reaches (a long
    // queue is not walked again at every expansion).
    std::size_t longest = 0;
    for (const Mapping& m : *candidates)
        longest = std::max(longest, m.lhs.size());
    std::size_t available = 0;
    while (available < typeahead_.keys.size() && available < longest && typeahead_.keys[available].remap)
        ++available;
    const Mapping* full = nullptr;
    bool longer = false;
    for (const Mapping& m : *candidates) {
        const std::size_t n = std::min(m.lhs.size(), available);
        bool matches = true;
        for (std::size_t i = 1; i < n && matches; ++i)
            matches = typeahead_.keys[i].code == m.lhs[i];
        if (!matches) continue;
        if (m.lhs.size() <= available) {
            if (!full || m.lhs.size() > full->lhs.size()) full = &m;
        } else if (available == typeahead_.keys.size()) {
            longer = true;
        }
    }
    // A longer left side may still come: wait for the next typed key, unless
    // the wait is over or the keys were not typed (a replay's last keys).
    if (longer && !timedOut && typeahead_.keys.back().typed && session_.mappings.timeoutMs > 0) {
        wait = true;
        return false;
    }
    if (!full) return false;
    const Mapping m = *full; // the table may change while the keys run
    typeahead_.keys.erase(typeahead_.keys.begin(),
                          typeahead_.keys.begin() + static_cast<std::ptrdiff_t>(m.lhs.size()));
    if (typeahead_.keys.size() + m.rhs.size() > session_.mappings.replayLimit) {
        typeahead_.keys.clear();
        return true;
    }
    for (auto it = m.rhs.rbegin(); it != m.rhs.rend(); ++it)
        typeahead_.keys.push_front(QueuedKey{static_cast<KeyCode>(*it), false, !m.noremap});
    return true;
}

bool EmulationVI::RunQueuedKey(const QueuedKey& key, bool hostTypesIt) {
    // A motion of a replay or a mapping that leaves the caret where it was
    // has failed; the rest of the replay is dropped.
    const bool commandMode = mode_ == ModeNormal || mode_ == ModeVisual;
    const bool check = !key.typed && commandMode && (!pendingKeys_.empty() || IsFallibleMotion(key.code));
    const Position before = check ? GetCaret(port_, kTextPosition) : Position{0, 0};
    lastMotion_ = 0;
    const bool taken = DispatchKey(key.code);
    if (check && lastMotion_ != 0 && IsFallibleMotion(lastMotion_) &&
        GetCaret(port_, kTextPosition) == before)
        typeahead_.replayFailed = true;
    if (!taken && !hostTypesIt && (mode_ == ModeInsert || mode_ == ModeReplace)) {
        // What the host would have typed for the key: its character, a line
        // break for Enter; keys that type nothing are dropped.
        if (key.code == key::Enter)
            TypeAsHost(u'\n');
        else if (key.code >= 0x20 && key.code != 0x7F && !IsNonCharacterKey(key.code))
            TypeAsHost(static_cast<char16_t>(key.code));
    }
    return taken;
}

std::u16string EmulationVI::TakeCountAsRange() {
    std::u16string range = CountAsRange(pendingKeys_);
    pendingKeys_.clear();
    return range;
}

void EmulationVI::RunQueuedExCommand(std::u16string text) {
    // The keys up to <CR> are the command's text, after the range a count
    // gave; <Esc> or the end of the keys cancels it, <BS> takes back a
    // character.
    while (!typeahead_.keys.empty()) {
        const KeyCode k = typeahead_.keys.front().code;
        typeahead_.keys.pop_front();
        if (k == key::Enter) {
            typeahead_.exRunner(text);
            return;
        }
        if (k == key::Escape) return;
        if (k == key::Backspace) {
            if (!text.empty()) text.pop_back();
        } else if (!IsNonCharacterKey(k)) {
            text.push_back(static_cast<char16_t>(k));
        }
    }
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

int EmulationVI::DoMacroCommand(const ParsedCommand& p) {
    if (mode_ != ModeNormal || !IsMacroKey(p.firstKey)) return kNotHandled;
    if (p.firstKey == u'q' && typeahead_.recording != 0) {
        StopRecording();
        return kDone;
    }
    if (p.secondKey == 0) return kNotHandled;
    LoadRegisters(session_.registers, port_);
    if (p.firstKey == u'q') {
        // An invalid register name drops the keys.
        if (const char16_t name = RegisterName(p.secondKey))
            StartRecording(name, p.secondKey >= u'A' && p.secondKey <= u'Z');
        return kDone;
    }
    // @: repeats the last command line, through the frame's ex runner.
    if (p.secondKey == u':') {
        if (typeahead_.exRunner && p.count > 0) {
            typeahead_.replayRegister = u':';
            typeahead_.replayCount = p.count;
        }
        return kDone;
    }
    const char16_t name = p.secondKey == u'@' ? session_.registers.last : RegisterName(p.secondKey);
    if (name != 0 && p.count > 0) {
        session_.registers.last = name;
        typeahead_.replayRegister = name;
        typeahead_.replayCount = p.count;
    }
    return kDone;
}

void EmulationVI::StartRecording(char16_t name, bool append) {
    if (!append) session_.registers.keys[name - u'a'].clear();
    typeahead_.recording = name;
}

void EmulationVI::StopRecording() {
    std::u16string& keys = session_.registers.keys[typeahead_.recording - u'a'];
    // The q that ends the recording was recorded as it was typed.
    if (typeahead_.running && !keys.empty()) keys.pop_back();
    typeahead_.recording = 0;
    SaveRegisters(session_.registers, port_);
}

} // namespace zandrel
