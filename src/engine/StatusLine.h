// The status line the engine shows after every key: the mode, the pending
// keys (and those waiting for a longer mapping), the selection's size, the
// register being recorded into and the notice of the last key, as
// "-- NORMAL --\t2d\t(3, 1)\trecording @a notice". Built in a buffer kept
// from key to key, so that a key's status line allocates nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "notation/KeyCodes.h"

namespace zandrel {

class StatusLine {
public:
    // What one status line shows. `mode` is the mode's text ("" for none);
    // `mode` and `modeId` change together, so the mode's text is written
    // once while the mode stays. A size is shown when `width` or `lines`
    // tells of a selection (`hasSize`).
    struct Parts {
        std::uint32_t modeId = 0;
        const char16_t* mode = u"";
        const std::vector<KeyCode>* pending = nullptr;
        std::vector<KeyCode> waiting; // keys waiting for a longer mapping
        bool hasSize = false;
        std::int32_t width = 0;
        std::int32_t lines = 0;
        char16_t recording = 0;
        const std::u16string* notice = nullptr;
    };

    // Builds the text, zero-terminated; its units.
    std::size_t Build(const Parts& parts);
    const char16_t* text() const { return text_.data(); }

private:
    std::vector<char16_t> text_;
    std::uint32_t modeId_ = UINT32_MAX; // the mode whose text text_ starts with
};

} // namespace zandrel
