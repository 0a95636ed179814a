// What one range command of ExRun.cpp works with: the target, the range it
// was given, its argument, and what it reports back (a message, where the
// caret goes, the lines it inserted and deleted, for :g). Internal to the
// ex commands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cmdline/ExRange.h"
#include "cmdline/ExRun.h"
#include "host/HostMessages.h"

namespace zandrel::cmdline {

// Lines inserted before line `at` (count > 0) or deleted from it (count < 0);
// `joined` when the deleted lines were joined onto the line before them
// (:j), `byKeys` when keys the engine ran made them (:normal), so that the
// engine's marks have followed them already.
struct LineEdit {
    std::int64_t at = 0;
    std::int64_t count = 0;
    bool byKeys = false;
    bool joined = false;
};

struct ExCall {
    const ExTarget* target = nullptr;
    AddressContext* addresses = nullptr; // lineCount kept up to date by the commands
    int given = 0;                       // addresses typed: 0, 1 or 2
    std::int64_t first = 0;              // the range, lines from 0, first <= last
    std::int64_t last = 0;
    std::int64_t lastAddress = 0; // the range's last line as given, from 1 (0: above the first line)
    std::u16string name;          // as typed
    bool bang = false;
    std::u16string argument; // the text after the name, leading blanks skipped
    bool inGlobal = false;   // run by :g on one of its lines
    // Only work out the host messages the command would send (into
    // `estimate`), sending nothing that changes the document: what :g asks
    // of its command before it runs it on every line.
    bool estimating = false;
    std::uint64_t estimate = 0;

    // Results.
    std::u16string message;
    bool failed = false;
    bool outOfMessages = false; // failed for want of host messages (Afford, StopForMessages)
    bool moveCaret = false;
    std::int64_t caretLine = 0;
    std::int32_t caretColumn = 0;
    std::vector<LineEdit> edits;
    std::int64_t substitutions = 0, substitutedLines = 0;

    HostPort& port() const { return target->port; }
    std::int64_t lines() const { return addresses->lineCount; }
    void Fail(std::u16string text) {
        failed = true;
        outOfMessages = text == kCommandRefused; // an address search ran out too
        message = std::move(text);
    }
    void CaretTo(std::int64_t line, std::int32_t column) {
        moveCaret = true;
        caretLine = line;
        caretColumn = column;
    }
    // Before its first change a command asks whether the host messages it
    // will send, at most `messages`, fit in what the command line has left.
    // When not, the command fails with kCommandRefused and must change
    // nothing; while estimating, the messages are added up and the answer
    // is no, so the command ends there.
    bool Afford(std::uint64_t messages);
    // A command that runs keys (:normal) or commands (:g) line by line
    // stops between two lines: the host messages are used up.
    void StopForMessages(std::u16string text) {
        Fail(std::move(text));
        outOfMessages = true;
    }
    void Edit(std::int64_t at, std::int64_t count, bool byKeys = false, bool joined = false) {
        if (count != 0) edits.push_back(LineEdit{at, count, byKeys, joined});
        addresses->lineCount += count;
    }
};

// One level of a command that may run itself again (:normal, @:, :g),
// counted in `depth` for as long as it runs, whatever way it ends.
class Nested {
public:
    explicit Nested(int& depth) : depth_(depth) { ++depth_; }
    ~Nested() { --depth_; }
    Nested(const Nested&) = delete;
    Nested& operator=(const Nested&) = delete;

private:
    int& depth_;
};

// --- host steps the commands share (ExLines.cpp) ---

// Host messages of the steps below, at most, for the commands' estimates.
constexpr std::uint64_t kReadLineMessages = 2;    // ReadLine: the size, then the text
constexpr std::uint64_t kInsertTextMessages = 4;  // InsertText: the toggle asked, off, insert, on
constexpr std::uint64_t kCopyLinesMessages = 13;  // CopyWholeLines (the document's last line lent a break)
constexpr std::uint64_t kDeleteLinesMessages = 5; // DeleteWholeLines
constexpr std::uint64_t kInsertLinesMessages = 2 + kInsertTextMessages; // InsertLinesBelow

// A line's text without its break; empty for a missing line.
std::u16string ReadLine(HostPort& port, std::int64_t line);
// Index of the first character that is not a blank or tab.
std::int32_t FirstNonBlank(std::u16string_view text);
// Selects from `from` to `to` (text positions).
void SelectSpan(HostPort& port, host::Position from, host::Position to);
// Whole lines first..last onto the clipboard (cut deletes them); lineCount
// is the document's line count. The last line of the document gets a line
// break on the clipboard as every other line does.
void CopyWholeLines(HostPort& port, std::int64_t first, std::int64_t last, std::int64_t lineCount, bool cut);
// Deletes lines first..last without touching the clipboard.
void DeleteWholeLines(HostPort& port, std::int64_t first, std::int64_t last, std::int64_t lineCount);
// Inserts `text` (lines joined by CR LF) as whole lines below line `after`
// (counted from 1; 0 puts them above the first line).
void InsertLinesBelow(HostPort& port, std::int64_t after, const std::u16string& text, std::int64_t lineCount);

// The commands (ExLines.cpp, Substitute.cpp).
void DoDelete(ExCall& call);
void DoYank(ExCall& call);
void DoShift(ExCall& call);
void DoJoin(ExCall& call);
void DoMove(ExCall& call);
void DoCopy(ExCall& call);
void DoNormal(ExCall& call);
void DoPut(ExCall& call);
void DoSort(ExCall& call);
void DoSubstitute(ExCall& call);
void DoRepeatSubstitute(ExCall& call);
void DoGlobal(ExCall& call);

// Runs one command (range and name) on the document: ExRun.cpp. For :g it
// runs on a marked line with `inGlobal` set.
void RunRangeCommand(std::u16string_view text, ExCall& call);

// What is wrong with a command :g would run on each line, before it runs
// it: not a range command, :g itself, or a :s with an invalid pattern.
// Empty when it may run.
std::u16string CheckRangeCommand(std::u16string_view text, const ExMemory& memory);

// Searches for `pattern` line by line through the host from line `from`
// (from 1) forward or backward, wrapping round: the findLine of addresses.
// An empty pattern is the last one (`memory`), which a search sets.
std::int64_t FindLineThroughHost(HostPort& port, ExMemory& memory, std::int64_t lineCount,
                                 std::u16string_view pattern, std::int64_t from, bool forward,
                                 std::u16string& error);

} // namespace zandrel::cmdline
