#include "engine/StatusLine.h"

#include <algorithm>
#include <string_view>

namespace zandrel {

namespace {

// Writes v in decimal, as %d does.
char16_t* WriteDecimal(char16_t* out, std::int32_t v) {
    std::uint32_t u = static_cast<std::uint32_t>(v);
    if (v < 0) {
        *out++ = u'-';
        u = 0u - u;
    }
    char16_t digits[10];
    int n = 0;
    do {
        digits[n++] = static_cast<char16_t>(u'0' + u % 10u);
        u /= 10u;
    } while (u != 0);
    while (n > 0)
        *out++ = digits[--n];
    return out;
}

} // namespace

std::size_t StatusLine::Build(const Parts& parts) {
    const std::u16string_view mode(parts.mode);
    const std::size_t pending = parts.pending ? parts.pending->size() : 0;
    const std::size_t notice = parts.notice ? parts.notice->size() : 0;
    // The mode, two tabs, the pending and waiting keys, "(width, lines)" of
    // at most 2 * 11 + 4 units, "\trecording @" and its register, a blank,
    // the notice and the terminating zero.
    const std::size_t room = mode.size() + 2 + pending + parts.waiting.size() + 26 + 13 + 1 + notice + 1;
    if (text_.size() < room) text_.resize(room);
    char16_t* const begin = text_.data();
    // The mode's text stays at the front from one key to the next.
    if (modeId_ != parts.modeId) {
        std::copy(mode.begin(), mode.end(), begin);
        modeId_ = parts.modeId;
    }
    char16_t* out = begin + mode.size();
    *out++ = u'\t';
    if (parts.pending)
        for (const KeyCode k : *parts.pending)
            *out++ = static_cast<char16_t>(k);
    // Keys waiting for a longer mapping show where pending keys do.
    for (const KeyCode k : parts.waiting)
        *out++ = static_cast<char16_t>(k);
    *out++ = u'\t';
    if (parts.hasSize) {
        *out++ = u'(';
        out = WriteDecimal(out, parts.width);
        *out++ = u',';
        *out++ = u' ';
        out = WriteDecimal(out, parts.lines);
        *out++ = u')';
    }
    if (parts.recording) {
        static constexpr std::u16string_view kRecording = u"\trecording @";
        out = std::copy(kRecording.begin(), kRecording.end(), out);
        *out++ = parts.recording;
    }
    if (notice > 0) {
        if (parts.hasSize || parts.recording) *out++ = u' ';
        out = std::copy(parts.notice->begin(), parts.notice->end(), out);
    }
    *out = u'\0';
    return static_cast<std::size_t>(out - begin);
}

} // namespace zandrel
