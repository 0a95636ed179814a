// The handlers the command table's rows name (engine/CommandTable.cpp),
// each defined beside the others of its kind: the motions in Motions.cpp,
// the commands' steps in Commands.cpp, the operators' steps and the two-key
// commands in Operators.cpp.
#pragma once

#include <cstdint>
#include <string>

#include "engine/CommandTable.h"
#include "port/HostPort.h"

namespace zandrel {

class LineSource;

// The motions. A friend of the engine: they read what it keeps of the
// caret, the last search and the lines of the key being handled.
struct MotionHandlers {
    static int HostCommand(EmulationVI& vi, const CommandRow& m, std::uint32_t, bool extend);
    static int MatchPair(EmulationVI& vi, const CommandRow& m, std::uint32_t count, bool extend);
    // N%: the line N percent down the document's lines (1 to 100); false
    // for any other count.
    static bool PercentLine(HostPort& port, std::uint32_t count, std::int32_t& line);
    static int VimWordSearch(EmulationVI& vi, const CommandRow& m, std::uint32_t count, bool extend);
    static int FirstNonBlank(EmulationVI& vi, const CommandRow&, std::uint32_t, bool extend);
    static int Step(EmulationVI& vi, const CommandRow& m, std::uint32_t count, bool extend);
    static int StepRight(EmulationVI& vi, const CommandRow&, std::uint32_t count, bool extend);
    static int LineMotion(EmulationVI& vi, const CommandRow& m, std::uint32_t count, bool extend);
    static void MoveToLineOf(HostPort& port, bool down, std::uint32_t n, bool extend);
    static int HalfPage(EmulationVI& vi, const CommandRow& m, std::uint32_t, bool extend);
    static int ViewLine(EmulationVI& vi, const CommandRow& m, std::uint32_t, bool extend);
    static int Column(EmulationVI& vi, const CommandRow&, std::uint32_t count, bool extend);
    static void ExtendToMatch(HostPort& port, const Position& start);
    static int SearchAgain(EmulationVI& vi, const CommandRow& m, std::uint32_t, bool extend);
    static int WordSearch(EmulationVI& vi, const CommandRow& m, std::uint32_t, bool extend);
    static int RepeatFind(EmulationVI& vi, const CommandRow& m, std::uint32_t count, bool extend);
    static int Word(EmulationVI& vi, const CommandRow& m, std::uint32_t count, bool extend);
    static bool WordRun(EmulationVI& vi, bool extend, bool toStart, bool bigWord, bool backward,
                        Position& caret);
    static int TextMotion(EmulationVI& vi, const CommandRow& m, std::uint32_t count, bool extend);
    // Under set vim: the word rows (w W b B e E) and ge, gE walk as Vim's
    // (VimWords.h). VimWord is the motion; VimWordRange gives an operator
    // the end of the range from `caret` (`change`: cw on a word acts as ce,
    // on blanks it changes only the blanks) and whether the end's character
    // is in it; VimBackToWordEnd walks ge and gE.
    static int VimWord(EmulationVI& vi, const CommandRow& m, std::uint32_t count, bool extend);
    static bool VimWordRange(EmulationVI& vi, const CommandRow& m, std::uint32_t count, bool change,
                             const Position& caret, Position& end, bool& inclusive);
    static bool VimBackToWordEnd(EmulationVI& vi, bool bigWord, std::uint32_t count, Position& p,
                                 bool visual = false);
    static void IncludeInExclusiveSelection(EmulationVI& vi, LineSource& text, const Position& caret,
                                            Position& p);
    static bool LinesAway(EmulationVI&, const CommandRow& m, const LinewiseMotion& a, std::int32_t& target);
    static bool ViewLineTarget(EmulationVI& vi, const CommandRow& m, const LinewiseMotion& a,
                               std::int32_t& target);
    static bool DocumentLine(EmulationVI&, const CommandRow&, const LinewiseMotion& a, std::int32_t& target);
    static const CommandRow* Find(KeyCode key);
};

namespace steps {
// p and P: the put's side; gp and gP leave the caret after the text put,
// ]p and [p give whole lines the caret line's indent.
constexpr std::uint32_t kBefore = 0, kAfter = 1, kCaretAfterPut = 2, kPutWithIndent = 4;
void AddToNumber(EmulationVI& vi, std::uint32_t count, bool hasSelection, std::uint32_t arg);
// Ctrl+I's and g,'s walk: to newer places.
constexpr std::uint32_t kNewer = 1;
void Append(EmulationVI& vi, std::uint32_t count, bool hasSelection, std::uint32_t arg);
void ChangeSelection(EmulationVI& vi, std::uint32_t count, bool hasSelection, std::uint32_t arg);
void CopySelection(EmulationVI& vi, std::uint32_t count, bool hasSelection, std::uint32_t arg);
void CutBackward(EmulationVI& vi, std::uint32_t count, bool hasSelection, std::uint32_t arg);
void CutForward(EmulationVI& vi, std::uint32_t count, bool hasSelection, std::uint32_t arg);
void CutLineTexts(EmulationVI& vi, std::uint32_t count, bool hasSelection, std::uint32_t arg);
void CutSelection(EmulationVI& vi, std::uint32_t count, bool hasSelection, std::uint32_t arg);
void CutToLineEnd(EmulationVI& vi, std::uint32_t count, bool hasSelection, std::uint32_t arg);
void JoinLines(EmulationVI& vi, std::uint32_t count, bool hasSelection, std::uint32_t arg);
void LineStartFirstNonBlank(EmulationVI& vi, std::uint32_t count, bool hasSelection, std::uint32_t arg);
void Nothing(EmulationVI& vi, std::uint32_t count, bool hasSelection, std::uint32_t arg);
void Once(EmulationVI& vi, std::uint32_t count, bool hasSelection, std::uint32_t arg);
void OverSelection(EmulationVI& vi, std::uint32_t count, bool hasSelection, std::uint32_t arg);
void PasteClipboard(EmulationVI& vi, std::uint32_t count, bool hasSelection, std::uint32_t arg);
void Put(EmulationVI& vi, std::uint32_t count, bool hasSelection, std::uint32_t arg);
void RepeatChange(EmulationVI& vi, std::uint32_t count, bool hasSelection, std::uint32_t arg);
void RepeatSubstitute(EmulationVI& vi, std::uint32_t count, bool hasSelection, std::uint32_t arg);
void ShiftSelection(EmulationVI& vi, std::uint32_t count, bool hasSelection, std::uint32_t arg);
void ToggleCase(EmulationVI& vi, std::uint32_t count, bool hasSelection, std::uint32_t arg);
void UndoOrRedo(EmulationVI& vi, std::uint32_t count, bool hasSelection, std::uint32_t arg);
void VisualCharacters(EmulationVI& vi, std::uint32_t count, bool hasSelection, std::uint32_t arg);
void VisualLines(EmulationVI& vi, std::uint32_t count, bool hasSelection, std::uint32_t arg);
void VisualBlock(EmulationVI& vi, std::uint32_t count, bool hasSelection, std::uint32_t arg);
void YankLines(EmulationVI& vi, std::uint32_t count, bool hasSelection, std::uint32_t arg);
void UndoLine(EmulationVI& vi, std::uint32_t count, bool hasSelection, std::uint32_t arg);
void WalkJumps(EmulationVI& vi, std::uint32_t count, bool hasSelection, std::uint32_t arg);
// VISUAL mode under set vim (VimVisual.cpp).
void OtherEnd(EmulationVI& vi, std::uint32_t count, bool hasSelection, std::uint32_t arg);
void CaseOfSelection(EmulationVI& vi, std::uint32_t count, bool hasSelection, std::uint32_t to);
void LinesOfSelection(EmulationVI& vi, std::uint32_t count, bool hasSelection, std::uint32_t what);
void PutOverSelection(EmulationVI& vi, std::uint32_t count, bool hasSelection, std::uint32_t after);
// Puts whole lines at the start of line `target`, which may be one past the last.
void PutLines(HostPort& port, std::int32_t target, const std::u16string& text);
} // namespace steps

namespace ops {
bool ChangeRange(EmulationVI& vi, OperatorRange& range);
bool CommandOnRange(EmulationVI& vi, OperatorRange& range);
bool IndentRange(EmulationVI& vi, OperatorRange& range);
bool ToggleCaseRange(EmulationVI& vi, OperatorRange& range);
bool UnindentRange(EmulationVI& vi, OperatorRange& range);
bool FindInLine(EmulationVI& vi, const CommandRow& row, KeyCode second, std::uint32_t count,
                bool hasSelection);
bool AddToNumbersDownTheLines(EmulationVI& vi, const CommandRow& row, KeyCode second, std::uint32_t count,
                              bool hasSelection);
bool PutAs(EmulationVI& vi, const CommandRow& row, KeyCode second, std::uint32_t count, bool hasSelection);
bool ReplaceCharacters(EmulationVI& vi, const CommandRow& row, KeyCode second, std::uint32_t count,
                       bool hasSelection);
bool Reselect(EmulationVI& vi, const CommandRow& row, KeyCode second, std::uint32_t count, bool hasSelection);
bool RepeatSubstituteEverywhere(EmulationVI& vi, const CommandRow& row, KeyCode second, std::uint32_t count,
                                bool hasSelection);
bool RunClosingCommand(EmulationVI& vi, const CommandRow& row, KeyCode second, std::uint32_t count,
                       bool hasSelection);
bool RunCommand(EmulationVI& vi, const CommandRow& row, KeyCode second, std::uint32_t count,
                bool hasSelection);
bool ToDocumentStart(EmulationVI& vi, const CommandRow& row, KeyCode second, std::uint32_t count,
                     bool hasSelection);
bool RunOverSelection(EmulationVI& vi, const CommandRow& row, KeyCode second, std::uint32_t count,
                      bool hasSelection);
bool SelectObject(EmulationVI& vi, const CommandRow& row, KeyCode object, std::uint32_t count,
                  bool hasSelection);
bool SetMark(EmulationVI& vi, const CommandRow& row, KeyCode second, std::uint32_t count, bool hasSelection);
bool WalkChanges(EmulationVI& vi, const CommandRow& row, KeyCode second, std::uint32_t count,
                 bool hasSelection);
bool GoToMark(EmulationVI& vi, const CommandRow& row, KeyCode second, std::uint32_t count, bool hasSelection);
bool ScrollToCaretLine(EmulationVI& vi, const CommandRow& row, KeyCode second, std::uint32_t count,
                       bool hasSelection);
bool ToInsertionEnd(EmulationVI& vi, const CommandRow& row, KeyCode second, std::uint32_t count,
                    bool hasSelection);
bool ToggleCaseOfSelection(EmulationVI& vi, const CommandRow& row, KeyCode second, std::uint32_t count,
                           bool hasSelection);
bool WordEndBackward(EmulationVI& vi, const CommandRow& row, KeyCode second, std::uint32_t count,
                     bool hasSelection);
// The ranges of the motions that form theirs under an operator.
bool SelectFind(EmulationVI& vi, const CommandRow& row, const OperatorMotion& motion, OperatorRange& range);
bool SelectRepeatedFind(EmulationVI& vi, const CommandRow& row, const OperatorMotion& motion,
                        OperatorRange& range);
bool SelectToCountedLine(EmulationVI& vi, const CommandRow& row, const OperatorMotion& motion,
                         OperatorRange& range);
bool SelectBackToWordEnd(EmulationVI& vi, const CommandRow& row, const OperatorMotion& motion,
                         OperatorRange& range);
bool SelectToMark(EmulationVI& vi, const CommandRow& row, const OperatorMotion& motion, OperatorRange& range);
bool SelectMatchPair(EmulationVI& vi, const CommandRow& row, const OperatorMotion& motion,
                     OperatorRange& range);
bool LowerCaseRange(EmulationVI& vi, OperatorRange& range);
bool UpperCaseRange(EmulationVI& vi, OperatorRange& range);
bool JoinWithoutBlanks(EmulationVI& vi, const CommandRow& row, KeyCode second, std::uint32_t count,
                       bool hasSelection);
} // namespace ops

} // namespace zandrel
