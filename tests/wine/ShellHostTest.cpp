// The stand-in host's side of the shell: docking the custom bar's client,
// and the profile file that keeps the settings between runs of the program.
#include "ShellSupport.h"

namespace zandrel::wine {
namespace {

using namespace host;
using hostsim::HostWindow;

class ShellHostTest : public ShellTest {};

// The order matters on close: the host must take the client out of the bar before the plug-in
// destroys it. The test samples the parent in the middle of the close and checks at the end that
// the window is gone.
TEST_F(ShellHostTest, TheHostDocksTheBarAndMovesItOutWhenItCloses) {
    HostWindow& w = OpenWindow(true);
    const HWND toolbar = w.dockedClient();
    ASSERT_TRUE(toolbar);
    EXPECT_EQ(GetParent(toolbar), w.barHolder());
    RECT holder{}, client{};
    GetClientRect(w.barHolder(), &holder);
    GetClientRect(toolbar, &client);
    EXPECT_EQ(client.right, holder.right) << "the toolbar fills the bar";

    // When the plug-in has the host close the bar (frame-close), the host
    // gives the client back to the bar dialog before the plug-in destroys it.
    const HWND dialog = BarDialogOf(w);
    ASSERT_TRUE(dialog);
    HWND parentAfterClose = nullptr;
    auto hostsOwn = w.model.onBarClosed;
    // The replacement still runs the host's own handler first and reads the parent straight after
    // it, while the toolbar is still a window. Once Event returns, the toolbar is destroyed and
    // its parent can't be read any more.
    w.model.onBarClosed = [&](hostsim::CustomBar& bar) {
        hostsOwn(bar);
        parentAfterClose = GetParent(toolbar);
    };
    w.Event(event::FrameClose);
    EXPECT_EQ(parentAfterClose, dialog);
    EXPECT_FALSE(IsWindow(toolbar));
    EXPECT_EQ(w.dockedClient(), nullptr);
}

TEST_F(ShellHostTest, TheProfileFileKeepsNumbersAndBinaryValuesWithAnyName) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring path =
        std::wstring(temp) + L"zandrel-profile-" + std::to_wstring(GetCurrentProcessId());
    hostsim::HostModel saved;
    // All 32 bits are set, so a sign or width error on the way through the file would change the
    // value.
    saved.SetProfileNumber(kScopePluginSection, u"Zandrel", u"Band", 0xFFFFFFFF);
    saved.SetProfileNumber(kScopeGlobal, u"", u"FindFlag", 0x8102);
    hostsim::ProfileValue history;
    history.type = kProfileBinary;
    // Zero bytes at the start and in the middle would cut the value short if it were handled as a
    // C string.
    history.bytes = {0x00, 0x02, 0xFF, 0x00, 0, 0, 0, 0};
    // Tab separates the fields of the file and newline ends a line, so a name holding them, or a
    // backslash, comes back whole only if it is escaped.
    saved.profile[{kScopeCommandHistory, u"Zan\tdrel\\\n", u"Command\u00e9Line"}] = history;
    ASSERT_TRUE(hostsim::SaveProfileFile(saved, path));

    hostsim::HostModel loaded;
    // A value present before the load must not survive it: the count of 3 below leaves no room for
    // Stale.
    loaded.SetProfileNumber(kScopeGlobal, u"", u"Stale", 1);
    ASSERT_TRUE(hostsim::LoadProfileFile(loaded, path));
    EXPECT_EQ(loaded.profile.size(), 3u);
    std::uint32_t value = 0;
    EXPECT_TRUE(loaded.GetProfileNumber(kScopePluginSection, u"Zandrel", u"Band", value));
    EXPECT_EQ(value, 0xFFFFFFFFu);
    EXPECT_TRUE(loaded.GetProfileNumber(kScopeGlobal, u"", u"FindFlag", value));
    EXPECT_EQ(value, 0x8102u);
    const auto it = loaded.profile.find({kScopeCommandHistory, u"Zan\tdrel\\\n", u"Command\u00e9Line"});
    ASSERT_NE(it, loaded.profile.end());
    EXPECT_EQ(it->second.type, kProfileBinary);
    EXPECT_EQ(it->second.bytes, history.bytes);
    DeleteFileW(path.c_str());
    EXPECT_FALSE(hostsim::LoadProfileFile(loaded, path)) << "no file";
}

TEST_F(ShellHostTest, ADamagedProfileFileLoadsTheLinesThatParse) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring path =
        std::wstring(temp) + L"zandrel-damaged-" + std::to_wstring(GetCurrentProcessId());
    // The fields are scope, section, name, type and the value's bytes in hex, lowest byte first:
    // 2c010000 is 0x0000012C, which is 300. The last line ends in CR LF, and the CR must not spoil
    // its hex field.
    const char content[] = "0x7FFFFF30\tZandrel\tcx\t4\t2c010000\n"
                           "0x7FFFFF30\tZandrel\tStyle\t4\t2c0\n" // odd hex
                           "nonsense\n"
                           "0x1FFFFFFFF\tZandrel\tBand\t4\t00000000\n"   // scope too large
                           "0x7FFFFF30\tZan\\qdrel\tBand\t4\t00000000\n" // unknown escape
                           "0x7FFFFF30\tZandrel\tOpenStartup\t4\t01000000\r\n";
    // Binary mode writes the line ends exactly as given; text mode would add a CR to each of them.
    FILE* f = _wfopen(path.c_str(), L"wb");
    ASSERT_TRUE(f);
    fwrite(content, 1, sizeof content - 1, f);
    fclose(f);
    hostsim::HostModel model;
    ASSERT_TRUE(hostsim::LoadProfileFile(model, path));
    // Of six lines the first and the last parse. The load still reports success, since a bad line
    // costs only itself.
    EXPECT_EQ(model.profile.size(), 2u);
    std::uint32_t value = 0;
    EXPECT_TRUE(model.GetProfileNumber(kScopePluginSection, u"Zandrel", u"cx", value));
    EXPECT_EQ(value, 300u);
    EXPECT_TRUE(model.GetProfileNumber(kScopePluginSection, u"Zandrel", u"OpenStartup", value));
    EXPECT_EQ(value, 1u);
    DeleteFileW(path.c_str());
}

} // namespace
} // namespace zandrel::wine
