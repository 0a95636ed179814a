// The key reference: docs/keys.md is what the tables print (make_keys), every
// row of every table has a description, and every key name in it types the
// row's key.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "TestHost.h"
#include "cmdline/ExRun.h"
#include "findbar/ToolbarTable.h"
#include "tools/keys/KeyReference.h"

#ifndef ZANDREL_SOURCE_DIR
#error "ZANDREL_SOURCE_DIR must name the repository's root"
#endif

namespace zandrel::testing {
namespace {

using keys::Reference;
using keys::Section;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first line in which two texts differ, both versions.
std::string FirstDifference(const std::string& want, const std::string& got) {
    std::istringstream a(want), b(got);
    std::string la, lb;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(a, la));
        const bool moreB = static_cast<bool>(std::getline(b, lb));
        if (!moreA && !moreB) return "none";
        if (!moreA || !moreB || la != lb)
            return "line " + std::to_string(line) + ": the tables give\n  " + (moreA ? la : "(end)") +
                   "\ndocs/keys.md has\n  " + (moreB ? lb : "(end)");
    }
}

TEST(KeyReferenceTest, EveryRowOfEveryTableHasADescription) {
    const Reference ref = keys::BuildReference();
    std::string all;
    for (const std::string& p : ref.problems)
        all += "\n  " + p;
    EXPECT_TRUE(ref.problems.empty())
        << ref.problems.size() << " table rows cannot go into the key reference:" << all;
}

TEST(KeyReferenceTest, DocsKeysMdAndKeysTxtAreWhatTheTablesPrint) {
    const Reference ref = keys::BuildReference();
    const std::pair<const char*, const std::string*> files[] = {{"docs/keys.md", &ref.markdown},
                                                                {"docs/keys.txt", &ref.text}};
    for (const auto& [file, want] : files) {
        const std::string got = ReadFile(std::string(ZANDREL_SOURCE_DIR) + "/" + file);
        EXPECT_TRUE(*want == got) << file
                                  << " differs from the tables; run build/native/make_keys docs/keys.md "
                                     "docs/keys.txt\nfirst difference, "
                                  << FirstDifference(*want, got);
    }
}

// Every line of the Markdown table names its keys (or its button), and the
// plain text reads in Notepad: no line over 78 characters, no Markdown, no
// note for developers.
TEST(KeyReferenceTest, EveryEntryNamesItsKeysAndThePlainTextHasNoMarkdown) {
    const Reference ref = keys::BuildReference();
    std::istringstream markdown(ref.markdown);
    for (std::string line; std::getline(markdown, line);)
        EXPECT_NE(line.rfind("|  |", 0), 0u) << "a line with no keys: " << line;
    std::istringstream text(ref.text);
    int number = 0;
    for (std::string line; std::getline(text, line);) {
        ++number;
        EXPECT_LE(line.size(), 78u) << "line " << number << ": " << line;
        for (const char* mark : {"**", "\\|", "make_keys", "## "})
            EXPECT_EQ(line.find(mark), std::string::npos)
                << "line " << number << " has " << mark << ": " << line;
        EXPECT_NE(line.rfind("|", 0), 0u) << "line " << number << " is a table's: " << line;
        // Descriptions are indented and hold no code span (a key may be a
        // backtick: i`).
        if (!line.empty() && line[0] == ' ') {
            EXPECT_EQ(line.rfind("    ", 0), 0u) << "line " << number << ": a description out of its place";
            EXPECT_EQ(line.find('`'), std::string::npos) << "line " << number << ": " << line;
        }
    }
}

// Typing the name the reference prints gives the row's key code: with the
// key table the plug-in starts with, or with the one rebuilt from a US
// layout (Backspace has a code in each).
class KeyNamesTest : public EngineTest {};

TEST_F(KeyNamesTest, EveryKeyNameTypesTheKeyOfItsRow) {
    std::vector<KeyCode> codes;
    for (const Section& section : keys::CollectSections())
        for (const DocRow& row : section.rows)
            codes.insert(codes.end(), row.codes.begin(), row.codes.end());
    ASSERT_FALSE(codes.empty());
    for (const KeyCode code : codes) {
        const std::u16string name = KeyNotation(code);
        std::vector<hostsim::KeyStroke> strokes;
        ASSERT_TRUE(hostsim::ParseKeys(name, strokes)) << Utf8(name);
        ASSERT_EQ(strokes.size(), 1u) << Utf8(name);
        const hostsim::KeyStroke& k = strokes[0];
        session.ResetKeyTable();
        const KeyCode stored = session.KeyCodeFor(k.virtualKey, k.shift, k.ctrl);
        session.RebuildKeyTable();
        const KeyCode rebuilt = session.KeyCodeFor(k.virtualKey, k.shift, k.ctrl);
        EXPECT_TRUE(code == stored || code == rebuilt)
            << Utf8(name) << " types " << std::hex << stored << " or " << rebuilt << ", the row has " << code;
    }
}

// The reference names each button as its tooltip does: the string of the
// resource script whose id is the button's command.
TEST(KeyReferenceTest, EachButtonHasTheNameOfItsTooltip) {
    std::map<std::string, int> ids;
    const std::string header = ReadFile(std::string(ZANDREL_RESOURCE_DIR) + "/resource.h");
    const std::regex define(R"(#define\s+(IDS_\w+)\s+(\d+))");
    for (std::sregex_iterator i(header.begin(), header.end(), define), end; i != end; ++i)
        ids[(*i)[1]] = std::stoi((*i)[2]);
    std::map<int, std::string> strings;
    const std::string script = ReadFile(std::string(ZANDREL_RESOURCE_DIR) + "/Zandrel.rc");
    const std::regex entry(R"re((IDS_\w+)\s+"([^"]*)")re");
    for (std::sregex_iterator i(script.begin(), script.end(), entry), end; i != end; ++i)
        if (ids.count((*i)[1])) strings[ids[(*i)[1]]] = (*i)[2];
    for (const findbar::ToolbarButton& button : findbar::kToolbarButtons)
        EXPECT_EQ(strings[button.command], button.name) << "button " << button.command;
}

// The Count column says what the keys do: a count typed before a motion or
// a two-key command changes the document, caret, selection or mode exactly
// when the row says it takes one.
class KeyCountsTest : public EngineTest {
protected:
    // What a user sees after `keys`, typed after `before`.
    std::string Outcome(const std::u16string& before, const std::u16string& keys) {
        // Paragraphs and sentences enough that }, {, ) and ( go further with
        // a count, and a number after the caret for Ctrl+A.
        Start(
            u"one two, three.\n\nfour five. Six seven\n\nalpha beta. Gamma delta\n"
            u"\t\t\t a a. A a eight (nine) ten|eleven 7 a. A a a\n\t\t\ttwelve. Thirteen\n\nfifteen sixteen\n"
            u"\nseventeen. Eighteen\nnineteen twenty\n");
        // The keys that run a command line (&, g&) run it, with a substitute
        // on record to repeat.
        memory = cmdline::ExMemory{};
        memory.hasSubstitute = true;
        memory.lastPattern = memory.lastSubstitutePattern = u"e";
        memory.lastReplacement = u"E";
        vi->SetExRunner([this](const std::u16string& command) {
            cmdline::RunExCommandLine(command, cmdline::ExTarget{port, vi.get(), &memory});
        });
        Type(before);
        Type(keys);
        std::u16string clipboard;
        host.memoryClipboard()->GetText(clipboard);
        return Utf8(Marked()) + " anchor " + std::to_string(host.Anchor().column) + "," +
               std::to_string(host.Anchor().line) + " mode " + std::to_string(vi->mode()) + " clipboard " +
               Utf8(clipboard);
    }

    cmdline::ExMemory memory;

    // Checks the rows' Count against what a count does to their keys, typed
    // between `before` and `after`.
    // `vimBefore` takes the place of `before` for the keys of set vim (rows
    // of set vim only, or a description that starts "set vim:"), typed with
    // set vim on.
    void ExpectCounts(const DocRows& rows, const std::u16string& before, const std::u16string& after,
                      const std::u16string& vimBefore = u"") {
        for (const DocRow& row : rows) {
            const bool vimKey = row.vimOnly || std::string(row.doc.what).rfind("set vim:", 0) == 0;
            session.vim.vim = vimKey;
            const std::u16string& typedBefore = vimKey && !vimBefore.empty() ? vimBefore : before;
            std::u16string keys = row.keys[0];
            // After a count, 0 is one of its digits.
            if (keys == u"0" || keys.find(u"{motion}") != std::u16string::npos) continue;
            if (const auto at = keys.find(u"{char}"); at != std::u16string::npos)
                keys = keys.substr(0, at) + u"a" + keys.substr(at + 6);
            // A key of VISUAL mode only gets a selection first.
            const std::u16string start = (row.modes & kInNormal) != 0 ? typedBefore : typedBefore + u"vj";
            const bool differs = Outcome(start, keys + after) != Outcome(start, u"3" + keys + after);
            session.vim.vim = false;
            EXPECT_EQ(differs, (row.doc.flags & kDocCount) != 0)
                << Utf8(keys) << " (" << row.table << " table): a count "
                << (differs ? "changes" : "does not change") << " what it does";
        }
    }
};

TEST_F(KeyCountsTest, ACountChangesWhatAKeyDoesExactlyWhenItsRowSaysSo) {
    DocRows moves;
    DescribeMotions(moves);
    DescribeOperators(moves);
    // Text on the clipboard for the puts of two keys (gp, ]p).
    host.memoryClipboard()->SetText(u"put ");
    // Ctrl+A and Ctrl+X from the caret's own line, which holds a number.
    DocRows numbers;
    auto takeNumbers = [&numbers](DocRows& rows) {
        const auto isNumbers = [](const DocRow& row) {
            return row.vimOnly && (row.keys[0].find(u"<C-a>") != std::u16string::npos ||
                                   row.keys[0].find(u"<C-x>") != std::u16string::npos);
        };
        std::copy_if(rows.begin(), rows.end(), std::back_inserter(numbers), isNumbers);
        rows.erase(std::remove_if(rows.begin(), rows.end(), isNumbers), rows.end());
    };
    takeNumbers(moves);
    // Under set vim, changes on six lines (the change list) and jumps to
    // six (the jump list), each list walked back into its middle.
    const std::u16string vimBefore = u"xj0x2j0xggx2jx2jxg;g;g;Ggg}}}<C-o><C-o>";
    ExpectCounts(moves, u"", u"", vimBefore);
    // Changes to undo and to redo, the last one on the clipboard and in '.';
    // text typed after the key, for the keys that start an insertion.
    DocRows commands;
    DescribeCommands(commands);
    takeNumbers(commands);
    ExpectCounts(numbers, u"", u"");
    ExpectCounts(commands, u"xxxxxxuuu<Esc>", u"ab<Esc>", vimBefore);
    session.vim.vim = false;
}

// What the reference does with rows it cannot show, and with rows that
// read alike.
TEST(KeyReferenceTest, RowsWithoutADescriptionOrWithTwoMeaningsAreNamed) {
    const DocRow described{"motion", {u"w"}, nullptr, {u'w'}, kInNormal, KeyDoc{"a word forward", kDocCount},
                           false};
    struct Case {
        const char* name;
        DocRows rows;
        const char* problem; // the start of the one problem; null for none
        const char* line;    // a line the section must hold; null for none
    } cases[] = {
        {"no description",
         {DocRow{"motion", {u"gq"}, nullptr, {}, kInNormal, KeyDoc{}, false}},
         "the motion table's row for `gq` has no description",
         nullptr},
        {"empty description",
         {DocRow{"command", {u"x"}, nullptr, {}, kInNormal, KeyDoc{""}, false}},
         "the command table's row for `x` has no description",
         nullptr},
        {"two lines",
         {DocRow{"command", {u"x"}, nullptr, {}, kInNormal, KeyDoc{"a\nb"}, false}},
         "the command table's row for `x` has a description of more than one line",
         nullptr},
        {"a key with two meanings",
         {described, DocRow{"motion", {u"w"}, nullptr, {}, kInNormal, KeyDoc{"something else"}, false}},
         "the motion table's row for `w`: a key of it is described twice, differently",
         nullptr},
        {"a key twice with one meaning",
         {described, described},
         nullptr,
         "| `w` | N | a word forward | yes |  |"},
        {"rows alike share a line",
         {described,
          DocRow{
              "motion", {u"<S-Right>"}, nullptr, {}, kInNormal, KeyDoc{"a word forward", kDocCount}, false}},
         nullptr,
         "| `w`, `<S-Right>` | N | a word forward | yes |  |"},
        {"a button",
         {DocRow{"find toolbar", {u"<A-c>"}, "Match Case", {}, kInFindBar, KeyDoc{"exact case"}, false}},
         nullptr,
         "| `<A-c>`, the \"Match Case\" button | / | exact case |  |  |"},
        {"a button without a key",
         {DocRow{"find toolbar", {}, "Match Case", {}, kInFindBar, KeyDoc{"exact case"}, false}},
         nullptr,
         "| the \"Match Case\" button | / | exact case |  |  |"},
        {"a bar in a key",
         {DocRow{"motion", {u"|"}, nullptr, {}, kInNormal | kInVisual, KeyDoc{"a column"}, true}},
         nullptr,
         "| `\\|` | N V | a column |  | yes |"},
    };
    for (const Case& c : cases) {
        const Reference ref = keys::RenderReference({Section{"Test", "Rows.", c.rows}});
        if (c.problem) {
            ASSERT_EQ(ref.problems.size(), 1u) << c.name;
            EXPECT_EQ(ref.problems[0].rfind(c.problem, 0), 0u) << c.name << ": " << ref.problems[0];
        } else {
            EXPECT_TRUE(ref.problems.empty()) << c.name << ": " << ref.problems[0];
        }
        if (c.line) {
            EXPECT_NE(ref.markdown.find(std::string(c.line) + "\n"), std::string::npos) << c.name << "\n"
                                                                                        << ref.markdown;
        }
    }
}

// The plain text of one section: the keys in the first columns (over more
// lines when they do not fit), the modes, Count and Repeat in theirs, what
// the keys do below them, wrapped, with Markdown's code spans as their text.
TEST(KeyReferenceTest, ThePlainTextAlignsItsColumnsAndWrapsItsDescriptions) {
    const DocRow wide{
        "ex command",
        {u":substitute/{pattern}/{replacement}/{flags}", u":s/{pattern}/{replacement}/{flags}"},
        nullptr,
        {},
        kInCommandLine,
        KeyDoc{"replace matches of a pattern in the lines of the range, with `\\1` for the first "
               "group and `` ` `` for nothing special at all, as long as this line gets",
               kDocCount},
        true};
    const DocRow quotes{"text object", {u"i`"}, nullptr, {}, kAfterOperator, KeyDoc{"a string in `` ` ``"},
                        false};
    const Reference ref = keys::RenderReference({Section{"Ex", "Typed after `:`.", {wide, quotes}}});
    const std::string want =
        "\n\nEx\n--\n\nTyped after :.\n\n"
        "Keys                                              Modes          Count  Repeat\n\n"
        ":substitute/{pattern}/{replacement}/{flags},      :              yes    yes\n"
        ":s/{pattern}/{replacement}/{flags}\n"
        "    replace matches of a pattern in the lines of the range, with \\1 for the\n"
        "    first group and ` for nothing special at all, as long as this line gets\n"
        "i`                                                O\n"
        "    a string in `\n";
    ASSERT_GE(ref.text.size(), want.size());
    EXPECT_EQ(ref.text.substr(ref.text.size() - want.size()), want) << ref.text;
}

} // namespace
} // namespace zandrel::testing
