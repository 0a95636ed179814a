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

// `replacement` is the text typed, with ~ still to resolve, unless
// `resolved` says it is the last replacement used again.
void Substitute(ExCall& call, const std::u16string& pattern, const std::u16string& replacement,
                const SubstituteFlags& flags, bool resolved) {
    ExMemory& memory = *call.target->memory;
    std::u16string error;
    const auto compiled = CompiledPattern::Compile(pattern, flags.ignoreCase == 1, memory.lastReplacement,
                                                   error, &call.port().budget());
    if (!compiled) {
        call.Fail(error);
        return;
    }
    const std::u16string template_ =
        resolved ? replacement : ResolveTilde(replacement, memory.lastReplacement);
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

void DoGlobal(ExCall& call) {
    int& running = call.target->memory->globalDepth;
    if (running > 0) {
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
