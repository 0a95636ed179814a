/*
 * Converts the register set to one flat byte value and back, a byte at a time, so the result does
 * not depend on the machine's byte order or alignment. Encoding appends to a growing vector
 * through the Put helpers; decoding walks a single offset through the input and checks the
 * remaining bytes before each Get, since the Get helpers check nothing themselves. The version
 * test at the end lets a caller tell a newer value from a damaged one, as decoding gives empty
 * registers for both.
 */
#include "engine/RegisterValue.h"

#include <algorithm>

namespace zandrel {

namespace {

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    PutU16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    PutU16(out, static_cast<std::uint16_t>(v >> 16));
}

std::uint16_t GetU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint32_t GetU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(GetU16(p)) | static_cast<std::uint32_t>(GetU16(p + 2)) << 16;
}

} // namespace

std::vector<std::uint8_t> EncodeRegisters(const RegisterSet& registers, const RegisterKinds* linewise) {
    // The counting and writing passes share these two tests, so the count in the head matches the
    // entries that follow.
    auto written = [&](std::size_t i) {
        return !registers[i].empty() && registers[i].size() <= kRegisterKeys;
    };
    auto lines = [&](std::size_t i) { return linewise && (*linewise)[i] && written(i); };
    std::vector<std::uint8_t> out;
    // Counts entries, not registers: a linewise 'a' holding two units gives 2, and 12 + 10 + 6 =
    // 28 bytes.
    std::uint32_t count = 0;
    for (std::size_t i = 0; i < registers.size(); ++i)
        count += (written(i) ? 1 : 0) + (lines(i) ? 1 : 0);
    PutU32(out, kRegisterSignature);
    PutU32(out, kRegisterVersion);
    PutU32(out, count);
    for (std::size_t i = 0; i < registers.size(); ++i) {
        if (!written(i)) continue;
        const std::u16string& keys = registers[i];
        PutU16(out, static_cast<std::uint16_t>(u'a' + i));
        PutU32(out, static_cast<std::uint32_t>(keys.size()));
        for (const char16_t k : keys)
            PutU16(out, k);
        if (!lines(i)) continue;
        PutU16(out, static_cast<std::uint16_t>(u'A' + i));
        PutU32(out, 0);
    }
    return out;
}

RegisterSet DecodeRegisters(const std::uint8_t* data, std::size_t size, RegisterKinds* linewise) {
    RegisterSet result;
    if (linewise) linewise->fill(false);
    if (!data || size < 12 || GetU32(data) != kRegisterSignature || GetU32(data + 4) != kRegisterVersion)
        return result;
    const std::uint32_t count = GetU32(data + 8);
    std::size_t at = 12;
    // Every register needs its 6-byte head, so the count is never believed
    // beyond what the bytes hold.
    for (std::uint32_t i = 0; i < count && size - at >= 6; ++i) {
        const std::uint16_t name = GetU16(data + at);
        const std::uint32_t length = GetU32(data + at + 2);
        at += 6;
        // Dividing the rest avoids overflow in length * 2 and keeps `at` within `size`, so `size -
        // at` cannot wrap. With 5 bytes left, a length of 3 stops here.
        if (length > kRegisterKeys || length > (size - at) / 2) break;
        // The mark of a register of whole lines: it follows the register.
        if (name >= u'A' && name <= u'Z' && length == 0) {
            if (linewise && !result[name - u'A'].empty()) (*linewise)[name - u'A'] = true;
            continue;
        }
        // A register of another name is passed over; the ones after it are read.
        if (name < u'a' || name > u'z') {
            at += std::size_t{length} * 2;
            continue;
        }
        std::u16string keys(length, u'\0');
        for (std::uint32_t k = 0; k < length; ++k)
            keys[k] = static_cast<char16_t>(GetU16(data + at + 2 * k));
        // A repeated name replaces the earlier keys, so the earlier mark must go too.
        result[name - u'a'] = std::move(keys);
        // Its mark, if any, comes after it.
        if (linewise) (*linewise)[name - u'a'] = false;
        at += std::size_t{length} * 2;
    }
    return result;
}

} // namespace zandrel

namespace zandrel {

bool IsNewerRegisterValue(const std::uint8_t* data, std::size_t size) {
    return data && size >= 8 && GetU32(data) == kRegisterSignature && GetU32(data + 4) > kRegisterVersion;
}

} // namespace zandrel
