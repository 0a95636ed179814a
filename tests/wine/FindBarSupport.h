// Test support for the find bar and command-line suites: a host window whose
// frame has its bar shown and an engine, the bar's controls, what the boxes
// show, the history values as the host stores them, and an answerer for the
// regular-expression piece menu.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ResourceIds.h"
#include "WineHost.h"
#include "host/HostMessages.h"
#include "hostsim/model/HostModel.h"

namespace zandrel::wine {

// The history value the host keeps for a list: signature, count, then each
// item's length and UTF-16 text, little-endian.
inline std::vector<std::uint8_t> HistoryBytes(const std::vector<std::wstring>& items) {
    std::vector<std::uint8_t> b;
    auto put = [&b](std::uint32_t v) {
        for (int s = 0; s < 32; s += 8)
            b.push_back(static_cast<std::uint8_t>(v >> s));
    };
    put(0x00FF0200);
    put(static_cast<std::uint32_t>(items.size()));
    for (const std::wstring& item : items) {
        put(static_cast<std::uint32_t>(item.size()));
        for (wchar_t c : item) {
            b.push_back(static_cast<std::uint8_t>(c & 0xFF));
            b.push_back(static_cast<std::uint8_t>((c >> 8) & 0xFF));
        }
    }
    return b;
}

class BarTest : public PluginTest {
protected:
    // Profile value names and scopes of the find bar.
    static constexpr std::uint32_t kFindScope = host::kScopeGlobal;
    static constexpr std::uint32_t kCommandScope = host::kScopeCommandHistory;

    // A host window with the bar shown and an engine in NORMAL mode. `prepare`
    // runs before the frame is created, for the profile values it reads.
    template <typename Prepare> hostsim::HostWindow& Open(Prepare prepare) {
        hostsim::HostWindow& w = NewWindow();
        w.model.SetProfileNumber(host::kScopePluginSection, u"Zandrel", u"OpenStartup", 1);
        prepare(w.model);
        if (windows.size() == 1) w.Event(host::event::FirstCreate, 1);
        w.Event(host::event::FrameCreate);
        return w;
    }
    hostsim::HostWindow& Open() {
        return Open([](hostsim::HostModel&) {});
    }

    static HWND Toolbar(hostsim::HostWindow& w) {
        for (auto it = w.model.bars.rbegin(); it != w.model.bars.rend(); ++it)
            if (it->open) return static_cast<HWND>(it->record.clientWindow);
        return nullptr;
    }
    static HWND FindBox(hostsim::HostWindow& w) { return GetDlgItem(Toolbar(w), IDC_FIND_BOX); }
    static HWND CommandBox(hostsim::HostWindow& w) { return GetDlgItem(Toolbar(w), IDC_COMMAND_LINE); }
    // The bar dialog: the hidden dialog child of the host main window that
    // receives the bar's commands.
    static HWND BarDialog(hostsim::HostWindow& w) {
        return FindWindowExW(w.main(), nullptr, L"#32770", nullptr);
    }

    // The edit field of a box.
    static HWND EditOf(HWND box) {
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        return GetComboBoxInfo(box, &info) ? info.hwndItem : nullptr;
    }
    static std::wstring Text(HWND window) {
        wchar_t buffer[10050] = {};
        GetWindowTextW(window, buffer, static_cast<int>(sizeof buffer / sizeof buffer[0]));
        return buffer;
    }
    static std::vector<std::wstring> List(HWND box) {
        std::vector<std::wstring> items;
        const LRESULT n = SendMessageW(box, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            std::wstring item(static_cast<std::size_t>(SendMessageW(box, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
            SendMessageW(box, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()));
            item.resize(item.size() - 1);
            items.push_back(item);
        }
        return items;
    }
    // TB_GETSTATE of a button: 4 enabled, plus 1 checked.
    static int State(hostsim::HostWindow& w, int command) {
        return static_cast<int>(SendMessageW(Toolbar(w), TB_GETSTATE, command, 0));
    }
    // A mouse click on a button of the find toolbar.
    static void Click(hostsim::HostWindow& w, int command) {
        RECT r{};
        ASSERT_TRUE(SendMessageW(Toolbar(w), TB_GETRECT, command, reinterpret_cast<LPARAM>(&r))) << command;
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        SendMessageW(Toolbar(w), WM_MOUSEMOVE, 0, at);
        SendMessageW(Toolbar(w), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(Toolbar(w), WM_LBUTTONUP, 0, at);
        hostsim::PumpMessages();
    }
    // A bar command as the bar dialog receives it.
    static void BarCommand(hostsim::HostWindow& w, WPARAM command) {
        SendMessageW(BarDialog(w), WM_COMMAND, command, 0);
        hostsim::PumpMessages();
    }

    // Opens a box's list and clicks entry `index`, as the user chooses it.
    static void ChooseFromList(HWND box, int index) {
        SendMessageW(box, CB_SHOWDROPDOWN, TRUE, 0);
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        ASSERT_TRUE(GetComboBoxInfo(box, &info));
        RECT item{};
        SendMessageW(info.hwndList, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item));
        const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
        SendMessageW(info.hwndList, WM_MOUSEMOVE, 0, at);
        SendMessageW(info.hwndList, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(info.hwndList, WM_LBUTTONUP, 0, at);
        hostsim::PumpMessages();
    }

    static void Keys(hostsim::HostWindow& w, const std::u16string& keys) {
        std::string error;
        ASSERT_TRUE(w.PressKeys(keys, &error)) << error;
    }

    static bool Binary(hostsim::HostWindow& w, std::uint32_t scope, const std::u16string& section,
                       const std::u16string& name, std::vector<std::uint8_t>& bytes) {
        const auto it = w.model.profile.find({scope, section, name});
        if (it == w.model.profile.end() || it->second.type != host::kProfileBinary) return false;
        bytes = it->second.bytes;
        return true;
    }
    static void StoreBinary(hostsim::HostModel& m, std::uint32_t scope, const std::u16string& section,
                            const std::u16string& name, const std::vector<std::uint8_t>& bytes) {
        m.profile[{scope, section, name}] = hostsim::ProfileValue{host::kProfileBinary, bytes};
    }
    static std::uint32_t FindFlag(hostsim::HostWindow& w) {
        std::uint32_t v = 0xDEADBEEF;
        w.model.GetProfileNumber(kFindScope, u"", u"FindFlag", v);
        return v;
    }

    // The host commands (HM_EXEC_COMMAND numbers) and messages since the last
    // ClearTrace, in order, as "4409", "0x835 one" and so on; profile traffic
    // left out.
    static std::vector<std::string> Traffic(hostsim::HostWindow& w) {
        std::vector<std::string> out;
        for (const auto& e : w.model.trace) {
            if (e.msg == host::HM_PROFILE_READ || e.msg == host::HM_PROFILE_WRITE ||
                e.msg == host::HM_SET_STATUS || e.msg == host::HM_QUERY_STATUS)
                continue;
            if (e.msg == host::HM_EXEC_COMMAND) {
                out.push_back(std::to_string(e.wParam));
                continue;
            }
            char head[48];
            std::snprintf(head, sizeof head, "0x%x(0x%x)", static_cast<unsigned>(e.msg),
                          static_cast<unsigned>(e.wParam));
            std::string line = head;
            if (!e.text.empty()) line += " " + hostsim::ToUtf8(e.text);
            out.push_back(line);
        }
        return out;
    }
};

// Answers the next popup menu of this thread: once the menu is open it is
// recorded, and `downs` presses of the Down arrow then Enter choose an item
// (Escape when `downs` is 0). A timer does it, from inside the menu's loop.
class MenuAnswer {
public:
    explicit MenuAnswer(int downs) {
        state().downs = downs;
        state().opened = false;
        state().rect = RECT{};
        timer_ = SetTimer(nullptr, 0, 20, &Tick);
    }
    ~MenuAnswer() {
        if (timer_) KillTimer(nullptr, timer_);
    }
    MenuAnswer(const MenuAnswer&) = delete;
    MenuAnswer& operator=(const MenuAnswer&) = delete;
    bool opened() const { return state().opened; }
    RECT rect() const { return state().rect; }

private:
    struct State {
        int downs = 0;
        bool opened = false;
        RECT rect{};
    };
    static State& state() {
        static State s;
        return s;
    }
    // The visible popup menu of this process. Other test processes share the
    // desktop and may have a menu open at the same time: only ours counts.
    static BOOL CALLBACK TakeOwnMenu(HWND w, LPARAM out) {
        wchar_t cls[16] = {};
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        if (pid != GetCurrentProcessId() || !IsWindowVisible(w)) return TRUE;
        if (GetClassNameW(w, cls, 16) == 0 || lstrcmpW(cls, L"#32768") != 0) return TRUE;
        *reinterpret_cast<HWND*>(out) = w;
        return FALSE;
    }
    static HWND OwnMenu() {
        HWND found = nullptr;
        EnumWindows(&TakeOwnMenu, reinterpret_cast<LPARAM>(&found));
        return found;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        HWND menu = OwnMenu();
        if (!menu || !IsWindowVisible(menu) || state().opened) return;
        state().opened = true;
        GetWindowRect(menu, &state().rect);
        if (state().downs == 0) {
            PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
            return;
        }
        for (int i = 0; i < state().downs; ++i)
            PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
        PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
    }
    UINT_PTR timer_ = 0;
};

} // namespace zandrel::wine
