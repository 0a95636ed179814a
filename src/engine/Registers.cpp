#include "engine/Registers.h"

#include <string_view>
#include <vector>

#include "host/HostMessages.h"

namespace zandrel {

using namespace host;

namespace {

// Larger than any register value (26 full registers are about 520 KB).
constexpr std::uint32_t kLargestValue = 1u << 20;
constexpr char16_t kValueName[] = u"Registers";

ProfileRequest Request(const MacroRegisters& registers) {
    ProfileRequest r{};
    r.size = sizeof(ProfileRequest);
    r.scope = kScopeCommandHistory;
    r.section = registers.section.c_str();
    r.valueName = kValueName;
    r.type = kProfileBinary;
    return r;
}

// What a read of the value gave.
enum class Stored {
    kRead,       // the bytes are in the buffer
    kNone,       // the host has a value of no bytes
    kUnknown,    // the size request failed: no value, or a host that cannot read
    kUnreadable, // the value is there but its bytes could not be read
    kTooLarge,   // larger than any value this version writes
};

Stored ReadValue(const MacroRegisters& registers, HostPort& port, std::vector<std::uint8_t>& value) {
    std::uint32_t size = 0;
    ProfileRequest r = Request(registers);
    r.sizeOrPointer = reinterpret_cast<std::uintptr_t>(&size);
    if (!port.ReadProfile(r)) return Stored::kUnknown;
    if (size == 0) return Stored::kNone;
    if (size > kLargestValue) return Stored::kTooLarge;
    value.assign(size, 0);
    std::uint32_t got = size;
    r.data = value.data();
    r.sizeOrPointer = reinterpret_cast<std::uintptr_t>(&got);
    if (!port.ReadProfile(r) || got == 0) return Stored::kUnreadable;
    // A host that reports more than the buffer holds is not believed.
    if (got < value.size()) value.resize(got);
    return Stored::kRead;
}

} // namespace

namespace {

// Reads the value into the registers unless it has been read already; what
// the read gave (kRead once it has been).
Stored Load(MacroRegisters& registers, HostPort& port) {
    if (registers.loaded) return Stored::kRead;
    std::vector<std::uint8_t> value;
    const Stored stored = ReadValue(registers, port, value);
    if (stored == Stored::kUnknown || stored == Stored::kUnreadable) return stored;
    registers.loaded = true;
    if (stored == Stored::kTooLarge ||
        (stored == Stored::kRead && IsNewerRegisterValue(value.data(), value.size()))) {
        registers.keepStored = true;
        return stored;
    }
    if (stored != Stored::kRead) return stored;
    RegisterKinds linewise{};
    const RegisterSet read = DecodeRegisters(value.data(), value.size(), &linewise);
    // Registers recorded before the value was read win over stored ones.
    for (std::size_t i = 0; i < kRegisterCount; ++i) {
        if (!registers.keys[i].empty()) continue;
        registers.keys[i] = read[i];
        registers.linewise[i] = linewise[i];
    }
    return stored;
}

} // namespace

void LoadRegisters(MacroRegisters& registers, HostPort& port) {
    Load(registers, port);
}

void SaveRegisters(MacroRegisters& registers, HostPort& port) {
    const Stored stored = Load(registers, port);
    if (!registers.loaded) {
        // The value could not be read: it stays as it is, unless the
        // profile gives back what is written, which means there is none.
        if (stored != Stored::kUnknown || !ProfileReadsWork(port)) return;
        registers.loaded = true;
    }
    if (registers.keepStored) return;
    const std::vector<std::uint8_t> value = EncodeRegisters(registers.keys, &registers.linewise);
    ProfileRequest r = Request(registers);
    r.data = const_cast<std::uint8_t*>(value.data());
    r.sizeOrPointer = value.size();
    r.flags = 1;
    port.WriteProfile(r);
}

char16_t RegisterName(KeyCode key) {
    if (key >= u'a' && key <= u'z') return static_cast<char16_t>(key);
    if (key >= u'A' && key <= u'Z') return static_cast<char16_t>(key + 32);
    return 0;
}

std::u16string RegisterKeys(const std::u16string& text) {
    std::u16string keys;
    keys.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
        keys.push_back(text[i] == u'\n' ? static_cast<char16_t>(key::Enter) : text[i]);
    }
    return keys;
}

bool IsReadOnlyRegister(KeyCode key) {
    return key == u'.' || key == u':' || key == u'/';
}

bool NamesARegister(KeyCode key) {
    if (RegisterName(key) != 0 || (key >= u'0' && key <= u'9')) return true;
    for (const char16_t c : std::u16string_view(u"-_+*\".:/"))
        if (key == c) return true;
    return false;
}

} // namespace zandrel
