// Many host windows opened and closed in random order (a fixed seed) against
// the real DLL: the command switched on and off, engines left in INSERT mode
// with text typed, the user closing, hiding and showing the bar, a close-all
// in the middle and a new first-create after it. Afterwards no frame is left
// (QueryStatus says no for every closed window), no window of the plug-in is
// left, and the process holds as many windows and GDI objects as before.
#include "ShellSupport.h"

#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace zandrel::wine {
namespace {

using namespace host;
using hostsim::HostWindow;

// What the process holds, as a host can count it.
struct Census {
    DWORD userObjects = 0; // GetGuiResources; Wine answers 0
    DWORD gdiObjects = 0;
    int windows = 0;        // every window of this thread, children included
    int liveGdiHandles = 0; // GDI handle slots in use
    bool operator==(const Census& o) const {
        return userObjects == o.userObjects && gdiObjects == o.gdiObjects && windows == o.windows &&
               liveGdiHandles == o.liveGdiHandles;
    }
};

BOOL CALLBACK CountChild(HWND, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}
BOOL CALLBACK CountTopLevel(HWND window, LPARAM count) {
    CountChild(window, count);
    EnumChildWindows(window, &CountChild, count);
    return TRUE;
}

// The number of live GDI objects of the process. GetGuiResources answers 0
// under Wine, so the handle table is probed instead: GetObjectType is 0 for
// a handle that names no live object, and a GDI handle's low 16 bits are its
// slot in the table.
int LiveGdiHandles() {
    int n = 0;
    for (UINT_PTR slot = 1; slot < 0x10000; ++slot)
        if (GetObjectType(reinterpret_cast<HGDIOBJ>(slot)) != 0) ++n;
    return n;
}

Census Take() {
    hostsim::PumpMessages();
    Census c;
    c.userObjects = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    c.gdiObjects = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    EnumThreadWindows(GetCurrentThreadId(), &CountTopLevel, reinterpret_cast<LPARAM>(&c.windows));
    c.liveGdiHandles = LiveGdiHandles();
    return c;
}

std::string Describe(const Census& c) {
    char text[160];
    std::snprintf(text, sizeof text, "USER %lu, GDI %lu (GetGuiResources); %d windows, %d live GDI handles",
                  static_cast<unsigned long>(c.userObjects), static_cast<unsigned long>(c.gdiObjects),
                  c.windows, c.liveGdiHandles);
    return text;
}

// One host window and what the plug-in should be showing in it.
struct Window {
    std::unique_ptr<HostWindow> host;
    bool barOpen = false; // the custom bar exists
    bool active = false;  // the command's checked state while the bar exists
    bool engine = false;
    bool checked() const { return barOpen && active; }
};

class LifecycleStressTest : public ShellTest {
protected:
    std::vector<Window> live;
    std::mt19937 random{20240607};
    bool registry = false;
    int created = 0;
    int closed = 0;
    int keysTyped = 0;

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

    // A new host window and its frame; the first one of a session brings
    // the first-create event.
    void Open() {
        Window w;
        w.host = std::make_unique<HostWindow>(&ThePlugin());
        const bool openStartup = Pick(2) == 0;
        w.host->model.SetProfileNumber(kScopePluginSection, u"Zandrel", u"OpenStartup", openStartup ? 1 : 0);
        w.host->model.SetText(u"first line\r\n\tsecond line\r\nthird");
        if (!registry) {
            w.host->Event(event::FirstCreate, 0x4321);
            registry = true;
        }
        w.host->Event(event::FrameCreate);
        w.barOpen = true;
        w.active = w.engine = openStartup;
        ++created;
        live.push_back(std::move(w));
    }

    // The host window closes: the frame-close event, then the window goes.
    // The host's last window also brings the close-all event.
    void Close(std::size_t i, bool last = false) {
        Window& w = live[i];
        if (Pick(2) == 0 && w.barOpen) w.host->CloseBarOnExit();
        w.host->Event(event::FrameClose);
        if (last) {
            w.host->Event(event::CloseAll);
            registry = false;
        }
        BOOL checked = 7;
        EXPECT_FALSE(w.host->QueryStatus(&checked)) << "the closed window's frame is gone";
        const HWND view = w.host->view();
        live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
        EXPECT_FALSE(ThePlugin().queryStatus(view, &checked)) << "nor after the window is destroyed";
        ++closed;
    }

    void Toggle(Window& w) {
        w.host->Command();
        if (!w.barOpen) {
            w.barOpen = w.active = w.engine = true;
        } else {
            w.active = !w.active;
            w.engine = w.active;
        }
    }

    // Text typed into the view; with an engine it is an insertion that
    // may be left open.
    void Type(Window& w) {
        SetFocus(w.host->view()); // the user clicks into the window first
        const bool keys = w.checked() && w.engine;
        const std::u16string text = Pick(2) ? u"ihello" : u"Aworld<CR>more";
        std::string error;
        ASSERT_TRUE(w.host->PressKeys(text, &error)) << error;
        keysTyped += static_cast<int>(text.size());
        if (keys) {
            EXPECT_EQ(Status(*w.host).substr(0, 12), L"-- INSERT --");
            if (Pick(3) == 0) {
                w.host->PressKeys(u"<Esc>");
                EXPECT_EQ(Status(*w.host).substr(0, 12), L"-- NORMAL --");
            }
        }
    }

    void Act() {
        Window& w = live[static_cast<std::size_t>(Pick(static_cast<int>(live.size())))];
        switch (Pick(7)) {
        case 0:
        case 1: Toggle(w); break;
        case 2: Type(w); break;
        case 3:
            if (w.barOpen) {
                w.host->CloseBarByUser();
                w.barOpen = w.engine = false;
            }
            break;
        case 4:
            if (w.barOpen) {
                const bool hide = w.active;
                hide ? w.host->HideBarByUser() : w.host->ShowBarByUser();
                w.active = !hide; // the engine stays as it is
            }
            break;
        case 5:
            w.host->Event(event::Refresh | event::CaretMoved | event::Capture, event::kCaptureParam);
            break;
        default: {
            // A bar event about some other bar changes nothing.
            CustomBarRecord r{};
            r.size = sizeof r;
            r.mask = kBarMaskBarId | kBarMaskStyle | kBarMaskState;
            r.barId = 0x7777;
            r.style = kBarStyleHidden;
            w.host->SendBarEvent(Pick(2) ? event::BarState : event::BarClosing, r);
            break;
        }
        }
        EXPECT_EQ(Checked(*w.host), w.checked());
    }

    void CloseAll() {
        live.front().host->Event(event::CloseAll);
        registry = false;
        for (Window& w : live) {
            BOOL checked = 7;
            EXPECT_FALSE(w.host->QueryStatus(&checked)) << "close-all leaves no frame";
            EXPECT_FALSE(KeyDown(*w.host, w.host->view(), 'J'));
        }
    }

    // One run: kWindows host windows come and go in random order, with a
    // close-all in the middle and a new first-create after it.
    void Cycle() {
        constexpr int kWindows = 50;
        created = closed = 0;
        bool closedAll = false;
        bool counted = false;
        while (created < kWindows || live.size() > 1) {
            const int roll = Pick(10);
            if (created < kWindows && (live.empty() || roll < 3)) {
                Open();
            } else if (!live.empty() && roll < 5 && (created == kWindows || live.size() > 3)) {
                Close(static_cast<std::size_t>(Pick(static_cast<int>(live.size()))));
            } else if (!live.empty()) {
                Act();
            }
            if (!counted && live.size() >= 5) {
                // The census sees the host windows: main, bar holder and view each.
                counted = true;
                EXPECT_GE(Take().windows, 3 * static_cast<int>(live.size()));
            }
            if (!closedAll && created >= kWindows / 2 && !live.empty()) {
                // The windows still open start a new session with a
                // first-create and frames of their own.
                closedAll = true;
                CloseAll();
                for (Window& w : live) {
                    if (!registry) {
                        w.host->Event(event::FirstCreate, 0x1234);
                        registry = true;
                    }
                    w.host->model.SetProfileNumber(kScopePluginSection, u"Zandrel", u"OpenStartup", 1);
                    w.host->Event(event::FrameCreate);
                    w.barOpen = w.active = w.engine = true;
                    EXPECT_TRUE(Checked(*w.host));
                }
            }
        }
        ASSERT_TRUE(closedAll);
        ASSERT_EQ(live.size(), 1u);
        Close(0, true);
        EXPECT_EQ(created, kWindows);
        EXPECT_EQ(closed, created);
        EXPECT_EQ(CountBarWindows(), 0) << "no toolbar, box or bar dialog of the plug-in is left";
    }
};

TEST_F(LifecycleStressTest, FiftyWindowsComeAndGoAndLeaveNothingBehind) {
    // The first run pays for what Wine and the common controls keep once
    // used (cached device contexts with their regions, class data); the
    // second must leave the process exactly as the first left it.
    const Census start = Take();
    Cycle();
    const Census before = Take();
    Cycle();
    const Census after = Take();
    std::printf("at the start: %s\nafter the first run: %s\nafter the second run: %s\n(%d keys typed)\n",
                Describe(start).c_str(), Describe(before).c_str(), Describe(after).c_str(), keysTyped);
    EXPECT_EQ(after.windows, before.windows);
    EXPECT_EQ(after.windows, start.windows);
    EXPECT_EQ(after.userObjects, before.userObjects);
    EXPECT_EQ(after.gdiObjects, before.gdiObjects);
    EXPECT_EQ(after.liveGdiHandles, before.liveGdiHandles);
}

} // namespace
} // namespace zandrel::wine
