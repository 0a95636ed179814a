// The stand-in host's line text: a gap buffer that must read and change
// exactly as a plain string does, wherever its gap stands, and keep doing so
// after the whole line has been read (which closes the gap).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "hostsim/model/LineText.h"

namespace {

using hostsim::LineText;

// Every read that leaves the gap in place, against the plain string: the
// units one by one and pieces that start and end on either side of it.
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
}

TEST(LineText, EditsAndReadsLikeAPlainString) {
    const std::u16string digits = u"0123456789abcdefghijklmnopqrstuvwxyz0123";
    const std::u16string longText(300, u'L');
    struct Step {
        const char* what;
        std::size_t at, count;
        std::u16string text;
        bool readWhole; // the whole line read afterwards, which closes the gap
    };
    const Step steps[] = {
        {"an insertion opens a gap inside the line", 10, 0, u"ABC", false},
        {"typed on at the gap", 13, 0, u"D", false},
        {"units on both sides of the gap go", 12, 3, u"", false},
        {"far after the gap, which moves right", 30, 1, u"xyz", false},
        {"far before the gap, which moves left", 2, 0, u"<", false},
        {"overwritten in place away from the gap", 20, 3, u"QRS", false},
        {"more than the gap holds", 5, 0, longText, false},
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

} // namespace
