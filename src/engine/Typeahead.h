// The keys in front of the dispatcher: macro recording (q{r} ... q), macro
// replay (@{r}, @@), and the key mappings. Typed keys, the right sides of
// mappings and the keys of replayed registers go through one queue, the
// typeahead, so a macro may use mappings, a mapping may replay a macro, and
// each ends within the budget of the one key the user typed. The engine owns
// one and hands it every key typed; the typeahead gives each key, when its
// turn comes, to the engine's dispatcher.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/KeyParser.h"
#include "engine/Mappings.h"
#include "notation/KeyCodes.h"

namespace zandrel {

class EmulationVI;

class Typeahead {
public:
    // Starts (milliseconds) or stops (0) the timer of the wait for a longer
    // mapping; the frame owns the timer and calls WaitTimeout.
    using WaitTimer = std::function<void(std::uint32_t milliseconds)>;
    // Runs an ex command that a mapping's right side types after ':' (up to
    // its <CR>), as the command line would; the frame installs it.
    using ExRunner = std::function<void(const std::u16string& command)>;

    // Searches for a text typed after a '/' or '?' of a mapping or a macro
    // (up to its <CR>), as the find box would; the frame installs it.
    using SearchRunner = std::function<void(const std::u16string& text, bool forward)>;

    explicit Typeahead(EmulationVI& vi) : vi_(vi) {}
    Typeahead(const Typeahead&) = delete;
    Typeahead& operator=(const Typeahead&) = delete;

    // A key as the user typed it: recorded into the macro being recorded,
    // read against the key mappings, then dispatched with whatever macro
    // replay it starts. True when consumed.
    bool FeedKey(KeyCode code);
    // A key an ex command types (:normal's): dispatched, not recorded or
    // mapped, and the replay it asks for (@a, @@, @:) runs before it
    // returns, so nothing of it is left for the next typed key.
    bool DispatchKeyAndReplay(KeyCode code);
    // Keys :normal types without '!': read against the mappings, then
    // dispatched (not recorded), with the replays they ask for; the command
    // lines they type run through `commandLine`. Nothing of them is left
    // for the next typed key.
    void RunKeysMapped(const std::u16string& keys, const ExRunner& commandLine);
    // The wait for a longer mapping is over: the waiting keys run as typed.
    void KeyWaitTimeout();
    // q{r}, q, @{r}, @@ and @: in NORMAL mode; kNotHandled for other keys.
    int DoMacroCommand(const ParsedCommand& command);
    // Forgets every key waiting to run: the typeahead, the replay asked
    // for and the wait for a longer mapping (a key that failed half-way).
    void DropQueuedKeys() noexcept;
    // Forgets the queued keys only (a key stopped at its ceiling).
    void ClearQueuedKeys() { ClearKeys(); }

    void SetWaitTimer(WaitTimer timer) { waitTimer_ = std::move(timer); }
    void SetExRunner(ExRunner runner) { exRunner_ = std::move(runner); }
    void SetSearchRunner(SearchRunner runner) { searchRunner_ = std::move(runner); }
    // Runs a command line a key stands for (& is :s, g& is :%s//~/&); while
    // it runs, keyCommandLine() says so, and the ex commands do not take it
    // for the last command line typed. False without an ex runner.
    bool RunKeyCommandLine(const std::u16string& text);
    bool keyCommandLine() const { return keyCommandLine_; }
    // Keys typed outside the engine while a macro is recording: the ':',
    // '/' or '?' that opened a box of the bar, the text run from it and the
    // Enter that ran it, as the keys a replay types.
    void RecordTypedKeys(const std::u16string& keys);

    // Keys wait for a longer mapping; WaitingKeys gives them (the status line
    // shows them).
    bool waiting() const { return waiting_; }
    std::vector<KeyCode> WaitingKeys() const;
    // Replayed or mapped keys are running (the budgets of the typed key that
    // started them are shared by them).
    bool running() const { return running_; }
    // The register being recorded into, 'a' to 'z'; 0 when not recording.
    char16_t recording() const { return recording_; }
    // How many replayed and mapped keys the last typed key (or timeout) ran.
    std::size_t replayedKeys() const { return replayedKeys_; }

private:
    bool FeedKeyCounted(KeyCode code); // FeedKey within its count of host messages
    struct QueuedKey {
        KeyCode code;
        bool typed;   // the user typed it (it was not replayed or mapped)
        bool remap;   // mappings may still apply to it
        bool copyEnd; // no key: the end of a copy of a counted replay
    };
    // A counted replay under way: its keys and the copies still to queue.
    struct ReplayCopies {
        std::u16string keys;
        std::uint32_t copies;     // asked for
        std::uint32_t copiesLeft; // still to queue after the one queued
        bool progress;            // it holds the engine's progress
    };
    void ClearKeys() noexcept;
    // The most replayed keys one typed key may run: the mappings' limit,
    // more on a long document (EmulationVI::AllowanceFactor). What the queue
    // holds at once stays within the mappings' limit.
    std::size_t ReplayLimit() const;
    void QueueCopies(const std::u16string& keys, char16_t name, std::uint32_t copies);
    void PushKeys(const std::u16string& keys);
    void QueueNextCopy();
    // Runs the queue; `hostTypesLastKey` when the host handles the key just
    // typed if the engine does not take it (a timer's call has no key).
    bool RunTypeahead(bool timedOut, bool hostTypesLastKey);
    // A typed key when nothing is queued and nothing is mapped.
    bool RunTypedKey(KeyCode code);
    // Queues the keys of the replay the last key asked for (@a, @@), or runs
    // the command line it repeats (@:); false when the frame closed.
    bool QueueReplay();
    bool MappingModeNow(MapMode& mode) const;
    bool ExpandMapping(MapMode mode, bool timedOut, bool& wait);
    bool RunQueuedKey(const QueuedKey& key, bool hostTypesIt);
    // Runs the ex command the queued keys type after a ':', its text begun
    // with `text`.
    void RunQueuedExCommand(std::u16string text);
    // The text the queued keys type up to <CR>, after `text` (<Esc> or the
    // end of the keys: none, false).
    bool TakeQueuedLine(std::u16string& text);
    void StartRecording(char16_t name, bool append);
    void StopRecording();
    void StartWaitTimer(std::uint32_t milliseconds);

    EmulationVI& vi_;
    std::deque<QueuedKey> keys_;
    std::vector<ReplayCopies> replays_; // innermost last
    bool running_ = false;
    bool waiting_ = false;       // keys wait for a longer mapping
    bool replayFailed_ = false;  // a motion of a replay or mapping failed
    std::uint32_t mapDepth_ = 0; // mappings expanded since a key last ran
    std::size_t replayedKeys_ = 0;
    char16_t recording_ = 0;
    std::u16string recorded_; // the keys recorded so far
    bool recordAppends_ = false;
    char16_t replayRegister_ = 0; // set by @: the replay the typeahead runs next
    std::uint32_t replayCount_ = 0;
    WaitTimer waitTimer_;
    ExRunner exRunner_;
    SearchRunner searchRunner_;
    bool keyCommandLine_ = false;
};

} // namespace zandrel
