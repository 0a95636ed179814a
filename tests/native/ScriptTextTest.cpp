// The text of a script file from its bytes: UTF-16 with its byte-order mark,
// UTF-8 with or without one, and the system's code page for bytes that are
// not UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestHost.h"
#include "cmdline/ScriptText.h"

namespace zandrel::cmdline {
namespace {

using testing::Utf8;

// Latin-1 as a code page: every byte is the character of its value.
bool Latin1(const std::uint8_t* bytes, std::size_t size, std::u16string& text) {
    text.assign(bytes, bytes + size);
    return true;
}

TEST(ScriptTextTest, BytesDecodeByTheirMarkOrAsUtf8ElseByTheCodePage) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        bool decoded;
        std::u16string text;
        bool withCodePage = true;
    };
    const Case cases[] = {
        {{}, true, u""},
        {{'n', 'm', 'a', 'p'}, true, u"nmap"},
        {{0xEF, 0xBB, 0xBF, 'x'}, true, u"x"},
        {{0xFF, 0xFE, 'a', 0, 0xE9, 0, 'b'}, true, u"a\u00E9"}, // the odd last byte dropped
        {{0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80}, true, u"\u00E9\u20AC\U0001F600"},
        {{'a', 0xE9, 'b'}, true, u"a\u00E9b"},                         // not UTF-8: the code page
        {{0xC0, 0x80}, true, u"\u00C0\u0080"},                         // an overlong NUL is not UTF-8
        {{0xED, 0xA0, 0x80}, true, u"\u00ED\u00A0\u0080"},             // nor a surrogate
        {{0xF4, 0x90, 0x80, 0x80}, true, u"\u00F4\u0090\u0080\u0080"}, // nor past U+10FFFF
        {{0xE2, 0x82}, true, u"\u00E2\u0082"},                         // nor a cut sequence
        {{'a', 0xE9}, false, u"", false}, // and without a code page it is not read
    };
    for (const Case& c : cases) {
        std::u16string text = u"old";
        const bool decoded =
            DecodeScriptBytes(c.bytes.data(), c.bytes.size(), text, c.withCodePage ? Latin1 : nullptr);
        EXPECT_EQ(decoded, c.decoded) << Utf8(c.text);
        if (c.decoded) {
            EXPECT_EQ(Utf8(text), Utf8(c.text));
        }
    }
}

} // namespace
} // namespace zandrel::cmdline
