// The vi engine of one host main window: its mode, the keys typed but not yet
// consumed, the last repeatable change, and the memories commands share. It
// drives the editor only through its frame's host port (port/HostPort.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "engine/ChangeLists.h"
#include "engine/CommandTable.h"
#include "engine/KeyParser.h"
#include "engine/LetterCase.h"
#include "engine/Mappings.h"
#include "engine/Marks.h"
#include "engine/MotionRange.h"
#include "engine/Primitives.h"
#include "engine/Session.h"
#include "engine/StatusLine.h"
#include "engine/Typeahead.h"
#include "notation/KeyCodes.h"
#include "port/HostPort.h"

namespace zandrel {

class WholeLinesAtTheEnd;

// The most times a command repeats a host step whose end the engine cannot
// see (undo, redo, indent, the copies of a put, the passes of a repeat): a
// mistyped count of millions would otherwise keep the host busy for hours.
constexpr std::uint32_t kMaxBlindRepeats = 10000;

// The most UTF-16 units the puts of one key insert together: the copies of a
// put, and of every put the passes of a '.' replay. A count of copies times a
// large clipboard would otherwise grow the document until the host runs out
// of memory. The first put of a key always inserts one copy.
constexpr std::size_t kMaxPutUnits = std::size_t{1} << 22;

// A number of a line rewritten by Ctrl+A or Ctrl+X: the units [start, end)
// of the line's text give way to `text`.
struct NumberEdit {
    std::size_t start = 0;
    std::size_t end = 0;
    std::u16string text;
};

// The number Ctrl+A (or with `subtract` Ctrl+X) finds in `line` (its text
// without the line break) and its new text with `amount` added or taken
// away, as Vim finds and writes it: from the caret's column `from`, or in
// VISUAL mode (`visual`) the first number of the `length` units from `from`.
// False when there is none.
bool NumberChange(const std::u16string& line, std::size_t from, std::size_t length, bool visual,
                  std::uint64_t amount, bool subtract, NumberEdit& edit);

// The status line's notice after a key that reached the ceiling of host
// messages (kMaxHostMessagesPerKey) and stopped.
constexpr const char16_t* kKeyStoppedNotice = u"Key stopped: too many host messages";
// The status line's notice after a long key that Esc stopped.
constexpr const char16_t* kInterruptedNotice = u"Interrupted";

// The most keys a macro or mapping may replay for one typed key, with the
// passes of @: (each takes a step). The host messages they send are bounded
// by the ceiling above.
constexpr std::uint32_t kMaxStepsPerKey = 1000000;

// The last repeatable change: how it was asked for, not what it did. The
// command as parsed, the typed text and special key codes of the insertion
// that followed, and the extent of the selection when the command ran.
struct ChangeRecord {
    ParsedCommand command;
    std::u16string text;
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    // A change of VISUAL block mode: the block's size, which '.' selects
    // again from the caret (lines 0: no block); `blockToEnd` after $.
    std::int32_t blockLines = 0;
    std::int32_t blockColumns = 0;
    bool blockToEnd = false;
    // A change of VISUAL line mode: its number of lines, which '.' selects
    // again from the caret's line (0: none).
    std::int32_t visualLines = 0;
};

// The last VISUAL selection, as it was when VISUAL mode ended (or just before
// the command that ended it ran): its anchor and its caret, text positions.
// The selection runs from the earlier of the two up to, not including, the
// later one. `valid` is false until VISUAL mode has been used.
struct VisualSelection {
    Position anchor{0, 0};
    Position caret{0, 0};
    bool valid = false;
    // Made with selection=inclusive: the host's selection above holds the
    // characters under both ends, which stood at these positions.
    bool inclusive = false;
    Position anchorCharacter{0, 0};
    Position caretCharacter{0, 0};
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

// A VISUAL block: its lines, and its display columns from `left` up to,
// not including, `right`; `toEnd` ($) takes every line to its end.
struct BlockShape {
    std::int32_t first = 0;
    std::int32_t last = 0;
    std::int32_t left = 0;
    std::int32_t right = 0;
    bool toEnd = false;
    std::int32_t lines() const { return last - first + 1; }
    std::int32_t columns() const { return right - left; }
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
    // A key as the user typed it, through the typeahead (Typeahead.h):
    // recorded, mapped, then dispatched with the replay it starts. True
    // when consumed.
    bool FeedKey(KeyCode code) { return typeahead_.FeedKey(code); }
    // A key an ex command types (:normal's): dispatched as DispatchKey does,
    // not recorded or mapped, and the replay it asks for runs before it returns.
    bool DispatchKeyAndReplay(KeyCode code) { return typeahead_.DispatchKeyAndReplay(code); }
    // Keys :normal types without '!', through the mappings (Typeahead.h).
    void RunKeysMapped(const std::u16string& keys, const Typeahead::ExRunner& commandLine) {
        typeahead_.RunKeysMapped(keys, commandLine);
    }
    // The wait for a longer mapping is over: the waiting keys run as typed.
    void KeyWaitTimeout() { typeahead_.KeyWaitTimeout(); }
    bool IsWaitingForKeys() const { return typeahead_.waiting(); }
    using WaitTimer = Typeahead::WaitTimer;
    void SetWaitTimer(WaitTimer timer) { typeahead_.SetWaitTimer(std::move(timer)); }
    using ExRunner = Typeahead::ExRunner;
    void SetExRunner(ExRunner runner) { typeahead_.SetExRunner(std::move(runner)); }
    using SearchRunner = Typeahead::SearchRunner;
    void SetSearchRunner(SearchRunner runner) { typeahead_.SetSearchRunner(std::move(runner)); }
    bool RunKeyCommandLine(const std::u16string& text) { return typeahead_.RunKeyCommandLine(text); }
    // A command line that a key stands for (&, g&) is running: it is not
    // the last command line typed.
    bool RunningKeyCommandLine() const { return typeahead_.keyCommandLine(); }
    // Keys typed into the bar's boxes while recording (Typeahead.h).
    void RecordTypedKeys(const std::u16string& keys) { typeahead_.RecordTypedKeys(keys); }
    // The register being recorded into, 'a' to 'z'; 0 when not recording.
    char16_t recordingRegister() const { return typeahead_.recording(); }
    // How many replayed and mapped keys the last typed key (or timeout) ran.
    std::size_t replayedKeys() const { return typeahead_.replayedKeys(); }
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
    // The command being run failed (a find or search that found nothing, an
    // operator whose motion could not move): a replay or mapping running it
    // ends there, as in vi.
    void CommandFailed() { commandFailed_ = true; }
    // How many of `wanted` replayed keys the key being handled may still
    // run (kMaxStepsPerKey, times AllowanceFactor); takes them.
    std::uint32_t TakeSteps(std::uint32_t wanted);
    // How many times its fixed ceiling of host messages the key being
    // handled may send, its ceiling having grown with the document's lines
    // (MessageBudget.h): its replayed keys and steps grow alike.
    std::uint32_t AllowanceFactor() const;
    // While shared, the keys given to DispatchKey count toward one ceiling of
    // host messages and one budget of put units, started by the first of
    // them, instead of one each: the keys an ex command line runs (:normal on
    // every line of a range) stay within what one key may do.
    void ShareKeyBudget(bool shared);
    // Swaps the case of the ASCII letters of the selection (~ and g~); under
    // set vim of every letter ChangeCase knows, in one edit, none when no
    // letter changes, and with `caretToStart` the caret then at its start
    // (~ and g~ in VISUAL mode, as in Vim).
    void ToggleSelectionCase(bool caretToStart = false);
    // The selection's letters in lower or upper case (gu, gU under set vim).
    void SetSelectionCase(LetterCase to);
    // The lines J and gJ join: `count`, or in VISUAL mode the selected
    // lines (two at least), with the caret put on the first of them.
    std::uint32_t LinesToJoin(std::uint32_t count, bool hasSelection);
    // J and gJ under set vim: count lines (two at least) from the caret's,
    // or as many as there are, joined as vi joins them (with `blanks`, J's
    // blanks; VimJoin.h) in one edit; the caret where the last line joined
    // on begins. False, and the command failed, on the last line.
    bool JoinLinesAsVim(std::uint32_t count, bool blanks);
    // Selects the last VISUAL selection again, clamped to the document, and
    // enters VISUAL mode (gv). False when there was none: nothing changes.
    bool ReselectVisual();

    // --- where the caret and the selection stand under the Vim options (VimCaret.cpp) ---
    // selection=inclusive: the host shows a VISUAL selection from its anchor
    // to its caret, so the engine shapes it to hold the character under the
    // caret (one character past the caret when the caret is at or after the
    // anchor) and the anchor's (one past the anchor when the caret is before
    // it). Every command that works on the selection, gv and the status
    // line's size then see the shaped selection; a motion moves the caret
    // from where it stood, as in NORMAL mode (ShapedMotion).
    // Whether the VISUAL selection is shaped: selection=inclusive, VISUAL
    // mode over characters.
    bool ShapesVisual() const;
    // After every key: a VISUAL selection not shaped yet (v, gv) is shaped.
    void ShapeVisual();
    // virtualedit= in NORMAL mode: a caret after its line's last character
    // moves onto it (after every key, so $, x and D at a line's end, l and j
    // onto a shorter line leave the caret on a character, as in Vim).
    void KeepCaretOnCharacter();
    // virtualedit=: the caret one character left, not over the line's start
    // (<Esc> ending an insertion, a put of characters: onto the last one).
    void StepOntoLastCharacter();
    // The caret on the first non-blank of `line` (the shifts under set vim).
    void ToFirstNonBlankOf(std::int32_t line);
    // set vim, after the host's search for n or N: the caret at the
    // match's start (`extend`: the selection from `anchor` to it), or, when
    // nothing was found, back at `before` (the selection from `anchor` to
    // it) and the command failed. `from` is where the host searched from.
    // True when a match was found.
    bool LandOnMatch(const Position& before, const Position& anchor, const Position& from, bool extend);
    // After a search of the find bar: a VISUAL selection it moved to a match
    // is shaped again (selection=inclusive).
    void AfterBarSearch();
    // --- VISUAL mode's own keys under set vim (VimVisual.cpp) ---
    // The selection's ends: the characters under them when it is shaped,
    // the host's ends otherwise; in VISUAL line mode its lines' ends.
    void VisualEnds(Position& anchor, Position& caret);
    // Selects characters from `anchor` to `caret` (shaped under
    // selection=inclusive), leaving VISUAL line mode.
    void SelectVisual(const Position& anchor, const Position& caret);
    // VISUAL line mode from `anchorLine` to the caret's line.
    void SelectVisualLinesFrom(std::int32_t anchorLine, const Position& caret);
    // i and a with an object: the object at the caret, or (typed again)
    // the selection grown by the next word, sentence or paragraph, or to
    // the bracket, quote or tag around it. False when there is none.
    bool SelectVisualObject(bool around, KeyCode object, std::uint32_t count);
    // o and O.
    void SwapVisualEnds();
    // u and U: the case of the selection's letters, the caret at its start.
    void ChangeVisualCase(LetterCase to);
    // D, X, Y, C, S, R: VISUAL line mode over the lines the selection touches.
    void SelectLinesOfVisual();
    // p and P: the register's text over the selection; with `keepReplaced`
    // (p) what it replaces goes to the unnamed register.
    void PutOverVisual(std::uint32_t count, bool keepReplaced);
    // The executor's part: i or a in VISUAL mode under set vim with the key
    // after it. `waits` when that key is still to come.
    int DoVisualObject(const ParsedCommand& p, bool& waits);
    // V: VISUAL mode over whole lines, `count` of them from the caret's.
    void StartVisualLines(std::uint32_t count);
    // In VISUAL line mode: whole lines from the anchor's line to the caret's,
    // whichever is above, are selected.
    bool InVisualLines() const { return mode_ == ModeVisual && visualLines_.active; }
    std::int32_t visualFirstLine() const {
        return std::min(visualLines_.anchorLine, visualLines_.caret.line);
    }
    std::int32_t visualLastLine() const { return std::max(visualLines_.anchorLine, visualLines_.caret.line); }

    // --- VISUAL block mode (VisualBlock.cpp) ---
    // The block is the rectangle of display columns between its anchor and
    // its caret, both corners' characters inside it. The host shows one
    // stream selection, so after every key it selects what lies of the
    // caret's line inside the block; the engine keeps the corners.
    // Ctrl+Q (and Ctrl+V under set vim): VISUAL block mode from the caret
    // (from the selection's ends in VISUAL mode; in block mode it ends it).
    void StartVisualBlock();
    bool InVisualBlock() const { return mode_ == ModeVisual && block_.active; }
    // A key of VISUAL block mode: a motion moves the kept caret, a command
    // works on every line of the block. kNotHandled while a key it wants is
    // still to come.
    int VisualBlockCommand(const ParsedCommand& p);
    // <Esc> ending the insertion of a block I, A or c: what was typed on
    // the block's first line goes into its other lines.
    bool BlockInsertionPending() const { return blockInsert_.pending; }
    void FinishBlockInsertion();
    // p and P of the block the last yank or delete took (when `text`, what
    // the put would put, is still its text): its lines go into the lines
    // from the caret's down at the caret's display column. False otherwise.
    bool PutBlock(const std::u16string& text, bool after, std::uint32_t count);
    // '.' of a block change: the block of the recorded size from the caret.
    void RestartBlock(const ChangeRecord& record);
    // Cuts the selection; of whole lines (`wholeLines`) one empty line stays
    // where they were, with the caret on it, for an insertion (c, cc, Vc).
    // `atEnd` and `numbered` as TakeSelection takes them.
    void CutKeepingOneLine(bool wholeLines, WholeLinesAtTheEnd* atEnd = nullptr, bool numbered = false);
    // A counted insertion (3i, 2o): when ESC ends the INSERT mode that the
    // command entered, the text typed is inserted `count` − 1 more times,
    // each on a new line below when `onNewLines` (o, O).
    void RepeatInsertionOnEscape(std::uint32_t count, bool onNewLines);

    // What a pass of a repeat is judged by: the caret, the document's lines
    // and the length of the caret's line (three messages, whatever the
    // line's length); a pass after which all three are as they were changed
    // nothing and moved nothing, and would do the same again.
    struct PassState {
        Position caret{0, 0};
        std::int32_t lines = 0;
        std::int32_t lineLength = 0;
        bool operator==(const PassState& other) const;
    };
    PassState ReadPassState();

    // --- long keys ---
    // What a long key is doing, for the progress its heartbeat shows and
    // for the notice when it stops: the outermost counted repeat under way
    // (".", "@a", ":normal") and how far it has come.
    struct Progress {
        std::u16string what;
        std::uint64_t done = 0;
        std::uint64_t of = 0;
        const char16_t* noun = nullptr; // "passes", "lines"; null: none
    };
    // Holds the progress for its lifetime if no outer repeat holds it.
    class ProgressScope {
    public:
        ProgressScope(EmulationVI& vi, std::u16string what, std::uint64_t of, const char16_t* noun);
        ~ProgressScope();
        ProgressScope(const ProgressScope&) = delete;
        ProgressScope& operator=(const ProgressScope&) = delete;
        void Done(std::uint64_t done) {
            if (owns_) vi_.progress_.done = done;
        }

    private:
        EmulationVI& vi_;
        bool owns_;
    };
    // "what: done of of noun", or empty when no repeat is under way.
    std::u16string ProgressText() const;
    // Takes the progress for a counted replay (the typeahead's); false when
    // an outer repeat holds it.
    bool HoldProgress(std::u16string what, std::uint64_t of, const char16_t* noun);
    void ReleaseProgress() { progressHeld_ = false; }
    void SetProgressDone(std::uint64_t done) { progress_.done = done; }
    // Called by the port every few thousand messages of a key: past half a
    // second it polls for Esc (which stops the key between two steps) and
    // shows the progress about every half second.
    void Heartbeat();
    // --- registers (Yanks.cpp) ---
    // What a cut or copy of the selection takes: whole lines, and whether a
    // delete within one line still goes to register 1 (the motions %, (, ),
    // {, }, n, N, as in vi).
    struct Taking {
        bool linewise = false;
        bool numbered = false;
        // The texts of whole lines without their last line break (S): the
        // registers get them as whole lines, with the document's break.
        bool lineTexts = false;
    };
    // The host's cut (cmd::Cut) or copy (cmd::Copy) of the selection, and
    // `atEnd`'s clipboard of whole lines. Under set vim the registers get
    // the text too, by vi's rules: with no register named, or + or *, it
    // goes to the clipboard as before and also to 0 (a yank), 1 to 9 or -
    // (a delete); a register a to z (A to Z: appended) or _ takes it
    // instead of the clipboard, which is then left alone.
    void TakeSelection(std::uint32_t command, const Taking& taking, WholeLinesAtTheEnd* atEnd = nullptr);
    // The text a put puts: the register the command names (set vim), else
    // the clipboard's, and whether it is whole lines. False when there is
    // none to read.
    bool TextToPut(std::u16string& text, bool& linewise);
    // The register the command being run names ("a), 0 for none.
    KeyCode commandRegister() const { return commandRegister_; }
    // For the ex commands (:put, :y {register}, :d {register}): the text of
    // register `name` (0: the clipboard) and whether it is whole lines,
    // false when there is none; and whole lines a command took (`cut`: a
    // delete), stored by the rules of TakeSelection for register `name`.
    // Under set vim every register; without it the clipboard, and a to z
    // (A to Z appends) for the lines an ex command names them for.
    bool RegisterContents(KeyCode name, std::u16string& text, bool& linewise);
    void StoreLines(KeyCode name, const std::u16string& lines, bool cut);

    // --- numbers (Numbers.cpp) ---
    // Ctrl+A and Ctrl+X under set vim: the count added to (or with
    // `subtract` taken from) the number at or after the caret, the caret then
    // on its last digit; a line without one fails. In VISUAL mode each
    // selected line's first number, with `progressive` (g Ctrl+A) the count
    // once more on each line after one that changed; the caret then at the
    // selection's start.
    void AddToNumbers(std::uint32_t count, bool hasSelection, bool subtract, bool progressive);
    void ReplaceInLine(std::int32_t line, const NumberEdit& edit);

    // --- insert and replace mode, repeat ---
    bool InsertModeKey(KeyCode code);
    // The keys set vim gives Vim's INSERT-mode meaning (Ctrl+R, Ctrl+O,
    // Ctrl+E, Ctrl+Y, Ctrl+A, Ctrl+H, Ctrl+W, Ctrl+U); false for others.
    bool VimInsertModeKey(KeyCode code);
    void CaptureInsertedText();
    void AnchorInsertion();
    // '.': the last change `count` times; under set vim a typed count
    // replaces the change's own instead, for this and the later repeats
    // (2x then 3. cuts three, and . then three again).
    int RepeatLastChange(std::uint32_t count, bool counted = false);
    // Whether the user typed the count of the command being run.
    bool commandCounted() const { return commandCounted_; }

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

    // --- marks, under set vim (MarkEdits.cpp) ---
    Marks& marks() { return marks_; }
    const Marks& marks() const { return marks_; }
    // Where mark `name` is (a to z; ' or ` the place before the last jump),
    // kept inside the document. False when it is not set: the status line
    // then says so and a replay ends.
    bool FindMark(KeyCode name, Position& at);
    // Under set vim a jump (kJump, :42, a search) from `from`: once the
    // caret has left it, it is where '' and `` go back to.
    void NoteJump(const Position& from);
    // A search typed in the find box is a jump from where the caret stood
    // when / or ? opened the box, noted when the search has run.
    void StartSearchJump();
    void EndSearchJump();
    // What the command being run does to lines, for the marks that follow
    // them: it deletes whole lines (where lines go, not a join), or makes
    // its new lines above the caret's (P, O).
    void NoteWholeLinesEdit() { lineEdit_.wholeLines = true; }
    void NoteLinesAbove() { lineEdit_.above = true; }
    // Lines inserted before `at`, deleted from `at` on, or joined onto
    // line `at`: the marks, the change list and the jump list follow them.
    void PlacesInserted(std::int32_t at, std::int32_t count);
    void PlacesDeleted(std::int32_t at, std::int32_t count);
    void PlacesJoined(std::int32_t at, std::int32_t count);
    // The ex commands have moved the marks with the edits they made: the
    // lines as they are now are the ones the next key starts from.
    void LinesSeen();
    // CommandFailed, with `notice` in the status line.
    void FailCommand(const char16_t* notice);

    // --- undo by vi change, the change and jump lists, under set vim
    // (UndoChanges.cpp) ---
    // A typed key, or a command line, is one vi change: the host's undo
    // steps sent between BeginChange and EndChange (nested: the outermost
    // pair counts) are undone by one u. An insertion goes on until INSERT
    // or REPLACE mode ends.
    void BeginChange();
    void EndChange();
    // A key the host handles itself in INSERT or REPLACE mode: a character
    // it types (its run of typed characters is one undo step) or another.
    void NoteHostKey(KeyCode code);
    // u and Ctrl+R (`redo`): count vi changes, each with as many host undos
    // or redos as it took; with none kept, count host steps as before.
    void UndoChanges(std::uint32_t count, bool redo);
    // U: the latest changes made on one line one after another, undone as
    // one; U is itself a change (u, or U again, brings them back).
    void UndoLineChanges();
    // g; and g, (`newer`): the count-th older or newer place of a change;
    // Ctrl+O and Ctrl+I: of a jump. False when there is none: the status
    // line says so and a replay ends.
    bool WalkChangeList(std::uint32_t count, bool newer, bool extend);
    bool WalkJumpList(std::uint32_t count, bool newer, bool extend);
    const PlaceList& changePlaces() const { return changePlaces_; }
    const PlaceList& jumpList() const { return jumps_; }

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
    // DispatchKey's work, inside the key's count of host messages: RunKey,
    // with the marks following the lines the key (or the host before it)
    // inserted or deleted.
    bool HandleKey(KeyCode code);
    bool RunKey(KeyCode code);
    // After a key (or a shared run of keys) that reached the ceiling.
    void EndStoppedKey();
    void EnterMode(Mode m);
    void LeaveMode(Mode m);
    // Feeds a recorded insertion's units through InsertModeKey, the runs of
    // plain units between its special keys as one text each (Repeat.cpp).
    bool ReplayInsertion(const std::u16string& text); // false: the key's puts are spent
    // The extra copies of a counted insertion, before ESC leaves INSERT mode.
    void FinishCountedInsertion();
    // The text an insertion typed, for the ". register (set vim).
    void RememberInsertedText(const std::u16string& typed);
    // Remembers the host's selection as the last VISUAL one (`caret` known,
    // or read when null).
    void RememberVisual(const Position& start, const Position& end, const Position* caret);
    // The VISUAL selection the host shows from `start` to `end` with its
    // caret at `caret`, with the ends' characters when it is shaped.
    VisualSelection VisualOf(const Position& start, const Position& end, const Position& caret) const;
    // Whether the command moves the caret of a VISUAL selection: a motion
    // of one key that does not work on the selection.
    bool MovesVisualEnds(const ParsedCommand& p) const;
    // Whether VISUAL line mode is on, and its lines, into `v`.
    void KeepVisualLines(VisualSelection& v) const;
    void ReplayUnit(char16_t unit);
    void ReplayText(const std::u16string& run);
    // REPLACE under set vim: what each unit typed since REPLACE began (or
    // the caret was last moved) did, so that <BS> takes it back: the
    // character it overwrote, or kAppended, or kLineBreak; and where the
    // caret stands after it (a caret found elsewhere was moved, by a click
    // say, and what was typed before is no longer taken back).
    static constexpr char16_t kAppended = 0xFFFF;
    static constexpr char16_t kLineBreak = 0xFFFE;
    struct ReplacedUnit {
        char16_t original;
        Position after;
    };
    std::vector<ReplacedUnit> replaced_;
    // Notes what typing `unit` at the caret in REPLACE does (set vim).
    void NoteReplacing(KeyCode unit);
    // <BS> in REPLACE under set vim: the last unit typed taken back, or
    // before where REPLACE began a step left.
    void TakeBackReplaced();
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
    std::uint64_t stepsTaken_ = 0;
    std::u16string notice_;

    // The keys typed, mapped and replayed, in front of the dispatcher; it
    // reaches into the engine's pending keys, mode and budgets.
    friend class Typeahead;
    Typeahead typeahead_{*this};
    KeyCode lastMotion_ = 0;      // first key of the motion the last key completed
    bool commandFailed_ = false;  // set by CommandFailed while a key runs
    bool commandCounted_ = false; // the command being run had a typed count
    // Where the INSERT or REPLACE mode under way began typing (Ctrl+W and
    // Ctrl+U stop there once); insertionStart_ moves on with each capture.
    Position insertionBegan_{0, 0};
    bool insertRegisterPending_ = false; // INSERT mode: Ctrl+R waits for the register's name
    bool oneCommandThenInsert_ = false;  // Ctrl+O: INSERT mode again after this NORMAL command
    Progress progress_;
    bool progressHeld_ = false;
    std::uint32_t heartbeatKey_ = 0; // the budget's key serial the clock below is of
    std::uint64_t keyStartedMs_ = 0;
    std::uint64_t progressShownMs_ = 0;
    KeyCode commandRegister_ = 0; // the register the command being run names
    // Yanks.cpp: the text of register `name` (0: the clipboard).
    bool ReadRegister(KeyCode name, std::u16string& text, bool& linewise);
    // Yanks.cpp: the text taken into the register `name` names.
    void StoreTaken(const std::u16string& text, bool cut, const Taking& taking);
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
        std::int32_t anchorColumn = 0; // where o puts the caret
        Position caret{0, 0};
    };
    VisualLines visualLines_;
    // VISUAL block mode: its corners as text positions, whether $ took
    // every line to its end, and the block as the last key left it, in
    // display columns (`right` exclusive), for the status line.
    struct VisualBlock {
        bool active = false;
        Position anchor{0, 0};
        Position caret{0, 0};
        bool toEnd = false;
        // '.': the recorded block's columns from `fixedLeft` (width 0: none).
        std::int32_t fixedLeft = 0;
        std::int32_t width = 0;
        BlockShape shown;
    };
    VisualBlock block_;
    // The block the last yank or delete took, line by line, and the text
    // the clipboard or register got of it: a put of that text is a block's.
    struct BlockText {
        bool valid = false;
        std::vector<std::u16string> lines;
        std::u16string joined;
        std::int32_t width = 0;
    };
    BlockText blockText_;
    // The block insertion under way: the lines it goes into, at which
    // display column, and where its text began on the first line.
    enum class BlockInsertKind : std::uint8_t { Before, After, AtLineEnd };
    struct BlockInsert {
        bool pending = false;
        BlockInsertKind kind = BlockInsertKind::Before;
        std::int32_t first = 0;
        std::int32_t last = 0;
        std::int32_t column = 0;
        std::int32_t left = 0; // the caret goes to the block's top left afterwards
        Position start{0, 0};
    };
    BlockInsert blockInsert_;
    BlockShape BlockBounds();
    // Leaving VISUAL mode in block mode (a command ran, or <Esc>).
    void LeaveVisualBlock(bool commandRan);
    void ShowBlock();
    void EndBlockAt(const Position& caret);
    void TakeBlock(const BlockShape& shape, bool cut);
    void EditBlockLines(const BlockShape& shape, KeyCode key, KeyCode second, std::uint32_t count);
    void BeginBlockInsertion(const BlockShape& shape, BlockInsertKind kind);
    void NoteBlockChange(const ParsedCommand& p, const BlockShape& shape);
    // The VISUAL selection shaped for selection=inclusive (ShapeVisual): the
    // ends the motions move, and the host's selection as the shape left it.
    struct VisualShape {
        bool shaped = false;
        Position anchor{0, 0};
        Position caret{0, 0};
        Position start{0, 0};
        Position end{0, 0};
    };
    VisualShape shape_;
    // Selects from `anchor` to `caret` with the characters under both.
    void SelectShaped(const Position& anchor, const Position& caret);
    // A motion over a shaped selection (the host's selection from `start`
    // to `end` before it): the caret moves from where it stood, then the
    // selection is shaped again.
    int ShapedMotion(const ParsedCommand& p, const Position& start, const Position& end);
    // Whether the host's selection is still what ShapeVisual made of it.
    bool StillShaped(const Position& start, const Position& end) const {
        return shape_.shaped && start == shape_.start && end == shape_.end;
    }
    // A motion in VISUAL line mode: from the kept caret, then the lines
    // selected again. kNotHandled when `key` is no motion that moves there.
    int MoveVisualLines(KeyCode key, std::uint32_t count);
    void SelectVisualLines();
    // Set when a command run in VISUAL mode has remembered the selection it
    // worked on, so that leaving the mode afterwards does not overwrite it.
    bool visualRemembered_ = false;
    // i or a in VISUAL mode under set vim, followed by no object: run as without set vim.
    bool classicVisualKey_ = false;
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
    // Shared, so that a replay keeps the cuts of its text while a key it
    // replays looks up another text, without copying them.
    // The last two texts looked up: a counted insertion's '.' replays its
    // record's text and the copies' text in turn.
    std::shared_ptr<const InsertionCuts> insertionCuts_[2];
    std::shared_ptr<const InsertionCuts> CutsOf(const std::u16string& text);
    // Off while replayed text goes into a record that is put back or
    // overwritten afterwards (the passes of '.', the copies of a counted
    // insertion): what it types is then not read back from the document,
    // which would copy the caret's line for every special key replayed.
    bool recordsTyping_ = true;
    // The line the capture of typed text reads, kept while a key is handled
    // (its replays capture on the same line again and again).
    LineBuffer typedLine_;

    // The marks (MarkEdits.cpp), and what they follow edits by: the line
    // count and the caret's line as the last key left them (lines < 0: not
    // watched), and what the command of the key being run noted of its edit.
    struct LineWatch {
        std::int32_t lines = -1;
        std::int32_t caretLine = 0;
    };
    struct LineEditKind {
        bool wholeLines = false;
        bool above = false;
    };
    bool FollowsMarks() const {
        return session_.vim.vim && (marks_.Any() || !changePlaces_.Empty() || !jumps_.Empty());
    }
    // Whether the command is a jump (its row is marked kJump).
    bool IsJump(const ParsedCommand& command) const;
    // The lines now, the marks moved for what changed since the last key.
    LineWatch WatchLines();
    // After the key: the marks moved for what it changed.
    void FollowLines(const LineWatch& before);
    void MoveMarks(const LineWatch& before, const LineWatch& now, const LineEditKind& kind);
    Marks marks_;
    LineWatch linesSeen_;
    LineEditKind lineEdit_;
    bool watchingLines_ = false;
    bool searchJumpStarted_ = false;
    Position searchJumpFrom_{0, 0};

    // Undo by vi change (UndoChanges.cpp).
    struct OpenChange {
        bool open = false;
        std::uint64_t steps = 0;  // the port's undo steps when it began
        std::uint64_t hidden = 0; // ... and of them those that left the text as it was
        std::int32_t lines = 0;
    };
    // The change under way ends: kept when it sent an undo step.
    void CloseChange();
    // An INSERT-mode key that moves the caret: what was typed before it is
    // a change of its own, as in Vim.
    void SplitChange();
    void NoteChangePlace(const Position& at);
    // Undoes the newest change kept, or redoes the next; false when it was
    // not done whole (the status line says why).
    bool UndoOne(bool redo);
    // Sends `steps` host undos or redos; how many went.
    std::uint64_t SendUndoSteps(std::uint64_t steps, bool redo);
    int changeDepth_ = 0;
    OpenChange change_;
    UndoUnits undoUnits_;
    std::uint64_t undosSeen_ = 0;         // the port's undos and redos as the engine left them
    std::uint64_t typingAt_ = UINT64_MAX; // the port's actions when the host last typed
    KeyCode typedKey_ = 0;                // the key typed in INSERT mode being handled
    struct LineUndo {
        bool valid = false;
        bool undone = false; // U undid them: U again redoes them
        std::int32_t line = 0;
        std::size_t units = 0; // the newest changes, all on `line`
    };
    LineUndo lineUndo_;
    PlaceList changePlaces_;
    PlaceList jumps_;

    // The status line as last built (SendStatus).
    mutable StatusLine status_;

    // Motions.cpp: the motion table's handlers, and the lines the word motion
    // reads while one key is handled.
    friend struct MotionHandlers;
    LineCache wordLines_;
};

// One vi change for as long as it lives (EmulationVI::BeginChange); no
// engine, no change.
class ChangeScope {
public:
    explicit ChangeScope(EmulationVI* engine) : engine_(engine) {
        if (engine_) engine_->BeginChange();
    }
    ~ChangeScope() {
        if (engine_) engine_->EndChange();
    }
    ChangeScope(const ChangeScope&) = delete;
    ChangeScope& operator=(const ChangeScope&) = delete;

private:
    EmulationVI* engine_;
};

} // namespace zandrel
