// One ceiling of host messages per key: keys that would keep the editor busy
// for minutes stop at kMaxHostMessagesPerKey, leave the document whole and the
// engine in NORMAL with nothing pending, and say so in the status line; keys
// below the ceiling do all they were asked.
#include <cstring>

#include "TestHost.h"

namespace zandrel::testing {
namespace {

using namespace host;

// At the ceiling a key finishes the host step under way and its cleanup.
constexpr std::size_t kPastTheCeiling = 200;

class KeyBudget : public EngineTest {
protected:
    void TearDown() override {
        session.options.stepBatching = true;
        EngineTest::TearDown();
    }

    // Types the keys one by one; returns the most host messages one of them
    // sent (its status line included).
    std::size_t TypeMeasured(const std::u16string& keys) {
        std::vector<hostsim::KeyStroke> strokes;
        std::string error;
        EXPECT_TRUE(hostsim::ParseKeys(keys, strokes, &error)) << error;
        std::size_t most = 0;
        for (const auto& k : strokes) {
            host.ClearTrace();
            const std::int64_t linesBefore = host.LineCount();
            TypeStroke(k);
            most = std::max(most, host.trace.size());
            // The ceiling grows with the document's lines, as many as there
            // were or are when the key reached it.
            const std::int64_t lines = std::max<std::int64_t>(linesBefore, host.LineCount());
            EXPECT_LE(host.trace.size(), KeyCeiling(lines) + kPastTheCeiling) << Utf8(keys);
        }
        host.ClearTrace();
        return most;
    }

    // The status line says the key stopped (and how far it came).
    bool Stopped() const { return host.status.find(kKeyStoppedNotice) != std::u16string::npos; }

    // NORMAL (or VISUAL after v), nothing pending.
    void ExpectNormalOrVisual() {
        EXPECT_TRUE(vi->mode() == ModeNormal || vi->mode() == ModeVisual);
        EXPECT_FALSE(vi->HasPendingKeys());
    }

    // NORMAL, nothing pending, the overwrite toggle on.
    void ExpectNormal() {
        EXPECT_EQ(vi->mode(), ModeNormal);
        EXPECT_FALSE(vi->HasPendingKeys());
        EXPECT_TRUE(host.overwrite);
    }

    static std::u16string Lines(int n, const std::u16string& line) {
        return hostsim::RepeatedLines(n, line, u"\n");
    }

    static std::size_t LeadingTabs(const std::u16string& s) {
        const std::size_t n = s.find_first_not_of(u'\t');
        return n == std::u16string::npos ? s.size() : n;
    }
};

TEST_F(KeyBudget, CountedRepeatsOfALineIndentDoAllTheyAskWithinTheCeiling) {
    // >9999j then 10. and 100.: each pass indents the same 10 000 lines.
    struct Case {
        const char16_t* repeat;
        std::size_t tabs;
    } const cases[] = {{u"10.", 11}, {u"100.", 101}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.repeat));
        Start(u"|" + Lines(20000, u"x"));
        TypeMeasured(u">9999j");
        TypeMeasured(c.repeat);
        ExpectNormal();
        EXPECT_FALSE(Stopped());
        EXPECT_EQ(LeadingTabs(host.Lines()[0].text), c.tabs);
        EXPECT_EQ(LeadingTabs(host.Lines()[9999].text), c.tabs);
        EXPECT_EQ(host.Lines()[10000].text, u"x");
    }
}

TEST_F(KeyBudget, ARepeatThatWouldSendMillionsStopsBetweenWholePasses) {
    // >10000w steps over 10 000 words, one line each, a few messages a step,
    // and each pass of 100. as many: millions in one key. The key stops at
    // the ceiling; a pass stopped while it formed its range indents nothing,
    // so every one of the 10 000 lines has the same indent.
    Start(u"|" + Lines(20000, u"x"));
    Type(u">10000w");
    TypeMeasured(u"100.");
    EXPECT_TRUE(Stopped());
    ExpectNormal();
    const std::size_t tabs = LeadingTabs(host.Lines()[0].text);
    EXPECT_GT(tabs, 1u);
    EXPECT_LT(tabs, 101u);
    for (int line : {1, 5000, 9999})
        EXPECT_EQ(LeadingTabs(host.Lines()[line].text), tabs) << line;
    EXPECT_EQ(host.Lines()[10000].text, u"x");
    ASSERT_EQ(vi->changeList().size(), 1u);
    EXPECT_EQ(vi->changeList().front().command.firstKey, u'>');
    EXPECT_EQ(vi->changeList().front().command.count, 10000u) << "the record is the original change";

    // The next key has a ceiling of its own, and the notice is gone.
    Type(u"x");
    EXPECT_FALSE(Stopped());
}

TEST_F(KeyBudget, ACountedRepeatOfALongInsertionEndsAtTheCeiling) {
    // The insertion of 10 000 characters repeated 99 times: as one insertion
    // per pass it finishes; replayed a unit at a time (as with special keys
    // between the characters) it would send millions and stops.
    std::u16string plain = u"i";
    plain.append(10000, u'x');
    plain += u"<Esc>";
    std::u16string arrows = u"i";
    for (int i = 0; i < 3333; ++i)
        arrows += u"x<Left><Right>";
    arrows += u"<Esc>";
    struct Case {
        const char* what;
        std::u16string insertion;
        bool batched;
        bool stops;
    } const cases[] = {
        {"plain text", plain, true, false},
        {"plain text a unit at a time", plain, false, true},
        {"text with arrow keys", arrows, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session.options.stepBatching = c.batched;
        Start(u"|");
        Type(c.insertion);
        const std::size_t typed = host.Text().size();
        TypeMeasured(u"99.");
        EXPECT_EQ(Stopped(), c.stops);
        ExpectNormal();
        const std::u16string text = host.Text();
        EXPECT_EQ(text.find_first_not_of(u'x'), std::u16string::npos) << "nothing but the typed text";
        if (c.stops) {
            EXPECT_GT(text.size(), 2 * typed);
            EXPECT_LT(text.size(), 100 * typed);
        } else {
            EXPECT_EQ(text.size(), 100 * typed);
        }
        ASSERT_EQ(vi->changeList().size(), 1u);
        EXPECT_EQ(vi->changeList().front().text.size(), c.insertion == plain ? 10000u : 9999u);
    }
}

TEST_F(KeyBudget, IndentsOfAWordSearchRepeatedTwiceStayWithinTheCeiling) {
    // *84>89.89. on three lines: 84 indents, then 89 passes of 84, twice.
    Start(u"|one\ntwo\nthree");
    TypeMeasured(u"*84>89.89.");
    ExpectNormal();
    EXPECT_FALSE(Stopped());
    EXPECT_EQ(LeadingTabs(host.Lines()[0].text), 84u + 2u * 89u * 84u);
    EXPECT_EQ(host.Lines()[1].text, u"two");
    EXPECT_EQ(host.Lines()[2].text, u"three");
}

TEST_F(KeyBudget, AReplayOfManySmallKeysEndsAtTheCeiling) {
    // 9999@a of "ia<Esc>ia<Esc>": 60 000 keys of a few messages each, about
    // 380 000 in all. The replay ends at the ceiling, not at its last key.
    Start(u"|x");
    Type(u"qaia<Esc>ia<Esc>q");
    const std::size_t typed = host.Text().size() - 1;
    TypeMeasured(u"9999@a");
    EXPECT_TRUE(Stopped());
    // Nothing runs on; the stop may come inside an insertion, which stays.
    EXPECT_FALSE(vi->HasPendingKeys());
    EXPECT_TRUE(vi->mode() == ModeNormal || vi->mode() == ModeInsert);
    EXPECT_EQ(host.overwrite, vi->mode() == ModeNormal);
    Type(u"<Esc>");
    EXPECT_FALSE(Stopped());
    const std::u16string text = host.Text();
    EXPECT_EQ(text.find_first_not_of(u'a'), text.size() - 1) << "the typed a's and the x";
    EXPECT_GT(text.size(), 1000 * typed);
    EXPECT_LT(text.size(), 9999 * typed);
}

TEST_F(KeyBudget, AnOperatorStoppedWhileItFormsItsRangeCutsNothing) {
    // The motion or the object's search stops at the ceiling, and the
    // operator leaves the text and the caret alone rather than take the
    // range found so far.
    struct Case {
        const char* what;
        int lines;
        const char16_t* keys;
    } const cases[] = {
        {"d with 100 000 word steps over words on one line", 1, u"d99999w"},
        {"d with 100 000 word steps over ten lines of words", 10, u"d99999w"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::u16string line = u"w";
        for (int i = 1; i < 100000 / c.lines + 1; ++i)
            line += u" w";
        Start(u"|" + Lines(c.lines, line));
        const std::u16string before = host.Text();
        TypeMeasured(c.keys);
        EXPECT_TRUE(Stopped());
        ExpectNormal();
        EXPECT_EQ(host.Text(), before);
        EXPECT_EQ(host.Caret(), (Position{0, 0}));
        EXPECT_EQ(host.SelectionStart(), host.SelectionEnd());
        EXPECT_TRUE(vi->changeList().empty());
    }
}

TEST_F(KeyBudget, ACountedShiftOfManyLinesStopsBetweenPassesAtTheCeiling) {
    // Each pass is one host command, but the host shifts every line of the
    // selection: 9999 passes over 10 000 lines would be 100 million indents
    // in one key, in a few thousand messages. The host's work over the
    // selection counts toward the ceiling, so the passes stop between two
    // of them, every line shifted alike; the next key shifts again. A
    // repeat of a line operator is bounded the same way.
    struct Case {
        const char16_t* setup;
        const char16_t* key;
    } const cases[] = {
        {u"ggVG", u"9999>"},
        {u">9999j", u"9999."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.key));
        Start(u"|" + Lines(10000, u"x"));
        Type(c.setup);
        TypeMeasured(c.key);
        EXPECT_TRUE(Stopped());
        ExpectNormal();
        const std::size_t tabs = LeadingTabs(host.Lines()[0].text);
        EXPECT_GT(tabs, 10u);
        EXPECT_LT(tabs, 2000u);
        for (int line : {5000, 9999})
            EXPECT_EQ(LeadingTabs(host.Lines()[line].text), tabs) << line;
        Type(u"gg>>");
        EXPECT_FALSE(Stopped());
        EXPECT_EQ(LeadingTabs(host.Lines()[0].text), tabs + 1);
        EXPECT_EQ(LeadingTabs(host.Lines()[1].text), tabs);
    }
}

TEST_F(KeyBudget, ACountedRepeatOfACaseCommandOverALongSelectionStopsAtTheCeiling) {
    // gU over a selection is one host command, but the host rewrites every
    // unit of it: 9999 passes over 100 000 units would rewrite a billion in
    // one key. The host's work counts toward the ceiling, so the passes stop
    // and the document is the selection's text in upper case.
    for (const char16_t* keys : {u"gU", u"gu"}) {
        SCOPED_TRACE(Utf8(keys));
        Start(u"|" + Lines(10000, u"abcdefghi"));
        Type(u"ggVG");
        Type(keys);
        TypeMeasured(u"9999.");
        EXPECT_TRUE(Stopped());
        const std::u16string expected = keys[1] == u'U' ? u"ABCDEFGHI" : u"abcdefghi";
        for (int line : {0, 5000, 9999})
            EXPECT_TRUE(host.Lines()[line].text == expected) << line;
    }
}

TEST_F(KeyBudget, AReplayThatCopiesALongLineOverAndOverEndsAtTheCeiling) {
    // The host copies the line's 1 000 000 units for each of the 9999 yanks,
    // 10 billion units in one key (on the last line the yank also reads them
    // back). The text copied counts toward the ceiling, so the replay stops,
    // the document as it was; a single yy and p of the line still work.
    const std::u16string line(1000000, u'a');
    struct Case {
        const char* where;
        std::u16string document;
        std::int32_t lines;
    } const cases[] = {
        {"the last line", u"|" + line, 1},
        {"a line with one after it", u"|" + line + u"\nb", 2},
        {"VISUAL y of the line", u"|" + line + u"\nb", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Start(c.document);
        Type(c.where[0] == 'V' ? u"qaV$yq" : u"qayyq");
        const std::size_t sent = TypeMeasured(u"9999@a");
        EXPECT_LT(sent, kMaxHostMessagesPerKey / 20)
            << "far fewer messages than the ceiling, for far more text";
        EXPECT_TRUE(Stopped());
        ExpectNormal();
        ASSERT_EQ(host.LineCount(), c.lines);
        EXPECT_TRUE(host.Lines()[0].text == line);
        Type(u"ggyyp");
        EXPECT_FALSE(Stopped());
        ASSERT_EQ(host.LineCount(), c.lines + 1);
        EXPECT_TRUE(host.Lines()[0].text == line && host.Lines()[1].text == line);
    }
}

TEST_F(KeyBudget, TextReadsCountByTheUnitsTheyBring) {
    // A read of a line or of the selection counts one message more for each
    // kTextUnitsPerMessage units it brought, the size requests nothing more.
    const std::u16string line(std::size_t{1} << 20, u'x');
    Load(u"|" + line + u"\nend");
    struct Read {
        const char* what;
        std::uint32_t (*read)(HostPort&);
    } const reads[] = {
        {"line",
         [](HostPort& w) {
             std::u16string text;
             return ReadLineText(w, 0, text);
         }},
        {"selection",
         [](HostPort& w) {
             std::u16string text;
             return GetSelectedText(w, text);
         }},
        {"selection size", [](HostPort& w) { return SelectedTextUnits(w); }},
    };
    host.SetSelection(Position{0, 0}, Position{static_cast<std::int32_t>(line.size()), 0});
    for (const Read& r : reads) {
        KeyBudgetScope key(&port.budget());
        const std::uint32_t units = r.read(port);
        const std::uint32_t messages = port.budget().used();
        EXPECT_GE(units, line.size()) << r.what;
        if (std::string(r.what) == "selection size") {
            EXPECT_LE(messages, 2u) << r.what;
        } else {
            EXPECT_GE(messages, units / kTextUnitsPerMessage) << r.what;
        }
    }
}

// A count the document can hold runs whole: the key's ceiling grows with
// the document's lines, the copies of a counted replay are queued one at a
// time, and a repeat past its blind passes ends only when a pass changes
// nothing and moves nothing.
TEST_F(KeyBudget, CountsTheDocumentCanHoldRunWhole) {
    const std::u16string lines = Lines(100001, u"some text");
    struct Case {
        const char* what;
        const char16_t* keys;
        std::size_t lines;        // the document's lines after the keys
        std::size_t changedLines; // lines ending with ';'
    } const cases[] = {
        {"dd then 99999.", u"dd99999.", 1, 0},
        {"a macro down every line, to the j that fails", u"qaA;<Esc>jq199999@a", 100001, 100001},
        {"yy99999p", u"yy99999p", 200000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(u"|" + lines);
        Type(c.keys);
        EXPECT_EQ(host.Lines().size(), c.lines);
        std::size_t changed = 0;
        for (const auto& line : host.Lines())
            changed += !line.text.empty() && line.text.back() == u';';
        EXPECT_EQ(changed, c.changedLines);
        EXPECT_EQ(host.status.find(u"too many"), std::u16string::npos) << Utf8(host.status);
        ExpectNormalOrVisual();
    }
    // 99 999 copies of an insertion by '.'.
    Start(u"|" + lines);
    Type(u"iab<Esc>99999.");
    EXPECT_EQ(host.Lines()[0].text.size(), 200000u + 9u);
    // A pass that changes nothing ends the repeat, without a word.
    Start(u"|ab");
    Type(u"x99999.");
    EXPECT_EQ(Utf8(Marked()), "|");
    EXPECT_EQ(host.status.find(u"too many"), std::u16string::npos) << Utf8(host.status);
}

// Esc stops a long key between two steps: a clock of one millisecond a host
// message, and Esc held down once the key has sent `escapeAt` messages. What
// the finished steps did stays, the status line says "Interrupted" and how
// far the key came, and the progress was shown while it ran.
TEST_F(KeyBudget, EscStopsALongKeyBetweenTwoSteps) {
    const std::u16string lines = Lines(100001, u"some text");
    struct Case {
        const char* what;
        const char16_t* setup;
        const char16_t* keys;
        const char* progress; // the progress's start, as the status line shows it
    } const cases[] = {
        {"a counted '.' of dd", u"dd", u"99999.", ".: "},
        {"a counted macro", u"qaA;<Esc>jq", u"99999@a", "@a: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(u"|" + lines);
        Type(c.setup);
        host.keepTrace = false;
        const std::size_t start = host.received;
        std::vector<std::u16string> shown;
        platform.clock = [&] { return static_cast<std::uint64_t>(host.received - start); };
        platform.escape = [&] {
            shown.push_back(host.status);
            return host.received - start > 300000;
        };
        Type(c.keys);
        platform.clock = nullptr;
        platform.escape = nullptr;
        const std::string status = Utf8(host.status);
        const std::string notice = std::string("Interrupted (") + c.progress;
        ASSERT_NE(status.find(notice), std::string::npos) << status;
        // "(.: N of 99999 passes)": N steps done, and the one Esc stopped
        // may have done its work or none of it.
        const std::size_t done = std::stoul(status.substr(status.find(notice) + notice.size()));
        EXPECT_GT(done, 1000u);
        EXPECT_LT(done, 99999u);
        std::size_t changed = 0;
        for (const auto& line : host.Lines())
            changed += line.text.back() == u';';
        const std::size_t steps =
            c.setup == std::u16string(u"dd") ? 100000u - host.Lines().size() : changed - 1;
        EXPECT_GE(steps, done);
        EXPECT_LE(steps, done + 1);
        ExpectNormalOrVisual();
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const std::u16string& s) {
            return Utf8(s).rfind(c.progress, 0) == 0 && s.find(u"\u2014 Esc stops") != std::u16string::npos;
        })) << "the progress was shown";
        // The next key runs as any key does.
        Type(u"x");
        EXPECT_EQ(host.status.find(u"Interrupted"), std::u16string::npos);
    }
}

TEST_F(KeyBudget, ABoundThatCutsACountSaysSo) {
    // A count of passes beyond what one key may do stops there, and the
    // status line says what was done of what was asked.
    struct Case {
        const char16_t* doc;
        const char16_t* keys;
        const char* notice;
    } const cases[] = {
        {u"|x", u"99999u", "u: 10000 of 99999 passes: too many for one key"},
        {u"|x", u"99999<C-r>", "Ctrl+R: 10000 of 99999 passes: too many for one key"},
        {u"|a", u"V99999>", ">: 10000 of 99999 passes: too many for one key"},
        {u"|abc", u"99999v", "v: 10000 of 99998 characters: too many for one key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.keys));
        Start(c.doc);
        Type(c.keys);
        const std::string status = Utf8(host.status);
        EXPECT_EQ(status.substr(status.size() - std::min(status.size(), std::strlen(c.notice))), c.notice)
            << status;
        ExpectNormalOrVisual();
    }
    // A put that would insert more text than one key may.
    Start(u"|a");
    host.memoryClipboard()->SetText(std::u16string(std::size_t{3} << 20, u'x'));
    Type(u"3p");
    EXPECT_NE(Utf8(host.status).find("Put cut short: one key may put 4194304 characters"), std::string::npos)
        << Utf8(host.status);
    EXPECT_EQ(host.Lines()[0].text.size(), (std::size_t{3} << 20) + 1)
        << "one copy, as far as the budget goes";
    // A replay that would run more keys than one typed key may.
    Start(u"|abc");
    session.mappings.replayLimit = 50;
    Type(u"qa0@aq@a");
    EXPECT_NE(Utf8(host.status).find("Replay stopped: too many replayed keys for one typed key"),
              std::string::npos)
        << Utf8(host.status);
    ExpectNormal();
}

} // namespace
} // namespace zandrel::testing
