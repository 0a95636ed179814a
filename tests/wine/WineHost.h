// Wine test support: the real Zandrel.dll loaded into stand-in host windows.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "host/HostMessages.h"
#include "hostsim/win32/HostApp.h"

namespace zandrel::wine {

// The plug-in library, loaded once for the whole test program.
hostsim::Plugin& ThePlugin();

class PluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ThePlugin().loaded()) << "Zandrel.dll did not load";
        hostsim::InitHostClasses();
    }
    void TearDown() override {
        // Every test leaves the plug-in without a registry.
        for (auto& w : windows)
            w->Event(0x20000);
        if (!windows.empty()) windows.front()->Event(0x800);
        windows.clear();
    }
    hostsim::HostWindow& NewWindow() {
        windows.push_back(std::make_unique<hostsim::HostWindow>(&ThePlugin()));
        return *windows.back();
    }
    // A new host window on `text` whose frame starts with the emulation on
    // ("OpenStartup" stored as 1), so its engine is in NORMAL mode.
    hostsim::HostWindow& WindowWithEngine(const std::u16string& text) {
        hostsim::HostWindow& w = NewWindow();
        w.model.SetProfileNumber(host::kScopePluginSection, u"Zandrel", u"OpenStartup", 1);
        w.model.SetText(text);
        w.Event(host::event::FirstCreate, 1);
        w.Event(host::event::FrameCreate);
        return w;
    }
    std::vector<std::unique_ptr<hostsim::HostWindow>> windows;
};

} // namespace zandrel::wine
