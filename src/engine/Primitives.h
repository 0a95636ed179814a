// Caret and text primitives: each sends a short, fixed sequence of host
// messages to one host window. The primitives keep no copy of the document;
// only the LineCache (below), which the word motion and f/t read through,
// holds lines, and only while one key is being handled.
//
// Vocabulary: a text position is (column, line) with column the index of a
// character in its line's text, both from 0; a column equal to the line's
// length is the line's end, where its line break is. A display position is
// the host's display layout (tabs expanded). "End" is exclusive.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "host/HostMessages.h"
#include "port/HostPort.h"

namespace zandrel {

class Platform;

using host::Position;

// The column that vertical moves aim at, and where the last move that set
// it left the caret: a caret found anywhere else has been moved by
// something else, and its own column becomes the one aimed at. Each engine
// keeps its own.
struct RememberedColumn {
    std::int32_t desiredColumn = 0;
    Position lastMovePosition{0, 0};

    // The caret's column becomes the desired one, unless the caret is still
    // where the last move left it.
    void Refresh(const Position& caret) {
        if (caret != lastMovePosition) desiredColumn = caret.column < 0 ? 0 : caret.column;
    }
};

Position GetCaret(HostPort& port, std::uint32_t kind);
Position GetSelectionStart(HostPort& port);
Position GetSelectionEnd(HostPort& port);
std::int32_t GetLineCount(HostPort& port, std::uint32_t kind);
Position GetScrollPosition(HostPort& port);
Position GetPageSize(HostPort& port);
void SetScrollPosition(HostPort& port, const Position& p);
// Length of the line's text without its break (HM_GET_LINE flags 1, result - 1);
// -1 when there is no such line.
std::int32_t GetLineLength(HostPort& port, std::int32_t line);

void SetCaret(HostPort& port, const Position& p, std::uint32_t kind, bool extend);
Position MoveCaretTo(HostPort& port, std::int32_t column, std::int32_t line, bool extend);
// MoveCaretTo with the caret already read (and not moved since): the same
// move without reading it again.
Position MoveCaretFrom(HostPort& port, const Position& caret, std::int32_t column, std::int32_t line,
                       bool extend);
Position MoveCaretBy(HostPort& port, RememberedColumn& column, std::int32_t columnDelta,
                     std::int32_t lineDelta, bool extend, std::uint32_t kind);

// MoveCaretBy made many times in a row, as a counted motion does (5j, 20h).
// Each step sends the move and reads the caret back as MoveCaretBy does; what
// MoveCaretBy would ask again before the next step is taken from the step
// before, since only these steps have been sent in between: the caret read
// back after a plain move (after an extended one the host has had
// HM_AFTER_EXTEND and is asked again), and the line count while nothing that
// may change the text has been sent (MayChangeText).
class CaretSteps {
public:
    CaretSteps(HostPort& port, RememberedColumn& column, std::uint32_t kind)
        : port_(port), column_(column), kind_(kind) {}
    Position Step(std::int32_t columnDelta, std::int32_t lineDelta, bool extend);

private:
    HostPort& port_;
    RememberedColumn& column_;
    std::uint32_t kind_;
    bool haveCaret_ = false;
    Position caret_{0, 0};
    bool haveLines_ = false;
    std::int32_t lines_ = 0;
    std::uint32_t epoch_ = 0;
};

// MoveCaretBy (columnDelta, lineDelta) made `count` times in a row, each time
// from where the one before ended, stopping at the edge where a step no
// longer moves the caret: what a counted h, j, k or space does. Where the end
// can be computed from what the host has answered, the caret goes there in
// one move and the remembered column is set to what the last step would have
// left; the host's clamping of a column past a line's end does what the
// steps' clamping did. The caret the host reports, the selection and the
// remembered column end exactly as after the single steps.
// `batched` false takes every single step, for comparison runs
// (EngineOptions::stepBatching).
void MoveCaretRepeatedly(HostPort& port, RememberedColumn& column, std::int32_t columnDelta,
                         std::int32_t lineDelta, std::uint32_t count, bool extend, std::uint32_t kind,
                         bool batched = true);
// l: `count` times, unless IsCaretAtLineEnd, MoveCaretBy (+1 column, 0 lines,
// text position); in one move to the column it ends at.
void MoveRightInLine(HostPort& port, RememberedColumn& column, std::uint32_t count, bool extend,
                     bool batched = true);

// Selects whole lines from `first` to `last` of a document of `lines`
// lines: from the start of the first to the start of the line after the
// last, or to the document's end. The plug-in forms the lines itself,
// rather than let a move take one end of a host line selection.
void SelectWholeLines(HostPort& port, std::int32_t first, std::int32_t last, std::int32_t lines);

// Whether the caret is at its line's end; refreshes the remembered column.
bool IsCaretAtLineEnd(HostPort& port, RememberedColumn& column);
// The line's text with its break and a terminating zero unit; returns the
// unit count (0 and `text` untouched when there is no such line).
std::uint32_t ReadLineText(HostPort& port, std::int32_t line, std::u16string& text);
char16_t GetCharAt(HostPort& port, const Position& p);

// A line's text as ReadLineText reads it (the same two requests), into a
// buffer that is not cleared first: the host writes every unit up to the
// terminating zero, so clearing a long line before each read would double
// the work of reading it. The buffer is kept for the next line.
struct LineBuffer {
    std::unique_ptr<char16_t[]> data;
    std::size_t capacity = 0;
    std::uint32_t units = 0; // the line's units with its break and the zero; 0: no such line

    // The unit at `index`, 0 past the line's text or with no line.
    char16_t At(std::uint32_t index) const { return index < units ? data[index] : u'\0'; }
    void Free();
    // Frees a buffer longer than lines are kept between keys.
    void FreeIfLong();
};
std::uint32_t ReadLineInto(HostPort& port, std::int32_t line, LineBuffer& buffer);
std::uint32_t GetTextBetween(HostPort& port, const Position& from, const Position& to, std::u16string& text);
// As above, the lines read into `line`, which the caller keeps for the next
// call: a text read again and again from a long line allocates it once.
std::uint32_t GetTextBetween(HostPort& port, const Position& from, const Position& to, std::u16string& text,
                             LineBuffer& line);
std::uint32_t GetSelectedText(HostPort& port, std::u16string& text);
// The units of the selection's text with its terminating zero (0: none),
// asked without copying it.
std::uint32_t SelectedTextUnits(HostPort& port);
bool HasSelection(HostPort& port);
void InsertText(HostPort& port, const std::u16string& text);
// The line break that ends line `line`, or the line above when it is the
// last one; CR LF in a document of one line.
std::u16string DocumentLineBreak(HostPort& port, std::int32_t line);
// The host's insertion takes a zero-terminated text: a NUL character in it
// would drop everything after it. A command that would insert one changes
// nothing and says so with kNulNotInserted.
inline bool HoldsNul(std::u16string_view text) {
    return text.find(u'\0') != std::u16string_view::npos;
}
constexpr const char16_t* kNulNotInserted =
    u"Not done: the text holds a NUL character, which cannot be inserted";
std::uint32_t CountTrailingLineFeeds(const std::u16string& text);
// The clipboard's Unicode text: opens the clipboard and closes it again on
// every path; false when it cannot be opened or holds no text.
bool ReadClipboardText(Platform* platform, std::u16string& text);

// --- lines read while one key is handled ---------------------------------

// The lines the word motion reads while one key is handled. Everything runs
// on the host's thread inside the plug-in's call, so the document changes
// only through what the engine itself sends: a line read once answers every
// GetCharAt and length question about it until a message that may change the
// text goes out (see MayChangeText) or the key is done. Only the number of
// HM_GET_LINE reads differs from asking the host each time: every answer is
// the one GetCharAt and GetLineLength would give.
//
// The cache answers only while held (LineCacheHold); unheld it asks the host
// each time, as the primitives do. It keeps a few lines: the word motion works
// on at most three neighbouring lines at once.
class LineCache {
public:
    // As GetLineLength: the length without the break, -1 for no line.
    std::int32_t Length(HostPort& port, std::int32_t line);
    // As GetCharAt: the unit at p, 0 past the line's text or for no line.
    char16_t CharAt(HostPort& port, const Position& p);
    // As ReadLineText: the line with its break and a terminating zero, valid
    // until the next call on this cache; `units` is 0 for no such line.
    const char16_t* Text(HostPort& port, std::int32_t line, std::uint32_t& units);
    // As Text, but of a long line perhaps only its first `units` - 1 units
    // (then `whole` is false and a zero follows them): at least up to
    // `column`, or the whole line when the column is at or past its end.
    const char16_t* TextUpTo(HostPort& port, std::int32_t line, std::uint64_t column, std::uint32_t& units,
                             bool& whole);

    void Hold() { ++holds_; }
    // Off makes every answer a fresh host read (EngineOptions::lineCache).
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    void Release(); // the last release forgets every line

private:
    struct Entry {
        bool used = false;
        std::int32_t line = 0;
        bool hasLength = false;
        std::int32_t length = 0;
        bool hasText = false;
        // The line with its break and terminating zero, or only its first
        // units (a long line is copied as far as it is looked at): then
        // text.units - 1 units are the line's and a zero follows them.
        LineBuffer text;
        std::uint32_t full = 0; // the units the whole line needs, its zero included
        bool whole = false;     // text holds the whole line
    };
    static constexpr int kEntries = 3;
    // A long line is first copied this far, or twice as far as the column
    // asked for; each further copy goes at least twice as far as the last.
    static constexpr std::uint32_t kPrefixUnits = 4096;
    // Written into a short read's last unit before the read; a noncharacter
    // no host puts there when it honours the buffer's size.
    static constexpr char16_t kUnwritten = u'\uFFFF';

    bool Active(HostPort& port); // held and enabled; forgets lines made stale by a text change
    Entry& EntryFor(std::int32_t line);
    void Forget();
    // Reads the line into an entry unless it holds it already.
    // Reads the line into an entry, at least up to `column` (the whole line
    // for a column at or past its end), unless it holds that part already.
    Entry& Read(HostPort& port, std::int32_t line, std::uint64_t column);
    // The buffer of a read made while the cache is not held or disabled.
    LineBuffer uncached_;

    Entry entries_[kEntries];
    int nextVictim_ = 0;
    int holds_ = 0;
    bool enabled_ = true;
    std::uint32_t epoch_ = 0;
    bool filled_ = false; // a line was read since the last Forget
};

// Holds a LineCache for the lifetime of the object.
class LineCacheHold {
public:
    explicit LineCacheHold(LineCache& cache) : cache_(cache) { cache_.Hold(); }
    ~LineCacheHold() { cache_.Release(); }
    LineCacheHold(const LineCacheHold&) = delete;
    LineCacheHold& operator=(const LineCacheHold&) = delete;

private:
    LineCache& cache_;
};

} // namespace zandrel
