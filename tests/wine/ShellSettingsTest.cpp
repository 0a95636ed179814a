// The settings kept in the host's profile, through the real DLL: which
// section they live in, their defaults, how they are read once per frame and
// written when the host closes the bar.
#include "ShellSupport.h"

#include <cstring>

namespace zandrel::wine {
namespace {

using namespace host;
using hostsim::HostWindow;

// The helpers are static and take the window as an argument, so they also serve a window that a
// test builds itself, outside NewWindow().
class ShellSettingsTest : public ShellTest {
protected:
    // Closes the bar as a host that reports nothing but the bar's id.
    static void CloseReportingOnlyTheId(HostWindow& w) {
        // Only the mask is narrowed. The other fields stay in the record but are not marked as
        // valid, so what is stored for them must come from the plug-in's own settings.
        CustomBarRecord r = w.BarRecord(0);
        r.mask = kBarMaskBarId;
        w.SendBarEvent(event::BarClosing, r);
    }
    // `missing` has to differ from the value a test expects, or a setting that was never written
    // would pass for a stored one.
    static std::uint32_t StoredOr(HostWindow& w, const std::u16string& name, std::uint32_t missing,
                                  const std::u16string& section = u"Zandrel") {
        std::uint32_t value = 0;
        return Stored(w, name, value, section) ? value : missing;
    }
};

TEST_F(ShellSettingsTest, TheSectionIsTheLibrarysFileNameUpToItsFirstDot) {
    wchar_t original[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameW(ThePlugin().module(), original, MAX_PATH), 0u);
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    // The process id keeps test programs that run at the same time out of each other's directory.
    const std::wstring dir =
        std::wstring(temp) + L"zandrel-section-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(dir.c_str(), nullptr);
    // Two dots make the rule visible: cutting at the first gives "a", cutting at the last would
    // give "a.b".
    const std::wstring copy = dir + L"\\a.b.dll";
    ASSERT_TRUE(CopyFileW(original, copy.c_str(), FALSE));
    {
        // The block ends the window's life first and then the plug-in's, both before DeleteFileW
        // below, because Windows refuses to delete a DLL that is still loaded.
        hostsim::Plugin renamed(copy);
        ASSERT_TRUE(renamed.loaded());
        HostWindow w(&renamed);
        w.model.SetProfileNumber(kScopePluginSection, u"a", u"OpenStartup", 1);
        // The two sections hold different widths, so the bar's cx tells which one was read: 55 for
        // "a", 66 for "Zandrel".
        w.model.SetProfileNumber(kScopePluginSection, u"a", u"cx", 55);
        w.model.SetProfileNumber(kScopePluginSection, u"Zandrel", u"cx", 66);
        w.Event(event::FirstCreate, 1);
        w.Event(event::FrameCreate);
        ASSERT_EQ(w.model.bars.size(), 1u);
        EXPECT_TRUE(w.model.bars[0].shown);
        EXPECT_EQ(w.model.bars[0].record.cx, 55);

        CustomBarRecord r = w.BarRecord(0);
        r.mask = kBarMaskBarId | kBarMaskBand;
        r.band = 4;
        w.SendBarEvent(event::BarClosing, r);
        EXPECT_EQ(StoredOr(w, u"Band", 99, u"a"), 4u);
        EXPECT_EQ(StoredOr(w, u"cx", 99, u"Zandrel"), 66u) << "the other section is untouched";
        // Getting 99 back means that no "Band" exists in this section.
        EXPECT_EQ(StoredOr(w, u"Band", 99, u"Zandrel"), 99u);
        // This window is not in the fixture's list, so TearDown() sends it nothing and the test
        // has to close it itself.
        w.Event(event::FrameClose);
        w.Event(event::CloseAll);
    }
    DeleteFileW(copy.c_str());
    RemoveDirectoryW(dir.c_str());
}

TEST_F(ShellSettingsTest, WithNothingStoredEverySettingHasItsDefault) {
    HostWindow& w = NewWindow();
    w.Event(event::FirstCreate, 1);
    w.Event(event::FrameCreate);
    ASSERT_EQ(w.model.bars.size(), 1u);
    const CustomBarRecord& opened = w.model.bars[0].record;
    EXPECT_FALSE(w.model.bars[0].shown) << "OpenStartup off";
    EXPECT_EQ(opened.cx, 0);
    EXPECT_EQ(opened.style, kBarStyleHidden);
    EXPECT_EQ(opened.band, -1);
    EXPECT_FALSE(SendMessageW(w.dockedClient(), TB_ISBUTTONCHECKED, IDC_INCREMENTAL, 0)) << "Incremental off";

    CloseReportingOnlyTheId(w);
    struct Value {
        const char16_t* name;
        std::uint32_t value;
    };
    // The profile holds unsigned 32-bit numbers, so a band of -1 comes back as 0xFFFFFFFF. The
    // fallback 99 equals none of the expected values, so a setting that was not written fails
    // here.
    for (const Value v : {Value{u"OpenStartup", 0}, Value{u"Incremental", 0}, Value{u"cx", 0},
                          Value{u"Style", kBarStyleHidden}, Value{u"Band", 0xFFFFFFFF}})
        EXPECT_EQ(StoredOr(w, v.name, 99), v.value) << hostsim::ToUtf8(v.name);
}

TEST_F(ShellSettingsTest, StoredFlagsCountAsOnWhenNonzeroAndAreWrittenAsOne) {
    HostWindow& w = NewWindow();
    // Neither value is 1, so finding 1 after the close proves a new write. The low byte of 0x100
    // is zero, so a flag cut down to one byte would read as off.
    w.model.SetProfileNumber(kScopePluginSection, u"Zandrel", u"OpenStartup", 5);
    w.model.SetProfileNumber(kScopePluginSection, u"Zandrel", u"Incremental", 0x100);
    w.Event(event::FirstCreate, 1);
    w.Event(event::FrameCreate);
    EXPECT_TRUE(Checked(w));
    EXPECT_TRUE(SendMessageW(w.dockedClient(), TB_ISBUTTONCHECKED, IDC_INCREMENTAL, 0));
    w.CloseBarByUser();
    EXPECT_EQ(StoredOr(w, u"OpenStartup", 99), 1u);
    EXPECT_EQ(StoredOr(w, u"Incremental", 99), 1u);
}

TEST_F(ShellSettingsTest, AProfileThatFailsEveryReadGivesTheDefaults) {
    HostWindow& w = NewWindow();
    // Each stored value differs from its default (1 against 0, 99 against 0, 3 against -1), so one
    // that got through despite the failing reads would show.
    w.model.SetProfileNumber(kScopePluginSection, u"Zandrel", u"OpenStartup", 1);
    w.model.SetProfileNumber(kScopePluginSection, u"Zandrel", u"cx", 99);
    w.model.SetProfileNumber(kScopePluginSection, u"Zandrel", u"Band", 3);
    w.model.faults.profileReadsFail = true;
    w.Event(event::FirstCreate, 1);
    w.Event(event::FrameCreate);
    ASSERT_EQ(w.model.bars.size(), 1u);
    EXPECT_FALSE(w.model.bars[0].shown);
    EXPECT_EQ(w.model.bars[0].record.cx, 0);
    EXPECT_EQ(w.model.bars[0].record.band, -1);
    // Without this check the test would also pass if the plug-in had never asked for a setting.
    EXPECT_GT(w.model.Count(HM_PROFILE_READ), 0u);
    w.Command();
    EXPECT_TRUE(Checked(w));
}

TEST_F(ShellSettingsTest, SettingsAreReadOncePerFrame) {
    HostWindow& w = NewWindow();
    w.model.SetProfileNumber(kScopePluginSection, u"Zandrel", u"cx", 100);
    w.Event(event::FirstCreate, 1);
    w.Event(event::FrameCreate);
    // Changed behind the plug-in's back: 999 in a later check would mean the profile had been read
    // again.
    w.model.SetProfileNumber(kScopePluginSection, u"Zandrel", u"cx", 999);
    w.Event(event::FrameCreate); // a second one for the same window is ignored
    EXPECT_EQ(w.model.bars.size(), 1u);

    CloseReportingOnlyTheId(w);
    // The close writes the remembered 100 over the 999, since the record reported no valid width.
    EXPECT_EQ(StoredOr(w, u"cx", 0), 100u);
    w.Command();
    // The closed bar keeps its entry in `bars`, so the one opened by the command is at index 1.
    ASSERT_EQ(w.model.bars.size(), 2u);
    EXPECT_EQ(w.model.bars[1].record.cx, 100) << "not read again";
}

TEST_F(ShellSettingsTest, EveryProfileRequestIsAWellFormedRecordWithWParamZero) {
    HostWindow& w = OpenWindow(true);
    w.CloseBarByUser();
    // Counted so that the loop cannot pass by finding no request at all.
    std::size_t requests = 0;
    for (const hostsim::TraceEntry& e : w.model.trace) {
        if (e.msg != HM_PROFILE_READ && e.msg != HM_PROFILE_WRITE) continue;
        ++requests;
        EXPECT_EQ(e.wParam, 0u);
    }
    EXPECT_GE(requests, 10u) << "five reads and five writes at least";
    EXPECT_TRUE(w.model.unknown.empty());
}

TEST_F(ShellSettingsTest, AnOversizedBinaryValueReadsAsNoValue) {
    // A find history of one entry, "big", then as much again padded past
    // anything the plug-in writes.
    std::vector<std::uint8_t> value = {0x00, 0x02, 0xFF, 0x00, 1, 0,   0, 0,   3,
                                       0,    0,    0,    'b',  0, 'i', 0, 'g', 0};
    struct Case {
        std::size_t padding;
        const wchar_t* box;
    };
    // The unpadded case shows that the 18 bytes are accepted, so the empty box in the second case
    // comes from the size alone: 18 + 5 * 1048576 = 5242898 bytes.
    for (const Case c : {Case{0, L"big"}, Case{5u << 20, L""}}) {
        HostWindow& w = NewWindow();
        hostsim::ProfileValue stored;
        stored.type = kProfileBinary;
        stored.bytes = value;
        stored.bytes.resize(value.size() + c.padding, 0);
        w.model.profile[{kScopeGlobal, u"", u"Find"}] = stored;
        // Each case has a new window with its own profile, but first-create is sent once per test,
        // as in OpenWindow().
        if (!firstCreated) w.Event(event::FirstCreate, 1);
        firstCreated = true;
        w.Event(event::FrameCreate);
        wchar_t text[16] = {};
        GetWindowTextW(GetDlgItem(w.dockedClient(), IDC_FIND_BOX), text, 16);
        EXPECT_STREQ(text, c.box) << c.padding;
    }
}

} // namespace
} // namespace zandrel::wine
