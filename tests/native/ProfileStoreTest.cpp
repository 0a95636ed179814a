// The settings store against the stand-in host's profile: numbers and binary
// values by scope, section and name, with their defaults when the host has
// none, fails, or reports sizes it cannot have.
#include <gtest/gtest.h>

#include "hostsim/native/ModelPlatform.h"
#include "settings/ProfileStore.h"

namespace zandrel::settings {
namespace {

using namespace host;

// Each test gets a fresh host and port, so a value stored by one test can never answer a read in
// another.
class ProfileStore : public ::testing::Test {
protected:
    hostsim::HostModel host;
    // Has to follow the host, since members are built in declaration order and the port is
    // initialised from it.
    hostsim::ModelPort port{host};
    void TearDown() override { EXPECT_TRUE(host.unknown.empty()); }
};

TEST_F(ProfileStore, NumbersReadBackWhatWasWrittenAndTheDefaultOtherwise) {
    WriteNumber(port, kScopePluginSection, u"Zandrel", u"cx", 321);
    EXPECT_EQ(ReadNumber(port, kScopePluginSection, u"Zandrel", u"cx", 7), 321u);
    // Nothing was written under this name, and the all-ones default shows that a full 32-bit value
    // comes back unchanged.
    EXPECT_EQ(ReadNumber(port, kScopePluginSection, u"Zandrel", u"Band", 0xFFFFFFFF), 0xFFFFFFFFu);
    EXPECT_EQ(ReadNumber(port, kScopeGlobal, u"Zandrel", u"cx", 7), 7u) << "another scope";
    EXPECT_EQ(ReadNumber(port, kScopePluginSection, nullptr, u"cx", 7), 7u) << "another section";
    WriteNumber(port, kScopeGlobal, nullptr, u"FindFlag", 0x8101);
    EXPECT_EQ(ReadNumber(port, kScopeGlobal, nullptr, u"FindFlag", 0), 0x8101u);

    // Switched on only after the writes: cx still holds 321, so a 7 here can come only from the
    // failed read.
    host.faults.profileReadsFail = true;
    EXPECT_EQ(ReadNumber(port, kScopePluginSection, u"Zandrel", u"cx", 7), 7u);
}

TEST_F(ProfileStore, BinaryValuesReadBackAndDamagedOrMissingOnesReadAsNone) {
    // The zeros at the start, in the middle and at the end would be lost if the value were handled
    // as zero-terminated text.
    const std::vector<std::uint8_t> bytes = {0, 2, 0xFF, 0, 1, 0, 0, 0};
    WriteBinary(port, kScopeCommandHistory, u"Zandrel", u"CommandLine", bytes);
    std::vector<std::uint8_t> got;
    EXPECT_TRUE(ReadBinary(port, kScopeCommandHistory, u"Zandrel", u"CommandLine", got));
    EXPECT_EQ(got, bytes);

    struct Case {
        const char* what;
        std::vector<std::uint8_t> stored;
        std::uint32_t type;
    };
    const Case none[] = {
        {"an empty value", {}, kProfileBinary},
        {"a value larger than any the plug-in writes", std::vector<std::uint8_t>(kLargestBinaryValue + 1),
         kProfileBinary},
        {"a number under that name", {1, 0, 0, 0}, kProfileNumber},
    };
    for (const Case& c : none) {
        // Planted straight into the host's profile, because WriteBinary takes no type. Each pass
        // overwrites the same entry.
        host.profile[{kScopeGlobal, u"", u"Find"}] = hostsim::ProfileValue{c.type, c.stored};
        // A marker from before the call: a failed read must neither clear the vector nor leave
        // part of the rejected value in it.
        got = {9};
        EXPECT_FALSE(ReadBinary(port, kScopeGlobal, nullptr, u"Find", got)) << c.what;
        EXPECT_EQ(got, std::vector<std::uint8_t>{9}) << c.what << ": left as it was";
    }
    EXPECT_FALSE(ReadBinary(port, kScopeGlobal, nullptr, u"Missing", got));
}

// The two values that must survive each differ from the erased one in a single part, the section
// or the scope, so an erase that ignores either part fails here.
TEST_F(ProfileStore, EraseRemovesTheSectionOfThatScopeOnly) {
    WriteNumber(port, kScopePluginSection, u"Zandrel", u"cx", 1);
    WriteNumber(port, kScopePluginSection, u"Other", u"cx", 2);
    WriteNumber(port, kScopeGlobal, u"Zandrel", u"cx", 3);
    EraseSection(port, kScopePluginSection, u"Zandrel");
    EXPECT_EQ(ReadNumber(port, kScopePluginSection, u"Zandrel", u"cx", 0), 0u);
    EXPECT_EQ(ReadNumber(port, kScopePluginSection, u"Other", u"cx", 0), 2u);
    EXPECT_EQ(ReadNumber(port, kScopeGlobal, u"Zandrel", u"cx", 0), 3u);
}

TEST_F(ProfileStore, AClosedPortReadsDefaultsAndWritesNothing) {
    WriteNumber(port, kScopePluginSection, u"Zandrel", u"cx", 5);
    // The 5 is stored while the port is still open, and the trace is cleared after closing, so
    // whatever is traced later comes from the calls below.
    port.Close();
    host.ClearTrace();
    EXPECT_EQ(ReadNumber(port, kScopePluginSection, u"Zandrel", u"cx", 7), 7u);
    std::vector<std::uint8_t> got;
    EXPECT_FALSE(ReadBinary(port, kScopePluginSection, u"Zandrel", u"cx", got));
    WriteNumber(port, kScopePluginSection, u"Zandrel", u"cx", 6);
    // One check covers all three calls: neither the two reads nor the write of 6 may reach the
    // host.
    EXPECT_TRUE(host.trace.empty());
}

} // namespace
} // namespace zandrel::settings
