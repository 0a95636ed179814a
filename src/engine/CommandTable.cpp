// The command table: one row for every key of NORMAL and VISUAL mode (how
// to add one: engine/CommandTable.h). The rows come in four groups, by
// kind: the motions (sorted by key code, searched by it), the commands, the
// operators and the commands of two keys. A key may have a row of more
// than one kind (d is an operator, and a command over a VISUAL selection);
// the executor offers a key to the motions first, then to the commands,
// then to the operators and the two-key commands.
#include "engine/CommandTable.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "engine/EmulationVI.h"
#include "engine/Handlers.h"
#include "engine/LetterCase.h"

namespace zandrel {

using namespace host;

namespace {

using H = MotionHandlers;
using namespace steps;
using namespace ops;

// A motion's row: its key, handler, flags and description.
constexpr CommandRow MotionRow(KeyCode key, MotionFn run, unsigned flags, KeyDoc doc) {
    CommandRow r;
    r.key = key;
    r.kind = RowKind::Motion;
    r.motion = run;
    r.flags = flags;
    r.doc = doc;
    return r;
}

// Row builders: a host command without and with extend; a caret step of
// `columns` and `lines` in `kind`; any other handler with its flags.
// Each ends with the row's description.
constexpr CommandRow Command(KeyCode key, std::uint32_t plain, std::uint32_t extended, KeyDoc doc = {}) {
    CommandRow r = MotionRow(key, H::HostCommand, 0, doc);
    r.command = plain;
    r.extendCommand = extended;
    return r;
}
constexpr CommandRow Steps(KeyCode key, std::int32_t columns, std::int32_t lines, std::uint32_t kind,
                           KeyDoc doc = {}) {
    CommandRow r = MotionRow(key, H::Step, 0, doc);
    r.columns = columns;
    r.lines = lines;
    r.position = kind;
    return r;
}
constexpr CommandRow Run(KeyCode key, MotionFn run, unsigned flags = 0, KeyDoc doc = {},
                         std::uint32_t plain = 0, std::uint32_t extended = 0) {
    CommandRow r = MotionRow(key, run, flags, doc);
    r.command = plain;
    r.extendCommand = extended ? extended : plain;
    return r;
}
constexpr CommandRow WordSearch(KeyCode key, std::uint32_t command, KeyDoc doc = {}) {
    CommandRow r = MotionRow(key, H::WordSearch, 0, doc);
    r.command = command;
    return r;
}

// The row's range kind under an operator: inclusive, or whole lines up to
// the line `target` names.
constexpr CommandRow Inclusive(CommandRow m) {
    m.range = RangeKind::Inclusive;
    return m;
}
constexpr CommandRow Linewise(CommandRow m, LineTargetFn target) {
    m.range = RangeKind::Linewise;
    m.lineTarget = target;
    return m;
}
constexpr CommandRow EndsBeforeLineStart(CommandRow m) {
    m.flags |= kEndsBeforeLineStart;
    return m;
}
constexpr CommandRow OnSelection(CommandRow m) {
    m.flags |= kOnSelection;
    return m;
}
constexpr CommandRow VimOnly(CommandRow m) {
    m.flags |= kVimOnly;
    return m;
}
constexpr CommandRow Jump(CommandRow m) {
    m.flags |= kJump;
    return m;
}
constexpr CommandRow ClassicOnly(CommandRow m) {
    m.flags |= kClassicOnly;
    return m;
}

// Under an operator the row forms its range with `select`, of the kind
// `kind`.
constexpr CommandRow UnderOperator(CommandRow r, RangeFn select, RangeKind kind = RangeKind::Exclusive) {
    r.selectRange = select;
    r.range = kind;
    return r;
}

// A command's row: its key, its step and the host command (or the step's
// own argument) the step takes, its flags, the mode it switches to
// (ModeNone keeps the mode) and the result the executor sees.
constexpr CommandRow Cmd(KeyCode key, StepFn step, std::uint32_t arg, unsigned flags, Mode then, int result,
                         KeyDoc doc) {
    CommandRow r;
    r.key = key;
    r.kind = RowKind::Command;
    r.step = step;
    r.command = arg;
    r.flags = flags;
    r.then = then;
    r.result = result;
    r.doc = doc;
    return r;
}

// An operator's row: its key (and g~'s ~), the motion key that means whole
// lines (dd, g~~), its step, the host command run on the selection first
// and the result the executor sees.
constexpr CommandRow Op(KeyCode key, KeyCode second, KeyCode doubled, OperatorFn act, std::uint32_t command,
                        int result, KeyDoc doc) {
    CommandRow r;
    r.key = key;
    r.second = second;
    r.kind = RowKind::Operator;
    r.doubled = doubled;
    r.act = act;
    r.command = command;
    r.result = result;
    r.doc = doc;
    return r;
}

// A two-key row: the keys (kAnyKey: any character), the step, the host
// command or flags it reads, the mode it switches to (ModeNone keeps the
// mode) and the result the executor sees. A step returns false when it
// found nothing to do (the executor then drops the keys as for an unknown
// pair).
constexpr CommandRow Pair(KeyCode key, KeyCode second, PairFn run, std::uint32_t command, unsigned flags,
                          Mode then, int result, KeyDoc doc) {
    CommandRow r;
    r.key = key;
    r.second = second;
    r.kind = RowKind::TwoKey;
    r.pair = run;
    r.command = command;
    r.flags = flags;
    r.then = then;
    r.result = result;
    r.doc = doc;
    return r;
}

using key::WithCtrl;
using key::WithShift;

// The keys that set vim changes in VISUAL mode only: the classic row and the
// kVimVisual row share one description, which tells both meanings.
constexpr KeyDoc kDocC{
    "change to the end of the line (of count lines); set vim, VISUAL mode: change the selected lines",
    kDocCount};
constexpr KeyDoc kDocD{
    "cut to the end of the line (of count lines); set vim, VISUAL mode: cut the selected lines", kDocCount};
constexpr KeyDoc kDocO{
    "open a new line above and insert; set vim, VISUAL mode: to the other end of the selection", kDocCount};
constexpr KeyDoc kDocP{"put the clipboard before the caret (whole lines: above), count copies (`set "
                       "virtualedit=`, as `set vim` sets: the caret on the last character put); set vim, "
                       "VISUAL mode: over the selection, which goes nowhere",
                       kDocCount};
constexpr KeyDoc kDocR{"start REPLACE mode (set vim: <BS> gives back what was typed over); set vim, VISUAL "
                       "mode: change the selected lines"};
constexpr KeyDoc kDocS{"change whole lines (count lines); set vim, VISUAL mode: change the selected lines",
                       kDocCount};
constexpr KeyDoc kDocX{"cut the character before the caret; set vim, VISUAL mode: cut the selected lines",
                       kDocCount};
constexpr KeyDoc kDocY{"copy whole lines (count lines); set vim, VISUAL mode: copy the selected lines",
                       kDocCount};
constexpr KeyDoc kDocLowerO{
    "open a new line below and insert; set vim, VISUAL mode: to the other end of the selection", kDocCount};
constexpr KeyDoc kDocLowerP{"put the clipboard after the caret (whole lines: below), count copies (`set "
                            "virtualedit=`, as `set vim` sets: the caret on the last character put); set "
                            "vim, VISUAL mode: over the selection, which goes to the clipboard",
                            kDocCount};
constexpr KeyDoc kDocUpperU{"set vim: undo the latest changes made on one line one after another, together; "
                            "U again redoes them; in VISUAL mode: upper-case the selection's letters"};
constexpr KeyDoc kDocU{"undo (count steps of the editor; under set vim count vi changes: an insertion, a "
                       "'.', a macro replay, a command line, each with all the steps it took); set vim, "
                       "VISUAL mode: lower-case the selection's letters",
                       kDocCount};
constexpr KeyDoc kDocTilde{"switch the case of the character under the caret (ASCII letters; set vim: any "
                           "letter; in VISUAL mode the selection's)",
                           kDocCount};

// A kVimVisual row: the key's meaning in VISUAL mode under set vim.
constexpr CommandRow VimVisual(KeyCode key, StepFn step, std::uint32_t arg, Mode then, int result,
                               KeyDoc doc) {
    return Cmd(key, step, arg, kVimVisual | kNeedsSelection, then, result, doc);
}

// clang-format off
constexpr CommandRow kCommandTable[] = {
    // --- motions, sorted by key code ---
    ClassicOnly(OnSelection(Command(key::CtrlA, cmd::SelectAll, cmd::SelectAll, {"select the whole document (without set vim)"}))),
    Command(key::CtrlB, cmd::PageUp, cmd::ExtendPageUp, {"a page up"}),
    Run(key::CtrlD, H::HalfPage, 0, {"caret and view half a page down"}),
    Command(key::CtrlE, cmd::ScrollLineDown, cmd::ScrollLineDown, {"scroll the view a line down"}),
    Command(key::CtrlF, cmd::PageDown, cmd::ExtendPageDown, {"a page down"}),
    // Backspace on a layout that types character 8 with it (as every common
    // one does): the rebuilt key table gives it code 8, not 0x0800.
    Command(key::BackspaceCharacter, cmd::Left, cmd::ExtendLeft, {"one character left"}),
    Linewise(Run(key::Enter, H::LineMotion, 0, {"to the first non-blank of the next line", kDocCount}), H::LinesAway),
    Run(key::CtrlU, H::HalfPage, kBackward, {"caret and view half a page up"}),
    Command(key::CtrlY, cmd::ScrollLineUp, cmd::ScrollLineUp, {"scroll the view a line up"}),
    OnSelection(Command(key::CtrlZ, cmd::Undo, cmd::Undo, {"undo the editor's last step"})),
    Steps(u' ', +1, 0, kDisplayPosition, {"one character right", kDocCount}),
    Jump(WordSearch(u'#', cmd::FindWordPrevious, {"search backward for the word under the caret (set vim: the count-th whole word, wrapping; N and n go on backward)"})),
    Command(u'$', cmd::LineEnd, cmd::ExtendLineEnd, {"to the end of the line (`set virtualedit=`, as `set vim` sets: onto its last character)"}),
    Jump(UnderOperator(Run(u'%', H::MatchPair, 0, {"to the matching bracket; set vim: of (), [], {} at or after the caret (inclusive: d%), a count the line that percentage down (50%)"}, cmd::MatchBracket, cmd::ExtendMatchBracket), SelectMatchPair)),
    Jump(EndsBeforeLineStart(Run(u'(', H::TextMotion, 0, {"back to the start of a sentence", kDocCount}))),
    Jump(EndsBeforeLineStart(Run(u')', H::TextMotion, 0, {"to the start of the next sentence", kDocCount}))),
    Jump(WordSearch(u'*', cmd::FindWordNext, {"search forward for the word under the caret (set vim: the count-th whole word, wrapping)"})),
    Linewise(Run(u'+', H::LineMotion, 0, {"to the first non-blank of the next line", kDocCount}), H::LinesAway),
    UnderOperator(Run(u',', H::RepeatFind, kReverse, {"repeat the last f, F, t or T the other way"}), SelectRepeatedFind),
    Linewise(Run(u'-', H::LineMotion, kBackward, {"to the first non-blank of the line above", kDocCount}),
             H::LinesAway),
    Command(u'0', cmd::LineStart, cmd::ExtendLineStart, {"to the start of the line"}),
    UnderOperator(Run(u';', H::RepeatFind, 0, {"repeat the last f, F, t or T"}), SelectRepeatedFind),
    Run(u'B', H::Word, kToStart | kBigWord | kBackward,
        {"back to the start of a WORD (non-blanks)", kDocCount}),
    Inclusive(Run(u'E', H::Word, kBigWord, {"to the end of a WORD (non-blanks)", kDocCount})),
    Jump(Linewise(Command(u'G', cmd::DocumentEnd, cmd::ExtendDocumentEnd, {"to the end of the document"}), H::DocumentLine)),
    Jump(Linewise(Run(u'H', H::ViewLine, 0, {"to the first line of the view"}), H::ViewLineTarget)),
    Jump(Linewise(Run(u'L', H::ViewLine, kBottom, {"to the last line of the view"}), H::ViewLineTarget)),
    Jump(Linewise(Run(u'M', H::ViewLine, kMiddle, {"to the middle line of the view"}), H::ViewLineTarget)),
    Jump(Run(u'N', H::SearchAgain, kReverse, {"the last search again, the other way (set vim: the caret at the match's start, nothing selected)"})),
    Run(u'W', H::Word, kToStart | kBigWord, {"to the start of the next WORD (non-blanks)", kDocCount}),
    Run(u'^', H::FirstNonBlank, 0, {"to the first non-blank of the line"}),
    Linewise(Run(u'_', H::LineMotion, kCountLessOne, {"to the first non-blank, count - 1 lines down", kDocCount}),
             H::LinesAway),
    Run(u'b', H::Word, kToStart | kBackward, {"back to the start of a word", kDocCount}),
    Inclusive(Run(u'e', H::Word, 0, {"to the end of a word", kDocCount})),
    Steps(u'h', -1, 0, kTextPosition, {"one character left", kDocCount}),
    Linewise(Steps(u'j', 0, +1, kDisplayPosition, {"one line down", kDocCount}), H::LinesAway),
    Linewise(Steps(u'k', 0, -1, kDisplayPosition, {"one line up", kDocCount}), H::LinesAway),
    Run(u'l', H::StepRight, 0, {"one character right, not past the line's end (`set virtualedit=`, as `set vim` sets: not past its last character)", kDocCount}),
    Jump(Run(u'n', H::SearchAgain, 0, {"the last search again (set vim: the caret at the match's start, nothing selected)"})),
    Run(u'w', H::Word, kToStart, {"to the start of the next word", kDocCount}),
    Jump(EndsBeforeLineStart(Run(u'{', H::TextMotion, 0, {"back to the empty line before the paragraph", kDocCount}))),
    Run(u'|', H::Column, 0, {"to the column given by the count", kDocCount}),
    Jump(EndsBeforeLineStart(Run(u'}', H::TextMotion, 0, {"to the empty line after the paragraph", kDocCount}))),
    Command(key::Backspace, cmd::Left, cmd::ExtendLeft, {"one character left"}),
    Command(WithCtrl(key::Tab), cmd::NextWindow, cmd::NextWindow, {"the editor's next document window"}),
    Command(WithShift(WithCtrl(key::Tab)), cmd::PreviousWindow, cmd::PreviousWindow,
        {"the editor's previous document window"}),
    Command(key::End, cmd::LineEnd, cmd::ExtendLineEnd, {"to the end of the line (`set virtualedit=`, as `set vim` sets: onto its last character)"}),
    Command(WithShift(key::End), cmd::LineEnd, cmd::ExtendLineEnd, {"select to the end of the line"}),
    Command(key::Home, cmd::LineStart, cmd::ExtendLineStart, {"to the start of the line"}),
    Command(WithShift(key::Home), cmd::LineStart, cmd::ExtendLineStart, {"select to the start of the line"}),
    Steps(key::Left, -1, 0, kTextPosition, {"one character left", kDocCount}),
    Steps(WithShift(key::Left), -1, 0, kTextPosition, {"select one character left", kDocCount}),
    Linewise(Steps(key::Up, 0, -1, kDisplayPosition, {"one line up", kDocCount}), H::LinesAway),
    Steps(WithShift(key::Up), 0, -1, kDisplayPosition, {"select one line up", kDocCount}),
    Linewise(Steps(WithCtrl(key::Up), 0, -1, kDisplayPosition, {"one line up", kDocCount}), H::LinesAway),
    Run(key::Right, H::StepRight, 0, {"one character right, not past the line's end (`set virtualedit=`, as `set vim` sets: not past its last character)", kDocCount}),
    Run(WithShift(key::Right), H::StepRight, 0, {"select one character right", kDocCount}),
    Linewise(Steps(key::Down, 0, +1, kDisplayPosition, {"one line down", kDocCount}), H::LinesAway),
    Steps(WithShift(key::Down), 0, +1, kDisplayPosition, {"select one line down", kDocCount}),
    Linewise(Steps(WithCtrl(key::Down), 0, +1, kDisplayPosition, {"one line down", kDocCount}), H::LinesAway),
    OnSelection(Command(key::Delete, cmd::Delete, cmd::Delete,
        {"delete the character under the caret (the selection in VISUAL mode)"})),
    OnSelection(Command(WithShift(key::Delete), cmd::Delete, cmd::Delete,
        {"delete the character under the caret (the selection in VISUAL mode)"})),
    Jump(Run(key::F3, H::SearchAgain, 0, {"the last search again (set vim: the caret at the match's start, nothing selected)"})),
    Jump(Run(WithShift(key::F3), H::SearchAgain, kReverse, {"the last search again, the other way (set vim: the caret at the match's start, nothing selected)"})),

    // --- commands ---
    Cmd(key::CtrlQ, VisualBlock, 0, 0, ModeNone, kMotionDone, {"start VISUAL block mode: the block of display columns between the anchor and the caret (in it: end it)"}),
    Cmd(key::CtrlC, OverSelection, cmd::Copy, 0, ModeNone, kDone, {"copy the selection to the clipboard"}),
    Cmd(key::CtrlO, WalkJumps, 0, 0, ModeNone, kMotionDone, {"set vim: back to the place before the count-th last jump (the jump list)", kDocCount}),
    Cmd(key::CtrlR, UndoOrRedo, cmd::Redo, 0, ModeNone, kDone, {"redo (count steps of the editor; under set vim count vi changes, each with all the steps it took)", kDocCount}),
    Cmd(key::Tab, WalkJumps, kNewer, kVimOnly, ModeNone, kMotionDone, {"set vim: Ctrl+I, forward in the jump list (after Ctrl+O)", kDocCount}),
    // The Tab key types the tab character on the keyboard layouts (the key table rebuilt from them).
    Cmd(key::TabCharacter, WalkJumps, kNewer, kVimOnly, ModeNone, kMotionDone, {"set vim: Ctrl+I, forward in the jump list (after Ctrl+O)", kDocCount}),
    Cmd(key::CtrlV, PasteClipboard, 0, kClassicOnly, ModeNone, kDoneRecorded, {"paste the clipboard at the caret; under set vim, start VISUAL block mode as Ctrl+Q does"}),
    Cmd(key::CtrlV, VisualBlock, 0, kVimOnly, ModeNone, kMotionDone, {"paste the clipboard at the caret; under set vim, start VISUAL block mode as Ctrl+Q does"}),
    Cmd(key::CtrlX, Once, cmd::Cut, kClassicOnly, ModeNone, kDone, {"cut the selection to the clipboard (without set vim)"}),
    Cmd(key::CtrlA, AddToNumber, 0, kVimOnly, ModeNone, kDoneRecorded, {"set vim: add the count to the number at or after the caret (decimal, 0x hexadecimal, 0b binary), the caret then on its last digit; in VISUAL mode to each selected line's first number", kDocCount}),
    Cmd(key::CtrlX, AddToNumber, 1, kVimOnly, ModeNone, kDoneRecorded, {"set vim: subtract the count from the number at or after the caret (decimal, 0x hexadecimal, 0b binary), the caret then on its last digit; in VISUAL mode from each selected line's first number", kDocCount}),
    // Under set vim the key parser takes '"' and the key after it as a register name (KeyParser.h): the
    // row is reached without set vim only.
    Cmd(u'"', Once, cmd::PreviousBookmark, 0, ModeNone, kDone, {"to the previous bookmark; under set vim, \"{register} names the register of the next yank, delete or put (\"ayy, \"Ayy appends, \"ap, \"_dd, \"0p, \"1p; also - + * . : /)"}),
    Cmd(u'&', RepeatSubstitute, 0, 0, ModeNone, kDone, {"repeat the last :s on the line, without its flags (a count: on that many lines)", kDocCount}),
    Cmd(u'\'', Once, cmd::NextBookmark, kClassicOnly, ModeNone, kDone, {"to the next bookmark (without set vim)"}),
    Cmd(u'.', RepeatChange, 0, 0, ModeNone, kDone, {"repeat the last change (a count: that many times)", kDocCount}),
    Cmd(u'<', ShiftSelection, cmd::Unindent, kNeedsSelection, ModeNone, kDoneRecorded, {"unindent the selected lines (set vim: the caret then on the first non-blank)", kDocCount}),
    Cmd(u'>', ShiftSelection, cmd::Indent, kNeedsSelection, ModeNone, kDoneRecorded, {"indent the selected lines (set vim: the caret then on the first non-blank)", kDocCount}),
    Cmd(u'A', Once, cmd::LogicalLineEnd, kCountedInsert, ModeInsert, kDoneRecorded, {"append at the end of the line", kDocCount}),
    Cmd(u'C', CutToLineEnd, 0, 0, ModeInsert, kDoneRecorded, kDocC),
    Cmd(u'D', CutToLineEnd, 0, 0, ModeNone, kDoneRecorded, kDocD),
    Cmd(u'I', LineStartFirstNonBlank, 0, kCountedInsert, ModeInsert, kDoneRecorded, {"insert before the first non-blank of the line", kDocCount}),
    Cmd(u'J', JoinLines, 0, 0, ModeNone, kDoneRecorded, {"join the line with the next (count lines); set vim: as vi joins (no blank before ')', none after a blank, two after '.' with joinspaces)", kDocCount}),
    Cmd(u'O', Once, cmd::NewLineAbove, kCountedInsert | kOnNewLines | kLinesAbove, ModeInsert, kDoneRecorded, kDocO),
    Cmd(u'P', Put, kBefore, kLinesAbove, ModeNone, kDoneRecorded, kDocP),
    Cmd(u'R', Nothing, 0, 0, ModeReplace, kDoneRecorded, kDocR),
    Cmd(u'S', CutLineTexts, 0, 0, ModeInsert, kDoneRecorded, kDocS),
    Cmd(u'V', VisualLines, 0, 0, ModeNone, kDone, {"start VISUAL mode with whole lines (count lines)", kDocCount}),
    Cmd(u'X', CutBackward, 0, 0, ModeNone, kDoneRecorded, kDocX),
    Cmd(u'Y', YankLines, 0, 0, ModeNone, kDone, kDocY),
    Cmd(u'a', Append, 0, kCountedInsert, ModeInsert, kDoneRecorded, {"append after the caret", kDocCount}),
    Cmd(u'c', ChangeSelection, 0, kNeedsSelection, ModeInsert, kDoneRecorded, {"change the selection"}),
    Cmd(u'd', CutSelection, 0, kNeedsSelection, ModeNone, kDoneRecorded, {"cut the selection"}),
    Cmd(u'i', Nothing, 0, kCountedInsert, ModeInsert, kDoneRecorded, {"insert before the caret", kDocCount}),
    Cmd(key::Insert, Nothing, 0, 0, ModeInsert, kDoneRecorded, {"insert before the caret"}),
    Cmd(u'm', Once, cmd::SetBookmark, kClassicOnly, ModeNone, kDone, {"set a bookmark on the caret's line (without set vim)"}),
    Cmd(u'o', Once, cmd::NewLineBelow, kCountedInsert | kOnNewLines, ModeInsert, kDoneRecorded, kDocLowerO),
    Cmd(u'p', Put, kAfter, 0, ModeNone, kDoneRecorded, kDocLowerP),
    Cmd(u's', CutForward, 0, 0, ModeInsert, kDoneRecorded, {"change the character under the caret", kDocCount}),
    Cmd(u'u', UndoOrRedo, cmd::Undo, 0, ModeNone, kDone, kDocU),
    Cmd(u'U', UndoLine, 0, kVimOnly, ModeNone, kDone, kDocUpperU),
    Cmd(u'v', VisualCharacters, 0, 0, ModeVisual, kDone, {"start VISUAL mode (count characters; `set selection=inclusive`, as `set vim` sets: the character under the caret is selected too, `3v` selects three)", kDocCount}),
    Cmd(u'x', CutForward, 0, 0, ModeNone, kDoneRecorded, {"cut the character under the caret (`set virtualedit=`, as `set vim` sets: at a line's end the caret then on the new last character)", kDocCount}),
    Cmd(u'y', CopySelection, 0, kNeedsSelection, ModeNone, kDone, {"copy the selection"}),
    Cmd(u'~', ToggleCase, 0, 0, ModeNone, kDoneRecorded, kDocTilde),
    VimVisual(u'C', LinesOfSelection, u'c', ModeInsert, kDoneRecorded, kDocC),
    VimVisual(u'D', LinesOfSelection, u'd', ModeNone, kDoneRecorded, kDocD),
    VimVisual(u'O', OtherEnd, 0, ModeNone, kMotionDone, kDocO),
    VimVisual(u'P', PutOverSelection, kBefore, ModeNone, kDoneRecorded, kDocP),
    VimVisual(u'R', LinesOfSelection, u'c', ModeInsert, kDoneRecorded, kDocR),
    VimVisual(u'S', LinesOfSelection, u'c', ModeInsert, kDoneRecorded, kDocS),
    VimVisual(u'U', CaseOfSelection, static_cast<std::uint32_t>(LetterCase::Upper), ModeNone, kDoneRecorded, kDocUpperU),
    VimVisual(u'X', LinesOfSelection, u'd', ModeNone, kDoneRecorded, kDocX),
    VimVisual(u'Y', LinesOfSelection, u'y', ModeNone, kDone, kDocY),
    VimVisual(u'o', OtherEnd, 0, ModeNone, kMotionDone, kDocLowerO),
    VimVisual(u'p', PutOverSelection, kAfter, ModeNone, kDoneRecorded, kDocLowerP),
    VimVisual(u'u', CaseOfSelection, static_cast<std::uint32_t>(LetterCase::Lower), ModeNone, kDoneRecorded, kDocU),

    // --- operators: the host command each runs on the selected range (c
    // runs its own cut, g~ its own replacement), the step around it, and the
    // result (y changes nothing and is not recorded) ---
    Op(u'd', 0, u'd', CommandOnRange, cmd::Cut, kDoneRecorded, {"cut the text the motion moves over to the clipboard (dd: whole lines; `set virtualedit=`, as `set vim` sets: the caret then on the first non-blank)", kDocCount}),
    Op(u'c', 0, u'c', ChangeRange, 0, kDoneRecorded, {"change: cut the text the motion moves over and insert (cc: whole lines)", kDocCount}),
    Op(u'y', 0, u'y', CommandOnRange, cmd::Copy, kDone, {"copy the text the motion moves over to the clipboard (yy: whole lines)", kDocCount}),
    Op(u'>', 0, u'>', IndentRange, cmd::Indent, kDoneRecorded, {"indent the lines the motion moves over (set vim: the caret then on the first non-blank)", kDocCount}),
    Op(u'<', 0, u'<', UnindentRange, cmd::Unindent, kDoneRecorded, {"unindent the lines the motion moves over (set vim: the caret then on the first non-blank)", kDocCount}),
    Op(u'g', u'~', u'~', ToggleCaseRange, 0, kDoneRecorded, {"switch the case of the text the motion moves over (g~~: whole lines)", kDocCount}),
    VimOnly(Op(u'g', u'u', u'u', LowerCaseRange, 0, kDoneRecorded, {"set vim: lower case over the text the motion moves over (guu, gugu: whole lines)", kDocCount})),
    VimOnly(Op(u'g', u'U', u'U', UpperCaseRange, 0, kDoneRecorded, {"set vim: upper case over the text the motion moves over (gUU, gUgU: whole lines)", kDocCount})),

    // --- commands of two keys ---
    UnderOperator(Pair(u'f', kAnyKey, FindInLine, 0, kOperatorMotion, ModeNone, kDone, {"to the next {char} in the line", kDocCount}), SelectFind, RangeKind::Inclusive),
    UnderOperator(Pair(u'F', kAnyKey, FindInLine, 0, kOperatorMotion, ModeNone, kDone, {"back to the previous {char} in the line", kDocCount}), SelectFind),
    UnderOperator(Pair(u't', kAnyKey, FindInLine, 0, kOperatorMotion, ModeNone, kDone, {"to just before the next {char} in the line", kDocCount}), SelectFind, RangeKind::Inclusive),
    UnderOperator(Pair(u'T', kAnyKey, FindInLine, 0, kOperatorMotion, ModeNone, kDone, {"back to just after the previous {char} in the line", kDocCount}), SelectFind),
    Pair(u'r', kAnyKey, ReplaceCharacters, 0, 0, ModeNone, kDoneRecorded, {"replace the character under the caret (or the selection's) with {char}; set vim: fails when the line has fewer than count left, 3r<CR> makes one line break", kDocCount}),
    UnderOperator(Pair(u'g', u'g', ToDocumentStart, cmd::DocumentStart, kOperatorMotion | kJump, ModeNone, kMotionDone, {"to the start of the document"}), SelectToCountedLine, RangeKind::Linewise),
    UnderOperator(Pair(u'g', u'e', WordEndBackward, 0, kOperatorMotion, ModeNone, kMotionDone, {"back to the end of a word", kDocCount}), SelectBackToWordEnd, RangeKind::Inclusive),
    UnderOperator(Pair(u'g', u'E', WordEndBackward, 0, kOperatorMotion | kBigWord, ModeNone, kMotionDone, {"back to the end of a WORD (non-blanks)", kDocCount}), SelectBackToWordEnd, RangeKind::Inclusive),
    Pair(u'g', u'i', ToInsertionEnd, 0, 0, ModeInsert, kDoneRecorded, {"insert where INSERT mode was last left"}),
    Pair(u'g', u'I', RunCommand, cmd::LineStart, kCountedInsert, ModeInsert, kDoneRecorded, {"insert at the start of the line"}),
    Pair(u'g', u'u', RunOverSelection, cmd::LowerCase, 0, ModeNone, kDoneRecorded, {"lower case (the editor's command, on the selection; set vim: an operator without one)"}),
    Pair(u'g', u'U', RunOverSelection, cmd::UpperCase, 0, ModeNone, kDoneRecorded, {"upper case (the editor's command, on the selection; set vim: an operator without one)"}),
    Pair(u'g', u'J', JoinWithoutBlanks, 0, kVimOnly, ModeNone, kDoneRecorded, {"set vim: join count lines (two at least) as they are, adding and removing no blank", kDocCount}),
    Pair(u'g', u'c', RunOverSelection, cmd::CommentLines, 0, ModeNone, kDoneRecorded, {"comment the lines (the editor's command)"}),
    Pair(u'g', u'C', RunOverSelection, cmd::UncommentLines, 0, ModeNone, kDoneRecorded, {"uncomment the lines (the editor's command)"}),
    Pair(u'g', u'p', PutAs, kAfter | kCaretAfterPut, 0, ModeNone, kDoneRecorded, {"put as p, the caret then just after the text put (whole lines: at the start of the line after them)", kDocCount}),
    Pair(u'g', u'P', PutAs, kBefore | kCaretAfterPut, 0, ModeNone, kDoneRecorded, {"put as P, the caret then just after the text put (whole lines: at the start of the line after them)", kDocCount}),
    Pair(u']', u'p', PutAs, kAfter | kPutWithIndent, 0, ModeNone, kDoneRecorded, {"put whole lines below, with the caret line's indent for the first and the others indented as much more or less as they were (text within a line: as p)", kDocCount}),
    Pair(u'[', u'p', PutAs, kBefore | kPutWithIndent, 0, ModeNone, kDoneRecorded, {"put whole lines above, with the caret line's indent for the first and the others indented as much more or less as they were (text within a line: as P)", kDocCount}),
    Pair(u']', u'P', PutAs, kBefore | kPutWithIndent, 0, ModeNone, kDoneRecorded, {"put whole lines above, with the caret line's indent for the first and the others indented as much more or less as they were (text within a line: as P)", kDocCount}),
    Pair(u'[', u'P', PutAs, kBefore | kPutWithIndent, 0, ModeNone, kDoneRecorded, {"put whole lines above, with the caret line's indent for the first and the others indented as much more or less as they were (text within a line: as P)", kDocCount}),
    Pair(u'g', key::CtrlA, AddToNumbersDownTheLines, 0, kVimOnly | kNeedsSelection, ModeNone, kDoneRecorded, {"set vim, VISUAL mode: add the count to the first selected line's first number, twice the count to the next line's that has one, and so on", kDocCount}),
    Pair(u'g', key::CtrlX, AddToNumbersDownTheLines, 1, kVimOnly | kNeedsSelection, ModeNone, kDoneRecorded, {"set vim, VISUAL mode: subtract the count from the first selected line's first number, twice the count from the next line's that has one, and so on", kDocCount}),
    Pair(u'g', u'&', RepeatSubstituteEverywhere, 0, 0, ModeNone, kDone, {"repeat the last :s on every line, with its flags and the last search's pattern (:%s//~/&)"}),
    Pair(u'g', u';', WalkChanges, 0, kVimOnly, ModeNone, kMotionDone, {"set vim: to the place of the count-th older change (the change list)", kDocCount}),
    Pair(u'g', u',', WalkChanges, steps::kNewer, kVimOnly, ModeNone, kMotionDone, {"set vim: to the place of the count-th newer change", kDocCount}),
    Pair(u'g', u'v', Reselect, 0, 0, ModeNone, kDone, {"select again what VISUAL mode last selected"}),
    Pair(u'g', u'~', ToggleCaseOfSelection, 0, 0, ModeNone, kDoneRecorded, {"switch the case of the selection (set vim: the caret then at its start)"}),
    Pair(u'z', key::Enter, ScrollToCaretLine, 0, kTop, ModeNone, kMotionDone, {"scroll the caret's line to the top of the view"}),
    Pair(u'z', u't', ScrollToCaretLine, 0, kTop, ModeNone, kMotionDone, {"scroll the caret's line to the top of the view"}),
    Pair(u'z', u'.', ScrollToCaretLine, 0, kMiddle, ModeNone, kMotionDone, {"scroll the caret's line to the middle of the view"}),
    Pair(u'z', u'z', ScrollToCaretLine, 0, kMiddle, ModeNone, kMotionDone, {"scroll the caret's line to the middle of the view"}),
    Pair(u'z', u'-', ScrollToCaretLine, 0, kBottom, ModeNone, kMotionDone, {"scroll the caret's line to the bottom of the view"}),
    Pair(u'z', u'b', ScrollToCaretLine, 0, kBottom, ModeNone, kMotionDone, {"scroll the caret's line to the bottom of the view"}),
    Pair(u'i', kAnyKey, SelectObject, 0, kVimVisual, ModeNone, kMotionDone, {"set vim, VISUAL mode: select the text object {char} (`viw`, `vi(`, `vip`: VISUAL line mode); typed again, a larger one; after i any other key as after `i`"}),
    Pair(u'a', kAnyKey, SelectObject, 0, kVimVisual, ModeNone, kMotionDone, {"set vim, VISUAL mode: select the text object {char} with its blanks or delimiters (`vaw`, `va\"`); typed again, a larger one; after a any other key as after `a`"}),
    Pair(u'm', kAnyKey, SetMark, 0, kVimOnly, ModeNone, kDone, {"set vim: set mark {char} (a to z) at the caret"}),
    UnderOperator(Pair(u'\'', kAnyKey, GoToMark, 0, kOperatorMotion | kVimOnly | kJump, ModeNone, kMotionDone, {"set vim: to the first non-blank of mark {char}'s line ('': before the last jump)"}), SelectToMark, RangeKind::Linewise),
    UnderOperator(Pair(u'`', kAnyKey, GoToMark, 0, kOperatorMotion | kVimOnly | kJump, ModeNone, kMotionDone, {"set vim: to the place of mark {char} (a second backtick: before the last jump)"}), SelectToMark),
    Pair(u'Z', u'Z', RunClosingCommand, cmd::SaveAndClose, 0, ModeNone, kDoneRecorded, {"save the document and close it"}),
};
// clang-format on

constexpr RowRange KindRows(RowKind kind) {
    const CommandRow* begin = std::begin(kCommandTable);
    while (begin != std::end(kCommandTable) && begin->kind != kind)
        ++begin;
    const CommandRow* end = begin;
    while (end != std::end(kCommandTable) && end->kind == kind)
        ++end;
    return RowRange{begin, end};
}

// Each kind's rows stand together, so each is one range of the table.
constexpr bool GroupedByKind() {
    std::size_t rows = 0;
    for (const RowKind k : {RowKind::Motion, RowKind::Command, RowKind::Operator, RowKind::TwoKey})
        rows += static_cast<std::size_t>(KindRows(k).end() - KindRows(k).begin());
    return rows == std::size(kCommandTable);
}
static_assert(GroupedByKind(), "the rows of a kind stand together");

constexpr bool MotionsSortedByKey() {
    const RowRange motions = KindRows(RowKind::Motion);
    for (const CommandRow* r = motions.begin() + 1; r < motions.end(); ++r)
        if ((r - 1)->key >= r->key) return false;
    return true;
}
static_assert(MotionsSortedByKey(), "the motions are searched by key code");

} // namespace

RowRange CommandTableRows(RowKind kind) {
    return KindRows(kind);
}

const CommandRow* FindMotionRow(KeyCode key) {
    const RowRange motions = KindRows(RowKind::Motion);
    const CommandRow* row = std::lower_bound(motions.begin(), motions.end(), key,
                                             [](const CommandRow& m, KeyCode k) { return m.key < k; });
    return row != motions.end() && row->key == key ? row : nullptr;
}

const CommandRow* FindCommandRow(KeyCode key, bool vim) {
    for (const CommandRow& row : KindRows(RowKind::Command))
        if (row.key == key && RowApplies(row, vim) && (row.flags & kVimVisual) == 0) return &row;
    return nullptr;
}

const CommandRow* FindVimVisualRow(KeyCode key, RowKind kind) {
    for (const CommandRow& row : KindRows(kind))
        if (row.key == key && (row.flags & kVimVisual) != 0) return &row;
    return nullptr;
}

const CommandRow* FindOperatorRow(KeyCode key, KeyCode second, bool hasSelection, bool vim) {
    for (const CommandRow& row : KindRows(RowKind::Operator)) {
        if (row.key != key || !RowApplies(row, vim)) continue;
        if (row.second == 0) return &row;
        // With a selection g~ is no operator but a command of two keys.
        if (row.second == second && !hasSelection) return &row;
    }
    return nullptr;
}

const CommandRow* FindTwoKeyRow(KeyCode key, KeyCode second, bool vim) {
    for (const CommandRow& row : KindRows(RowKind::TwoKey))
        if (row.key == key && (row.second == second || row.second == kAnyKey) && RowApplies(row, vim) &&
            (row.flags & kVimVisual) == 0)
            return &row;
    return nullptr;
}

} // namespace zandrel
