// The vi engine of one host main window: its mode, the keys typed but not yet
// consumed, the last repeatable change, and the memories commands share. It
// drives the editor only through its frame's host port (port/HostPort.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "engine/CommandTable.h"
#include "engine/KeyParser.h"
#include "engine/Mappings.h"
#include "engine/MotionRange.h"
#include "engine/Primitives.h"
#include "engine/Session.h"
#include "engine/StatusLine.h"
#include "notation/KeyCodes.h"
#include "port/HostPort.h"

namespace zandrel {

// The most times a command repeats a host step whose end the engine cannot
// see (undo, redo, indent, the copies of a put, the passes of a repeat): a
// mistyped count of millions would otherwise keep the host busy for hours.
constexpr std::uint32_t kMaxBlindRepeats = 10000;

// The most UTF-16 units the puts of one key insert together: the copies of a
// put, and of every put the passes of a '.' replay. A count of copies times a
// large clipboard would otherwise grow the document until the host runs out
// of memory. The first put of a key always inserts one copy.
constexpr std::size_t kMaxPutUnits = std::size_t{1} << 22;

// The status line's notice after a key that reached the ceiling of host
// messages (kMaxHostMessagesPerKey) and stopped.
constexpr const char16_t* kKeyStoppedNotice = u"Key stopped: too many host messages";

// The most keys a macro or mapping may replay for one typed key, with the
// passes of @: (each takes a step). The host messages they send are bounded
// by the ceiling above.
constexpr std::uint32_t kMaxStepsPerKey = 1000000;

struct ChangeRecord {
    ParsedCommand command;
    std::u16string text;
    std::int32_t dx = 0;
    std::int32_t dy = 0;
};

// The last VISUAL selection, as it was when VISUAL mode ended (or just before
// the command that ended it ran): its anchor and its caret, text positions.
// The selection runs from the earlier of the two up to, not including, the
// later one. `valid` is false until VISUAL mode has been used.
struct VisualSelection {
    Position anchor{0, 0};
    Position caret{0, 0};
    bool valid = false;
    // VISUAL line mode: the selection is the lines from `anchorLine` to the
    // line of `linesCaret`, the caret its motions move from (anchor and
    // caret above are the ends of the host's selection of those lines).
    bool lineMode = false;
    std::int32_t anchorLine = 0;
    Position linesCaret{0, 0};

    Position start() const;
    Position end() const; // exclusive
    // The lines the selection touches: an end at column 0 of a later line
    // does not touch that line (V selects up to the start of the next line).
    std::int32_t firstLine() const { return start().line; }
    std::int32_t lastLine() const;
};

class EmulationVI {
public:
    // An engine for the frame whose port is `port`, sharing what every
    // window shares through `session` (which outlives it).
    EmulationVI(Session& session, HostPort& port);
    virtual ~EmulationVI();
    EmulationVI(const EmulationVI&) = delete;
    EmulationVI& operator=(const EmulationVI&) = delete;

    // --- keys ---
    // One key-down with the routing's virtual key; true when consumed. No
    // exception leaves it: a key whose handling fails is consumed, clears the
    // pending keys and says so in the status line.
    bool TranslateKey(unsigned virtualKey, bool shift, bool ctrl);
    bool DispatchKey(KeyCode code);
    // A key as the user typed it (Typeahead.cpp): recorded into the macro
    // being recorded, read against the key mappings, then dispatched with
    // whatever macro replay it starts. True when consumed.
    bool FeedKey(KeyCode code);
    bool FeedKeyCounted(KeyCode code); // FeedKey within its count of host messages
    // A key an ex command types (:normal's): dispatched as DispatchKey does,
    // not recorded or mapped, and the replay it asks for (@a, @@, @:) runs
    // before it returns, so nothing of it is left for the next typed key.
    bool DispatchKeyAndReplay(KeyCode code);
    // The wait for a longer mapping is over: the waiting keys run as typed.
    void KeyWaitTimeout();
    bool IsWaitingForKeys() const { return typeahead_.waiting; }
    // Starts (milliseconds) or stops (0) the timer of the wait for a longer
    // mapping; the frame owns the timer and calls KeyWaitTimeout.
    using WaitTimer = std::function<void(std::uint32_t milliseconds)>;
    void SetWaitTimer(WaitTimer timer) { typeahead_.waitTimer = std::move(timer); }
    // Runs an ex command that a mapping's right side types after ':' (up to
    // its <CR>), as the command line would; the frame installs it.
    using ExRunner = std::function<void(const std::u16string& command)>;
    void SetExRunner(ExRunner runner) { typeahead_.exRunner = std::move(runner); }
    // The register being recorded into, 'a' to 'z'; 0 when not recording.
    char16_t recordingRegister() const { return typeahead_.recording; }
    // How many replayed and mapped keys the last typed key (or timeout) ran.
    std::size_t replayedKeys() const { return typeahead_.replayedKeys; }
    ParsedCommand ParsePendingKeys() const;
    // Whether the pending keys are no more than a count (or none): the parse
    // would find no command key in them.
    bool PendingKeysAreACount() const;
    // ':' opens the command line: the range its text starts with, as in
    // Vim. In VISUAL mode "'<,'>"; else a count typed before it gives one
    // (CountAsRange: "3:" gives ".,.+2"); empty without either. The count
    // leaves the pending keys.
    std::u16string TakeCommandLineRange();
    // Whether `code` is a digit that goes on a count typed before any command key.
    bool LeadingCountGoesOn(KeyCode code) const;
    int ExecuteParsed(const ParsedCommand& command);

    // --- handlers ---
    int DoMotion(KeyCode key, std::uint32_t count, bool extend);
    int DoCommand(KeyCode key, std::uint32_t count, bool hasSelection);
    int DoOperator(KeyCode key1, KeyCode key2, std::uint32_t count, bool hasSelection);
    // q{r}, q, @{r} and @@ (Typeahead.cpp).
    int DoMacroCommand(const ParsedCommand& command);
    // The same for a command of up to four keys (an operator with a two-key
    // motion or a text object).
    int DoOperator(const ParsedCommand& command, bool hasSelection);
    // How many command keys the command begun by `command` has in all: 1 or
    // 2 for most, 3 after an operator whose motion takes a key of its own
    // (df, dg, di, da), 4 for g~ with such a motion. The executor leaves the
    // keys pending until they are all there.
    int CommandKeysWanted(const ParsedCommand& command, bool hasSelection) const;
    // f, F, t, T with the character to find: the count-th one in the line.
    int FindCharacter(KeyCode key, KeyCode ch, std::uint32_t count, bool extend);
    // The same; `inclusive` (under an operator) takes the found character
    // (f, and the character before it for t) into the selection. Returns
    // false when the line has fewer than count of them: nothing moves.
    // `skipAdjacent` passes over the character right beside the caret.
    bool FindInLine(KeyCode key, KeyCode ch, std::uint32_t count, bool extend, bool inclusive,
                    bool skipAdjacent = false);
    // ; (reverse false) and , the last find again, count times further;
    // kNotHandled when there was none. After t or T, ; without a count does
    // not stop on the character beside the caret, where the last t or T
    // stopped before: it goes on to the next one, as Vim does.
    int RepeatFind(bool reverse, std::uint32_t count, bool extend, bool inclusive, bool* found = nullptr);
    bool MoveByWord(bool extend, bool toStart, bool bigWord, bool backward);

    // --- editing steps the commands and operators share ---
    // Up to `count` characters right of the caret join the selection, never
    // past the end of the line.
    void SelectForward(std::uint32_t count);
    // Host command 4177 (extend one line down) `times` times, never more often
    // than the view has lines.
    void ExtendLinesDown(std::uint32_t times);
    // How many of `copies` copies of `units` units a put may insert within
    // what the key's puts have left of kMaxPutUnits; takes them from it.
    // Fewer than asked: the status line says the put was cut short.
    std::uint32_t TakePutCopies(std::uint32_t copies, std::size_t units);
    // A count of passes (`noun`: "passes", "copies") that `what` asks for,
    // at most kMaxBlindRepeats: beyond it the status line says what was
    // cut ("u: 10000 of 99999 passes: too many for one key").
    std::uint32_t LimitRepeats(std::uint32_t asked, const char16_t* what, const char16_t* noun = u"passes");
    // A host command that works over the selection's text and leaves it in
    // the document (a copy, an indent, an unindent, a case change, a
    // comment) is one message, but the host's work is the text's: it counts
    // toward the key's ceiling as a read of the text would (MessageBudget.h),
    // so that a replay of many such commands over a long selection stops
    // there. RunOverSelection asks the selection's size (one message), runs
    // the command and counts the size; SelectionWork and ChargeWork are its
    // halves, for a loop that asks the size now and then only.
    void RunOverSelection(std::uint32_t command);
    // > and < over the selection's lines, `times` times (host command
    // Indent or Unindent), leaving empty lines alone, as vi does.
    void ShiftSelectedLines(std::uint32_t command, std::uint32_t times);
    std::uint32_t SelectionWork();
    void ChargeWork(std::uint32_t units);
    // The key being handled must end its loops: it has used its host
    // messages up (kMaxHostMessagesPerKey), or the frame's window closed.
    bool KeyStopped() const { return KeyMustEnd(port_); }
    // How many of `wanted` replayed keys the key being handled may still
    // run (BeginKey starts each typed key with kMaxStepsPerKey); takes them.
    std::uint32_t TakeSteps(std::uint32_t wanted);
    // While shared, the keys given to DispatchKey count toward one ceiling of
    // host messages and one budget of put units, started by the first of
    // them, instead of one each: the keys an ex command line runs (:normal on
    // every line of a range) stay within what one key may do.
    void ShareKeyBudget(bool shared);
    // Swaps the case of the ASCII letters of the selection (~ and g~).
    void ToggleSelectionCase();
    // Selects the last VISUAL selection again, clamped to the document, and
    // enters VISUAL mode (gv). False when there was none: nothing changes.
    bool ReselectVisual();
    // V: VISUAL mode over whole lines, `count` of them from the caret's.
    void StartVisualLines(std::uint32_t count);
    // In VISUAL line mode: whole lines from the anchor's line to the caret's,
    // whichever is above, are selected.
    bool InVisualLines() const { return mode_ == ModeVisual && visualLines_.active; }
    std::int32_t visualFirstLine() const {
        return std::min(visualLines_.anchorLine, visualLines_.caret.line);
    }
    std::int32_t visualLastLine() const { return std::max(visualLines_.anchorLine, visualLines_.caret.line); }
    // Cuts the selection; of whole lines (`wholeLines`) one empty line stays
    // where they were, with the caret on it, for an insertion (c, cc, Vc).
    void CutKeepingOneLine(bool wholeLines);
    // A counted insertion (3i, 2o): when ESC ends the INSERT mode that the
    // command entered, the text typed is inserted `count` − 1 more times,
    // each on a new line below when `onNewLines` (o, O).
    void RepeatInsertionOnEscape(std::uint32_t count, bool onNewLines);

    // --- insert and replace mode, repeat ---
    bool InsertModeKey(KeyCode code);
    void CaptureInsertedText();
    void AnchorInsertion();
    int RepeatLastChange(std::uint32_t count);

    // --- modes and status line ---
    void SetMode(Mode newMode);
    void ReturnToNormal();
    void SyncOverwrite(Mode m);
    std::u16string StatusText() const;
    // Writes the status line into its buffer, zero-terminated; its units.
    std::size_t BuildStatusText() const;
    void SendStatus() const;
    // Shows `text` (a literal: it is not copied) after the status line's
    // selection size until the next key.
    void ShowNotice(const std::u16string& text) { notice_ = text; }
    const char16_t* notice() const { return notice_.empty() ? nullptr : notice_.c_str(); }

    // --- state the shell and the tests read ---
    Mode mode() const { return mode_; }
    const std::vector<KeyCode>& pendingKeys() const { return pendingKeys_; }
    bool HasPendingKeys() const { return !pendingKeys_.empty(); }
    HostPort& port() const { return port_; }
    // The host closed the frame's window during a call: the engine sends
    // nothing more and ends the key.
    bool FrameClosed() const { return port_.closed(); }
    const std::list<ChangeRecord>& changeList() const { return changeList_; }
    Position insertionStart() const { return insertionStart_; }
    Position insertionEnd() const { return insertionEnd_; }
    bool searchForward() const { return searchForward_; }
    void setSearchForward(bool forward) { searchForward_ = forward; }
    KeyCode lastFindKey() const { return lastFindKey_; }
    KeyCode lastFindChar() const { return lastFindChar_; }
    std::int32_t lastFindCount() const { return lastFindCount_; }
    // The last VISUAL selection (gv selects it again; the command line takes
    // its lines for the '< and '> addresses).
    const VisualSelection& lastVisualSelection() const { return lastVisual_; }
    Session& session() const { return session_; }
    // The column this window's vertical moves aim at.
    RememberedColumn& rememberedColumn() { return column_; }

private:
    // A key whose handling threw: nothing pending, back to NORMAL, and the
    // reason in the status line.
    void AbandonKey(const char16_t* why) noexcept;
    // DispatchKey's work, inside the key's count of host messages.
    bool HandleKey(KeyCode code);
    // After a key (or a shared run of keys) that reached the ceiling.
    void EndStoppedKey();
    void EnterMode(Mode m);
    void LeaveMode(Mode m);
    // Feeds a recorded insertion's units through InsertModeKey, the runs of
    // plain units between its special keys as one text each (Repeat.cpp).
    bool ReplayInsertion(const std::u16string& text); // false: the key's puts are spent
    // The extra copies of a counted insertion, before ESC leaves INSERT mode.
    void FinishCountedInsertion();
    // Remembers the host's selection as the last VISUAL one (`caret` known,
    // or read when null).
    void RememberVisual(const Position& start, const Position& end, const Position* caret);
    // Whether VISUAL line mode is on, and its lines, into `v`.
    void KeepVisualLines(VisualSelection& v) const;
    void ReplayUnit(char16_t unit);
    void ReplayText(const std::u16string& run);
    // REPLACE: deletes what `typed` units overwrote from the caret on; false
    // when the host's caret does not allow the count to be worked out.
    bool DeleteOverwritten(std::int64_t typed);
    // Whether InsertModeKey takes the code as a special key (InsertMode.cpp).
    static bool IsInsertModeKey(KeyCode code);
    void ExecuteCommand(std::uint32_t command) const { port_.ExecuteCommand(command); }
    // Inserts one unit as the host would have typed it (Repeat.cpp).
    void TypeAsHost(char16_t unit);
    // Resets the per-key budgets; a key of a replay or a mapping shares
    // the budgets of the typed key that started it.
    void BeginKey();

    // Typeahead.cpp: the keys typed, mapped and replayed, in order.
    struct QueuedKey {
        KeyCode code;
        bool typed; // the user typed it (it was not replayed or mapped)
        bool remap; // mappings may still apply to it
    };
    // Runs the typeahead; `hostTypesLastKey` when the host handles the key
    // just typed if the engine does not take it (a timer's call has no key).
    bool RunTypeahead(bool timedOut, bool hostTypesLastKey);
    // A typed key when nothing is queued and nothing is mapped.
    bool RunTypedKey(KeyCode code);
    // Queues the keys of the replay the last key asked for (@a, @@), or runs
    // the command line it repeats (@:); false when the frame closed.
    bool QueueReplay();
    // Forgets every key waiting to run: the typeahead, the replay asked
    // for and the wait for a longer mapping (a key that failed half-way).
    void DropQueuedKeys() noexcept;
    bool MappingModeNow(MapMode& mode) const;
    bool ExpandMapping(MapMode mode, bool timedOut, bool& wait);
    bool RunQueuedKey(const QueuedKey& key, bool hostTypesIt);
    // Runs the ex command the queued keys type after a ':', its text begun
    // with `text`.
    void RunQueuedExCommand(std::u16string text);
    // A count typed before a ':' of a mapping or a macro, as vi gives it to
    // the command line: ".,.+N-1" ("." for 1); empty without a count.
    // The count is taken off the pending keys.
    std::u16string TakeCountAsRange();
    void StartRecording(char16_t name, bool append);
    void StopRecording();
    void StartWaitTimer(std::uint32_t milliseconds);

    Session& session_;
    Mode mode_ = ModeNone;
    std::vector<KeyCode> pendingKeys_;
    HostPort& port_;
    RememberedColumn column_;
    std::list<ChangeRecord> changeList_;
    Position insertionStart_{0, 0};
    Position insertionEnd_{0, 0};
    bool searchForward_ = true;
    KeyCode lastFindKey_ = 0;
    KeyCode lastFindChar_ = 0;
    std::int32_t lastFindCount_ = 0;
    // What the puts of the key being handled may still insert (DispatchKey
    // starts each key with kMaxPutUnits), and whether one has put anything.
    std::size_t putUnitsLeft_ = kMaxPutUnits;
    bool putThisKey_ = false;
    std::uint32_t stepsLeft_ = kMaxStepsPerKey;
    std::u16string notice_;

    // The typeahead (Typeahead.cpp): the keys typed, mapped and replayed,
    // in order, and what macros and mappings keep while they run.
    struct TypeaheadState {
        std::deque<QueuedKey> keys;
        bool running = false;
        bool waiting = false;       // keys wait for a longer mapping
        bool replayFailed = false;  // a motion of a replay or mapping failed
        std::uint32_t mapDepth = 0; // mappings expanded since a key last ran
        std::size_t replayedKeys = 0;
        char16_t recording = 0;
        char16_t replayRegister = 0; // set by @: the replay the typeahead runs next
        std::uint32_t replayCount = 0;
        WaitTimer waitTimer;
        ExRunner exRunner;
    };
    TypeaheadState typeahead_;
    KeyCode lastMotion_ = 0; // first key of the motion the last key completed
    bool budgetShared_ = false;
    bool sharedBudgetStarted_ = false;
    bool sharedOutermost_ = false;
    VisualSelection lastVisual_;
    // VISUAL line mode: the line where it started and where the caret is.
    // The host's selection holds whole lines, so its caret end lies at a
    // line's start; the engine keeps the caret the motions move from.
    struct VisualLines {
        bool active = false;
        std::int32_t anchorLine = 0;
        Position caret{0, 0};
    };
    VisualLines visualLines_;
    // A motion in VISUAL line mode: from the kept caret, then the lines
    // selected again. kNotHandled when `key` is no motion that moves there.
    int MoveVisualLines(KeyCode key, std::uint32_t count);
    void SelectVisualLines();
    // Set when a command run in VISUAL mode has remembered the selection it
    // worked on, so that leaving the mode afterwards does not overwrite it.
    bool visualRemembered_ = false;
    // The counted insertion under way (RepeatInsertionOnEscape): 0 for none.
    std::uint32_t insertRepeats_ = 0;
    bool insertOnNewLines_ = false;
    // The last insertion text replayed, where it ends (its first NUL) and
    // where its special keys are: the copies of a counted insertion and the
    // passes of '.' replay one text again and again.
    struct InsertionCuts {
        std::u16string text;
        std::size_t end = 0;
        std::vector<std::size_t> specials; // ascending, below end
        bool carriageReturns = false;      // a CR below end
    };
    InsertionCuts insertionCuts_;
    const InsertionCuts& CutsOf(const std::u16string& text);
    // Off while replayed text goes into a record that is put back or
    // overwritten afterwards (the passes of '.', the copies of a counted
    // insertion): what it types is then not read back from the document,
    // which would copy the caret's line for every special key replayed.
    bool recordsTyping_ = true;
    // The line the capture of typed text reads, kept while a key is handled
    // (its replays capture on the same line again and again).
    LineBuffer typedLine_;

    // The status line as last built (SendStatus).
    mutable StatusLine status_;

    // Motions.cpp: the motion table's handlers, and the lines the word motion
    // reads while one key is handled.
    friend struct MotionHandlers;
    LineCache wordLines_;
};

} // namespace zandrel
