// :s, :& and :g / :v. A substitute reads every line of its range once,
// works out every new line first (so an invalid pattern, a pattern that
// gives up, a result too long or more host messages than the command line
// has left change nothing), then writes each changed line back once, from
// the bottom up so line numbers above stay right.
#include <algorithm>

#include "cmdline/ExCall.h"
#include "cmdline/LineMarks.h"
#include "cmdline/Replacement.h"
#include "cmdline/VimPattern.h"
#include "engine/EmulationVI.h"
#include "engine/Primitives.h"

namespace zandrel::cmdline {

using namespace host;

namespace {

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}
bool IsAlnum(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// A delimiter vi allows: not a letter, digit, backslash, '"', '|' or blank.
bool IsDelimiter(char16_t c) {
    return !IsAlnum(c) && c != u'\\' && c != u'"' && c != u'|' && !IsBlank(c) && c != 0;
}

// The pattern between delimiters, with an escaped delimiter made plain.
std::u16string TakePattern(std::u16string_view text, std::size_t& pos, char16_t delimiter) {
    const std::size_t end = PatternEnd(text, pos, delimiter);
    std::u16string pattern;
    for (std::size_t i = pos; i < end; ++i) {
        if (text[i] == u'\\' && i + 1 < end && text[i + 1] == delimiter) {
            pattern.push_back(delimiter);
            ++i;
        } else if (text[i] == u'\\' && i + 1 < end) {
            pattern.push_back(text[i]);
            pattern.push_back(text[++i]);
        } else {
            pattern.push_back(text[i]);
        }
    }
    pos = end < text.size() ? end + 1 : end;
    return pattern;
}

struct SubstituteFlags {
    bool global = false, count = false, noError = false;
    int ignoreCase = -1; // -1 default, 0 I, 1 i
    bool confirm = false;
};

// Reads the flags and count of :s; false (with the message) for anything else.
bool TakeFlags(ExCall& call, std::u16string_view text, SubstituteFlags& f, std::u16string& typed) {
    std::size_t i = 0;
    if (i < text.size() && text[i] == u'&') { // the last flags first
        typed = call.target->memory->lastFlags;
        ++i;
    }
    while (i < text.size() && std::u16string_view(u"cegiInp#lr").find(text[i]) != std::u16string_view::npos)
        typed.push_back(text[i++]);
    for (char16_t c : typed) {
        switch (c) {
        case u'g': f.global = !f.global; break;
        case u'n': f.count = true; break;
        case u'e': f.noError = true; break;
        case u'i': f.ignoreCase = 1; break;
        case u'I': f.ignoreCase = 0; break;
        case u'c': f.confirm = true; break;
        default: break; // p # l r: nothing to print here
        }
    }
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    if (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
        std::u16string_view rest = text.substr(i);
        std::size_t j = 0;
        std::int64_t count = 0;
        while (j < rest.size() && rest[j] >= u'0' && rest[j] <= u'9')
            count = std::min<std::int64_t>(count * 10 + (rest[j++] - u'0'), std::int64_t{1} << 40);
        if (count == 0) {
            call.Fail(u"E939: Positive count required");
            return false;
        }
        call.first = call.last;
        call.last = std::min(call.first + count - 1, call.lines() - 1);
        i += j;
        while (i < text.size() && IsBlank(text[i]))
            ++i;
    }
    if (i < text.size()) {
        call.Fail(u"E488: Trailing characters: " + std::u16string(text.substr(i)));
        return false;
    }
    return true;
}

struct ChangedLine {
    std::int64_t line;
    std::size_t begin, end;   // the span of the old line replaced
    std::u16string middle;    // what replaces it
    std::int64_t breaks;      // line breaks the replacement adds
    std::int32_t caretColumn; // first non-blank of the last line it leaves
};

// Appends `text` with each "\n" as the CR LF the host inserts.
void AppendWithBreaks(std::u16string& out, std::u16string_view text) {
    for (const char16_t c : text) {
        if (c == u'\n') out.push_back(u'\r');
        out.push_back(c);
    }
}

// The host messages of a :s across lines that reads `reads` lines: the
// reads, then one replacement with the overwrite toggle around it.
std::uint64_t AcrossLinesMessages(std::int64_t reads) {
    return static_cast<std::uint64_t>(reads) * kReadLineMessages + 6;
}

// :s whose pattern matches line breaks (:%s/,\n/, /, :1,2s/\n//). The lines
// of the range, and those below it that a match may run into, are read as
// one text, each line ended by "\n" (the document's last one too: Vim's \n
// matches at its end, and what replaces it leaves the break the document
// does not have). Every match starts in the range; without g one match a
// line, but a match that joined the next line on goes on in the joined
// line. The changes go back as one replacement, from the first match's
// start to the last one's end.
void SubstituteAcrossLines(ExCall& call, const CompiledPattern& compiled, const std::u16string& template_,
                           const SubstituteFlags& flags, const std::u16string& pattern,
                           std::int64_t lastRead) {
    HostPort& port = call.port();
    std::u16string text;
    std::vector<std::size_t> starts; // where each line read starts in `text`, then its end
    for (std::int64_t l = call.first; l <= lastRead; ++l) {
        starts.push_back(text.size());
        text += ReadLine(port, l);
        text.push_back(u'\n');
    }
    starts.push_back(text.size());
    const bool toDocumentEnd = lastRead == call.lines() - 1;
    const std::size_t lines = starts.size() - 1;
    const std::size_t limit = starts[static_cast<std::size_t>(call.last - call.first) + 1];
    auto lineAt = [&starts](std::size_t offset) {
        return static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), offset) -
                                        starts.begin()) -
               1;
    };
    std::u16string middle, error;
    std::size_t spanBegin = std::u16string::npos, spanEnd = 0, copied = 0;
    std::int64_t matches = 0, matchedLines = 0;
    std::size_t lastMatchedLine = std::u16string::npos;
    std::size_t pos = 0;
    bool notEmpty = false;
    while (pos < text.size()) {
        PatternMatch m;
        const auto r = compiled.Find(text, pos, notEmpty, m, error);
        if (r == CompiledPattern::Result::kFailed) {
            call.Fail(error);
            return;
        }
        if (r == CompiledPattern::Result::kNoMatch || m.begin[0] >= limit) break;
        const std::size_t b = m.begin[0], e = m.end[0];
        const std::size_t line = lineAt(b);
        ++matches;
        if (line != lastMatchedLine) ++matchedLines;
        lastMatchedLine = line;
        if (!flags.count) {
            if (spanBegin == std::u16string::npos) spanBegin = copied = b;
            AppendWithBreaks(middle, std::u16string_view(text).substr(copied, b - copied));
            std::u16string expanded;
            if (!ExpandReplacement(template_, text, m, expanded, kMaxSubstituteUnits)) {
                call.Fail(u"E1240: Resulting text too long");
                return;
            }
            // A group of the match (&, \1) may hold the text's bare breaks.
            for (std::size_t i = 0; i < expanded.size(); ++i) {
                if (expanded[i] == u'\n' && (i == 0 || expanded[i - 1] != u'\r')) middle.push_back(u'\r');
                middle.push_back(expanded[i]);
            }
            if (middle.size() > kMaxSubstituteUnits) {
                call.Fail(u"E1240: Resulting text too long");
                return;
            }
            copied = spanEnd = e;
        }
        const bool joined = e >= starts[line + 1];
        if (!flags.global && !joined) { // the next line
            pos = starts[line + 1];
            notEmpty = false;
            continue;
        }
        pos = e;
        notEmpty = true;
    }
    call.substitutions += matches;
    call.substitutedLines += matchedLines;
    if (matches == 0) {
        if (!flags.noError) call.Fail(u"E486: Pattern not found: " + pattern);
        return;
    }
    if (flags.count) {
        if (!call.inGlobal)
            call.message = Decimal(matches) + (matches == 1 ? u" match" : u" matches") + u" on " +
                           Decimal(matchedLines) + (matchedLines == 1 ? u" line" : u" lines");
        return;
    }
    // The document's last line has no break to replace.
    if (toDocumentEnd && spanEnd == text.size()) --spanEnd;
    if (spanEnd < spanBegin) spanEnd = spanBegin;
    std::u16string old;
    AppendWithBreaks(old, std::u16string_view(text).substr(spanBegin, spanEnd - spanBegin));
    if (middle != old) {
        if (HoldsNul(middle)) {
            call.Fail(kNulNotInserted);
            return;
        }
        const std::size_t beginLine = lineAt(spanBegin);
        const std::size_t endLine = std::min(lineAt(spanEnd), lines);
        const Position from{static_cast<std::int32_t>(spanBegin - starts[beginLine]),
                            static_cast<std::int32_t>(call.first + static_cast<std::int64_t>(beginLine))};
        const Position to{static_cast<std::int32_t>(spanEnd - starts[endLine]),
                          static_cast<std::int32_t>(call.first + static_cast<std::int64_t>(endLine))};
        const std::int32_t toggle = port.CommandState(cmd::ToggleOverwrite);
        if (toggle != 0) port.ExecuteCommand(cmd::ToggleOverwrite);
        SelectSpan(port, from, to);
        if (middle.empty())
            port.ExecuteCommand(cmd::Delete);
        else
            port.InsertText(middle.c_str());
        if (toggle != 0) port.ExecuteCommand(cmd::ToggleOverwrite);
        const auto removed = static_cast<std::int64_t>(endLine - beginLine);
        const auto added = static_cast<std::int64_t>(std::count(middle.begin(), middle.end(), u'\n'));
        call.Edit(from.line + 1, -removed, false, true);
        call.Edit(from.line + 1, added);
        // The caret on the first non-blank of the last line the change leaves.
        const std::size_t lastBreak = middle.rfind(u'\n');
        std::u16string tail = lastBreak == std::u16string::npos
                                  ? text.substr(starts[beginLine], spanBegin - starts[beginLine]) + middle
                                  : middle.substr(lastBreak + 1);
        tail += text.substr(spanEnd, starts[std::min(endLine + 1, lines)] - spanEnd);
        call.CaretTo(from.line + added, FirstNonBlank(tail));
    } else {
        call.CaretTo(call.first + static_cast<std::int64_t>(lastMatchedLine), -1);
    }
    if (!call.inGlobal)
        call.message = Decimal(matches) + (matches == 1 ? u" substitution" : u" substitutions") + u" on " +
                       Decimal(matchedLines) + (matchedLines == 1 ? u" line" : u" lines");
}

// `replacement` is the text typed, with ~ still to resolve, unless
// `resolved` says it is the last replacement used again.
void Substitute(ExCall& call, const std::u16string& pattern, const std::u16string& replacement,
                const SubstituteFlags& flags, bool resolved) {
    ExMemory& memory = *call.target->memory;
    std::u16string error;
    bool repeated = false;
    const bool acrossLines = MatchesLineBreak(pattern, &repeated);
    const auto compiled = CompiledPattern::Compile(pattern, flags.ignoreCase == 1, memory.lastReplacement,
                                                   error, &call.port().budget(), acrossLines);
    if (!compiled) {
        call.Fail(error);
        return;
    }
    const std::u16string template_ =
        resolved ? replacement : ResolveTilde(replacement, memory.lastReplacement);
    if (acrossLines) {
        // The lines a match may run into: one more for each \n, or all the
        // lines below when something in the pattern repeats.
        std::int64_t lastRead = call.lines() - 1;
        if (!repeated) {
            std::int64_t breaks = 0;
            for (std::size_t i = 0; i + 1 < pattern.size(); ++i)
                if (pattern[i] == u'\\') breaks += pattern[++i] == u'n' ? 1 : 0;
            lastRead = std::min(lastRead, call.last + breaks);
        }
        const std::uint64_t messages = AcrossLinesMessages(lastRead - call.first + 1);
        if (call.estimating) {
            call.Afford(messages);
            return;
        }
        if (!call.Afford(messages)) return;
        memory.lastPattern = pattern;
        memory.hasSubstitute = true;
        memory.lastSubstitutePattern = pattern;
        memory.lastReplacement = template_;
        SubstituteAcrossLines(call, *compiled, template_, flags, pattern, lastRead);
        if (flags.confirm && !call.failed && !call.inGlobal)
            call.message = u"(c ignored: the bar has no prompt) " + call.message;
        return;
    }
    // Every line read, then at most every line written: two caret moves and
    // one insertion each, with the overwrite toggle asked and turned off and
    // on once for them all.
    const auto lines = static_cast<std::uint64_t>(call.last - call.first + 1);
    const std::uint64_t writes = flags.count ? 0 : 3;
    if (call.estimating) {
        call.Afford(lines * (kReadLineMessages + writes) + writes);
        return;
    }
    if (!call.Afford(lines * kReadLineMessages)) return;
    memory.lastPattern = pattern;
    memory.hasSubstitute = true;
    memory.lastSubstitutePattern = pattern;
    memory.lastReplacement = template_;

    HostPort& port = call.port();
    std::vector<ChangedLine> changes;
    std::size_t units = 0;
    std::int64_t matches = 0;
    for (std::int64_t l = call.first; l <= call.last; ++l) {
        const std::u16string line = ReadLine(port, l);
        std::size_t start = 0;
        bool notEmpty = false;
        std::size_t copied = 0; // how much of the line is in `middle`
        ChangedLine change{l, std::u16string::npos, 0, {}, 0, 0};
        std::int64_t lineMatches = 0;
        for (;;) {
            PatternMatch m;
            const auto r = compiled->Find(line, start, notEmpty, m, error);
            if (r == CompiledPattern::Result::kFailed) {
                call.Fail(error);
                return;
            }
            if (r == CompiledPattern::Result::kNoMatch) break;
            ++lineMatches;
            if (!flags.count) {
                if (change.begin == std::u16string::npos) change.begin = copied = m.begin[0];
                change.middle.append(line, copied, m.begin[0] - copied);
                if (!ExpandReplacement(template_, line, m, change.middle, kMaxSubstituteUnits - units)) {
                    call.Fail(u"E1240: Resulting text too long");
                    return;
                }
                copied = change.end = m.end[0];
            }
            if (!flags.global) break;
            // As in vi: no empty match right where a match ended, a match
            // that reaches the line's end is the last one, and so is an empty
            // match on the last character (the search goes on one further).
            const bool empty = m.end[0] == m.begin[0];
            notEmpty = true;
            start = m.end[0];
            if (start >= line.size() || (empty && start + 1 >= line.size())) break;
        }
        if (lineMatches == 0) continue;
        matches += lineMatches;
        ++call.substitutedLines;
        if (flags.count) continue;
        if (change.middle == std::u16string_view(line).substr(change.begin, change.end - change.begin))
            continue;
        if (HoldsNul(change.middle)) {
            call.Fail(kNulNotInserted);
            return;
        }
        units += change.middle.size();
        // Where the caret goes on this line: the first non-blank of the last
        // line the change leaves.
        const std::u16string newLine = line.substr(0, change.begin) + change.middle + line.substr(change.end);
        const std::size_t lastBreak = newLine.rfind(u'\n');
        change.breaks =
            static_cast<std::int64_t>(std::count(change.middle.begin(), change.middle.end(), u'\n'));
        change.caretColumn = FirstNonBlank(lastBreak == std::u16string::npos
                                               ? std::u16string_view(newLine)
                                               : std::u16string_view(newLine).substr(lastBreak + 1));
        changes.push_back(std::move(change));
    }
    call.substitutions += matches;
    if (matches == 0) {
        call.substitutedLines = 0;
        if (!flags.noError) call.Fail(u"E486: Pattern not found: " + pattern);
        return;
    }
    if (!call.Afford(static_cast<std::uint64_t>(changes.size()) * writes + writes)) return;
    if (flags.count) {
        if (!call.inGlobal)
            call.message = Decimal(matches) + (matches == 1 ? u" match" : u" matches") + u" on " +
                           Decimal(call.substitutedLines) +
                           (call.substitutedLines == 1 ? u" line" : u" lines");
        return;
    }
    // The overwrite toggle off for all the insertions at once (InsertText
    // would ask for it and turn it off and on around each one).
    const std::int32_t toggle = changes.empty() ? 0 : port.CommandState(cmd::ToggleOverwrite);
    if (toggle != 0) port.ExecuteCommand(cmd::ToggleOverwrite);
    for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
        const auto line = static_cast<std::int32_t>(it->line);
        SelectSpan(port, Position{static_cast<std::int32_t>(it->begin), line},
                   Position{static_cast<std::int32_t>(it->end), line});
        if (it->middle.empty())
            port.ExecuteCommand(cmd::Delete);
        else
            port.InsertText(it->middle.c_str());
    }
    if (toggle != 0) port.ExecuteCommand(cmd::ToggleOverwrite);
    std::int64_t added = 0;
    for (const ChangedLine& c : changes) {
        call.Edit(c.line + added + 1, c.breaks);
        added += c.breaks;
    }
    if (!changes.empty()) call.CaretTo(changes.back().line + added, changes.back().caretColumn);
    if (!call.inGlobal) {
        call.message = Decimal(matches) + (matches == 1 ? u" substitution" : u" substitutions") + u" on " +
                       Decimal(call.substitutedLines) + (call.substitutedLines == 1 ? u" line" : u" lines");
        if (flags.confirm) call.message = u"(c ignored: the bar has no prompt) " + call.message;
    }
}

} // namespace

void DoSubstitute(ExCall& call) {
    const std::u16string& text = call.argument;
    if (text.empty() || !IsDelimiter(text[0]) || text[0] == u'&') {
        DoRepeatSubstitute(call); // ":%s", ":s&", ":s 3": the last substitute again
        return;
    }
    const char16_t delimiter = text[0];
    std::size_t pos = 1;
    std::u16string pattern = TakePattern(text, pos, delimiter);
    // The replacement keeps its backslashes: the expander reads \<delimiter>.
    const std::size_t end = PatternEnd(text, pos, delimiter);
    const std::u16string replacement = text.substr(pos, end - pos);
    pos = end < text.size() ? end + 1 : end;
    SubstituteFlags flags;
    std::u16string typed;
    if (!TakeFlags(call, std::u16string_view(text).substr(pos), flags, typed)) return;
    if (pattern.empty()) {
        if (call.target->memory->lastPattern.empty()) {
            call.Fail(u"E35: No previous regular expression");
            return;
        }
        pattern = call.target->memory->lastPattern;
    }
    call.target->memory->lastFlags = typed;
    Substitute(call, pattern, replacement, flags, false);
}

void DoRepeatSubstitute(ExCall& call) {
    ExMemory& memory = *call.target->memory;
    // ":&&" and ":s&" keep the flags (the flag reader takes the '&'); ":&"
    // and ":%s" drop them.
    std::u16string_view text = call.argument;
    if (!memory.hasSubstitute) {
        call.Fail(u"E35: No previous regular expression");
        return;
    }
    SubstituteFlags flags;
    std::u16string typed;
    if (!TakeFlags(call, text, flags, typed)) return;
    // ~ in the replacement was resolved when it was first used.
    Substitute(call, memory.lastSubstitutePattern, memory.lastReplacement, flags, true);
}

namespace {

// Runs the command of :g on one marked line (the caret's), as the command
// line's own: its edits, substitutions and caret become `call`'s.
ExCall RunOnLine(ExCall& call, const std::u16string& command, std::int64_t line) {
    ExCall one;
    one.target = call.target;
    one.addresses = call.addresses;
    one.addresses->caretLine = line + 1;
    one.inGlobal = true;
    one.estimating = call.estimating;
    RunRangeCommand(command, one);
    call.estimate += one.estimate;
    call.edits.insert(call.edits.end(), one.edits.begin(), one.edits.end());
    call.substitutions += one.substitutions;
    call.substitutedLines += one.substitutedLines;
    if (one.moveCaret) call.CaretTo(one.caretLine, one.caretColumn);
    return one;
}

// A :g or :v that a :g runs on one of its lines, with no range: the command
// runs on that line when the line matches (:g) or does not (:v), as in Vim.
void GlobalOnOneLine(ExCall& call, const CompiledPattern& compiled, bool inverse,
                     const std::u16string& command) {
    if (call.given > 0) {
        call.Fail(u"E147: Cannot do :global recursive with a range");
        return;
    }
    int& running = call.target->memory->globalDepth;
    if (running >= kMaxExDepth) {
        call.Fail(u"E147: Cannot do :global recursive");
        return;
    }
    if (const std::u16string problem = CheckRangeCommand(command, *call.target->memory); !problem.empty()) {
        call.Fail(problem);
        return;
    }
    const Nested nested(running);
    if (call.estimating) { // the line's read, and the command as if it ran
        call.estimate += kReadLineMessages;
        RunOnLine(call, command, call.first);
        return;
    }
    if (!call.Afford(kReadLineMessages)) return;
    std::u16string error;
    const auto r = compiled.Test(ReadLine(call.port(), call.first), error);
    if (r == CompiledPattern::Result::kFailed) {
        call.Fail(error);
        return;
    }
    if ((r == CompiledPattern::Result::kMatch) == inverse) return;
    const ExCall one = RunOnLine(call, command, call.first);
    if (one.failed) {
        call.Fail(one.message);
        call.outOfMessages = one.outOfMessages;
    }
}

} // namespace

void DoGlobal(ExCall& call) {
    int& running = call.target->memory->globalDepth;
    if (running > 0 && !call.inGlobal) { // run by :normal's keys on a line of :g
        call.Fail(u"E147: Cannot do :global recursive");
        return;
    }
    const bool inverse = call.name[0] == u'v' || call.bang;
    const std::u16string& text = call.argument;
    if (text.empty() || !IsDelimiter(text[0])) {
        call.Fail(u"E476: Invalid command: the pattern of :g needs a delimiter");
        return;
    }
    std::size_t pos = 1;
    std::u16string pattern = TakePattern(text, pos, text[0]);
    if (pattern.empty()) {
        if (call.target->memory->lastPattern.empty()) {
            call.Fail(u"E35: No previous regular expression");
            return;
        }
        pattern = call.target->memory->lastPattern;
    }
    std::u16string command = text.substr(pos);
    std::u16string error;
    const auto compiled = CompiledPattern::Compile(pattern, false, call.target->memory->lastReplacement,
                                                   error, &call.port().budget());
    if (!compiled) {
        call.Fail(error);
        return;
    }
    call.target->memory->lastPattern = pattern;
    if (call.inGlobal) {
        GlobalOnOneLine(call, *compiled, inverse, command);
        return;
    }
    if (call.given == 0) { // the whole document by default
        call.first = 0;
        call.last = call.lines() - 1;
    }
    // Mark first: every line of the range is read once before anything changes.
    if (!call.Afford(static_cast<std::uint64_t>(call.last - call.first + 1) * kReadLineMessages)) return;
    HostPort& port = call.port();
    std::vector<std::int64_t> marked;
    for (std::int64_t l = call.first; l <= call.last; ++l) {
        const auto r = compiled->Test(ReadLine(port, l), error);
        if (r == CompiledPattern::Result::kFailed) {
            call.Fail(error);
            return;
        }
        if ((r == CompiledPattern::Result::kMatch) != inverse) marked.push_back(l);
    }
    if (marked.empty()) {
        call.Fail(inverse ? u"Pattern found in every line: " + pattern
                          : u"E486: Pattern not found: " + pattern);
        return;
    }
    {
        std::size_t i = 0;
        while (i < command.size() && (IsBlank(command[i]) || command[i] == u':'))
            ++i;
        if (i == command.size()) { // nothing to run: the caret goes to the last matching line
            call.CaretTo(marked.back(), -1);
            call.message = Decimal(static_cast<std::int64_t>(marked.size())) +
                           (marked.size() == 1 ? u" matching line" : u" matching lines");
            return;
        }
    }
    // Check the command before the first change: its name and, for :s, its pattern.
    if (const std::u16string problem = CheckRangeCommand(command, *call.target->memory); !problem.empty()) {
        call.Fail(problem);
        return;
    }
    // What the command sends on the first and on the last marked line (a
    // range such as .,$ or 1,. grows towards one end), for every line.
    std::uint64_t most = 0;
    for (const std::int64_t line : {marked.front(), marked.back()}) {
        ExCall one;
        one.target = call.target;
        AddressContext at = *call.addresses;
        at.caretLine = line + 1;
        one.addresses = &at;
        one.inGlobal = true;
        one.estimating = true;
        RunRangeCommand(command, one);
        most = std::max(most, one.estimate);
    }
    if (!call.Afford(most * marked.size())) return;
    LineMarks marks(std::move(marked));
    const Nested nested(running);
    std::int64_t net = 0; // lines inserted less lines deleted
    std::int64_t done = 0;
    for (std::size_t i = 0; i < marks.size() && !port.closed(); ++i) {
        if (!marks.Alive(i)) continue;
        const std::int64_t line = marks.Line(i);
        if (line < 0 || line >= call.lines()) continue;
        // Esc stops it between two lines; what ran stays done.
        if (port.budget().Interrupted()) {
            call.StopForMessages(u"Interrupted: :global stopped at line " + Decimal(line + 1) + u" after " +
                                 Decimal(done) + u" lines");
            break;
        }
        ExCall one;
        one.target = call.target;
        one.addresses = call.addresses;
        one.addresses->caretLine = line + 1;
        one.inGlobal = true;
        call.CaretTo(line, 0); // each command starts on its line, as in vi
        RunRangeCommand(command, one);
        // The command's edits are the command line's too (the window's
        // marks follow them).
        call.edits.insert(call.edits.end(), one.edits.begin(), one.edits.end());
        for (const LineEdit& e : one.edits) {
            net += e.count;
            if (e.count > 0)
                marks.Inserted(e.at, e.count);
            else
                marks.Removed(e.at, -e.count);
        }
        call.substitutions += one.substitutions;
        call.substitutedLines += one.substitutedLines;
        if (one.moveCaret) call.CaretTo(one.caretLine, one.caretColumn);
        if (one.failed) {
            // Stop at the first error: what ran stays done. The estimate
            // above holds for the lines as they were marked: a command that
            // makes the document grow under it may still run out.
            if (one.message == kCommandRefused && done > 0)
                call.Fail(u":global stopped at line " + Decimal(line + 1) + u" after " + Decimal(done) +
                          u" lines: too many host messages");
            else
                call.Fail(one.message + (done > 0 ? u" (after " + Decimal(done) + u" lines)" : u""));
            call.outOfMessages = one.outOfMessages;
            break;
        }
        ++done;
    }
    if (call.failed) return;
    const std::int64_t delta = net;
    if (call.substitutions > 0)
        call.message = Decimal(call.substitutions) +
                       (call.substitutions == 1 ? u" substitution" : u" substitutions") + u" on " +
                       Decimal(call.substitutedLines) + (call.substitutedLines == 1 ? u" line" : u" lines");
    else if (delta <= -3)
        call.message = Decimal(-delta) + u" fewer lines";
    else if (delta >= 3)
        call.message = Decimal(delta) + u" more lines";
}

} // namespace zandrel::cmdline
