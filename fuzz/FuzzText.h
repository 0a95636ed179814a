// Fuzz input as UTF-16 text: each byte a unit (so the pattern and command
// characters are reached soon), 0xFF then two bytes any unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline std::u16string FuzzText(const std::uint8_t*& data, std::size_t& size, std::size_t maxUnits,
                               std::uint8_t stop = 0) {
    std::u16string s;
    while (size > 0 && s.size() < maxUnits) {
        const std::uint8_t b = *data++;
        --size;
        if (stop != 0 && b == stop) break;
        if (b == 0xFF && size >= 2) {
            s.push_back(static_cast<char16_t>(data[0] | data[1] << 8));
            data += 2;
            size -= 2;
        } else {
            s.push_back(b);
        }
    }
    return s;
}
