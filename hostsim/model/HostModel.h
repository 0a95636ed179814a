// The stand-in host: a small editor that speaks the host side of the
// plug-in's protocol. It is the oracle of the behavioural tests, so it acts
// as a plain Windows editor would; COMMANDS.md lists what each host command
// does to the text, the caret and the selection.
//
// Positions are (column, line) from 0. A text position's column indexes the
// line's text; a display position's column counts display cells with tabs
// expanded to the next multiple of `tabWidth`.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "host/FindFlags.h"
#include "host/HostMessages.h"
#include "hostsim/model/LineStore.h"

namespace hostsim {

using host::Position;

// The document as one text for searching: every line break one '\n'.
struct FlatDocument {
    std::u16string text;
    std::vector<std::size_t> lineStarts;
};

// One message the host received.
struct TraceEntry {
    std::uint32_t msg;
    std::uintptr_t wParam;
    std::intptr_t lParam;
    std::u16string text; // the text a text-carrying message brought
};

// Where the host's clipboard lives: in memory natively, the real clipboard
// in the Win32 program.
class ClipboardStore {
public:
    virtual ~ClipboardStore() = default;
    virtual void SetText(const std::u16string& text) = 0;
    virtual bool GetText(std::u16string& text) = 0;
};

class MemoryClipboard : public ClipboardStore {
public:
    void SetText(const std::u16string& text) override {
        text_ = text;
        hasText_ = true;
    }
    bool GetText(std::u16string& text) override {
        if (!hasText_ || failOpen) return false;
        text = text_;
        return true;
    }
    void Clear() { hasText_ = false; }
    bool failOpen = false; // fault: the clipboard cannot be opened
private:
    std::u16string text_;
    bool hasText_ = false;
};

struct FindRequest {
    std::uint32_t flags = 0;
    std::u16string pattern;
};

// The find flag bits the host understands.
namespace findflag = host::findflag;

struct ProfileValue {
    std::uint32_t type = 0;
    std::vector<std::uint8_t> bytes;
};

struct CustomBar {
    std::uint32_t id = 0;
    host::CustomBarRecord record{};
    std::u16string title;
    bool open = false;
    bool shown = false;
};

// Fault switches.
struct Faults {
    bool lineReadsFail = false; // HM_GET_LINE answers 0
    // Not 0: the undo keeps only this many steps, as a host with a small
    // undo limit does; the older ones go.
    std::size_t undoStepsKept = 0;
    bool profileReadsFail = false; // HM_PROFILE_READ fails
    bool refuseBar = false;        // HM_BAR_OPEN answers 0
    bool findSelectsNothing = false;
    // Not 0: HM_GET_LINE and HM_GET_SEL_TEXT answer every size request (no
    // buffer) with this 32-bit value, such as 0x7FFFFFFF or 0xFFFFFFFF.
    std::uint32_t sizeAnswer = 0;
    // HM_GET_LINE copies a line only into a buffer with room for all of it;
    // a smaller buffer is left as it was (the size is still answered).
    bool lineReadsWholeOnly = false;
    // The window closes synchronously inside the commands that may close it
    // (4116 to 4119): onCloseWindow runs during the command (the Win32
    // program sends the plug-in its frame-close event there and destroys the
    // window), and every message after it is recorded as unknown.
    bool closeWindowOnQuit = false;
    // Not 0: once the searches have read this many units (searchedUnits),
    // every search finds nothing, as a host whose search gives up after a
    // while does.
    std::uint64_t searchesAllowedUnits = 0;
};

class FindMatcher; // HostModel.cpp

class HostModel {
public:
    HostModel();
    virtual ~HostModel();

    // --- the document ---
    void SetText(const std::u16string& text); // lines split at CR LF, LF or CR
    std::u16string Text() const;
    const LineStore& Lines() const { return lines_; }
    // The document's size in units, line breaks included.
    std::size_t TextUnits() const { return textUnits_; }
    // The lines whose text or line break changed since the last call (in
    // today's line numbers), so that a check can look at those alone.
    struct ChangedLines {
        bool any = false;
        std::int32_t first = 0;
        std::int32_t last = -1;
    };
    ChangedLines TakeChangedLines();
    std::int32_t LineCount() const { return static_cast<std::int32_t>(lines_.size()); }
    std::int32_t LineLength(std::int32_t line) const;
    void SetCaret(Position caret);                      // collapses the selection
    void SetSelection(Position anchor, Position caret); // anchor stays, caret moves
    Position Caret() const { return caret_; }
    Position Anchor() const { return anchor_; }
    Position SelectionStart() const;
    Position SelectionEnd() const;
    std::u16string SelectedText() const;
    std::u16string TextBetween(Position from, Position to) const;
    std::size_t UnitsBetween(Position from, Position to) const; // the size of TextBetween's answer
    std::int32_t DisplayColumn(Position p) const;
    Position FromDisplay(Position display) const;

    // --- the protocol ---
    std::intptr_t Send(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam);
    void ExecuteCommand(std::uint32_t command);

    // --- the host's own handling of keys the plug-in did not consume ---
    void TypeCharacter(char16_t ch); // typed text, overwriting while the toggle is on
    void HostKey(unsigned virtualKey, bool shift, bool ctrl); // arrows, Home, Backspace, ...

    // --- state the tests look at ---
    std::vector<TraceEntry> trace;
    // Off: messages are answered but not added to `trace` (a long replay
    // would otherwise copy every message into an ever-growing trace).
    bool keepTrace = true;
    std::size_t received = 0;      // messages received in all, traced or not
    std::size_t lineReads = 0;     // HM_GET_LINE messages received
    std::uint64_t editedUnits = 0; // units the edits (undo and redo too) removed and inserted in all
    // Units the searches read in all: the blocks of the document a plain
    // search looked through; the lines an expression search made ready, and
    // from where each of its searches started to the end of its match, or to
    // the end of the line when it found none.
    std::uint64_t searchedUnits = 0;
    std::vector<TraceEntry> unknown; // messages and commands this host does not know
    std::u16string status;
    bool overwrite = false;
    std::uint32_t version = 8000;
    std::int32_t pageLines = 20;
    std::int32_t pageColumns = 80;
    std::int32_t topLine = 0;
    std::int32_t leftColumn = 0;
    std::int32_t tabWidth = 4;
    std::u16string newLineBreak = u"\r\n";
    Faults faults;
    bool forceQuit = false;
    std::vector<std::u16string> openedFiles;
    std::vector<std::u16string> savedFiles;
    std::vector<std::u16string> helpTopics;
    std::vector<FindRequest> findRequests;
    FindRequest lastFind;
    bool hasLastFind = false;
    std::map<std::tuple<std::uint32_t, std::u16string, std::u16string>, ProfileValue> profile;
    std::vector<CustomBar> bars;

    ClipboardStore& clipboard() { return *clipboard_; }
    MemoryClipboard* memoryClipboard() { return memoryClipboard_; }
    void SetClipboardStore(ClipboardStore* store); // not owned; null restores the memory one

    // Hooks for the Win32 program: docking the custom bar, focus to the view.
    std::function<void(CustomBar&)> onBarOpened;
    std::function<void(CustomBar&)> onBarShown;
    std::function<void(CustomBar&)> onBarClosed;
    std::function<void()> onFocusView;
    // The host closes its window (see Faults::closeWindowOnQuit).
    std::function<void()> onCloseWindow;
    bool windowClosed = false;

    // Number of messages received, and of one message or command.
    std::size_t Count(std::uint32_t msg) const;
    std::size_t CountCommand(std::uint32_t command) const;
    std::vector<std::uint32_t> Commands() const; // HM_EXEC_COMMAND numbers in order
    void ClearTrace() { trace.clear(); }

    // Profile helpers for tests and the program's profile file.
    void SetProfileNumber(std::uint32_t scope, const std::u16string& section, const std::u16string& name,
                          std::uint32_t value);
    bool GetProfileNumber(std::uint32_t scope, const std::u16string& section, const std::u16string& name,
                          std::uint32_t& value) const;
    const CustomBar* FindBar(std::uint32_t id) const;

private:
    struct EditStep {
        Position from;
        std::u16string removed;
        std::u16string inserted;
        Position caretBefore, anchorBefore, caretAfter, anchorAfter;
        bool typed = false;        // made by TypeCharacter; the next typed character joins it
        Position insertedEnd{};    // where `inserted` ends in the document after the step
        bool withPrevious = false; // undone and redone together with the step before it
    };

    void CloseWindowIfAsked();
    // An edit replaced `oldCount` lines from `first` with `newCount` lines.
    void NoteChangedLines(std::int32_t first, std::int32_t oldCount, std::int32_t newCount);
    Position Clamp(Position p) const;
    Position EndOfDocument() const;
    Position Replace(Position from, Position to, const std::u16string& text); // returns end of the new text
    Position ReplaceLines(Position from, Position to, const std::u16string& text); // Replace, uncounted
    // Replace's edits where the text or the range spans lines. A text of
    // one line joins the range's first and last lines into one; a text of
    // `pieces` lines is written over the range's lines, with the lines it
    // has more inserted, or the ones it has fewer removed, beside them.
    void JoinEnds(Position from, Position to, const std::u16string& text);
    void WriteLines(Position from, Position to, const std::u16string& text, std::size_t pieces);
    void Edit(Position from, Position to, const std::u16string& text, Position caretAfter,
              Position anchorAfter, bool withPrevious = false);
    void EditInsertAtCaret(const std::u16string& text, bool honourOverwrite);
    void TypeAtCaret(char16_t ch); // TypeCharacter of a character other than a line break, nothing selected
    void DeleteSelection();
    void MoveTo(Position p, bool extend);
    void EnsureCaretVisible();
    Position NextPosition(Position p) const;
    Position PreviousPosition(Position p) const;
    Position WordRightFrom(Position p) const;
    Position WordLeftFrom(Position p) const;
    Position MatchingBracket(Position p, bool& found) const;
    // From line `first` on, each line loses removed[i] units at its start
    // and gets `inserted` there (an indent, an unindent): one undo step.
    void EditLineStarts(std::int32_t first, const std::vector<std::int32_t>& removed,
                        const std::u16string& inserted);
    std::pair<std::int32_t, std::int32_t> SelectedLineRange() const;
    void Undo();
    void Redo();
    bool Find(const FindRequest& request, bool fromSelectionStart);
    bool FindWordAtCaret(bool forward);
    void CaseSelection(bool upper);
    void JoinSelectedLines();
    void NewLine(bool above);
    std::intptr_t ProfileRead(host::ProfileRequest* request);
    void ProfileWrite(const host::ProfileRequest* request);
    std::intptr_t GetLine(const host::LineRequest* request, char16_t* buffer) const;
    // A size request's answer: the true size, or the faulty one.
    std::intptr_t SizeAnswer(std::size_t units, bool hasBuffer) const;
    // Send's parts: the trace entry (or the refusal of a closed window), the
    // answer, the status line, the messages no key sends every time.
    std::intptr_t Note(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam);
    std::intptr_t Reply(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam);
    void SetStatus(const char16_t* text);
    std::intptr_t Answer(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam);

    // The searches' view of the document, made again after a change.
    const FlatDocument& Flat();

    LineStore lines_;
    std::size_t textUnits_ = 0;
    // Display columns answered lately, a few lines' worth: a column of a
    // line is counted on from the nearest known one, so that reading the
    // caret's display column after every step on long lines does not count
    // each line from its start each time. A mark also knows where the units
    // without a tab before it start (after the last tab before it), where
    // every unit is one cell: it answers the columns from there to itself
    // at once, and it stays true through an edit among those units.
    struct DisplayMark {
        std::int32_t line = -1, tabWidth = 0, column = 0, display = 0;
        std::int32_t afterTab = 0; // the units [afterTab, column) hold no tab
        std::uint64_t used = 0;    // when it last answered, for taking the oldest slot
    };
    static constexpr std::size_t kDisplayMarks = 8;
    mutable DisplayMark displayMarks_[kDisplayMarks];
    mutable std::uint64_t displayUses_ = 0;
    // The known column of `line` nearest before `column` whose display
    // column is not past `display`: the count starts there.
    struct DisplayStart {
        std::int32_t column = 0, display = 0, afterTab = 0;
    };
    DisplayStart NearestDisplayStart(std::int32_t line, std::int32_t column, std::int32_t display) const;
    void RememberDisplay(std::int32_t line, const DisplayStart& known) const;
    // The text from `from` to `to` became `inserted`, which ends at `end`:
    // the marks before it stay and the ones on the lines after it move with
    // them. The ones after it on its line move with the text when the
    // display column of the edit's start is known (the line's start, or the
    // mark's own with no tab in between); the others go.
    void TextChanged(Position from, Position to, Position end, std::u16string_view inserted);
    // Of an edit inside one line, for a mark after its start: the display
    // columns of its start, of the end of what it removes (in the old text)
    // and of the end of what it inserts (in the new), and where the units
    // without a tab before its start begin. False when neither the line's
    // start nor the mark tells the start's display column.
    struct EditCells {
        std::int32_t from = 0, toOld = 0, endNew = 0, afterTabAtFrom = 0;
    };
    bool CellsOfEdit(const DisplayMark& m, Position from, Position to, std::u16string_view inserted,
                     EditCells& cells) const;
    ChangedLines changed_;
    FlatDocument flat_;
    bool flatStale_ = true;
    // The last search's matcher, kept while the document and the request
    // stay the same: a search repeated over an unchanged document (n that
    // finds nothing, a repeat that changes nothing) does not look again.
    std::unique_ptr<FindMatcher> lastMatcher_;
    FindRequest lastMatcherRequest_;
    Position caret_{0, 0};
    Position anchor_{0, 0};
    // The undo steps, oldest first; the oldest go once the steps hold more
    // than kUndoUnitsKept units of text between them, or are more than
    // kUndoStepsKept (an indent makes one a line), as an editor's undo limit
    // drops them (RichEdit keeps 100 steps).
    static constexpr std::size_t kUndoUnitsKept = std::size_t{1} << 23;
    static constexpr std::size_t kUndoStepsKept = std::size_t{1} << 17;
    void KeepUndoWithinLimit();
    static std::size_t UnitsOf(const EditStep& e) { return e.removed.size() + e.inserted.size(); }
    std::deque<EditStep> undo_;
    std::size_t undoUnits_ = 0;
    std::vector<EditStep> redo_;
    bool typing_ = false;   // TypeCharacter's edit is under way
    bool typedRun_ = false; // the last thing done was a typed character: the next one joins its step
    std::uint32_t nextBarId_ = 1;
    std::unique_ptr<MemoryClipboard> ownedClipboard_;
    MemoryClipboard* memoryClipboard_ = nullptr;
    ClipboardStore* clipboard_ = nullptr;
};

// A text position is before another.
bool Before(Position a, Position b);

// One line for a message of the trace: its number, wParam and the text it
// brought, with CR and TAB shown as \r and \t.
std::string DescribeMessage(const TraceEntry& e);
// A text as DescribeMessage shows it.
std::string ShowText(const std::u16string& text);

} // namespace hostsim
