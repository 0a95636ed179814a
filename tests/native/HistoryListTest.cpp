// The history lists of the find box and the command-line box against the
// stand-in host's profile: loading a stored list into a box, recording a
// text at the top once, and what is saved.
#include <gtest/gtest.h>

#include "FakeBox.h"
#include "history/HistoryValue.h"
#include "hostsim/native/ModelPlatform.h"
#include "settings/ProfileStore.h"

namespace zandrel::testing {
namespace {

using namespace host;
using history::HistoryKey;
using history::HistoryList;

// Each test drives a HistoryList with a FakeBox as its drop-down list and a model host's profile
// as its storage. Store and Stored go to the profile directly, under the same scope, section and
// name as the list, so a test can prepare or inspect the saved value without relying on Load or
// Add. Load carries the profile into the box; Add takes the box's text, reorders the items and
// saves them.
class HistoryListTest : public ::testing::Test {
protected:
    void Store(const std::vector<std::u16string>& items) {
        settings::WriteBinary(port, kScopeCommandHistory, u"Zandrel", u"CommandLine",
                              history::EncodeHistory(items));
    }
    // Gives an empty list for a value that cannot be read as well as for one without items, so
    // tests that make reads fail must switch the fault off before calling this.
    std::vector<std::u16string> Stored() {
        std::vector<std::uint8_t> bytes;
        if (!settings::ReadBinary(port, kScopeCommandHistory, u"Zandrel", u"CommandLine", bytes)) return {};
        return history::DecodeHistory(bytes.data(), bytes.size()).items;
    }
    void TearDown() override { EXPECT_TRUE(host.unknown.empty()); }

    // Members are built in the order declared: port needs host, and list needs port, so neither
    // can move up.
    hostsim::HostModel host;
    hostsim::ModelPort port{host};
    HistoryList list{port, HistoryKey{kScopeCommandHistory, u"Zandrel", u"CommandLine"}};
    FakeBox box;
};

TEST_F(HistoryListTest, LoadFillsTheBoxNewestFirstAndPutsTheNewestIntoTheEditField) {
    Store({u"w notes.txt", u"", u"q"});
    box.items = {u"left over"};
    list.Load(box);
    EXPECT_TRUE(box.resetDone);
    EXPECT_EQ(box.limit, 10000u);
    EXPECT_EQ(box.items, (std::vector<std::u16string>{u"w notes.txt", u"q"}))
        << "an empty item is not listed";
    EXPECT_EQ(box.text, u"w notes.txt");
    // The width is fitted to all three stored items, including the empty one that is not listed.
    EXPECT_EQ(box.fittedTo, 3u);
}

TEST_F(HistoryListTest, AMissingOrDamagedValueLeavesTheListEmpty) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> value;
    };
    const Case cases[] = {
        {"nothing stored", {}},
        {"another signature", {1, 2, 3, 4, 1, 0, 0, 0}},
        {"too short for its signature", {0, 2, 0xFF}},
    };
    for (const Case& c : cases) {
        // Clears what the previous row stored, so that "nothing stored" really finds no value.
        host.profile.clear();
        if (!c.value.empty())
            settings::WriteBinary(port, kScopeCommandHistory, u"Zandrel", u"CommandLine", c.value);
        box = FakeBox{};
        // The old entry must go even though nothing replaces it, while the typed text stays
        // because there is no newest item to show.
        box.items = {u"old"};
        box.text = u"typed";
        list.Load(box);
        EXPECT_TRUE(box.items.empty()) << c.what;
        EXPECT_EQ(box.text, u"typed") << c.what;
    }
}

TEST_F(HistoryListTest, AddPutsTheTextAtTheTopOnceAndSavesTheList) {
    struct Case {
        std::vector<std::u16string> before;
        std::u16string text;
        std::vector<std::u16string> after;
    };
    // A text already listed moves to the top instead of appearing twice, an empty text adds
    // nothing, and "W" and "w" are different entries.
    const Case cases[] = {
        {{}, u"q", {u"q"}},
        {{u"w", u"q"}, u"q", {u"q", u"w"}},
        {{u"w", u"q"}, u"w", {u"w", u"q"}},
        {{u"w", u"q"}, u"", {u"w", u"q"}},
        {{u"W"}, u"w", {u"w", u"W"}},
    };
    // The same list serves all rows without a Load. Entries saved by an earlier row must not leak
    // in: the last row saves "w", "W" and no "q".
    for (const Case& c : cases) {
        box = FakeBox{};
        box.items = c.before;
        box.text = c.text;
        EXPECT_EQ(list.Add(box), c.text);
        EXPECT_EQ(box.items, c.after) << hostsim::ToUtf8(c.text);
        EXPECT_EQ(box.text, c.text) << "the box keeps the text";
        EXPECT_EQ(Stored(), c.after);
    }
}

TEST_F(HistoryListTest, AtMost32ItemsAreSaved) {
    for (int i = 0; i < 40; ++i)
        box.items.push_back(u"item " + hostsim::FromUtf8(std::to_string(i)));
    box.text = u"new";
    list.Add(box);
    EXPECT_EQ(box.items.size(), 41u) << "the box keeps them all";
    const auto stored = Stored();
    ASSERT_EQ(stored.size(), 32u);
    EXPECT_EQ(stored.front(), u"new");
    // "new" takes one of the 32 places, which leaves 31 for "item 0" to "item 30".
    EXPECT_EQ(stored.back(), u"item 30");
}

// A profile whose reads fail while its writes work: the stored list is not
// written over; once it reads again, it is kept below this session's entries.
TEST_F(HistoryListTest, AStoredListThatCouldNotBeReadIsNotWrittenOver) {
    Store({u"2d", u"1"});
    host.faults.profileReadsFail = true;
    list.Load(box);
    EXPECT_TRUE(box.items.empty());
    box.text = u"2";
    list.Add(box);
    EXPECT_EQ(box.items, std::vector<std::u16string>{u"2"});
    // Reads must work again before Stored can show that the first Add left the profile alone.
    host.faults.profileReadsFail = false;
    EXPECT_EQ(Stored(), (std::vector<std::u16string>{u"2d", u"1"}));
    box.text = u"1";
    // This Add can read the stored list and merges it: "1" goes on top, this session's "2"
    // follows, then the stored "2d"; the stored "1" is not repeated.
    list.Add(box);
    EXPECT_EQ(Stored(), (std::vector<std::u16string>{u"1", u"2", u"2d"}));
    EXPECT_EQ(box.items, (std::vector<std::u16string>{u"1", u"2", u"2d"}));
    // On a profile that works, a list never stored is saved at once.
    host.profile.clear();
    // A new object, so nothing remembered from the failed read can affect this part.
    HistoryList fresh{port, HistoryKey{kScopeCommandHistory, u"Zandrel", u"CommandLine"}};
    FakeBox freshBox;
    fresh.Load(freshBox);
    freshBox.text = u"3";
    fresh.Add(freshBox);
    EXPECT_EQ(Stored(), std::vector<std::u16string>{u"3"});
    EXPECT_EQ(host.profile.size(), 1u) << "the check leaves nothing behind";
}

} // namespace
} // namespace zandrel::testing
