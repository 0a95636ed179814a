// The stand-in host's line text: one string for a short line, blocks for a
// long one; it must read and change exactly as a plain string does, on
// either side of a block's edge, when a line is split or joined, when it
// grows into blocks or shrinks back to one string, and after the whole line
// has been read as one string.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "hostsim/model/LineText.h"

namespace {

using hostsim::LineText;

// Every read against the plain string: the units one by one, walks forward
// and back, and pieces that start and end anywhere, block edges among them.
void ExpectSameUnits(const LineText& text, const std::u16string& plain) {
    ASSERT_EQ(text.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i)
        ASSERT_EQ(text[i], plain[i]) << "unit " << i;
    const std::size_t n = plain.size();
    for (const std::size_t at : {std::size_t{0}, n / 3, n / 2, n > 0 ? n - 1 : 0, n})
        for (const std::size_t count :
             {std::size_t{0}, std::size_t{1}, std::size_t{7}, n / 2, LineText::npos}) {
            EXPECT_EQ(text.substr(at, count), plain.substr(at, count)) << at << "+" << count;
            std::vector<char16_t> buffer(n + 1, u'#');
            const std::size_t copied = text.CopyTo(buffer.data(), at, count);
            EXPECT_EQ(std::u16string(buffer.data(), copied), plain.substr(at, count)) << at << "+" << count;
        }
    for (std::size_t b = 0; b < text.BlockCount(); ++b) {
        const std::size_t edge = text.BlockStart(b);
        EXPECT_EQ(text.substr(edge > 0 ? edge - 1 : 0, 3), plain.substr(edge > 0 ? edge - 1 : 0, 3)) << edge;
    }
    // The first unit that is not an 'a' from every block's start, and the
    // walk back over the units that are not an 'a' from its end.
    const auto isA = [](char16_t c) { return c == u'a'; };
    const auto notA = [](char16_t c) { return c != u'a'; };
    for (std::size_t b = 0; b < text.BlockCount(); ++b) {
        const std::size_t from = text.BlockStart(b);
        const std::size_t found = plain.find_first_not_of(u'a', from);
        EXPECT_EQ(text.FindFrom(from, notA), found == std::u16string::npos ? n : found) << from;
        const std::size_t back = from == 0 ? n : from;
        const std::size_t last = plain.find_last_of(u'a', back - (back > 0 ? 1 : 0));
        const std::size_t walked = back == 0 || last == std::u16string::npos || last >= back ? 0 : last + 1;
        EXPECT_EQ(text.WalkBackWhile(back, notA), walked) << back;
        EXPECT_EQ(text.FindFrom(from, isA), std::min(plain.find(u'a', from), n)) << from;
    }
}

TEST(LineText, EditsAndReadsLikeAPlainString) {
    const std::u16string digits = u"0123456789abcdefghijklmnopqrstuvwxyz0123";
    const std::u16string longText(300, u'L');
    struct Step {
        const char* what;
        std::size_t at, count;
        std::u16string text;
        bool readWhole; // the whole line read afterwards as one string
    };
    const Step steps[] = {
        {"an insertion inside the line", 10, 0, u"ABC", false},
        {"typed on after it", 13, 0, u"D", false},
        {"units on both sides of the last edit go", 12, 3, u"", false},
        {"far after the last edit", 30, 1, u"xyz", false},
        {"far before the last edit", 2, 0, u"<", false},
        {"overwritten in place", 20, 3, u"QRS", false},
        {"a long insertion", 5, 0, longText, false},
        {"the whole line read", 0, 0, u"", true},
        {"an edit after the whole line was read", 100, 0, u"after", false},
        {"most of the line deleted", 3, 290, u"", false},
        {"appended at the end", LineText::npos, 0, u"end", false},
        {"everything deleted", 0, LineText::npos, u"", true},
        {"typed into the empty line", 0, 0, u"again", false},
    };
    LineText text(digits);
    std::u16string plain = digits;
    for (const Step& s : steps) {
        const std::size_t at = std::min(s.at, plain.size());
        const std::size_t count = std::min(s.count, plain.size() - at);
        text.Replace(at, count, s.text);
        plain.replace(at, count, s.text);
        ASSERT_NO_FATAL_FAILURE(ExpectSameUnits(text, plain)) << s.what;
        if (s.readWhole) {
            EXPECT_EQ(text.str(), plain) << s.what;
        }
    }
    EXPECT_EQ(text, u"again");
    EXPECT_EQ(text + u"\r\n", u"again\r\n");
}

TEST(LineText, RandomEditsNearAndFarMatchAPlainString) {
    std::mt19937 random(11);
    LineText text(u"start");
    std::u16string plain = u"start";
    std::size_t last = 0;
    for (int step = 0; step < 3000; ++step) {
        // Mostly near the last edit, as typing is; now and then anywhere,
        // and now and then a long insertion or deletion.
        const std::size_t near = std::min(plain.size(), last + random() % 9 - std::min<std::size_t>(last, 4));
        const std::size_t at = random() % 8 == 0 ? random() % (plain.size() + 1) : near;
        const std::size_t count = random() % 4 == 0 ? random() % (plain.size() - at + 1)
                                                    : std::min<std::size_t>(random() % 3, plain.size() - at);
        const std::size_t length = random() % 16 == 0 ? random() % 400 : random() % 4;
        std::u16string with(length, static_cast<char16_t>(u'a' + step % 26));
        text.Replace(at, count, with);
        plain.replace(at, count, with);
        last = at + length;
        ASSERT_NO_FATAL_FAILURE(ExpectSameUnits(text, plain)) << "after step " << step;
        if (step % 97 == 0) {
            ASSERT_EQ(text.str(), plain) << "after step " << step;
        }
    }
    std::u16string walked(text.begin(), text.end());
    EXPECT_EQ(walked, plain);
}

// A line long enough for blocks: edits at and beside the blocks' edges,
// across several blocks, splits and joins at any place (the split-off part
// and the joined one checked too), the line grown past the size kept in
// blocks and shrunk back below it, against plain strings.
TEST(LineText, LongLineEditsAtBlockEdgesSplitsAndJoinsMatchAPlainString) {
    std::mt19937 random(7);
    const auto letters = [&](std::size_t n) {
        std::u16string s;
        for (std::size_t i = 0; i < n; ++i)
            s.push_back(static_cast<char16_t>(random() % 5 == 0 ? u'a' : u'b' + random() % 3));
        return s;
    };
    std::u16string plain = letters(30000);
    LineText text(plain);
    ASSERT_GT(text.BlockCount(), 1u);
    for (int step = 0; step < 1500; ++step) {
        const unsigned what = random() % 10;
        // A block's edge, a unit either side of it, or anywhere.
        std::size_t at = random() % (plain.size() + 1);
        if (random() % 2 == 0) {
            const std::size_t edge = text.BlockStart(random() % text.BlockCount()) + random() % 3;
            at = std::min(edge > 0 ? edge - 1 : 0, plain.size());
        }
        if (what == 0) {
            // Split at `at`, then join the piece split off again, or another text.
            LineText tail = text.SplitOff(at);
            std::u16string plainTail = plain.substr(at);
            plain.resize(at);
            ASSERT_NO_FATAL_FAILURE(ExpectSameUnits(text, plain)) << "head after split at " << at;
            ASSERT_NO_FATAL_FAILURE(ExpectSameUnits(tail, plainTail)) << "tail after split at " << at;
            if (random() % 4 == 0) {
                plainTail = letters(random() % 2 ? 20 : 12000);
                tail = LineText(plainTail);
            }
            text.Append(std::move(tail));
            plain += plainTail;
            EXPECT_TRUE(tail.empty());
        } else {
            // Mostly small edits; now and then one over several blocks or
            // a long insertion, and deletions that shrink the line to one
            // string and insertions that grow it into blocks again.
            const std::size_t most = plain.size() - at;
            std::size_t count = std::min<std::size_t>(random() % 4, most);
            if (what == 1) count = random() % (most + 1);
            std::u16string with = letters(random() % 4);
            if (what == 2) with = letters(random() % 9000);
            if (plain.size() < 600 && what == 3) with = letters(20000);
            text.Replace(at, count, with);
            plain.replace(at, count, with);
        }
        ASSERT_NO_FATAL_FAILURE(ExpectSameUnits(text, plain)) << "after step " << step;
        if (step % 50 == 0) {
            ASSERT_EQ(text.str(), plain) << "after step " << step;
        }
        if (plain.size() > 200000) {
            plain = letters(30000);
            text = LineText(plain);
        }
    }
}

} // namespace
