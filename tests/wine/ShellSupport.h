// Test support for the shell suites: message boxes answered by a hook, the
// input method manager as the plug-in sees it, the uninstall registry value,
// and the windows the plug-in leaves behind.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "ResourceIds.h"
#include "WineHost.h"
#include "host/HostMessages.h"

namespace zandrel::wine {

// One message box or dialog as the user saw it.
struct SeenBox {
    std::wstring caption;
    std::wstring text;        // the message text (control 0xFFFF of a message box)
    HICON icon = nullptr;     // the message box's icon (control 1088)
    std::vector<int> buttons; // ids of its push buttons
};

// Answers every dialog box of this thread (message boxes included) with
// `answer` as soon as it is activated, and records what it showed.
class BoxAnswerer {
public:
    explicit BoxAnswerer(int answer);
    ~BoxAnswerer();
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;
    const std::vector<SeenBox>& seen() const { return seen_; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) noexcept;
    HHOOK hook_ = nullptr;
    int answer_;
    std::vector<SeenBox> seen_;
};

// The input method as the plug-in's imports of imm32.dll see it: while an
// object of this type lives, those imports answer from its fields.
class FakeInputMethod {
public:
    FakeInputMethod();
    ~FakeInputMethod();
    FakeInputMethod(const FakeInputMethod&) = delete;
    FakeInputMethod& operator=(const FakeInputMethod&) = delete;
    bool patched() const { return patched_; }

    bool hasContext = true;
    bool open = false;
    LONG compositionBytes = 0; // what GCS_COMPSTR with no buffer answers
    int contextsTaken = 0;
    int contextsReleased = 0;

private:
    struct Slot {
        void** address;
        void* original;
    };
    bool Patch(const char* function, void* replacement);
    std::vector<Slot> slots_;
    bool patched_ = false;
};

// Holds the uninstall registry key "Software\Drubco\CorvanePlugIns\Zandrel"
// for one test (test programs run in parallel in one Wine prefix), with the
// "ProductCode" value absent, or set as given; the value is removed again at
// the end.
class UninstallKey {
public:
    UninstallKey();
    ~UninstallKey();
    UninstallKey(const UninstallKey&) = delete;
    UninstallKey& operator=(const UninstallKey&) = delete;
    bool Set(DWORD type, const void* data, DWORD bytes);
    bool SetText(const std::wstring& text);
    void Remove();

private:
    HANDLE mutex_ = nullptr;
};

// Windows of this thread (top-level and their descendants) of a class.
int CountWindowsOfClass(const wchar_t* className);
// Every bar window of the plug-in: toolbars, combo boxes and dialogs.
int CountBarWindows();

// The custom bar's client (the find toolbar) of the last bar the host opened.
HWND LastToolbar(hostsim::HostWindow& w);
// The bar dialog (the find toolbar's hidden parent) of a host main window.
HWND BarDialogOf(hostsim::HostWindow& w);

// Fixture of the shell suites: the plug-in without a registry at the start
// of every test.
class ShellTest : public PluginTest {
protected:
    void SetUp() override;
    // A host main window whose frame exists: first-create (for the first
    // window of a test) and frame-create, with "OpenStartup" stored first.
    hostsim::HostWindow& OpenWindow(bool openStartup, LPARAM firstCreate = 0x1234);
    // Whether QueryStatus reports the command checked.
    static bool Checked(hostsim::HostWindow& w);
    static std::wstring Status(hostsim::HostWindow& w);
    // Offers one key-down to the plug-in as the host does, with the scan code
    // of the key; true when the plug-in consumed it.
    static bool KeyDown(hostsim::HostWindow& w, HWND window, UINT virtualKey, bool shift = false,
                        bool ctrl = false);
    static bool Stored(hostsim::HostWindow& w, const std::u16string& name, std::uint32_t& value,
                       const std::u16string& section = u"Zandrel");
    bool firstCreated = false;
};

} // namespace zandrel::wine
