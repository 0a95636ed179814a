/*
 * Turns the text of the command-line box into an ExPlan and then carries it out, so that parsing
 * touches no document and can run without a host. PlanExCommand splits the text, then tries a line
 * number, the command table and '!' in that order, and the first that fits decides the plan.
 * CarryOut walks the plan's actions in order against the port and starts the shell last. The
 * constant table behind the plans also answers IsExCommandName, by which :normal refuses these
 * commands, and feeds the key reference, so a new row takes effect in all three.
 */
#include "cmdline/ExCommands.h"

#include <array>
#include <limits>

namespace zandrel::cmdline {

using namespace host;

namespace {

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

// The white space that may come before a number.
bool IsSpace(char16_t c) {
    // Wider than IsBlank: the range from tab to carriage return also takes in line feed, vertical
    // tab and form feed.
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// One step of a command: a port action, with the command's argument as its
// text or without one.
struct Step {
    PortAction action = PortAction::kNone; // kNone: no step
    std::uint32_t command = 0;
    bool withArgument = false;
};

constexpr Step Command(std::uint32_t number) {
    return {PortAction::kCommand, number, false};
}

// A row of the command table: its names, the steps it sends with the name
// alone, and those it sends when an argument follows (none: the same steps,
// the argument ignored).
struct ExCommand {
    std::array<std::u16string_view, 3> names;
    std::array<Step, 2> alone;
    // Steps fill the array from the front, since PlanExCommand stops at the first kNone. A step
    // that takes the argument belongs in this array only: `alone` is also used when there is no
    // second token to read.
    std::array<Step, 2> withArgument{};
    KeyDoc doc{}; // what the key reference says of the command
};

// Compared in order, exactly and case-sensitively; the first match acts.
// clang-format off
constexpr ExCommand kExCommands[] = {
    {{u"q", u"quit"}, {Command(cmd::Close)}, {}, {"close the document"}},
    {{u"q!", u"quit!"}, {Step{PortAction::kForceQuit, 0, false}, Command(cmd::Close)}, {},
     {"close the document, dropping its changes"}},
    {{u"clo", u"close"}, {Command(cmd::Close)}, {}, {"close the document"}},
    {{u"bd", u"bdelete"}, {Command(cmd::Close)}, {}, {"close the document"}},
    {{u"w", u"write"}, {Command(cmd::Save)}, {Step{PortAction::kSaveFileAs, 0, true}},
     {"save the document; with a file name, save it under that name"}},
    {{u"wa", u"wall"}, {Command(cmd::SaveAll)}, {}, {"save every document"}},
    {{u"wq", u"qw", u"x"}, {Command(cmd::SaveAndClose)}, {}, {"save the document and close it"}},
    {{u"new"}, {Command(cmd::NewFile)}, {}, {"a new document"}},
    {{u"qa", u"qall"}, {Command(cmd::CloseAll)}, {}, {"close every document"}},
    {{u"xa", u"xall"}, {Command(cmd::SaveAndCloseAll)}, {}, {"save and close every document"}},
    {{u"sp", u"split"}, {Command(cmd::SplitWindow)}, {}, {"split the window"}},
    {{u"spv", u"splitv"}, {Command(cmd::SplitWindowVertically)}, {}, {"split the window side by side"}},
    {{u"bn", u"n"}, {Command(cmd::NextWindow)}, {}, {"the next document window"}},
    {{u"bp", u"N"}, {Command(cmd::PreviousWindow)}, {}, {"the previous document window"}},
    {{u"s", u"sd"}, {Command(cmd::ReplaceDialog)}, {}, {"the editor's Replace dialog"}},
    {{u"f", u"fd"}, {Command(cmd::FindDialog)}, {}, {"the editor's Find dialog"}},
    {{u"e", u"edit"}, {Command(cmd::OpenFile)}, {Command(cmd::NewFile), Step{PortAction::kOpenFile, 0, true}},
     {"the editor's Open dialog; with a file name, open that file"}},
    {{u"u", u"undo"}, {Command(cmd::Undo)}, {}, {"undo"}},
    {{u"red", u"redo"}, {Command(cmd::Redo)}, {}, {"redo"}},
    {{u"noh", u"nohl", u"nohlsearch"}, {}, {}, {"accepted and does nothing (the editor keeps no search highlighting to clear)"}},
};
// clang-format on

const ExCommand* FindExCommand(std::u16string_view name) {
    // Rows with fewer than three names leave empty slots, which must not match. Case matters: "n"
    // is the next window, "N" the previous one.
    for (const ExCommand& row : kExCommands)
        for (std::u16string_view n : row.names)
            if (!n.empty() && n == name) return &row;
    return nullptr;
}

} // namespace

bool IsExCommandName(std::u16string_view name) {
    return FindExCommand(name) != nullptr;
}

// "w  my file.txt" gives "w" and "my file.txt", so file names may hold blanks. " w a" gives the
// single token "w a", which matches no command name.
std::vector<std::u16string> SplitCommandLine(std::u16string_view text) {
    std::size_t wordEnd = 0;
    while (wordEnd < text.size() && !IsBlank(text[wordEnd]))
        ++wordEnd;
    std::size_t restStart = wordEnd;
    while (restStart < text.size() && IsBlank(text[restStart]))
        ++restStart;
    std::vector<std::u16string> tokens;
    if (wordEnd > 0) tokens.emplace_back(text.substr(0, wordEnd));
    if (restStart < text.size()) tokens.emplace_back(text.substr(restStart));
    return tokens;
}

std::int32_t ReadLineNumber(std::u16string_view token) {
    std::size_t i = 0;
    while (i < token.size() && IsSpace(token[i]))
        ++i;
    bool negative = false;
    // Steps past either sign but takes only one: "--5" stops at the second '-' and reads as 0.
    if (i < token.size() && (token[i] == u'+' || token[i] == u'-')) negative = token[i++] == u'-';
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    std::int64_t value = 0;
    for (; i < token.size() && token[i] >= u'0' && token[i] <= u'9'; ++i) {
        value = value * 10 + (token[i] - u'0');
        // Holding at 2147483648, one above the largest result, keeps the next multiplication far
        // inside 64 bits and still lets a negative number reach -2147483648 exactly.
        if (value > kMax + 1) value = kMax + 1; // held: more digits change nothing
    }
    if (negative) return static_cast<std::int32_t>(-value);
    return static_cast<std::int32_t>(value > kMax ? kMax : value);
}

ExPlan PlanExCommand(std::u16string_view text) {
    ExPlan plan;
    const std::vector<std::u16string> tokens = SplitCommandLine(text);
    if (tokens.empty()) return plan;
    const std::u16string& name = tokens[0];

    if (const std::int32_t line = ReadLineNumber(name); line > 0) {
        HostAction a;
        a.action = PortAction::kGoToLine;
        a.point = Position{0, line - 1};
        plan.actions.push_back(a);
        return plan;
    }

    if (const ExCommand* row = FindExCommand(name)) {
        // An argument counts only if the row has steps for it: "q foo" acts as "q", while "e foo"
        // sends a new file and then opens "foo" in it.
        const bool argument = tokens.size() > 1 && row->withArgument[0].action != PortAction::kNone;
        for (const Step& step : argument ? row->withArgument : row->alone) {
            // For :noh this ends the loop at once, so a known command can also give an empty plan.
            if (step.action == PortAction::kNone) break;
            HostAction a;
            a.action = step.action;
            a.command = step.command;
            if (step.withArgument) a.text = tokens[1];
            plan.actions.push_back(std::move(a));
        }
        return plan;
    }

    // Only the first word after '!' reaches the command processor.
    if (name.size() >= 2 && name[0] == u'!') {
        plan.runsShell = true;
        // "!dir" becomes the parameters "/k dir"; /k keeps the command processor's window open
        // after the command has run.
        plan.shell = ShellRequest{u"open", u"cmd", u"/k " + name.substr(1)};
    }
    return plan;
}

void DescribeExCommands(DocRows& out) {
    for (const ExCommand& row : kExCommands) {
        DocRow doc{"ex command", {}, nullptr, {}, kInCommandLine, row.doc, false};
        for (std::u16string_view name : row.names)
            if (!name.empty()) doc.keys.push_back(u":" + std::u16string(name));
        out.push_back(doc);
    }
}

void CarryOut(const ExPlan& plan, HostPort& port, ShellStarter startShell) {
    for (const HostAction& a : plan.actions) {
        switch (a.action) {
        case PortAction::kNone: break;
        case PortAction::kCommand:
            // The command closed the frame's window (:q, :wq, :qa ...):
            // nothing more of the plan runs.
            if (!port.ExecuteClosingCommand(a.command)) return;
            break;
        case PortAction::kForceQuit: port.ForceQuit(); break;
        case PortAction::kSaveFileAs: port.SaveFileAs(a.text.c_str()); break;
        case PortAction::kOpenFile: port.OpenFile(a.text.c_str()); break;
        case PortAction::kGoToLine: port.SetCaret(a.point, kTextPosition, false); break;
        }
    }
    // Reached only if no action closed the window, because the return above leaves the whole
    // function.
    if (plan.runsShell && startShell) startShell(port, plan.shell);
}

} // namespace zandrel::cmdline
