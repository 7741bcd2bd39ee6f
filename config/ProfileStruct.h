#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace vornik {

// The profile-struct text form of a record in an INI value: every byte as two
// upper-case hexadecimal digits, in memory order, then two more digits holding
// the sum of all bytes modulo 256.
[[nodiscard]] std::u16string encodeProfileStruct(std::span<const std::uint8_t> bytes);

// Succeeds only for exactly 2 * (size + 1) hexadecimal digits (either case)
// with a matching checksum; otherwise destination is left untouched.
bool decodeProfileStruct(std::u16string_view text, std::span<std::uint8_t> destination);

template <typename Record>
requires std::is_trivially_copyable_v<Record>
[[nodiscard]] std::span<const std::uint8_t> recordBytes(const Record& record) {
    return {reinterpret_cast<const std::uint8_t*>(&record), sizeof(Record)};
}

template <typename Record>
requires std::is_trivially_copyable_v<Record>
[[nodiscard]] std::span<std::uint8_t> recordBytes(Record& record) {
    return {reinterpret_cast<std::uint8_t*>(&record), sizeof(Record)};
}

// Sets a record to zero bytes, as the records are reset. Assigning `Record{}`
// would build a 160 KB temporary first.
template <typename Record>
requires std::is_trivially_copyable_v<Record> && std::has_unique_object_representations_v<Record>
void zeroRecord(Record& record) {
    std::memset(static_cast<void*>(&record), 0, sizeof(Record));
}

} // namespace vornik
