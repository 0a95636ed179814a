// The stand-in host's line store: a gap buffer that must read and change
// exactly as a plain array of lines does, wherever its gap stands.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "hostsim/model/LineStore.h"

namespace {

using hostsim::Line;
using hostsim::LineStore;

Line Named(int n) {
    return Line{u"line " + std::u16string(1, static_cast<char16_t>(u'A' + n % 26)) +
                    std::u16string(static_cast<std::size_t>(n % 7), u'x'),
                u"\r\n"};
}

void ExpectSame(const LineStore& store, const std::vector<Line>& plain) {
    ASSERT_EQ(store.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(store[i].text, plain[i].text) << "line " << i;
        EXPECT_EQ(store[i].lineBreak, plain[i].lineBreak) << "line " << i;
    }
    std::size_t i = 0;
    for (const Line& l : store)
        EXPECT_EQ(l.text, plain[i++].text);
    EXPECT_EQ(i, plain.size());
}

TEST(LineStore, ReplacesLikeAnArrayOfLines) {
    std::vector<Line> start;
    for (int i = 0; i < 20; ++i)
        start.push_back(Named(i));
    LineStore store;
    store.assign(std::vector<Line>(start));
    std::vector<Line> plain = start;
    ExpectSame(store, plain);

    std::mt19937 random(8);
    int next = 100;
    for (int step = 0; step < 2000; ++step) {
        const std::size_t at = random() % (plain.size() + 1);
        const std::size_t count =
            at == plain.size() ? 0 : random() % std::min<std::size_t>(4, plain.size() - at + 1);
        std::vector<Line> with;
        const std::size_t n = random() % 4;
        for (std::size_t i = 0; i < n; ++i)
            with.push_back(Named(next++));
        // The document never loses its last line.
        if (plain.size() - count + with.size() == 0) with.push_back(Named(next++));

        plain.erase(plain.begin() + static_cast<std::ptrdiff_t>(at),
                    plain.begin() + static_cast<std::ptrdiff_t>(at + count));
        plain.insert(plain.begin() + static_cast<std::ptrdiff_t>(at), with.begin(), with.end());
        store.Replace(at, count, std::move(with));
        ASSERT_NO_FATAL_FAILURE(ExpectSame(store, plain)) << "after step " << step;
    }
}

TEST(LineStore, RepeatedDeletionsAtOnePlaceKeepTheOtherLines) {
    std::vector<Line> start;
    for (int i = 0; i < 1000; ++i)
        start.push_back(Named(i));
    LineStore store;
    store.assign(std::vector<Line>(start));
    for (int i = 0; i < 500; ++i)
        store.Replace(250, 1, {});
    ASSERT_EQ(store.size(), 500u);
    for (std::size_t i = 0; i < 250; ++i)
        EXPECT_EQ(store[i].text, start[i].text);
    for (std::size_t i = 250; i < 500; ++i)
        EXPECT_EQ(store[i].text, start[i + 500].text);
}

TEST(LineStore, PushBackAndChangeInPlace) {
    LineStore store;
    store.push_back(Line{u"a", u"\n"});
    store.push_back(Line{u"b", u""});
    // The change through the index must reach the stored line, which front() then reads back.
    store[0].text += u"z";
    EXPECT_EQ(store.front().text, u"az");
    EXPECT_EQ(store.back().text, u"b");
    EXPECT_FALSE(store.empty());
}

} // namespace
