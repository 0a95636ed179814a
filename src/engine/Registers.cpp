#include "engine/Registers.h"

#include <vector>

#include "host/HostMessages.h"

namespace zandrel {

using namespace host;

namespace {

// Larger than any register value (26 full registers are about 520 KB).
constexpr std::uint32_t kLargestValue = 1u << 20;
constexpr char16_t kValueName[] = u"Registers";

std::u16string& Section() {
    static std::u16string section = u"Zandrel";
    return section;
}

ProfileRequest Request() {
    ProfileRequest r{};
    r.size = sizeof(ProfileRequest);
    r.scope = kScopeCommandHistory;
    r.section = Section().c_str();
    r.valueName = kValueName;
    r.type = kProfileBinary;
    return r;
}

bool ReadValue(HostWindow window, std::vector<std::uint8_t>& value) {
    if (!window) return false;
    std::uint32_t size = 0;
    ProfileRequest r = Request();
    r.sizeOrPointer = reinterpret_cast<std::uintptr_t>(&size);
    if (!window->ReadProfile(r) || size == 0 || size > kLargestValue) return false;
    value.assign(size, 0);
    std::uint32_t got = size;
    r.data = value.data();
    r.sizeOrPointer = reinterpret_cast<std::uintptr_t>(&got);
    if (!window->ReadProfile(r) || got == 0) return false;
    // A host that reports more than the buffer holds is not believed.
    if (got < value.size()) value.resize(got);
    return true;
}

} // namespace

MacroRegisters& Registers() {
    static MacroRegisters registers;
    return registers;
}

void ResetRegisters() {
    Registers() = MacroRegisters{};
}

void SetRegisterSection(const std::u16string& section) {
    Section() = section;
}

void LoadRegisters(HostWindow window) {
    MacroRegisters& registers = Registers();
    if (registers.loaded) return;
    registers.loaded = true;
    std::vector<std::uint8_t> value;
    if (!ReadValue(window, value)) return;
    const RegisterSet stored = DecodeRegisters(value.data(), value.size());
    // Registers recorded before the value was read win over stored ones.
    for (std::size_t i = 0; i < kRegisterCount; ++i)
        if (registers.keys[i].empty()) registers.keys[i] = stored[i];
}

void SaveRegisters(HostWindow window) {
    if (!window) return;
    const std::vector<std::uint8_t> value = EncodeRegisters(Registers().keys);
    ProfileRequest r = Request();
    r.data = const_cast<std::uint8_t*>(value.data());
    r.sizeOrPointer = value.size();
    r.flags = 1;
    window->WriteProfile(r);
}

char16_t RegisterName(KeyCode key) {
    if (key >= u'a' && key <= u'z') return static_cast<char16_t>(key);
    if (key >= u'A' && key <= u'Z') return static_cast<char16_t>(key + 32);
    return 0;
}

} // namespace zandrel
