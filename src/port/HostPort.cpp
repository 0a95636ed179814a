/*
 * Turns each call on the port into one host message and keeps the books on what was sent. The
 * members pack their arguments and go through Send, which refuses the message when the port is
 * closed or the budget does not admit it, updates the counters, delivers, charges copied text to
 * the budget and may then run the heartbeat. The counters let the engine tell stale line copies
 * and work out how many undos a change needs. SetStatusEvenWhenClosed alone goes straight to
 * Deliver.
 */
#include "port/HostPort.h"

#include "host/HostMessages.h"

namespace zandrel {

using namespace host;

namespace {

// Host commands that move only the caret, the selection or the view, or flip
// the overwrite toggle: none of them touches the text.
bool KeepsText(std::uintptr_t command) {
    // A command missing from this list counts as changing the text. That errs on the harmless
    // side: a line copy is read again for nothing, whereas a wrong entry here would keep a stale
    // copy in use.
    switch (command) {
    case cmd::SelectAll:
    case cmd::ToggleOverwrite:
    case cmd::SelectLine:
    case cmd::Right:
    case cmd::Left:
    case cmd::WordRight:
    case cmd::WordLeft:
    case cmd::Up:
    case cmd::Down:
    case cmd::PageUp:
    case cmd::PageDown:
    case cmd::LineStart:
    case cmd::LineEnd:
    case cmd::LogicalLineEnd:
    case cmd::DocumentStart:
    case cmd::DocumentEnd:
    case cmd::ScrollLineUp:
    case cmd::ScrollLineDown:
    case cmd::ExtendRight:
    case cmd::ExtendLeft:
    case cmd::ExtendWordRight:
    case cmd::ExtendWordLeft:
    case cmd::ExtendUp:
    case cmd::ExtendDown:
    case cmd::ExtendPageUp:
    case cmd::ExtendPageDown:
    case cmd::ExtendLineStart:
    case cmd::ExtendLineEnd:
    case cmd::ExtendDocumentEnd:
    case cmd::CancelSelection:
    case cmd::FindNext:
    case cmd::FindPrevious:
    case cmd::FindWordNext:
    case cmd::FindWordPrevious:
    case cmd::MatchBracket:
    case cmd::ExtendMatchBracket:
    case cmd::FirstNonBlank:
    case cmd::ExtendFirstNonBlank: return true;
    default: return false;
    }
}

} // namespace

std::uint32_t TextUnitsOf(std::intptr_t answer) {
    // The host's result is a 32-bit LRESULT, whatever the width here.
    const auto units = static_cast<std::uint32_t>(answer);
    // The cast drops the upper half of a wide answer, so a sign-extended -1 becomes 0xFFFFFFFF and
    // reads as 0. Exactly kMaxTextUnits still passes.
    return units <= kMaxTextUnits ? units : 0;
}

bool MayChangeText(std::uint32_t msg, std::uintptr_t wParam) {
    if (ReadsOrMovesOnly(msg)) return false;
    // Only host commands are looked at more closely: Left gives false and Cut true, while any
    // other message that gets here, HM_FIND included, gives true.
    return msg != HM_EXEC_COMMAND || !KeepsText(wParam);
}

bool MakesUndoStep(std::uint32_t msg, std::uintptr_t wParam) {
    if (msg == HM_INSERT_TEXT) return true;
    if (msg != HM_EXEC_COMMAND) return false;
    // Here an unlisted command counts as no step. The list has to match the steps the host really
    // makes, since the engine sends one undo for each. Undo and Redo are in neither list: they may
    // change the text but add no step.
    switch (wParam) {
    case cmd::Cut:
    case cmd::Paste:
    case cmd::Delete:
    case cmd::Backspace:
    case cmd::DeleteWordLeft:
    case cmd::DeleteWordRight:
    case cmd::UpperCase:
    case cmd::LowerCase:
    case cmd::Indent:
    case cmd::Unindent:
    case cmd::JoinLines:
    case cmd::NewLineAbove:
    case cmd::NewLineBelow:
    case cmd::CommentLines:
    case cmd::UncommentLines: return true;
    default: return false;
    }
}

std::intptr_t HostPort::Send(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
    // A refused message leaves the counters alone, and its 0 looks the same to the caller as a
    // host answer of 0.
    if (closed_ || !budget_.Admit()) return 0;
    // Counted before delivery, so code that runs while the host handles the message already sees
    // the new epoch.
    if (!ReadsOrMovesOnly(msg) && MayChangeText(msg, wParam)) ++textEpoch_;
    if (msg == HM_SET_CARET_POS || msg == HM_EXEC_COMMAND || msg == HM_INSERT_TEXT || msg == HM_FIND) {
        ++actions_;
        if (MakesUndoStep(msg, wParam)) ++undoSteps_;
        if (msg == HM_EXEC_COMMAND && (wParam == cmd::Undo || wParam == cmd::Redo)) ++undosSent_;
    }
    const std::intptr_t answer = Deliver(msg, wParam, lParam);
    // The text a line or selection read copied out (the size requests,
    // with no buffer, copy nothing).
    if (lParam != 0 && (msg == HM_GET_LINE || msg == HM_GET_SEL_TEXT))
        budget_.ChargeText(TextUnitsOf(answer));
    // At its ceiling a key may go on as far as the document's lines allow.
    if (budget_.TakeGrowthTurn()) budget_.Grow(LineCount(kTextPosition));
    // The order of the tests matters: the count moves only when a heartbeat is set, none is
    // running and the budget is counting. The messages a heartbeat sends come back through here,
    // and inHeartbeat_ keeps them from starting another one.
    if (heartbeat_ && !inHeartbeat_ && budget_.Counting() && ++sinceHeartbeat_ >= kHeartbeatMessages) {
        sinceHeartbeat_ = 0;
        inHeartbeat_ = true;
        // The heartbeat must not end the message under way with an exception.
        try {
            heartbeat_();
        } catch (...) {
        }
        inHeartbeat_ = false;
    }
    return answer;
}

void HostPort::GrowAllowance() {
    // The line count is asked for only once the budget grants the turn, because asking is itself a
    // message that goes through Send.
    if (budget_.TakeEarlyGrowthTurn()) budget_.Grow(LineCount(kTextPosition));
}

void HostPort::ExecuteCommand(std::uint32_t command) {
    Send(HM_EXEC_COMMAND, command, 0);
}

namespace {
// Many of these addresses are of locals that live only until the member returns, so a transport
// must be done with them when Deliver returns.
template <typename T> std::intptr_t Pointer(T* p) {
    return reinterpret_cast<std::intptr_t>(p);
}
} // namespace

std::int32_t HostPort::CommandState(std::uint32_t command) {
    // This start value is the answer when the message is refused; the members that return a
    // Position rely on {0, 0} in the same way.
    std::int32_t state = 0;
    Send(HM_QUERY_STATUS, command, Pointer(&state));
    return state;
}

std::int32_t HostPort::LineCount(std::uint32_t kind) {
    return static_cast<std::int32_t>(Send(HM_GET_LINES, kind, 0));
}

Position HostPort::Caret(std::uint32_t kind) {
    Position p{0, 0};
    Send(HM_GET_CARET_POS, kind, Pointer(&p));
    return p;
}

Position HostPort::PageSize() {
    Position p{0, 0};
    Send(HM_GET_PAGE_SIZE, 0, Pointer(&p));
    return p;
}

Position HostPort::ScrollPosition() {
    Position p{0, 0};
    Send(HM_GET_SCROLL_POS, 0, Pointer(&p));
    return p;
}

void HostPort::SetCaret(const Position& p, std::uint32_t kind, bool extend) {
    // The host gets the address of a copy, so nothing it writes there reaches the caller's
    // position.
    Position copy = p;
    Send(HM_SET_CARET_POS, kind + (extend ? kExtendFlag : 0), Pointer(&copy));
}

void HostPort::SetScrollPosition(const Position& p) {
    Position copy = p;
    Send(HM_SET_SCROLL_POS, 0, Pointer(&copy));
}

Position HostPort::SelectionStart() {
    Position p{0, 0};
    Send(HM_GET_SEL_START, kTextPosition, Pointer(&p));
    return p;
}

Position HostPort::SelectionEnd() {
    Position p{0, 0};
    Send(HM_GET_SEL_END, kTextPosition, Pointer(&p));
    return p;
}

void HostPort::AfterExtend() {
    Send(HM_AFTER_EXTEND, 1, 0);
}

std::uint32_t HostPort::SelectedText(char16_t* buffer, std::uint32_t units) {
    // A null buffer always goes out with size 0, and its zero lParam tells Send that no text was
    // copied and none is to be charged.
    return TextUnitsOf(Send(HM_GET_SEL_TEXT, buffer ? units : 0, Pointer(buffer)));
}

std::uint32_t HostPort::Line(const LineRequest& request, char16_t* buffer) {
    return TextUnitsOf(Send(HM_GET_LINE, reinterpret_cast<std::uintptr_t>(&request), Pointer(buffer)));
}

void HostPort::InsertText(const char16_t* text) {
    Send(HM_INSERT_TEXT, 16, Pointer(text));
}

void HostPort::Find(std::uint32_t flags, const char16_t* pattern) {
    Send(HM_FIND, flags, Pointer(pattern));
}

void HostPort::SetStatus(const char16_t* text) {
    Send(HM_SET_STATUS, 0, Pointer(text));
}

void HostPort::SetStatusEvenWhenClosed(const char16_t* text) {
    Deliver(HM_SET_STATUS, 0, Pointer(text));
}

void HostPort::ForceQuit() {
    Send(HM_FORCE_QUIT, 0, 0);
}

void HostPort::OpenFile(const char16_t* name) {
    Send(HM_OPEN_FILE, 0, Pointer(name));
}

void HostPort::SaveFileAs(const char16_t* name) {
    Send(HM_SAVE_FILE_AS, 1, Pointer(name));
}

void HostPort::ShowHelp(const char16_t* topic) {
    Send(HM_HELP, 0, Pointer(topic));
}

std::uint32_t HostPort::Version() {
    return static_cast<std::uint32_t>(Send(HM_GET_VERSION, 0, 0));
}

bool HostPort::ReadProfile(ProfileRequest& request) {
    // A closed port answers 0, which would read as success.
    if (closed()) return false;
    return Send(HM_PROFILE_READ, 0, Pointer(&request)) == 0;
}

void HostPort::WriteProfile(const ProfileRequest& request) {
    Send(HM_PROFILE_WRITE, 0, Pointer(&request));
}

std::uint32_t HostPort::OpenBar(CustomBarRecord& record) {
    return static_cast<std::uint32_t>(Send(HM_BAR_OPEN, 0, Pointer(&record)));
}

void HostPort::CloseBar(std::uint32_t barId) {
    Send(HM_BAR_CLOSE, barId, 0);
}

void HostPort::ShowBar(std::uint32_t barId, bool shown) {
    Send(HM_BAR_SHOW, barId, shown ? 1 : 0);
}

bool HostPort::ExecuteClosingCommand(std::uint32_t command) {
    ExecuteCommand(command);
    // The command may have closed the port from inside Send, so the flag is read only afterwards.
    // The port object itself must outlive the window for this.
    return !closed_;
}

bool ProfileReadsWork(HostPort& port) {
    static constexpr char16_t kSection[] = u"Zandrel profile check";
    static constexpr char16_t kName[] = u"Check";
    constexpr std::uint32_t kMark = 0x5A44;
    ProfileRequest r{};
    r.size = sizeof(ProfileRequest);
    r.scope = kScopePluginSection;
    r.section = kSection;
    r.valueName = kName;
    r.type = kProfileNumber;
    std::uint32_t value = kMark;
    r.data = &value;
    r.sizeOrPointer = sizeof value;
    port.WriteProfile(r);
    // Starting from 0, which differs from kMark, makes a read that reports success without filling
    // in the value count as a failure.
    std::uint32_t got = 0;
    std::uint32_t size = sizeof got;
    r.data = &got;
    // The field changes its meaning with the direction: the write above passes the size itself,
    // the read passes the address of a size.
    r.sizeOrPointer = reinterpret_cast<std::uintptr_t>(&size);
    const bool read = port.ReadProfile(r) && got == kMark;
    // Sent whether or not the read worked, so that the test value does not stay behind in the
    // profile.
    ProfileRequest erase{};
    erase.size = sizeof(ProfileRequest);
    erase.scope = kScopePluginSection;
    erase.section = kSection;
    erase.type = kProfileErase;
    port.WriteProfile(erase);
    return read;
}

} // namespace zandrel
