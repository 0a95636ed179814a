#include "cmdline/ExRun.h"

#include <algorithm>
#include <optional>

#include "cmdline/ExCall.h"
#include "cmdline/VimPattern.h"
#include "engine/EmulationVI.h"
#include "engine/Primitives.h"
#include "notation/KeyDoc.h"

namespace zandrel::cmdline {

using namespace host;

namespace {

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}
bool IsLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// A range command: its full name, the shortest abbreviation, its handler.
// `form` is how the key reference shows what follows the name.
struct RangeCommand {
    std::u16string_view name;
    std::size_t shortest;
    void (*run)(ExCall&);
    std::u16string_view form;
    KeyDoc doc; // what the key reference says of the command
};

// clang-format off
constexpr RangeCommand kRangeCommands[] = {
    {u"delete", 1, DoDelete, u" {register}",
     {"cut the lines of the range to the clipboard, or to the register named (a count after it: that many lines)", kDocCount}},
    {u"yank", 1, DoYank, u" {register}", {"copy the lines of the range to the clipboard, or to the register named", kDocCount}},
    {u"put", 2, DoPut, u" {register}",
     {"put the text of the register (none: the clipboard) as lines below the line (put!: above; 0put: at the top)"}},
    {u"sort", 3, DoSort, u" {flags} /{pattern}/",
     {"sort the lines of the range (none: all), by what follows the pattern's match (sort!: reversed; i: ignoring case, n: by number, u: only the first of equal lines, r: by the match)"}},
    {u"join", 1, DoJoin, u"", {"join the lines of the range (j!: without blanks between them)", kDocCount}},
    {u"move", 1, DoMove, u" {address}",
     {"move the lines of the range below the line of the address (0: to the top)"}},
    {u"copy", 2, DoCopy, u" {address}", {"copy the lines of the range below the line of the address"}},
    {u"t", 1, DoCopy, u" {address}", {"copy the lines of the range below the line of the address"}},
    {u"normal", 4, DoNormal, u" {keys}", {"type the keys in NORMAL mode on each line of the range"}},
    {u"substitute", 1, DoSubstitute, u"/{pattern}/{replacement}/{flags}",
     {"replace matches of a Vim pattern in the lines of the range (flags g, i, I, n, e, &)"}},
    {u"global", 1, DoGlobal, u"/{pattern}/{command}",
     {"run the command on each line of the range that matches (g!: that does not)"}},
    {u"vglobal", 1, DoGlobal, u"/{pattern}/{command}", {"run the command on each line that does not match"}},
    {u">", 1, DoShift, u"", {"indent the lines of the range (>>: twice, and so on)", kDocCount}},
    {u"<", 1, DoShift, u"", {"unindent the lines of the range (<<: twice, and so on)", kDocCount}},
    {u"&", 1, DoRepeatSubstitute, u"", {"repeat the last substitute on the range (&&: with its flags)"}},
};
// clang-format on

const RangeCommand* FindRangeCommand(std::u16string_view name) {
    for (const RangeCommand& c : kRangeCommands)
        if (name.size() >= c.shortest && name.size() <= c.name.size() &&
            c.name.substr(0, name.size()) == name)
            return &c;
    return nullptr;
}

// The command name at `pos`: a run of letters, or one of > < &.
std::u16string ReadName(std::u16string_view text, std::size_t& pos) {
    const std::size_t start = pos;
    if (pos < text.size() && (text[pos] == u'>' || text[pos] == u'<' || text[pos] == u'&'))
        return std::u16string(text.substr(pos++, 1));
    while (pos < text.size() && IsLetter(text[pos]))
        ++pos;
    return std::u16string(text.substr(start, pos - start));
}

// A context that reads addresses without the host, to see where the range
// ends and what follows it before anything is sent.
AddressContext DryContext() {
    AddressContext c;
    // The caret in the middle of a document of any length, so that an
    // address counted back from it (-5,+5) reads as the host's may.
    c.lineCount = std::int64_t{1} << 40;
    c.caretLine = c.lineCount / 2;
    c.hasVisual = true;
    c.markLine = [](char16_t) { return std::int64_t{1}; };
    c.findLine = [](std::u16string_view, std::int64_t, bool, std::u16string&) { return std::int64_t{1}; };
    return c;
}

struct Parsed {
    ParsedRange range;
    std::u16string name;
    const RangeCommand* command = nullptr;
    bool bang = false;
    std::u16string argument;
};

Parsed Parse(std::u16string_view text, const AddressContext& context) {
    Parsed p;
    p.range = ParseRange(text, context);
    if (!p.range.error.empty()) return p;
    std::size_t pos = p.range.end;
    p.name = ReadName(text, pos);
    p.command = p.name.empty() ? nullptr : FindRangeCommand(p.name);
    if (pos < text.size() && text[pos] == u'!' && p.command) {
        p.bang = true;
        ++pos;
    }
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    p.argument = std::u16string(text.substr(pos));
    return p;
}

void SendStatusText(HostPort& port, const std::u16string& text) {
    port.SetStatus(text.c_str());
}

// Lines are counted from 1 in ranges; line 0 (above the first) means the
// first line to a command that works on lines.
std::int64_t ToLine(std::int64_t fromOne) {
    return fromOne > 0 ? fromOne - 1 : 0;
}

// The document's line count as the host gives it, checked against its
// lines: a host that claims more lines than it has would have the commands
// edit lines that are not there (and lend the last one a line break). The
// last line is asked for; when it is missing, the last one there is found
// by halving. A host whose line reads all fail is taken at its word.
std::int64_t CheckedLineCount(HostPort& port) {
    const std::int64_t claimed = std::max<std::int64_t>(1, GetLineCount(port, kTextPosition));
    if (claimed == 1 || GetLineLength(port, static_cast<std::int32_t>(claimed - 1)) >= 0) return claimed;
    if (GetLineLength(port, 0) < 0) return claimed;
    std::int64_t there = 0, missing = claimed - 1;
    while (missing - there > 1) {
        const std::int64_t mid = there + (missing - there) / 2;
        if (GetLineLength(port, static_cast<std::int32_t>(mid)) >= 0)
            there = mid;
        else
            missing = mid;
    }
    return there + 1;
}

AddressContext ContextFromHost(const ExTarget& target) {
    HostPort& port = target.port;
    AddressContext c;
    c.caretLine = GetCaret(port, kTextPosition).line + 1;
    c.lineCount = CheckedLineCount(port);
    if (target.engine) {
        // '< and '>: the lines of the last VISUAL selection (gv's), the one
        // just left when the command line was typed in VISUAL mode.
        const VisualSelection& v = target.engine->lastVisualSelection();
        if (v.valid) {
            c.hasVisual = true;
            c.visualFirst = std::clamp<std::int64_t>(v.firstLine() + 1, 1, c.lineCount);
            c.visualLast = std::clamp<std::int64_t>(v.lastLine() + 1, 1, c.lineCount);
        }
        // Under set vim the window's marks are addresses too ('a, '').
        if (target.engine->session().vim.vim) {
            const Marks& marks = target.engine->marks();
            const std::int64_t lineCount = c.lineCount;
            c.markLine = [&marks, lineCount](char16_t name) -> std::int64_t {
                Position at{0, 0};
                if (!marks.Get(name, at)) return 0;
                return std::clamp<std::int64_t>(std::int64_t{at.line} + 1, 1, lineCount);
            };
        }
    }
    ExMemory* memory = target.memory;
    c.findLine = [&port, memory](std::u16string_view pattern, std::int64_t from, bool forward,
                                 std::u16string& error) {
        return FindLineThroughHost(port, *memory,
                                   std::max<std::int64_t>(1, GetLineCount(port, kTextPosition)), pattern,
                                   from, forward, error);
    };
    return c;
}

// Ends a command line: puts the caret where the command left it and shows
// its message, or the engine's status when there is none.
void Finish(const ExTarget& target, ExCall& call) {
    HostPort& port = target.port;
    if (call.moveCaret) {
        const std::int64_t line = std::clamp<std::int64_t>(call.caretLine, 0, call.lines() - 1);
        std::int32_t column = call.caretColumn;
        if (column < 0) column = FirstNonBlank(ReadLine(port, line));
        SetCaret(port, Position{column, static_cast<std::int32_t>(line)}, kTextPosition, false);
    }
    if (!call.message.empty())
        SendStatusText(port, call.message);
    else if (target.engine)
        target.engine->SendStatus();
    // Run by a key (a macro, a mapping, @:), the command's message gives
    // way to the key's status line: the key says why it did less.
    if (call.outOfMessages && target.engine) target.engine->ShowNotice(call.message);
}

// Under set vim a command line that only moves the caret (:42, :$, :'a) is
// a jump: where the caret was (read before it) is where '' goes back to.
std::optional<Position> JumpStart(const ExTarget& target) {
    if (!target.engine || !target.engine->session().vim.vim) return std::nullopt;
    return GetCaret(target.port, kTextPosition);
}
void EndJump(const ExTarget& target, const std::optional<Position>& from) {
    if (from && !target.port.closed()) target.engine->NoteJump(*from);
}

// The window's marks (and its change and jump lists) follow the lines the command inserted and deleted
// (those of the keys :normal ran have been followed by the engine).
void FollowEdits(const ExTarget& target, const ExCall& call) {
    if (!target.engine || target.port.closed() || !target.engine->session().vim.vim) return;
    EmulationVI& engine = *target.engine;
    for (const LineEdit& e : call.edits) {
        if (e.byKeys) continue;
        const auto at = static_cast<std::int32_t>(std::clamp<std::int64_t>(e.at, 0, INT32_MAX));
        const auto count =
            static_cast<std::int32_t>(std::clamp<std::int64_t>(e.count, -INT32_MAX, INT32_MAX));
        if (count > 0)
            engine.PlacesInserted(at, count);
        else if (e.joined && at > 0)
            engine.PlacesJoined(at - 1, -count);
        else
            engine.PlacesDeleted(at, -count);
    }
    target.engine->LinesSeen();
}

// What ends a command line beside its command: the caret put where the
// command left it (the line read for its first non-blank) and the status.
constexpr std::uint64_t kFinishMessages = 16;

void RunRange(std::u16string_view text, const ExTarget& target, bool gotoOnly) {
    // Typed in VISUAL mode, the command line ends it first: '< and '> are
    // then the selection's lines, and '.' the line of its caret.
    if (target.engine && target.engine->mode() == ModeVisual) target.engine->ReturnToNormal();
    AddressContext context = ContextFromHost(target);
    // A range command's work grows with the document (port/MessageBudget.h).
    target.port.budget().RaiseCeiling(CommandLineCeiling(context.lineCount));
    ExCall call;
    call.target = &target;
    call.addresses = &context;
    const std::optional<Position> jumpFrom = gotoOnly ? JumpStart(target) : std::nullopt;
    if (gotoOnly) {
        // Only a range: the caret goes to its last line, as vi does.
        const ParsedRange r = ParseRange(text, context);
        if (!r.error.empty())
            call.Fail(r.error);
        else
            call.CaretTo(ToLine(r.last), 0);
    } else {
        RunRangeCommand(text, call);
    }
    FollowEdits(target, call);
    Finish(target, call);
    EndJump(target, jumpFrom);
}

} // namespace

void RunRangeCommand(std::u16string_view text, ExCall& call) {
    const Parsed p = Parse(text, *call.addresses);
    if (!p.range.error.empty()) {
        call.Fail(p.range.error);
        return;
    }
    if (!p.command) {
        call.Fail(u"E492: Not an editor command: " + std::u16string(text));
        return;
    }
    call.given = p.range.addresses;
    if (p.range.addresses == 0) {
        call.first = call.last = ToLine(call.addresses->caretLine);
        call.lastAddress = call.addresses->caretLine;
    } else {
        call.first = ToLine(p.range.first);
        call.last = ToLine(p.range.last);
        call.lastAddress = p.range.last;
    }
    call.name = p.name;
    call.bang = p.bang;
    call.argument = p.argument;
    p.command->run(call);
}

std::u16string CheckRangeCommand(std::u16string_view text, const ExMemory& memory) {
    const Parsed p = Parse(text, DryContext());
    if (!p.range.error.empty()) return p.range.error;
    if (!p.command) return u"E492: Not an editor command: " + std::u16string(text);
    // Inside :g a :g or :v without a range tests the line :g is on.
    if (p.command->run == DoGlobal && p.range.addresses > 0)
        return u"E147: Cannot do :global recursive with a range";
    if (p.command->run == DoSubstitute && !p.argument.empty() && p.argument[0] != u'&') {
        // The pattern of s/pattern/: compiled once here so no line changes
        // before a bad pattern is found.
        const char16_t d = p.argument[0];
        const std::size_t end = PatternEnd(p.argument, 1, d);
        const std::u16string pattern = p.argument.substr(1, end - 1);
        std::u16string error;
        if (!pattern.empty() && !CompiledPattern::Compile(pattern, false, memory.lastReplacement, error))
            return error;
    }
    return {};
}

std::int64_t FindLineThroughHost(HostPort& port, ExMemory& memory, std::int64_t lineCount,
                                 std::u16string_view pattern, std::int64_t from, bool forward,
                                 std::u16string& error) {
    std::u16string wanted(pattern);
    if (wanted.empty()) wanted = memory.lastPattern;
    if (wanted.empty()) {
        error = u"E35: No previous regular expression";
        return -1;
    }
    const auto compiled =
        CompiledPattern::Compile(wanted, false, memory.lastReplacement, error, &port.budget());
    if (!compiled) return -1;
    memory.lastPattern = wanted;
    for (std::int64_t n = 1; n <= lineCount; ++n) {
        if (KeyMustEnd(port)) { // the command line's host messages are used up
            error = kCommandRefused;
            return -1;
        }
        std::int64_t line = forward ? from + n : from - n;
        line = ((line - 1) % lineCount + lineCount) % lineCount + 1;
        const auto r = compiled->Test(ReadLine(port, line - 1), error);
        if (r == CompiledPattern::Result::kFailed) return -1;
        if (r == CompiledPattern::Result::kMatch) return line;
    }
    return 0;
}

bool ExCall::Afford(std::uint64_t messages) {
    if (estimating) {
        estimate += messages;
        return false;
    }
    const MessageBudget& budget = port().budget();
    if (!budget.Counting() || messages + kFinishMessages <= budget.Left()) return true;
    StopForMessages(kCommandRefused);
    return false;
}

namespace {

// A typed command line and everything it runs (:normal on every line,
// command lines in its keys) count as one key: one count of host messages
// (with the ceiling of a command line on this document once it reads a
// range), one count of keys
// and one engine budget of puts and repeated steps. Run from inside a key
// (a macro, a mapping, @:) they count toward that key.
class CommandLineBudget {
public:
    explicit CommandLineBudget(const ExTarget& target) : engine_(target.engine) {
        target.memory->normalKeys = 0;
        target.memory->normalMostPerLine = 0;
        // The engine's shared budget counts the port's messages; without
        // an engine the port's count is opened here.
        if (engine_)
            engine_->ShareKeyBudget(true);
        else
            scope_.emplace(&target.port.budget());
    }
    ~CommandLineBudget() {
        if (engine_) engine_->ShareKeyBudget(false);
    }
    CommandLineBudget(const CommandLineBudget&) = delete;
    CommandLineBudget& operator=(const CommandLineBudget&) = delete;

private:
    EmulationVI* engine_;
    std::optional<KeyBudgetScope> scope_;
};

} // namespace

std::optional<ShellRequest> RunExCommandLine(std::u16string_view text, const ExTarget& target) {
    ExMemory& memory = *target.memory;
    // A command line a key stands for (&, g&) leaves the last one typed for @:.
    const bool keyLine = target.engine && target.engine->RunningKeyCommandLine();
    auto remember = [&memory, keyLine](std::u16string line) {
        if (!keyLine) memory.lastCommandLine = std::move(line);
    };
    std::optional<CommandLineBudget> budget;
    if (memory.nesting == 0) budget.emplace(target);
    const Nested nesting(memory.nesting);
    const std::vector<std::u16string> tokens = SplitCommandLine(text);
    if (tokens.empty()) return std::nullopt;
    // The command line is one change: one u undoes it, however many lines it edited.
    const ChangeScope change(target.engine);
    const bool vim = target.engine && target.engine->session().vim.vim;
    // Under set vim :undo and :redo take back vi changes, as u and Ctrl+R do.
    if (vim && tokens.size() == 1 &&
        (tokens[0] == u"u" || tokens[0] == u"undo" || tokens[0] == u"red" || tokens[0] == u"redo")) {
        remember(std::u16string(text));
        target.engine->UndoChanges(1, tokens[0][0] == u'r');
        return std::nullopt;
    }
    // The fixed names act as they always have, whatever follows them; under
    // set vim ":s" alone repeats the last substitute, as in Vim.
    if (IsExCommandName(tokens[0]) && !(vim && tokens[0] == u"s")) {
        remember(std::u16string(text));
        CarryOut(PlanExCommand(text), target.port, nullptr);
        return std::nullopt;
    }
    std::size_t start = 0;
    while (start < text.size() && (text[start] == u':' || IsBlank(text[start])))
        ++start;
    if (text.substr(start, 2) == u"@:") {
        if (memory.lastCommandLine.empty()) {
            SendStatusText(target.port, u"E30: No previous command line");
            return std::nullopt;
        }
        if (memory.replayDepth >= kMaxExDepth) return std::nullopt;
        const Nested nested(memory.replayDepth);
        const std::u16string again = memory.lastCommandLine;
        return RunExCommandLine(again, target);
    }
    // Read the range and name without the host first: only a range command
    // (or a range alone) sends anything more than before.
    const Parsed dry = Parse(text, DryContext());
    if (dry.range.error.empty() && dry.command) {
        // Remembered once it has run, as vi does, so that its own @: (in
        // :normal's keys) repeats the command line before it.
        std::u16string line(text);
        RunRange(text, target, false);
        remember(std::move(line));
        return std::nullopt;
    }
    remember(std::u16string(text));
    const ExPlan plan = PlanExCommand(text);
    if (!plan.actions.empty() || plan.runsShell) {
        const bool goesToLine =
            std::any_of(plan.actions.begin(), plan.actions.end(),
                        [](const HostAction& a) { return a.action == PortAction::kGoToLine; });
        const std::optional<Position> jumpFrom = goesToLine ? JumpStart(target) : std::nullopt;
        CarryOut(plan, target.port, nullptr);
        EndJump(target, jumpFrom);
        if (plan.runsShell) return plan.shell;
        return std::nullopt;
    }
    // A line number reads as before ('0' and '-3' do nothing); any other
    // address alone moves the caret there ($, ., '<, /pattern/, .+3).
    const char16_t c = start < text.size() ? text[start] : 0;
    const bool number = (c >= u'0' && c <= u'9') || c == u'+' || c == u'-';
    if (number) return std::nullopt;
    if (!dry.range.error.empty() || (dry.range.addresses > 0 && dry.name.empty() && dry.argument.empty()))
        RunRange(text, target, true);
    return std::nullopt;
}

void DescribeRangeCommands(DocRows& out) {
    for (const RangeCommand& c : kRangeCommands) {
        DocRow row{"range command", {}, nullptr, {}, kInCommandLine, c.doc, false};
        // The shortest abbreviation, then the full name, each with what follows.
        const std::u16string form(c.form);
        row.keys.push_back(u":" + std::u16string(c.name.substr(0, c.shortest)) + form);
        if (c.name.size() > c.shortest) row.keys.push_back(u":" + std::u16string(c.name) + form);
        out.push_back(row);
    }
}

} // namespace zandrel::cmdline
