// Messages the plug-in sends to the host main window, the host command numbers
// it executes, and the fixed-layout records exchanged with the host.
//
// Message numbers are hexadecimal, command numbers decimal. Every record is
// little-endian; in the 32-bit library pointers and handles are 32 bits wide,
// which the static_asserts below pin down for that build.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

// --- host messages -------------------------------------------------------
enum Message : std::uint32_t {
    HM_QUERY_STATUS = 0x801,   // wParam command, lParam int* preset 0 -> 1 while toggle on
    HM_GET_LINES = 0x804,      // wParam position kind -> line count
    HM_GET_CARET_POS = 0x806,  // wParam position kind, lParam Position* out
    HM_GET_PAGE_SIZE = 0x808,  // lParam Position* out: line = lines in the view
    HM_GET_SCROLL_POS = 0x809, // lParam Position* out: line = first visible line
    HM_SET_CARET_POS = 0x812,  // wParam kind + 0x10000 * extend, lParam Position*
    HM_SET_SCROLL_POS = 0x813, // lParam Position*
    HM_EXEC_COMMAND = 0x816,   // wParam command number
    HM_FORCE_QUIT = 0x818,
    HM_GET_SEL_START = 0x81a, // wParam 2, lParam Position* out
    HM_GET_SEL_END = 0x81b,   // wParam 2, lParam Position* out
    HM_GET_VERSION = 0x828,   // -> version * 1000
    HM_AFTER_EXTEND = 0x82c,  // wParam 1
    HM_GET_SEL_TEXT = 0x82e,  // wParam buffer units (0 asks), lParam buffer -> units incl. zero
    HM_GET_LINE = 0x82f,      // wParam LineRequest*, lParam buffer -> units incl. zero; 0 = no line
    HM_OPEN_FILE = 0x830,     // lParam file name
    HM_SAVE_FILE_AS = 0x831,  // wParam 1, lParam file name
    HM_INSERT_TEXT = 0x834,   // wParam 16, lParam text
    HM_FIND = 0x835,          // wParam find flags, lParam pattern
    HM_SET_STATUS = 0x838,    // lParam text
    HM_BAR_OPEN = 0x851,      // lParam CustomBarRecord* -> bar id, 0 = failed
    HM_BAR_CLOSE = 0x852,     // wParam bar id
    HM_BAR_SHOW = 0x853,      // wParam bar id, lParam 1 show / 0 hide
    HM_HELP = 0x854,          // lParam topic path
    HM_PROFILE_WRITE = 0x855, // lParam ProfileRequest*
    HM_PROFILE_READ = 0x856,  // lParam ProfileRequest* -> 0 = success
};

// Position kinds in the low 16 bits of wParam.
enum PositionKind : std::uint32_t {
    kDisplayPosition = 0,
    kTextPosition = 2,
};
constexpr std::uint32_t kExtendFlag = 0x10000;

// --- host command numbers (HM_EXEC_COMMAND) ------------------------------
namespace cmd {
constexpr std::uint32_t NewFile = 4096;
constexpr std::uint32_t OpenFile = 4097;
constexpr std::uint32_t Save = 4099;
constexpr std::uint32_t SaveAll = 4101;
constexpr std::uint32_t SaveAndClose = 4116;
constexpr std::uint32_t Close = 4117;
constexpr std::uint32_t SaveAndCloseAll = 4118;
constexpr std::uint32_t CloseAll = 4119;
constexpr std::uint32_t Undo = 4124;
constexpr std::uint32_t Redo = 4125;
constexpr std::uint32_t Cut = 4126;
constexpr std::uint32_t Copy = 4127;
constexpr std::uint32_t Paste = 4129;
constexpr std::uint32_t Delete = 4135;
constexpr std::uint32_t SelectAll = 4136;
constexpr std::uint32_t ToggleOverwrite = 4142;
constexpr std::uint32_t UpperCase = 4149;
constexpr std::uint32_t LowerCase = 4150;
constexpr std::uint32_t SelectLine = 4154;
constexpr std::uint32_t Right = 4156;
constexpr std::uint32_t Left = 4157;
constexpr std::uint32_t WordRight = 4158;
constexpr std::uint32_t WordLeft = 4159;
constexpr std::uint32_t Up = 4160;
constexpr std::uint32_t Down = 4161;
constexpr std::uint32_t PageUp = 4162;
constexpr std::uint32_t PageDown = 4163;
constexpr std::uint32_t LineStart = 4164;
constexpr std::uint32_t LineEnd = 4166;
constexpr std::uint32_t LogicalLineEnd = 4167;
constexpr std::uint32_t DocumentStart = 4168;
constexpr std::uint32_t DocumentEnd = 4169;
constexpr std::uint32_t ScrollLineUp = 4170;
constexpr std::uint32_t ScrollLineDown = 4171;
constexpr std::uint32_t ExtendRight = 4172;
constexpr std::uint32_t ExtendLeft = 4173;
constexpr std::uint32_t ExtendWordRight = 4174;
constexpr std::uint32_t ExtendWordLeft = 4175;
constexpr std::uint32_t ExtendUp = 4176;
constexpr std::uint32_t ExtendDown = 4177;
constexpr std::uint32_t ExtendPageUp = 4178;
constexpr std::uint32_t ExtendPageDown = 4179;
constexpr std::uint32_t ExtendLineStart = 4180;
constexpr std::uint32_t ExtendLineEnd = 4182;
constexpr std::uint32_t ExtendDocumentEnd = 4185;
constexpr std::uint32_t Backspace = 4186;
constexpr std::uint32_t CancelSelection = 4187;
constexpr std::uint32_t Indent = 4188;
constexpr std::uint32_t Unindent = 4189;
constexpr std::uint32_t NewLineAbove = 4195;
constexpr std::uint32_t NewLineBelow = 4196;
constexpr std::uint32_t FindDialog = 4200;
constexpr std::uint32_t ReplaceDialog = 4201;
constexpr std::uint32_t FindNext = 4202;
constexpr std::uint32_t FindPrevious = 4203;
constexpr std::uint32_t FindWordNext = 4204;
constexpr std::uint32_t FindWordPrevious = 4205;
constexpr std::uint32_t ClearSearchHighlight = 4206;
constexpr std::uint32_t NextWindow = 4245;
constexpr std::uint32_t PreviousWindow = 4246;
constexpr std::uint32_t DeleteWordRight = 4275;
constexpr std::uint32_t MatchBracket = 4276;
constexpr std::uint32_t ExtendMatchBracket = 4277;
constexpr std::uint32_t DeleteWordLeft = 4280;
constexpr std::uint32_t FirstNonBlank = 4296;
constexpr std::uint32_t ExtendFirstNonBlank = 4297;
constexpr std::uint32_t SetBookmark = 4320;
constexpr std::uint32_t NextBookmark = 4321;
constexpr std::uint32_t PreviousBookmark = 4322;
constexpr std::uint32_t CommentLines = 4371;
constexpr std::uint32_t UncommentLines = 4372;
constexpr std::uint32_t JoinLines = 4378;
constexpr std::uint32_t SplitWindow = 4385;
constexpr std::uint32_t SplitWindowVertically = 4386;
constexpr std::uint32_t FocusView = 4409;
} // namespace cmd

// --- records ---------------------------------------------------------------

// A position: column then line, both signed 32-bit.
struct Position {
    std::int32_t column;
    std::int32_t line;
};
constexpr bool operator==(const Position& a, const Position& b) {
    return a.column == b.column && a.line == b.line;
}
constexpr bool operator!=(const Position& a, const Position& b) {
    return !(a == b);
}
static_assert(sizeof(Position) == 8);
static_assert(offsetof(Position, column) == 0 && offsetof(Position, line) == 4);

// Line text request, passed by address in wParam of HM_GET_LINE.
struct LineRequest {
    std::uint32_t bufferUnits; // 0 asks for the size
    std::uint32_t flags;       // kLineTextOnly or kLineWithBreak
    std::uint32_t line;
};
constexpr std::uint32_t kLineTextOnly = 1;
constexpr std::uint32_t kLineWithBreak = 3;
static_assert(sizeof(LineRequest) == 12);
static_assert(offsetof(LineRequest, flags) == 4 && offsetof(LineRequest, line) == 8);

// Profile request, lParam of HM_PROFILE_READ / HM_PROFILE_WRITE.
struct ProfileRequest {
    std::uint32_t size;           // 32
    std::uint32_t scope;          // kScope*
    const char16_t* section;      // NUL-terminated UTF-16 or null
    const char16_t* valueName;    // null for the erase request
    std::uint32_t type;           // kProfileNumber, kProfileBinary, kProfileErase
    void* data;                   // read: buffer or null; write: bytes or null
    std::uintptr_t sizeOrPointer; // read: std::uint32_t* in/out; write: byte count
    std::uint32_t flags;
};
constexpr std::uint32_t kProfileNumber = 4;
constexpr std::uint32_t kProfileBinary = 3;
constexpr std::uint32_t kProfileErase = 1;
constexpr std::uint32_t kScopePluginSection = 0x7FFFFF30;
constexpr std::uint32_t kScopeGlobal = 0x7FFFFF00;
constexpr std::uint32_t kScopeCommandHistory = 0x7FFFFF03;

// Custom bar record, lParam of HM_BAR_OPEN and of the bar-closing and
// bar-state events.
struct CustomBarRecord {
    std::uint32_t size; // 56
    std::uint32_t reserved0;
    void* clientWindow; // the find toolbar
    const char16_t* title;
    std::uint32_t mask;       // which fields are meant
    std::uint32_t barId;      // valid with mask bit 0x8
    std::uint32_t stateFlags; // valid with mask bit 0x10
    std::uint32_t style;      // valid with mask bit 0x20; bit 0x8 = hidden
    std::uint32_t reserved1;
    std::int32_t clientHeight;
    std::int32_t cx; // valid with mask bit 0x80
    std::int32_t clientWidth;
    std::int32_t band; // valid with mask bit 0x200
    std::uint16_t cookie;
    std::uint16_t padding;
};
constexpr std::uint32_t kBarMaskSent = 0x7F6;
constexpr std::uint32_t kBarMaskBarId = 0x8;
constexpr std::uint32_t kBarMaskState = 0x10;
constexpr std::uint32_t kBarMaskStyle = 0x20;
constexpr std::uint32_t kBarMaskCx = 0x80;
constexpr std::uint32_t kBarMaskBand = 0x200;
constexpr std::uint32_t kBarStyleHidden = 0x8;

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(ProfileRequest) == 32);
static_assert(offsetof(ProfileRequest, scope) == 4);
static_assert(offsetof(ProfileRequest, section) == 8);
static_assert(offsetof(ProfileRequest, valueName) == 12);
static_assert(offsetof(ProfileRequest, type) == 16);
static_assert(offsetof(ProfileRequest, data) == 20);
static_assert(offsetof(ProfileRequest, sizeOrPointer) == 24);
static_assert(offsetof(ProfileRequest, flags) == 28);
static_assert(sizeof(CustomBarRecord) == 56);
static_assert(offsetof(CustomBarRecord, clientWindow) == 8);
static_assert(offsetof(CustomBarRecord, title) == 12);
static_assert(offsetof(CustomBarRecord, mask) == 16);
static_assert(offsetof(CustomBarRecord, barId) == 20);
static_assert(offsetof(CustomBarRecord, stateFlags) == 24);
static_assert(offsetof(CustomBarRecord, style) == 28);
static_assert(offsetof(CustomBarRecord, clientHeight) == 36);
static_assert(offsetof(CustomBarRecord, cx) == 40);
static_assert(offsetof(CustomBarRecord, clientWidth) == 44);
static_assert(offsetof(CustomBarRecord, band) == 48);
static_assert(offsetof(CustomBarRecord, cookie) == 52);
#endif

// --- events and queries the host sends -----------------------------------
namespace event {
constexpr std::uint32_t Refresh = 0x10;
constexpr std::uint32_t CaretMoved = 0x20;
constexpr std::uint32_t CaretMovedByTyping = 0x200;
constexpr std::uint32_t FirstCreate = 0x400;
constexpr std::uint32_t CloseAll = 0x800;
constexpr std::uint32_t FrameCreate = 0x10000;
constexpr std::uint32_t FrameClose = 0x20000;
constexpr std::uint32_t Idle = 0x200000;
constexpr std::uint32_t BarClosing = 0x1000000;
constexpr std::uint32_t BarState = 0x2000000;
constexpr std::uint32_t Capture = 0x20000000;
constexpr std::uint32_t kCaptureParam = 0xD0FBBC;
} // namespace event

namespace query {
constexpr std::uint32_t HasSettings = 2304;
constexpr std::uint32_t ShowSettings = 2305;
constexpr std::uint32_t NameA = 2306;
constexpr std::uint32_t NameW = 2307;
constexpr std::uint32_t VersionA = 2308;
constexpr std::uint32_t VersionW = 2309;
constexpr std::uint32_t CanUninstall = 2310;
constexpr std::uint32_t Uninstall = 2311;
constexpr std::uint32_t Bitmap = 2312;
constexpr std::uint32_t Flags = 2313;
constexpr std::uint32_t Number = 2314;
constexpr std::uint32_t PreTranslate = 2315;
} // namespace query

} // namespace host
