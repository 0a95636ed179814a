// Reads arbitrary bytes as a stored macro register value. The decoder must
// never read beyond the value (AddressSanitizer watches libFuzzer's
// exact-size copy), no register may exceed its limit, and what it reads must
// be what writing those registers gives back, with the marks of whole lines
// (which only registers that hold something carry).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/RegisterValue.h"

using namespace zandrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    RegisterKinds linewise{};
    const RegisterSet registers = DecodeRegisters(data, size, &linewise);
    std::size_t keys = 0;
    for (const auto& r : registers) {
        if (r.size() > kRegisterKeys) std::abort();
        keys += r.size();
    }
    // Every key read is two bytes of the value.
    if (keys * 2 > size) std::abort();

    for (std::size_t i = 0; i < registers.size(); ++i)
        if (linewise[i] && registers[i].empty()) std::abort();
    const auto value = EncodeRegisters(registers, &linewise);
    RegisterKinds again{};
    if (DecodeRegisters(value.data(), value.size(), &again) != registers || again != linewise) std::abort();
    return 0;
}
