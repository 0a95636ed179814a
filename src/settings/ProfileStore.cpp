/*
 * Turns typed reads, writes and erases into request records that go to the host port. A number
 * moves in one call through a local variable. A binary read takes two, the first for the size and
 * the second for the bytes. No state is kept between calls.
 */
#include "settings/ProfileStore.h"

namespace zandrel::settings {

using namespace host;

namespace {

// Fields not set here start as zero, so the request carries a null data pointer until the caller
// fills it in.
ProfileRequest MakeRequest(std::uint32_t scope, Name section, Name name, std::uint32_t type) {
    ProfileRequest r{};
    r.size = sizeof(ProfileRequest);
    r.scope = scope;
    r.section = section;
    r.valueName = name;
    r.type = type;
    return r;
}

} // namespace

std::uint32_t ReadNumber(HostPort& port, std::uint32_t scope, Name section, Name name,
                         std::uint32_t defaultValue) {
    std::uint32_t value = 0;
    std::uint32_t size = sizeof value;
    ProfileRequest r = MakeRequest(scope, section, name, kProfileNumber);
    r.data = &value;
    // A read passes the address of the size here, while a write passes the byte count itself.
    r.sizeOrPointer = reinterpret_cast<std::uintptr_t>(&size);
    return port.ReadProfile(r) ? value : defaultValue;
}

void WriteNumber(HostPort& port, std::uint32_t scope, Name section, Name name, std::uint32_t value) {
    ProfileRequest r = MakeRequest(scope, section, name, kProfileNumber);
    r.data = &value;
    r.sizeOrPointer = sizeof value;
    port.WriteProfile(r);
}

bool ReadBinary(HostPort& port, std::uint32_t scope, Name section, Name name,
                std::vector<std::uint8_t>& value) {
    return ReadBinaryValue(port, scope, section, name, value) == BinaryRead::kRead;
}

BinaryRead ReadBinaryValue(HostPort& port, std::uint32_t scope, Name section, Name name,
                           std::vector<std::uint8_t>& value) {
    std::uint32_t size = 0;
    ProfileRequest r = MakeRequest(scope, section, name, kProfileBinary);
    // With data still null, this first call asks only for the size.
    r.sizeOrPointer = reinterpret_cast<std::uintptr_t>(&size);
    if (!port.ReadProfile(r)) return BinaryRead::kUnknown;
    if (size == 0) return BinaryRead::kNone;
    // Checked before the buffer is allocated, so a damaged size cannot cause a huge allocation.
    if (size > kLargestBinaryValue) return BinaryRead::kUnreadable;
    std::vector<std::uint8_t> buffer(size);
    std::uint32_t got = size;
    r.data = buffer.data();
    r.sizeOrPointer = reinterpret_cast<std::uintptr_t>(&got);
    if (!port.ReadProfile(r) || got == 0) return BinaryRead::kUnreadable;
    // The value may have shrunk between the calls: 100 bytes announced and 60 delivered leaves 60.
    // A larger count leaves the buffer at its size.
    if (got < buffer.size()) buffer.resize(got);
    // Assigned only on success, so every failure leaves the caller's vector as it was.
    value = std::move(buffer);
    return BinaryRead::kRead;
}

void WriteBinary(HostPort& port, std::uint32_t scope, Name section, Name name,
                 const std::vector<std::uint8_t>& value) {
    ProfileRequest r = MakeRequest(scope, section, name, kProfileBinary);
    r.data = const_cast<std::uint8_t*>(value.data());
    r.sizeOrPointer = value.size();
    r.flags = 1;
    port.WriteProfile(r);
}

void EraseSection(HostPort& port, std::uint32_t scope, Name section) {
    // Erasing goes through the write call, with a null value name and no data.
    const ProfileRequest r = MakeRequest(scope, section, nullptr, kProfileErase);
    port.WriteProfile(r);
}

} // namespace zandrel::settings
