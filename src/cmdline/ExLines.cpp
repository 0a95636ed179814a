// The line commands of the command line: d, y, > and <, j, m, t and co,
// normal. Each selects whole lines and has the host cut, copy, indent or
// delete them, or reads the lines and writes the result back in one
// insertion, so one command is as few host edits as its work allows.
#include <algorithm>

#include "cmdline/ExCall.h"
#include "cmdline/Replacement.h"
#include "cmdline/VimPattern.h"
#include "engine/EmulationVI.h"
#include "engine/KeyTable.h"
#include "engine/Primitives.h"
#include "engine/Registers.h"
#include "notation/KeyNotation.h"
#include "notation/Utf8.h"

namespace zandrel::cmdline {

using namespace host;

namespace {

Position At(std::int64_t column, std::int64_t line) {
    return Position{static_cast<std::int32_t>(column), static_cast<std::int32_t>(line)};
}

std::int64_t LengthOf(HostPort& port, std::int64_t line) {
    const std::int32_t n = GetLineLength(port, static_cast<std::int32_t>(line));
    return n < 0 ? 0 : n;
}

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

// A count after the command ("d 3"): that many lines from the range's
// last. False (with the message) for text that is not a count.
bool TakeCount(ExCall& call, std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    if (i == text.size()) return true;
    std::int64_t count = 0;
    const std::size_t digits = i;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
        count = std::min<std::int64_t>(count * 10 + (text[i] - u'0'), std::int64_t{1} << 40);
        ++i;
    }
    std::size_t end = i;
    while (end < text.size() && IsBlank(text[end]))
        ++end;
    if (i == digits || end != text.size()) {
        call.Fail(u"E488: Trailing characters: " + std::u16string(text.substr(digits)));
        return false;
    }
    if (count == 0) {
        call.Fail(u"E939: Positive count required");
        return false;
    }
    call.first = call.last;
    call.last = std::min(call.first + count - 1, call.lines() - 1);
    return true;
}

// The text of lines first..last joined by CR LF.
std::u16string ReadLines(HostPort& port, std::int64_t first, std::int64_t last) {
    std::u16string text;
    for (std::int64_t l = first; l <= last; ++l) {
        if (l > first) text += u"\r\n";
        text += ReadLine(port, l);
    }
    return text;
}

// "3 fewer lines" and the like, from three lines on, as vi reports them.
void ReportLines(ExCall& call, std::int64_t lines, const char* what) {
    if (lines >= 3 && !call.inGlobal) call.message = Decimal(lines) + Text(what);
}

} // namespace

std::u16string ReadLine(HostPort& port, std::int64_t line) {
    LineBuffer buffer;
    std::u16string text;
    if (ReadLineInto(port, static_cast<std::int32_t>(line), buffer) == 0) return text;
    // What the host wrote, which may be less than the size it gave.
    std::uint32_t n = buffer.units - 1; // without the terminating zero
    while (n > 0 && (buffer.data[n - 1] == u'\r' || buffer.data[n - 1] == u'\n'))
        --n;
    text.assign(buffer.data.get(), n);
    return text;
}

std::int32_t FirstNonBlank(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    return static_cast<std::int32_t>(i);
}

void SelectSpan(HostPort& port, Position from, Position to) {
    SetCaret(port, from, kTextPosition, false);
    SetCaret(port, to, kTextPosition, true);
}

void CopyWholeLines(HostPort& port, std::int64_t first, std::int64_t last, std::int64_t lineCount, bool cut) {
    const std::uint32_t command = cut ? cmd::Cut : cmd::Copy;
    if (last + 1 < lineCount) {
        SelectSpan(port, At(0, first), At(0, last + 1));
        port.ExecuteCommand(command);
        if (!cut) port.ExecuteCommand(cmd::CancelSelection);
        return;
    }
    // The document's last line has no line break: lend it one, so the
    // clipboard holds whole lines, then take it back.
    const std::int64_t lastLength = LengthOf(port, last);
    SetCaret(port, At(lastLength, last), kTextPosition, false);
    InsertText(port, u"\r\n");
    SelectSpan(port, At(0, first), At(0, last + 1));
    port.ExecuteCommand(command);
    if (!cut) {
        SelectSpan(port, At(lastLength, last), At(0, last + 1));
        port.ExecuteCommand(cmd::Delete);
        port.StepsLeftNothing(2);
    } else if (first > 0) {
        SelectSpan(port, At(LengthOf(port, first - 1), first - 1), At(0, first));
        port.ExecuteCommand(cmd::Delete);
    }
}

void DeleteWholeLines(HostPort& port, std::int64_t first, std::int64_t last, std::int64_t lineCount) {
    Position from = At(0, first), to = At(0, last + 1);
    if (last + 1 >= lineCount) {
        to = At(LengthOf(port, last), last);
        if (first > 0) from = At(LengthOf(port, first - 1), first - 1);
    }
    if (from == to) return;
    SelectSpan(port, from, to);
    port.ExecuteCommand(cmd::Delete);
}

void InsertLinesBelow(HostPort& port, std::int64_t after, const std::u16string& text,
                      std::int64_t lineCount) {
    if (after < lineCount) {
        SetCaret(port, At(0, after), kTextPosition, false);
        InsertText(port, text + u"\r\n");
    } else {
        SetCaret(port, At(LengthOf(port, lineCount - 1), lineCount - 1), kTextPosition, false);
        InsertText(port, u"\r\n" + text);
    }
}

namespace {

// The register named after :d, :y or :put ("d a", "y A 3"): a to z (A to Z
// append), and under set vim also " _ - + *; 0 for none. The text after it
// is left in `rest`. False (with the message) for a name no register has.
bool TakeRegister(ExCall& call, std::u16string_view text, KeyCode& name, std::u16string_view& rest) {
    name = 0;
    rest = text;
    if (text.empty() || (text[0] >= u'0' && text[0] <= u'9') || IsBlank(text[0])) return true;
    const char16_t c = text[0];
    const bool vim = call.target->engine && call.target->engine->session().vim.vim;
    const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    if (!letter && !(vim && std::u16string_view(u"\"_-+*").find(c) != std::u16string_view::npos)) {
        call.Fail(u"E488: Trailing characters: " + std::u16string(text));
        return false;
    }
    if (!call.target->engine) {
        call.Fail(u"E354: Invalid register name: '" + std::u16string(1, c) + u"' (the vi emulation is off)");
        return false;
    }
    name = c;
    rest = text.substr(1);
    return true;
}

// Whether the lines of :d or :y go to the registers beside (or, for a
// register a to z or _, instead of) the clipboard: a register named, or
// any :d and :y under set vim (0 takes a yank, 1 to 9 a delete, as in vi).
bool UsesRegisters(const ExCall& call, KeyCode name) {
    const EmulationVI* vi = call.target->engine;
    return vi && (name != 0 || vi->session().vim.vim);
}

// A register that takes the lines instead of the clipboard.
bool InsteadOfClipboard(KeyCode name) {
    return RegisterName(name) != 0 || name == u'_' || name == u'-';
}

} // namespace

void DoDelete(ExCall& call) {
    KeyCode name = 0;
    std::u16string_view rest;
    if (!TakeRegister(call, call.argument, name, rest) || !TakeCount(call, rest)) return;
    const std::int64_t n = call.last - call.first + 1;
    const bool registers = UsesRegisters(call, name);
    const std::uint64_t reads = registers ? static_cast<std::uint64_t>(n) * kReadLineMessages : 0;
    if (!call.Afford(reads + kCopyLinesMessages)) return;
    HostPort& port = call.port();
    const std::u16string text = registers ? ReadLines(port, call.first, call.last) + u"\r\n" : u"";
    if (registers && InsteadOfClipboard(name))
        DeleteWholeLines(port, call.first, call.last, call.lines());
    else
        CopyWholeLines(port, call.first, call.last, call.lines(), true);
    if (registers) call.target->engine->StoreLines(name, text, true);
    call.Edit(call.first, -n);
    if (call.addresses->lineCount < 1) call.addresses->lineCount = 1;
    call.CaretTo(std::min(call.first, call.lines() - 1), -1);
    ReportLines(call, n, " fewer lines");
}

void DoYank(ExCall& call) {
    KeyCode name = 0;
    std::u16string_view rest;
    if (!TakeRegister(call, call.argument, name, rest) || !TakeCount(call, rest)) return;
    const std::int64_t n = call.last - call.first + 1;
    const bool registers = UsesRegisters(call, name);
    const std::uint64_t reads = registers ? static_cast<std::uint64_t>(n) * kReadLineMessages : 0;
    if (!call.Afford(1 + reads + kCopyLinesMessages)) return;
    HostPort& port = call.port();
    const Position caret = GetCaret(port, kTextPosition);
    const std::u16string text = registers ? ReadLines(port, call.first, call.last) + u"\r\n" : u"";
    if (!(registers && InsteadOfClipboard(name)))
        CopyWholeLines(port, call.first, call.last, call.lines(), false);
    if (registers) call.target->engine->StoreLines(name, text, false);
    call.CaretTo(caret.line, caret.column);
    ReportLines(call, n, " lines yanked");
}

void DoPut(ExCall& call) {
    KeyCode name = 0;
    std::u16string_view rest;
    if (!TakeRegister(call, call.argument, name, rest)) return;
    while (!rest.empty() && IsBlank(rest[0]))
        rest.remove_prefix(1);
    if (!rest.empty()) {
        call.Fail(u"E488: Trailing characters: " + std::u16string(rest));
        return;
    }
    EmulationVI* vi = call.target->engine;
    if (!vi) {
        call.Fail(u"E492: :put needs the vi emulation on");
        return;
    }
    std::u16string text;
    bool linewise = false;
    if (!vi->RegisterContents(name, text, linewise) || text.empty()) {
        call.Fail(u"E353: Nothing in register " + std::u16string(1, name == 0 ? u'"' : name));
        return;
    }
    // Always whole lines, as in vi: the text's last line break goes, and
    // every break is the CR LF the host inserts.
    if (!text.empty() && text.back() == u'\n') text.pop_back();
    if (!text.empty() && text.back() == u'\r') text.pop_back();
    std::u16string lines;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
        if (text[i] == u'\r' || text[i] == u'\n')
            lines += u"\r\n";
        else
            lines.push_back(text[i]);
    }
    if (HoldsNul(lines)) {
        call.Fail(kNulNotInserted);
        return;
    }
    if (!call.Afford(kInsertLinesMessages)) return;
    const std::int64_t after = std::max<std::int64_t>(0, call.bang ? call.lastAddress - 1 : call.lastAddress);
    const std::int64_t n = 1 + static_cast<std::int64_t>(std::count(lines.begin(), lines.end(), u'\n'));
    InsertLinesBelow(call.port(), after, lines, call.lines());
    call.Edit(after, n);
    call.CaretTo(after + n - 1, -1);
    ReportLines(call, n, " more lines");
}

namespace {

// One line of :sort: its text, what it is sorted by, and where it was.
struct SortLine {
    std::u16string text;
    std::u16string key;
    bool keyed = true; // the pattern matched (and, with n, the key holds a number)
    long double number = 0;
    std::size_t index = 0;
};

struct SortOptions {
    bool ignoreCase = false, numeric = false, unique = false, byMatch = false;
    std::u16string pattern;
};

// The flags and /pattern/ of :sort; false (with the message) for anything else.
bool ReadSortOptions(ExCall& call, SortOptions& o) {
    const std::u16string& text = call.argument;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (IsBlank(c)) continue;
        if (c == u'i') {
            o.ignoreCase = true;
        } else if (c == u'n') {
            o.numeric = true;
        } else if (c == u'u') {
            o.unique = true;
        } else if (c == u'r') {
            o.byMatch = true;
        } else if (c == u'/' || (c != u'\\' && c != u'"' && !(c >= u'a' && c <= u'z') &&
                                 !(c >= u'A' && c <= u'Z') && !(c >= u'0' && c <= u'9'))) {
            const std::size_t end = PatternEnd(text, i + 1, c);
            o.pattern = text.substr(i + 1, end - i - 1);
            if (o.pattern.empty()) o.pattern = call.target->memory->lastPattern;
            if (o.pattern.empty()) {
                call.Fail(u"E35: No previous regular expression");
                return false;
            }
            i = end;
        } else {
            call.Fail(u"E474: Invalid argument: " + text.substr(i));
            return false;
        }
    }
    return true;
}

// The first decimal number of `key`, with one '-' before it; false for none.
bool FirstNumber(std::u16string_view key, long double& number) {
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (key[i] < u'0' || key[i] > u'9') continue;
        const bool negative = i > 0 && key[i - 1] == u'-';
        long double v = 0;
        for (; i < key.size() && key[i] >= u'0' && key[i] <= u'9'; ++i)
            v = v * 10 + (key[i] - u'0');
        number = negative ? -v : v;
        return true;
    }
    return false;
}

int CompareText(std::u16string_view a, std::u16string_view b, bool ignoreCase) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t x = ignoreCase ? ToLower(a[i]) : a[i], y = ignoreCase ? ToLower(b[i]) : b[i];
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

} // namespace

void DoSort(ExCall& call) {
    SortOptions o;
    if (!ReadSortOptions(call, o)) return;
    if (call.given == 0) { // the whole document by default
        call.first = 0;
        call.last = call.lines() - 1;
    }
    std::unique_ptr<CompiledPattern> compiled;
    if (!o.pattern.empty()) {
        std::u16string error;
        compiled = CompiledPattern::Compile(o.pattern, false, call.target->memory->lastReplacement, error,
                                            &call.port().budget());
        if (!compiled) {
            call.Fail(error);
            return;
        }
        call.target->memory->lastPattern = o.pattern;
    }
    const auto n = static_cast<std::uint64_t>(call.last - call.first + 1);
    if (!call.Afford(n * kReadLineMessages + 2 + kInsertTextMessages)) return; // reads, selection, insertion
    HostPort& port = call.port();
    std::vector<SortLine> lines;
    lines.reserve(static_cast<std::size_t>(n));
    std::u16string error;
    for (std::int64_t l = call.first; l <= call.last; ++l) {
        SortLine line;
        line.text = ReadLine(port, l);
        line.index = lines.size();
        line.key = line.text;
        if (compiled) {
            PatternMatch m;
            const auto r = compiled->Find(line.text, 0, false, m, error);
            if (r == CompiledPattern::Result::kFailed) {
                call.Fail(error);
                return;
            }
            line.keyed = r == CompiledPattern::Result::kMatch;
            if (line.keyed)
                line.key = o.byMatch ? line.text.substr(m.begin[0], m.end[0] - m.begin[0])
                                     : line.text.substr(m.end[0]);
        }
        if (o.numeric && line.keyed) line.keyed = FirstNumber(line.key, line.number);
        lines.push_back(std::move(line));
    }
    const std::size_t lastLength = lines.empty() ? 0 : lines.back().text.size();
    // Lines without a key (no match, no number) come first in their order,
    // as in Vim; equal keys keep their order, reversed or not.
    auto compare = [&o](const SortLine& a, const SortLine& b) {
        if (a.keyed != b.keyed) return a.keyed ? 1 : -1;
        if (!a.keyed) return 0;
        if (o.numeric) return a.number == b.number ? 0 : a.number < b.number ? -1 : 1;
        return CompareText(a.key, b.key, o.ignoreCase);
    };
    std::stable_sort(lines.begin(), lines.end(), [&](const SortLine& a, const SortLine& b) {
        const int c = compare(a, b);
        return call.bang ? c > 0 : c < 0;
    });
    std::u16string text;
    std::int64_t kept = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // u: the first of a run of equal lines (ignoring case with i).
        if (o.unique && i > 0 && CompareText(lines[i].text, lines[i - 1].text, o.ignoreCase) == 0) continue;
        if (kept++ > 0) text += u"\r\n";
        text += lines[i].text;
    }
    if (HoldsNul(text)) {
        call.Fail(kNulNotInserted);
        return;
    }
    SelectSpan(port, At(0, call.first), At(static_cast<std::int64_t>(lastLength), call.last));
    InsertText(port, text);
    call.Edit(call.first + kept, kept - static_cast<std::int64_t>(n));
    call.CaretTo(call.first, -1);
    ReportLines(call, static_cast<std::int64_t>(n) - kept, " fewer lines");
}

void DoShift(ExCall& call) {
    // The name is the run of angle brackets: ">>>" shifts three times.
    std::size_t times = call.name.size();
    std::u16string_view rest = call.argument;
    while (!rest.empty() && rest[0] == call.name[0]) {
        ++times;
        rest.remove_prefix(1);
    }
    times = std::min<std::size_t>(times, kMaxBlindRepeats);
    // The selection (the last line's length, two caret moves), the shifts
    // and the selection cancelled. Each shift is one host command, but the
    // host shifts every line of the range for it: each line counts as a
    // message, so that many shifts of a long range do not freeze the editor.
    if (!TakeCount(call, rest)) return;
    if (!call.Afford(4 + times * static_cast<std::uint64_t>(call.last - call.first + 1))) return;
    HostPort& port = call.port();
    const Position end =
        call.last + 1 < call.lines() ? At(0, call.last + 1) : At(LengthOf(port, call.last), call.last);
    SelectSpan(port, At(0, call.first), end);
    for (std::size_t i = 0; i < times; ++i)
        port.ExecuteCommand(call.name[0] == u'>' ? cmd::Indent : cmd::Unindent);
    port.ExecuteCommand(cmd::CancelSelection);
    call.CaretTo(call.last, -1);
    const std::int64_t n = call.last - call.first + 1;
    if (n >= 3 && !call.inGlobal)
        call.message = Decimal(n) + u" lines " + call.name.substr(0, 1) + u"ed " +
                       Decimal(static_cast<std::int64_t>(times)) + (times == 1 ? u" time" : u" times");
}

void DoJoin(ExCall& call) {
    int given = call.given;
    if (!call.argument.empty()) {
        // "j 3": three lines from the range's last (the caret's line
        // without a range); the count is one more address, as in vi.
        if (!TakeCount(call, call.argument)) return;
        ++given;
    }
    // One line joins the next one to it, unless two addresses named it
    // alone (":2,2j" and ":2j 1" join nothing).
    if (call.last == call.first) {
        if (given >= 2) return;
        call.last = call.first + 1;
    }
    call.last = std::min(call.last, call.lines() - 1);
    if (call.last <= call.first) return; // nothing below to join
    const std::uint64_t lines = static_cast<std::uint64_t>(call.last - call.first + 1);
    if (!call.Afford(lines * kReadLineMessages + 2 + kInsertTextMessages)) return;
    HostPort& port = call.port();
    std::u16string joined = ReadLine(port, call.first);
    std::size_t joinColumn = 0;
    std::int64_t lastLength = 0;
    for (std::int64_t l = call.first + 1; l <= call.last; ++l) {
        std::u16string next = ReadLine(port, l);
        lastLength = static_cast<std::int64_t>(next.size());
        if (!call.bang) {
            next.erase(0, static_cast<std::size_t>(FirstNonBlank(next)));
            joinColumn = joined.size();
            // One blank between the two, none before a ')' or after a blank.
            if (!next.empty() && next[0] != u')' && !(!joined.empty() && IsBlank(joined.back())))
                joined.push_back(u' ');
        } else {
            joinColumn = joined.size();
        }
        joined += next;
    }
    if (HoldsNul(joined)) {
        call.Fail(kNulNotInserted);
        return;
    }
    SelectSpan(port, At(0, call.first), At(lastLength, call.last));
    InsertText(port, joined);
    call.Edit(call.first + 1, -(call.last - call.first), false, true);
    call.CaretTo(call.first, static_cast<std::int32_t>(joinColumn));
}

namespace {

// The destination of :m and :t: an address, nothing after it.
bool Destination(ExCall& call, std::int64_t& dest) {
    std::size_t pos = 0;
    std::u16string error;
    if (!ParseAddress(call.argument, pos, *call.addresses, dest, error)) {
        call.Fail(error.empty() ? u"E14: Invalid address" : error);
        return false;
    }
    while (pos < call.argument.size() && IsBlank(call.argument[pos]))
        ++pos;
    if (pos != call.argument.size()) {
        call.Fail(u"E488: Trailing characters: " + call.argument.substr(pos));
        return false;
    }
    return true;
}

} // namespace

void DoMove(ExCall& call) {
    std::int64_t dest = 0; // below this line, counted from 1
    if (!Destination(call, dest)) return;
    const std::int64_t n = call.last - call.first + 1;
    if (dest > call.first && dest <= call.last) {
        call.Fail(u"E134: Cannot move a range of lines into itself");
        return;
    }
    if (dest == call.first || dest == call.last + 1) { // already there
        call.CaretTo(call.last, -1);
        return;
    }
    if (!call.Afford(static_cast<std::uint64_t>(n) * kReadLineMessages + kDeleteLinesMessages +
                     kInsertLinesMessages))
        return;
    HostPort& port = call.port();
    const std::u16string text = ReadLines(port, call.first, call.last);
    if (HoldsNul(text)) {
        call.Fail(kNulNotInserted);
        return;
    }
    DeleteWholeLines(port, call.first, call.last, call.lines());
    call.Edit(call.first, -n);
    const std::int64_t after = dest > call.last ? dest - n : dest;
    InsertLinesBelow(port, after, text, call.lines());
    call.Edit(after, n);
    call.CaretTo(after + n - 1, -1);
    ReportLines(call, n, " lines moved");
}

void DoCopy(ExCall& call) {
    std::int64_t dest = 0;
    if (!Destination(call, dest)) return;
    const std::int64_t n = call.last - call.first + 1;
    if (!call.Afford(static_cast<std::uint64_t>(n) * kReadLineMessages + kInsertLinesMessages)) return;
    HostPort& port = call.port();
    const std::u16string text = ReadLines(port, call.first, call.last);
    if (HoldsNul(text)) {
        call.Fail(kNulNotInserted);
        return;
    }
    InsertLinesBelow(port, dest, text, call.lines());
    call.Edit(dest, n);
    call.CaretTo(dest + n - 1, -1);
    ReportLines(call, n, " more lines");
}

namespace {

// The key code a key of the replay notation gives the engine: the
// character it types, so the keys mean the same on any keyboard layout,
// or for a key that types none the code of the key table.
KeyCode CodeOf(const Session& session, const NotatedKey& k) {
    const char16_t c = k.character;
    if (k.virtualKey == 0) return c;
    if (c != 0 && !k.ctrl && !k.alt && c != key::BackspaceCharacter && c != u'\t' && c != key::Enter &&
        c != key::Escape)
        return c;
    return session.KeyCodeFor(k.virtualKey, k.shift, k.ctrl);
}

// What the host does with a key the engine leaves it, as a plain editor
// types it: characters are inserted (overwriting while the toggle is on),
// editing keys are the host's commands.
void TypeAsHost(HostPort& port, const NotatedKey& k) {
    const char16_t c = k.character;
    if (k.ctrl || k.alt) return;
    std::u16string text;
    using key::VirtualKeyOf;
    switch (k.virtualKey) {
    case VirtualKeyOf(key::Backspace): port.ExecuteCommand(cmd::Backspace); return;
    case VirtualKeyOf(key::Delete): port.ExecuteCommand(cmd::Delete); return;
    case VirtualKeyOf(key::Left): port.ExecuteCommand(cmd::Left); return;
    case VirtualKeyOf(key::Right): port.ExecuteCommand(cmd::Right); return;
    case VirtualKeyOf(key::Up): port.ExecuteCommand(cmd::Up); return;
    case VirtualKeyOf(key::Down): port.ExecuteCommand(cmd::Down); return;
    case VirtualKeyOf(key::Home): port.ExecuteCommand(cmd::LineStart); return;
    case VirtualKeyOf(key::End): port.ExecuteCommand(cmd::LineEnd); return;
    case VirtualKeyOf(key::Tab): text = u"\t"; break;
    case key::Enter: text = u"\r\n"; break; // the Enter and Escape keys' codes are their characters'
    case key::Escape: return;
    default:
        if (c == 0 || c == key::Escape) return;
        text.assign(1, c);
    }
    port.InsertText(text.c_str());
}

// What a line of :normal needs beside its keys' messages: Escape to end an
// unfinished command, the line count, the caret, the status line.
constexpr std::uint64_t kNormalLineReserve = 64;

// A command line typed in :normal's keys. Only the range commands and line
// numbers run: a command that may close the window (q, x, e ...) would
// take the engine away while its keys still run.
void RunNestedCommandLine(const std::u16string& command, ExCall& call) {
    const std::vector<std::u16string> tokens = SplitCommandLine(command);
    if (tokens.empty()) return;
    if (IsExCommandName(tokens[0]) || tokens[0][0] == u'!' || tokens[0].rfind(u"@:", 0) == 0) {
        call.Fail(u"E492: :normal runs only range commands here: " + command);
        return;
    }
    RunExCommandLine(command, *call.target);
}

} // namespace

void DoNormal(ExCall& call) {
    ExMemory& memory = *call.target->memory;
    EmulationVI* vi = call.target->engine;
    if (!vi) {
        call.Fail(u"E492: :normal needs the vi emulation on");
        return;
    }
    std::vector<NotatedKey> keys;
    std::string error;
    if (!ParseKeyNotation(call.argument, keys, &error)) {
        call.Fail(u"E475: Invalid argument: " + FromUtf8(error));
        return;
    }
    // Keys cost what they cost: :normal is not estimated, it stops between
    // lines when the lines so far say the next one may not fit.
    if (keys.empty() || !call.Afford(0)) return;
    if (memory.normalDepth >= kMaxExDepth) {
        call.Fail(u"E192: Recursive use of :normal too deep");
        return;
    }
    const Nested nested(memory.normalDepth);
    // :normal applies the mappings, :normal! does not.
    const bool mapped = !call.bang && !vi->session().mappings.table.Empty();
    HostPort& port = call.port();
    const MessageBudget& budget = port.budget();
    std::int64_t before = GetLineCount(port, kTextPosition);
    EmulationVI::ProgressScope progress(*vi, u":normal",
                                        static_cast<std::uint64_t>(call.last - call.first + 1), u"lines");
    for (std::int64_t l = call.first; l <= call.last && l < call.lines() && !call.failed && !port.closed();
         ++l) {
        progress.Done(static_cast<std::uint64_t>(l - call.first));
        if (memory.normalKeys + static_cast<std::int64_t>(keys.size()) > kMaxNormalKeys) {
            call.Fail(u":normal stopped at line " + Decimal(l + 1) + u": more than " +
                      Decimal(kMaxNormalKeys) + u" keys");
            break;
        }
        // Short of what the costliest line took: the allowance the
        // document's lines give a key may still let the line run.
        const std::uint64_t wanted = std::uint64_t{memory.normalMostPerLine} + kNormalLineReserve;
        if (budget.Counting() && budget.Left() < wanted) port.GrowAllowance();
        if (budget.Counting() && budget.Left() < wanted) {
            call.StopForMessages(u":normal stopped at line " + Decimal(l + 1) + u": too many host messages");
            break;
        }
        const std::uint32_t usedBefore = budget.used();
        memory.normalKeys += static_cast<std::int64_t>(keys.size());
        if (vi->mode() != ModeNormal || vi->HasPendingKeys()) vi->ReturnToNormal();
        SetCaret(port, At(0, l), kTextPosition, false);
        if (mapped) {
            // Through the mappings, as typed keys are (the command lines
            // they type run as those of :normal! do).
            std::u16string codes;
            for (const NotatedKey& k : keys)
                codes.push_back(static_cast<char16_t>(CodeOf(vi->session(), k)));
            vi->RunKeysMapped(
                codes, [&call](const std::u16string& command) { RunNestedCommandLine(command, call); });
        }
        for (std::size_t i = 0; !mapped && i < keys.size() && !call.failed && !KeyMustEnd(port); ++i) {
            const NotatedKey& k = keys[i];
            if (k.character == u':' && !k.ctrl && !k.alt && vi->mode() == ModeNormal &&
                !vi->HasPendingKeys()) {
                // ':' opens a command line: the keys up to Enter are its
                // text; without an Enter it is dropped, as in vi.
                std::u16string command;
                std::size_t j = i + 1;
                while (j < keys.size() && keys[j].character != u'\r' && keys[j].virtualKey != key::Enter)
                    command.push_back(keys[j++].character);
                i = j;
                if (j < keys.size()) RunNestedCommandLine(command, call);
                continue;
            }
            const KeyCode code = CodeOf(vi->session(), k);
            if (code == 0 || !vi->DispatchKeyAndReplay(code)) TypeAsHost(port, k);
        }
        // An unfinished command or insertion ends as if Escape were typed.
        if (vi->mode() != ModeNormal || vi->HasPendingKeys()) vi->DispatchKey(key::Escape);
        const std::int64_t after = GetLineCount(port, kTextPosition);
        call.addresses->lineCount = before;
        call.Edit(l + 1, after - before, true);
        before = after;
        memory.normalMostPerLine = std::max(memory.normalMostPerLine, budget.used() - usedBefore);
        // A key of the line reached the ceiling and stopped as a key does,
        // or Esc stopped it.
        if (budget.Spent() && !port.closed()) {
            call.StopForMessages(budget.Interrupted()
                                     ? u"Interrupted: :normal stopped at line " + Decimal(l + 1)
                                     : u":normal stopped at line " + Decimal(l + 1) +
                                           u": too many host messages");
            break;
        }
    }
    // The caret stays where the keys left it.
    const Position caret = GetCaret(port, kTextPosition);
    call.CaretTo(caret.line, caret.column);
    vi->SendStatus();
}

} // namespace zandrel::cmdline
