// Every Wine test process runs on a window station and desktop of its own.
// CTest runs several test processes at once under one Wine server, and the
// clipboard belongs to the window station and popup menus to the desktop:
// on shared ones, one test's cut or menu would show up in another test.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

namespace {

class OwnWindowStation : public ::testing::Environment {
public:
    void SetUp() override {
        const std::wstring name = L"zandrel-test-" + std::to_wstring(GetCurrentProcessId());
        station_ = CreateWindowStationW(name.c_str(), 0, WINSTA_ALL_ACCESS, nullptr);
        ASSERT_NE(station_, nullptr) << "no window station of its own";
        ASSERT_TRUE(SetProcessWindowStation(station_));
        desktop_ = CreateDesktopW(L"Default", nullptr, nullptr, 0, GENERIC_ALL, nullptr);
        ASSERT_NE(desktop_, nullptr) << "no desktop of its own";
        ASSERT_TRUE(SetThreadDesktop(desktop_));
    }

private:
    HWINSTA station_ = nullptr;
    HDESK desktop_ = nullptr;
};

const auto* const kRegistered = ::testing::AddGlobalTestEnvironment(new OwnWindowStation);

} // namespace
