// Macros: q{r} records the keys typed into register r (A to Z append), q
// stops, @{r} replays them count times, @@ the last register replayed. The
// registers are one set per process and are kept in the host's profile.
#include "TestHost.h"

#include "engine/RegisterValue.h"

namespace zandrel::testing {
namespace {

using namespace host;

class Macros : public EngineTest {
protected:
    void CheckAll(const std::vector<EditCase>& cases) {
        for (const EditCase& c : cases) {
            SCOPED_TRACE(Utf8(c.before) + "  +  " + Utf8(c.keys));
            session.registers = MacroRegisters{};
            Start(c.before);
            Type(c.keys);
            EXPECT_EQ(Utf8(Marked()), Utf8(c.after));
            EXPECT_EQ(vi->mode(), ModeNormal);
            EXPECT_EQ(vi->recordingRegister(), 0);
        }
    }
    std::u16string Register(char16_t name) const { return session.registers.keys[name - u'a']; }
    std::u16string Status() const { return host.status; }
    const hostsim::ProfileValue* StoredRegisters() const {
        const auto it = host.profile.find({kScopeCommandHistory, u"Zandrel", u"Registers"});
        return it == host.profile.end() ? nullptr : &it->second;
    }
};

TEST_F(Macros, RecordAndReplay) {
    CheckAll({
        {u"|abcdef", u"qaxq@a", u"|cdef"},                 // record, replay
        {u"|abcdef", u"qaxq3@a", u"|ef"},                  // with a count
        {u"|abcdef", u"qaxq@a@@", u"|def"},                // @@ the last one replayed
        {u"|abcdef", u"qaxqqAlq@a", u"bd|ef"},             // A appends to a: x then l
        {u"|ab cd ef gh", u"qadwq@a.", u"| gh"},           // . repeats the macro's last change
        {u"|a\nb\nc", u"qaA!<Esc>jq@a@a", u"a!\nb!\nc!|"}, // INSERT typing, Esc included
        {u"|x\ny", u"qaohi<CR>there<Esc>q@a", u"x\nhi\nthere\nhi\nthere|\ny"},
        {u"|", u"qaiab<Esc>q3@a", u"abababab|"},
        {u"|abc", u"q1x", u"|bc"},                   // an invalid register drops "q1"
        {u"|abc", u"@zx", u"|bc"},                   // an empty register replays nothing
        {u"|abc", u"@1x", u"|bc"},                   // an invalid one drops "@1"
        {u"|ab\nab\nab", u"qajxq5@a", u"ab\nb\n|b"}, // a failing j ends the replay
        {u"|abcdef", u"qbl@bq0@b", u"abcdef|"},      // calls itself until l fails
        {u"|abcdef", u"qzxqqZlq@z", u"bd|ef"},       // Z appends to z
    });
}

// Any command that fails ends the replay, not only a one-key motion: a find
// that finds nothing, an operator whose find finds nothing, a ; after it.
TEST_F(Macros, AFailingCommandEndsTheReplay) {
    CheckAll({
        {u"|a,b,c", u"qhf,xq5@h", u"ab|c"},
        {u"|a,b\nc,d\ne", u"qhdf,jq5@h", u"b\nd\n|e"},
        {u"|a,b,c,d", u"f,qh;xq22@h", u"a,bc|d"},
        {u"|a-b-c-d", u"qht-lq5@h", u"a-b-c|-d"},
        {u"|ab\ncd\nef", u"qaqqaxj@aq@a", u"b\nd\n|f"}, // calls itself down to the last line
    });
}

TEST_F(Macros, NestedAndSelfCallingReplaysEnd) {
    // "qa@aq" records a call of itself; "qb@a@aq" doubles it at each level.
    for (const char16_t* keys : {u"qa@aq@a", u"qa@aqqb@a@aq@b", u"qa2@aq100@a"}) {
        SCOPED_TRACE(Utf8(keys));
        session.registers = MacroRegisters{};
        Start(u"ab|c");
        Type(keys);
        EXPECT_EQ(Utf8(Marked()), "ab|c");
        EXPECT_TRUE(vi->pendingKeys().empty());
    }
    // A macro that calls another one.
    session.registers = MacroRegisters{};
    Start(u"|abcdef");
    Type(u"qaxqqb@a@alq@b");
    EXPECT_EQ(Utf8(Marked()), "d|"); // x x, then l fails at the end
}

TEST_F(Macros, TheStatusLineShowsTheRecording) {
    Start(u"|abc");
    Type(u"qa");
    EXPECT_EQ(Utf8(Status()), "-- NORMAL --\t\t\trecording @a");
    Type(u"i");
    EXPECT_EQ(Utf8(Status()), "-- INSERT --\t\t\trecording @a");
    Type(u"<Esc>q");
    EXPECT_EQ(Utf8(Status()), "-- NORMAL --\t\t");
    Type(u"qA");
    EXPECT_EQ(Utf8(Status()), "-- NORMAL --\t\t\trecording @a");
    Type(u"xq");
    EXPECT_EQ(Utf8(Register(u'a')), "i\x1bx");
}

TEST_F(Macros, ARegisterHoldsTenThousandKeys) {
    Start(u"|abc");
    Type(u"qa");
    for (int i = 0; i < 10001; ++i)
        vi->TranslateKey('0', false, false);
    EXPECT_EQ(vi->recordingRegister(), 0);
    EXPECT_EQ(Register(u'a').size(), kRegisterKeys);
    EXPECT_NE(Utf8(Status()).find("register a is full"), std::string::npos);
    Type(u"l");
    EXPECT_EQ(Utf8(Status()), "-- NORMAL --\t\t"); // the notice lasts one key
}

TEST_F(Macros, RegistersAreSharedByEveryWindow) {
    Start(u"|abcdef");
    Type(u"qaxxq");
    hostsim::HostModel other;
    other.SetText(u"123456");
    hostsim::ModelPort otherPort{other};
    EmulationVI second(session, otherPort);
    for (const char16_t* k : {u"@", u"a"}) {
        std::vector<hostsim::KeyStroke> strokes;
        hostsim::ParseKeys(k, strokes);
        hostsim::PressKey(second, other, strokes[0]);
    }
    EXPECT_EQ(Utf8(other.Text()), "3456");
}

TEST_F(Macros, RegistersAreKeptInTheProfile) {
    Start(u"|abcdef");
    Type(u"qaxq");
    Type(u"qbdwq");
    ASSERT_NE(StoredRegisters(), nullptr);
    // A restart: the registers are read back at the first @.
    session.registers = MacroRegisters{};
    Start(u"|abcdef");
    Type(u"@a");
    EXPECT_EQ(Utf8(Marked()), "|bcdef");

    // A value damaged inside register b keeps register a.
    std::vector<std::uint8_t> bytes = StoredRegisters()->bytes;
    bytes.resize(bytes.size() - 1);
    host.profile[{kScopeCommandHistory, u"Zandrel", u"Registers"}].bytes = bytes;
    session.registers = MacroRegisters{};
    Start(u"|abcdef");
    Type(u"@a@b");
    EXPECT_EQ(Utf8(Marked()), "|bcdef");
    EXPECT_TRUE(Register(u'b').empty());

    // A value of another version, or no value at all, gives empty registers.
    for (std::uint8_t version : {0, 2}) {
        bytes = EncodeRegisters(RegisterSet{u"x"});
        bytes[4] = version;
        host.profile[{kScopeCommandHistory, u"Zandrel", u"Registers"}].bytes = bytes;
        session.registers = MacroRegisters{};
        Start(u"|abc");
        Type(u"@a");
        EXPECT_EQ(Utf8(Marked()), "|abc");
    }
}

// What is stored stays as it was when it cannot be taken in: a profile whose
// reads fail while its writes work, a value of a newer version.
TEST_F(Macros, AStoredValueThatCouldNotBeReadIsNotWrittenOver) {
    RegisterSet ab;
    ab[0] = u"x";
    ab[1] = u"dw";
    std::vector<std::uint8_t> newer = EncodeRegisters(ab);
    newer[4] = 2;
    for (const std::vector<std::uint8_t>& bytes : {EncodeRegisters(ab), newer}) {
        const bool readsFail = &bytes != &newer;
        SCOPED_TRACE(readsFail ? "reads fail" : "a newer version");
        host.profile[{kScopeCommandHistory, u"Zandrel", u"Registers"}] = {kProfileBinary, bytes};
        host.faults.profileReadsFail = readsFail;
        session.registers = MacroRegisters{};
        Start(u"|abc");
        Type(u"qcA!<Esc>q");
        EXPECT_EQ(Utf8(Marked()), "abc!|");
        host.faults.profileReadsFail = false;
        ASSERT_NE(StoredRegisters(), nullptr);
        EXPECT_EQ(StoredRegisters()->bytes, bytes);
    }
    // Once the reads work again, the stored registers join the new one.
    host.profile[{kScopeCommandHistory, u"Zandrel", u"Registers"}] = {kProfileBinary, EncodeRegisters(ab)};
    host.faults.profileReadsFail = true;
    session.registers = MacroRegisters{};
    Start(u"|abc");
    Type(u"qcA!<Esc>q");
    host.faults.profileReadsFail = false;
    Type(u"qdxq");
    const RegisterSet stored =
        DecodeRegisters(StoredRegisters()->bytes.data(), StoredRegisters()->bytes.size());
    EXPECT_EQ(Utf8(stored[0]), "x");
    EXPECT_EQ(Utf8(stored[1]), "dw");
    EXPECT_EQ(Utf8(stored[2]), "A!\x1b");
    EXPECT_EQ(Utf8(stored[3]), "x");
}

TEST_F(Macros, TheRegisterValueCodec) {
    RegisterSet registers;
    registers[0] = u"dw";
    registers[25] = std::u16string(u"i\x1b") + static_cast<char16_t>(key::Left);
    const auto bytes = EncodeRegisters(registers);
    EXPECT_EQ(bytes.size(), 12u + (6 + 4) + (6 + 6));
    EXPECT_EQ(DecodeRegisters(bytes.data(), bytes.size()), registers);
    // A register of a name outside a to z is passed over, the next one read.
    RegisterSet ad;
    ad[0] = u"x";
    ad[3] = u"dd";
    std::vector<std::uint8_t> named = EncodeRegisters(ad);
    named[12 + 8] = u'{'; // the second register's name: 'd' becomes '{'
    named[8] = 3;
    const std::vector<std::uint8_t> d = {'d', 0, 1, 0, 0, 0, 'p', 0};
    named.insert(named.end(), d.begin(), d.end());
    const RegisterSet skipped = DecodeRegisters(named.data(), named.size());
    EXPECT_EQ(Utf8(skipped[0]), "x");
    EXPECT_EQ(Utf8(skipped[3]), "p");
    // Cut at every length: what precedes the damage is kept, never more.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        const RegisterSet cut = DecodeRegisters(bytes.data(), n);
        EXPECT_EQ(cut[0], n >= 22 ? registers[0] : u"") << n;
        EXPECT_TRUE(cut[25].empty()) << n;
    }
}

} // namespace
} // namespace zandrel::testing
