#include "cmdline/MapCommands.h"

#include <string>

#include "cmdline/SetCommand.h"
#include "engine/Mappings.h"
#include "notation/KeyDoc.h"
#include "notation/KeyNotation.h"

namespace zandrel::cmdline {

namespace {

// Each mode is one bit, at the index its kMap constant gives, so a command that covers several
// modes passes them as one mask.
constexpr MapModes kNormal = 1u << kMapNormal;
constexpr MapModes kVisual = 1u << kMapVisual;
constexpr MapModes kOperator = 1u << kMapOperator;
constexpr MapModes kInsert = 1u << kMapInsert;
constexpr MapModes kAllModes = kMapCommandModes | kInsert;
// The most mappings a listing shows; more are counted at its end.
constexpr std::size_t kListedMappings = 50;

// Define also lists: without a right side the command shows mappings instead of making one.
enum class MapAction { Define, Remove, Clear };

struct MapCommand {
    // The second name is empty when there is no short form, and loops over the names must skip it.
    // The '!' belongs to the name, so "map! x y" maps x in INSERT mode, while "map ! y" is the
    // plain map with '!' as its left side.
    std::u16string_view names[2]; // full name and short form
    MapAction action;
    MapModes modes;
    // Read for Define alone; the Remove and Clear rows hold false to fill the field.
    bool noremap;
    KeyDoc doc; // what the key reference says of the command
};

// Compared exactly, as the ex command table is.
// clang-format off
constexpr MapCommand kMapCommands[] = {
    {{u"map", u""}, MapAction::Define, kMapCommandModes, false,
     {"map {lhs} to {rhs} in NORMAL and VISUAL mode and after an operator (alone: list the mappings)"}},
    {{u"nmap", u"nm"}, MapAction::Define, kNormal, false,
     {"map {lhs} to {rhs} in NORMAL mode (alone: list the mappings)"}},
    {{u"vmap", u"vm"}, MapAction::Define, kVisual, false,
     {"map {lhs} to {rhs} in VISUAL mode (alone: list the mappings)"}},
    {{u"xmap", u"xm"}, MapAction::Define, kVisual, false,
     {"map {lhs} to {rhs} in VISUAL mode (alone: list the mappings)"}},
    {{u"omap", u"om"}, MapAction::Define, kOperator, false,
     {"map {lhs} to {rhs} after an operator (alone: list the mappings)"}},
    {{u"imap", u"im"}, MapAction::Define, kInsert, false,
     {"map {lhs} to {rhs} in INSERT mode (alone: list the mappings)"}},
    {{u"map!", u""}, MapAction::Define, kInsert, false,
     {"map {lhs} to {rhs} in INSERT mode (alone: list the mappings)"}},
    {{u"noremap", u"no"}, MapAction::Define, kMapCommandModes, true,
     {"map {lhs} to {rhs}, not mapped again, in NORMAL and VISUAL mode and after an operator (alone: list the mappings)"}},
    {{u"nnoremap", u"nn"}, MapAction::Define, kNormal, true,
     {"map {lhs} to {rhs}, not mapped again, in NORMAL mode (alone: list the mappings)"}},
    {{u"vnoremap", u"vn"}, MapAction::Define, kVisual, true,
     {"map {lhs} to {rhs}, not mapped again, in VISUAL mode (alone: list the mappings)"}},
    {{u"xnoremap", u"xn"}, MapAction::Define, kVisual, true,
     {"map {lhs} to {rhs}, not mapped again, in VISUAL mode (alone: list the mappings)"}},
    {{u"onoremap", u"ono"}, MapAction::Define, kOperator, true,
     {"map {lhs} to {rhs}, not mapped again, after an operator (alone: list the mappings)"}},
    {{u"inoremap", u"ino"}, MapAction::Define, kInsert, true,
     {"map {lhs} to {rhs}, not mapped again, in INSERT mode (alone: list the mappings)"}},
    {{u"noremap!", u"no!"}, MapAction::Define, kInsert, true,
     {"map {lhs} to {rhs}, not mapped again, in INSERT mode (alone: list the mappings)"}},
    {{u"unmap", u"unm"}, MapAction::Remove, kMapCommandModes, false,
     {"remove the mapping of {lhs} in NORMAL and VISUAL mode and after an operator"}},
    {{u"nunmap", u"nun"}, MapAction::Remove, kNormal, false, {"remove the mapping of {lhs} in NORMAL mode"}},
    {{u"vunmap", u"vu"}, MapAction::Remove, kVisual, false, {"remove the mapping of {lhs} in VISUAL mode"}},
    {{u"xunmap", u"xu"}, MapAction::Remove, kVisual, false, {"remove the mapping of {lhs} in VISUAL mode"}},
    {{u"ounmap", u"ou"}, MapAction::Remove, kOperator, false,
     {"remove the mapping of {lhs} after an operator"}},
    {{u"iunmap", u"iu"}, MapAction::Remove, kInsert, false, {"remove the mapping of {lhs} in INSERT mode"}},
    {{u"unmap!", u"unm!"}, MapAction::Remove, kInsert, false, {"remove the mapping of {lhs} in INSERT mode"}},
    {{u"mapclear", u"mapc"}, MapAction::Clear, kMapCommandModes, false,
     {"remove every mapping in NORMAL and VISUAL mode and after an operator"}},
    {{u"nmapclear", u"nmapc"}, MapAction::Clear, kNormal, false, {"remove every mapping in NORMAL mode"}},
    {{u"vmapclear", u"vmapc"}, MapAction::Clear, kVisual, false, {"remove every mapping in VISUAL mode"}},
    {{u"xmapclear", u"xmapc"}, MapAction::Clear, kVisual, false, {"remove every mapping in VISUAL mode"}},
    {{u"omapclear", u"omapc"}, MapAction::Clear, kOperator, false,
     {"remove every mapping after an operator"}},
    {{u"imapclear", u"imapc"}, MapAction::Clear, kInsert, false, {"remove every mapping in INSERT mode"}},
    {{u"mapclear!", u"mapc!"}, MapAction::Clear, kInsert, false, {"remove every mapping in INSERT mode"}},
};
// clang-format on

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

std::u16string_view TrimLeft(std::u16string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    return s;
}

std::u16string_view TrimRight(std::u16string_view s) {
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::u16string Widen(const std::string& s) {
    return std::u16string(s.begin(), s.end());
}

// The next blank-separated word of `rest`, taken off its front.
std::u16string_view TakeWord(std::u16string_view& rest) {
    rest = TrimLeft(rest);
    std::size_t end = 0;
    while (end < rest.size() && !IsBlank(rest[end]))
        ++end;
    const std::u16string_view word = rest.substr(0, end);
    rest.remove_prefix(end);
    return word;
}

// The length never changes, so an offset found in the lowered copy also holds in the original.
std::u16string LowerAscii(std::u16string_view s) {
    std::u16string r(s);
    for (char16_t& c : r)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    return r;
}

// Indexed by a listing row's mode, so the order must follow the values of the kMap mode constants.
const char16_t kModeLetters[] = {u'n', u'v', u'o', u'i'};

std::u16string Listing(const MapSettings& settings, MapModes modes, const std::u16string& startingWith) {
    std::u16string text;
    std::size_t shown = 0, total = 0;
    for (const auto& row : settings.table.List(modes)) {
        if (row.mapping->lhs.compare(0, startingWith.size(), startingWith) != 0) continue;
        if (++total > kListedMappings) continue;
        ++shown;
        std::u16string lhs = NotationForKeyCodes(row.mapping->lhs);
        if (lhs.size() < 12) lhs.resize(12, u' ');
        text.push_back(kModeLetters[row.mode]);
        text += u"  " + lhs + u" " + (row.mapping->noremap ? u"* " : u"  ") +
                NotationForKeyCodes(row.mapping->rhs) + u"\n";
    }
    if (total > shown) text += u"... and " + Widen(std::to_string(total - shown)) + u" more\n";
    if (!text.empty()) text.pop_back();
    return text;
}

// Cuts a map command's arguments at their first '|' that is not written
// \| or Ctrl+V | (those stand for a '|' of the mapping); what follows the
// '|' goes into `next`.
std::u16string CutAtBar(std::u16string_view text, std::u16string& next) {
    std::u16string head;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if ((c == u'\\' || c == 0x16) && i + 1 < text.size() && text[i + 1] == u'|') {
            head.push_back(u'|');
            ++i;
        } else if (c == u'|') {
            next = std::u16string(text.substr(i + 1));
            break;
        } else {
            head.push_back(c);
        }
    }
    return head;
}

bool StartsWithNoCase(std::u16string_view text, std::u16string_view lower) {
    return LowerAscii(text.substr(0, lower.size())) == lower;
}

SettingsOutcome RunMapCommand(MapSettings& settings, const MapCommand& command, std::u16string_view rest) {
    SettingsOutcome out;
    out.handled = true;
    const std::u16string ownArgs = CutAtBar(rest, out.next);
    std::u16string_view args = TrimLeft(ownArgs);
    // Special arguments vi accepts before the left side; none changes
    // anything here (there are no buffer-local mappings, nothing is echoed).
    while (true) {
        const std::u16string lower = LowerAscii(args.substr(0, 10));
        bool found = false;
        for (std::u16string_view special :
             {u"<silent>", u"<unique>", u"<nowait>", u"<special>", u"<buffer>"}) {
            if (lower.compare(0, special.size(), special) == 0) {
                args = TrimLeft(args.substr(special.size()));
                found = true;
            }
        }
        if (!found) break;
    }
    // An expression mapping's right side would have to be evaluated; there
    // is no expression language here, and mapping "<expr>" itself would be
    // a surprise.
    if (StartsWithNoCase(args, u"<expr>")) {
        out.error = u"E474: Invalid argument: <expr> mappings are not supported";
        return out;
    }
    const std::u16string& leader = settings.leader;
    if (command.action == MapAction::Clear) {
        if (!TrimRight(args).empty())
            out.error = u"E474: Invalid argument";
        else
            settings.table.Clear(command.modes);
        return out;
    }
    std::u16string_view rhsText = args;
    const std::u16string_view lhsText = TakeWord(rhsText);
    std::u16string lhs, rhs;
    std::string problem;
    if (!lhsText.empty() && !KeyCodesFromNotation(std::u16string(lhsText), leader, lhs, &problem)) {
        out.error = u"E474: " + Widen(problem) + u": " + std::u16string(lhsText);
        return out;
    }
    // The right side is the rest of the line, trailing blanks included as
    // in vi, after the blanks that follow the left side.
    rhsText = TrimLeft(rhsText);
    if (command.action == MapAction::Remove) {
        if (lhs.empty())
            out.error = u"E474: Invalid argument";
        else if (!settings.table.Remove(command.modes, lhs))
            out.error = u"E31: No such mapping";
        return out;
    }
    if (rhsText.empty()) {
        out.listing = Listing(settings, command.modes, lhs);
        if (out.listing.empty()) out.error = u"No mapping found";
        return out;
    }
    if (!KeyCodesFromNotation(std::u16string(rhsText), leader, rhs, &problem)) {
        out.error = u"E474: " + Widen(problem) + u": " + std::u16string(rhsText);
        return out;
    }
    settings.table.Define(command.modes, lhs, rhs, command.noremap);
    return out;
}

// let mapleader = ","  (also g:mapleader, single quotes, "\<Space>").
SettingsOutcome RunLet(MapSettings& settings, std::u16string_view rest) {
    SettingsOutcome out;
    std::u16string_view text = TrimLeft(rest);
    const std::size_t equals = text.find(u'=');
    if (equals == std::u16string_view::npos) return out;
    const std::u16string_view name = TrimRight(text.substr(0, equals));
    if (name != u"mapleader" && name != u"g:mapleader") return out;
    out.handled = true;
    const std::u16string_view value = TrimRight(TrimLeft(text.substr(equals + 1)));
    if (value.size() < 2 || (value.front() != u'"' && value.front() != u'\'') ||
        value.back() != value.front()) {
        out.error = u"E15: Invalid expression: " + std::u16string(value);
        return out;
    }
    std::u16string inner(value.substr(1, value.size() - 2));
    std::u16string keys;
    if (value.front() == u'"') {
        // Double quotes read \<Name> as a key and \\ as a backslash.
        std::u16string notation;
        for (std::size_t i = 0; i < inner.size(); ++i) {
            if (inner[i] == u'\\' && i + 1 < inner.size()) {
                ++i;
                if (inner[i] == u'<')
                    notation.push_back(u'<');
                else if (inner[i] == u'\\')
                    notation += u"<Bslash>";
                else
                    notation.push_back(inner[i]);
            } else if (inner[i] == u'<') {
                notation += u"<lt>";
            } else {
                notation.push_back(inner[i]);
            }
        }
        inner = notation;
    } else {
        std::u16string notation;
        for (const char16_t c : inner)
            notation += c == u'<' ? std::u16string(u"<lt>") : std::u16string(1, c);
        inner = notation;
    }
    std::string problem;
    if (!KeyCodesFromNotation(inner, u"", keys, &problem) || keys.empty()) {
        out.error = u"E15: Invalid expression: " + std::u16string(value);
        return out;
    }
    settings.leader = keys;
    return out;
}

} // namespace

SettingsOutcome RunSettingsCommand(Session& session, std::u16string_view line) {
    MapSettings& settings = session.mappings;
    std::u16string_view rest = TrimLeft(line);
    while (!rest.empty() && rest.front() == u':')
        rest = TrimLeft(rest.substr(1));
    const std::u16string_view name = TakeWord(rest);
    if (name.empty()) return {};
    for (const MapCommand& command : kMapCommands)
        for (std::u16string_view n : command.names)
            if (!n.empty() && n == name) return RunMapCommand(settings, command, rest);
    if (name == u"let") return RunLet(settings, rest);
    if (name == u"set" || name == u"se") {
        SetOutcome set = RunSet(session, rest);
        SettingsOutcome out;
        out.handled = true;
        out.error = std::move(set.error);
        out.message = std::move(set.message);
        out.listing = std::move(set.listing);
        return out;
    }
    if (name == u"source" || name == u"so") {
        SettingsOutcome out;
        out.handled = true;
        out.source = std::u16string(TrimRight(TrimLeft(rest)));
        if (out.source.empty()) out.error = u"E471: Argument required";
        return out;
    }
    return {};
}

namespace {

// One script run with the files it sourced: what it may still read, and
// what it found.
struct ScriptRun {
    Session& session;
    ScriptReader reader;
    std::size_t filesLeft = kMaxScriptFiles;
    ScriptReport report;

    void Report(ScriptProblem problem) {
        if (report.problems.size() < kReportedProblems)
            report.problems.push_back(std::move(problem));
        else
            ++report.more;
    }
    void Run(const std::u16string& file, const std::u16string& text, int depth);
    // Reads and runs the file a source line names; the line's problem, if any.
    std::u16string Source(const std::u16string& path, int depth);
};

std::u16string ScriptRun::Source(const std::u16string& path, int depth) {
    if (depth >= 10) return u"E169: Command too recursive";
    if (filesLeft == 0)
        return u"not read: " + Widen(std::to_string(kMaxScriptFiles)) + u" files were read already";
    --filesLeft;
    std::u16string text;
    if (!reader || !reader(path, text)) return u"E484: Can't open file " + path;
    Run(path, text, depth + 1);
    return {};
}

void ScriptRun::Run(const std::u16string& file, const std::u16string& text, int depth) {
    std::uint32_t number = 0;
    for (std::size_t at = 0; at <= text.size();) {
        std::size_t end = text.find(u'\n', at);
        if (end == std::u16string::npos) end = text.size();
        std::u16string line = text.substr(at, end - at);
        at = end + 1;
        ++number;
        if (!line.empty() && line.back() == u'\r') line.pop_back();
        const std::u16string_view trimmed = TrimRight(TrimLeft(line));
        if (trimmed.empty() || trimmed.front() == u'"') continue;
        // The commands of the line, one after the other when a '|' ends a map command.
        for (std::u16string command(trimmed); !command.empty();) {
            const SettingsOutcome outcome = RunSettingsCommand(session, command);
            std::u16string error = outcome.error;
            if (!outcome.handled) error = u"not understood";
            if (outcome.handled && !outcome.source.empty() && error.empty())
                error = Source(outcome.source, depth);
            if (!error.empty()) Report(ScriptProblem{file, number, command, error});
            command = TrimRight(TrimLeft(outcome.next));
        }
    }
}

// The text as the status line can show it: a NUL would end it there.
std::u16string Shown(std::u16string_view text) {
    std::u16string out;
    for (const char16_t c : text)
        if (c == u'\0')
            out += u"^@";
        else
            out.push_back(c);
    return out;
}

} // namespace

ScriptReport RunScript(Session& session, const std::u16string& file, const std::u16string& text,
                       ScriptReader reader) {
    ScriptRun run{session, reader, kMaxScriptFiles, {}};
    run.Run(file, text, 0);
    return std::move(run.report);
}

std::u16string DescribeProblems(const ScriptReport& report) {
    std::u16string text;
    std::u16string file;
    for (const ScriptProblem& p : report.problems) {
        if (p.file != file || text.empty()) {
            file = p.file;
            text += (text.empty() ? u"" : u"; ") + Shown(file) + u":";
        }
        text += u" line " + Widen(std::to_string(p.line)) + u" \"" + Shown(p.text) + u"\" (" +
                Shown(p.error) + u")";
    }
    if (report.more > 0) text += u"; and " + Widen(std::to_string(report.more)) + u" more problems";
    return text;
}

void DescribeMapCommands(DocRows& out) {
    for (const MapCommand& c : kMapCommands) {
        DocRow row{"mapping command", {}, nullptr, {}, kInCommandLine, c.doc, false};
        // The short form goes first and then the full name, the same order in which
        // DescribeRangeCommands lists its keys.
        for (const std::u16string_view name : {c.names[1], c.names[0]})
            if (!name.empty()) row.keys.push_back(u":" + std::u16string(name));
        out.push_back(row);
    }
}

} // namespace zandrel::cmdline
