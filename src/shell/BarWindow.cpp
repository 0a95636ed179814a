#include "shell/BarWindow.h"
#include "shell/EngineAttachment.h"

#include <commctrl.h>

#include "resources/resource.h"
#include "shell/Frame.h"
#include "shell/FramePin.h"
#include "shell/FrameRegistry.h"
#include "shell/Module.h"

namespace zandrel::shell {

using namespace host;

namespace {

// WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CCS_NOMOVEY |
// CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER | TBSTYLE_TOOLTIPS |
// TBSTYLE_FLAT | TBSTYLE_TRANSPARENT
constexpr DWORD kToolbarStyle = 0x5600894E;
static_assert(kToolbarStyle ==
              (WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CCS_NOMOVEY | CCS_NORESIZE |
               CCS_NOPARENTALIGN | CCS_NODIVIDER | TBSTYLE_TOOLTIPS | TBSTYLE_FLAT | TBSTYLE_TRANSPARENT));
constexpr int kToolbarHeight = 22;
constexpr int kButtonSize = 22;
constexpr DWORD kToolbarExStyle = TBSTYLE_EX_DRAWDDARROWS | TBSTYLE_EX_HIDECLIPPEDBUTTONS;
static_assert(kToolbarExStyle == 0x11);
constexpr WPARAM kButtonStructSize = 20; // the 32-bit toolbar button record
constexpr int kImageSize = 16;
constexpr COLORREF kTransparent = RGB(0xFF, 0x00, 0xFF);

// WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | CBS_DROPDOWN | CBS_AUTOHSCROLL
constexpr DWORD kBoxStyle = 0x50810042;
static_assert(kBoxStyle == (WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | CBS_DROPDOWN | CBS_AUTOHSCROLL));
constexpr int kBoxWidth = 200;
constexpr int kBoxListHeight = 100;
constexpr int kTitleUnits = 80;
constexpr int kTooltipUnits = 80;

INT_PTR CALLBACK BarDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    try {
        if (message == WM_NOTIFY && lParam) {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            if (header->code == TTN_GETDISPINFOW) {
                // The tooltip of a button is the string whose id is its command id.
                auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
                info->szText[0] = L'\0';
                if (header->idFrom <= 0xFFFF)
                    LoadStringW(ModuleHandle(), static_cast<UINT>(header->idFrom), info->szText,
                                kTooltipUnits);
                info->lpszText = info->szText;
                info->hinst = nullptr;
            }
        } else if (message == WM_COMMAND) {
            // Button clicks of the find toolbar and the boxes' notifications.
            if (const FramePin frame = PinFrame(GetAncestor(dialog, GA_ROOTOWNER)))
                frame->OnBarCommand(wParam, dialog);
        } else if (message == WM_TIMER && wParam == kKeyWaitTimer) {
            if (FramePin frame = PinFrame(GetAncestor(dialog, GA_ROOTOWNER))) OnKeyWaitTimer(frame);
        }
    } catch (...) {
    }
    return FALSE;
}

// Creates a box as a child of the bar dialog (which therefore receives its
// notifications) and moves it onto the find toolbar.
HWND AddBox(HWND dialog, HWND toolbar, int id, int x, HFONT font) {
    HWND box = CreateWindowExW(0, L"COMBOBOX", nullptr, kBoxStyle, x, 0, kBoxWidth, kBoxListHeight, dialog,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ModuleHandle(), nullptr);
    if (!box) return nullptr;
    SetParent(box, toolbar);
    SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return box;
}

} // namespace

CustomBarRecord MakeBarRecord(const Frame& frame, const wchar_t* title) {
    CustomBarRecord record{};
    record.size = sizeof(CustomBarRecord);
    record.clientWindow = frame.findToolbar.get();
    record.title = reinterpret_cast<const char16_t*>(title);
    record.mask = kBarMaskSent;
    record.style = frame.barStyle;
    RECT client{};
    if (frame.findToolbar) GetClientRect(frame.findToolbar, &client);
    record.clientHeight = client.bottom - client.top;
    record.cx = frame.barWidth;
    record.clientWidth = client.right - client.left;
    record.band = frame.barBand;
    record.cookie = BarCookie();
    return record;
}

BarCreation CreateBar(Frame& frame, bool shown) {
    const HINSTANCE module = ModuleHandle();

    // 1. The hidden bar dialog.
    frame.barDialog.reset(
        CreateDialogParamW(module, MAKEINTRESOURCEW(IDD_BAR), frame.hostWindow, &BarDialogProc, 0));
    if (!frame.barDialog) return BarCreation::NoDialog;

    // 2. The find toolbar, without an instance handle.
    frame.findToolbar.reset(CreateWindowExW(
        0, TOOLBARCLASSNAMEW, nullptr, kToolbarStyle, 0, 0, 0, kToolbarHeight, frame.barDialog,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_FIND_TOOLBAR)), nullptr, nullptr));
    if (!frame.findToolbar) {
        // Nothing is left behind for the next attempt to trip over.
        frame.DestroyBar();
        return BarCreation::NoToolbar;
    }
    const HWND toolbar = frame.findToolbar;

    // 3. Toolbar set-up.
    SendMessageW(toolbar, TB_BUTTONSTRUCTSIZE, kButtonStructSize, 0);
    SendMessageW(toolbar, TB_SETBUTTONSIZE, 0, MAKELPARAM(kButtonSize, kButtonSize));
    SendMessageW(toolbar, TB_SETEXTENDEDSTYLE, 0, kToolbarExStyle);

    // 4. The button images.
    frame.imageList.reset(ImageList_LoadImageW(module, MAKEINTRESOURCEW(IDB_FIND_TOOLBAR), kImageSize, 0,
                                               kTransparent, IMAGE_BITMAP, LR_CREATEDIBSECTION));
    SendMessageW(toolbar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(frame.imageList.get()));

    // 5. The buttons.
    frame.findBar.AddButtons(toolbar);

    // 6. and 7. The boxes, with the bar dialog's font.
    const auto font = reinterpret_cast<HFONT>(SendMessageW(frame.barDialog, WM_GETFONT, 0, 0));
    frame.commandLine.Attach(AddBox(frame.barDialog, toolbar, IDC_COMMAND_LINE, kBoxWidth, font));
    frame.findBar.Attach(AddBox(frame.barDialog, toolbar, IDC_FIND_BOX, 0, font));

    // 8. and 9. Option buttons and history lists (the find box first).
    frame.findBar.ShowOptions();
    frame.findBar.LoadHistory();
    frame.commandLine.LoadHistory();

    // 10. The record; the frame keeps the hidden bit it asked for.
    wchar_t title[kTitleUnits] = {};
    LoadStringW(module, IDS_BAR_TITLE, title, kTitleUnits);
    if (shown)
        frame.barStyle &= ~kBarStyleHidden;
    else
        frame.barStyle |= kBarStyleHidden;
    CustomBarRecord record = MakeBarRecord(frame, title);

    // 11. Open the custom bar.
    frame.customBarId = frame.port.OpenBar(record);
    BarCreation result = BarCreation::Opened;
    if (frame.customBarId != 0) {
        frame.active = shown;
    } else {
        frame.DestroyBar();
        frame.active = false;
        result = BarCreation::Refused;
    }

    // 12. The toolbar follows the frame's state.
    if (frame.findToolbar) ShowWindow(frame.findToolbar, frame.active ? SW_SHOWNORMAL : SW_HIDE);
    return result;
}

} // namespace zandrel::shell
