/*
 * Writes and reads little-endian integers and FILETIMEs at byte offsets, lowest byte first
 * whatever the host's byte order. The 64-bit and FILETIME forms are two 32-bit halves, with the
 * low half at the lower offset. The Append forms grow the vector first, then write into its new
 * tail.
 */
#pragma once
// Little-endian fields of stored records (the stores' records, catalog blocks, the ZIP
// format's own records), read and written byte by byte at an offset, or appended.
// Callers check the record's size once; every offset here is within it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/win_types.h"

namespace plat {

inline void PutU16(std::span<std::uint8_t> bytes, std::size_t offset, WORD value) {
    bytes[offset] = static_cast<std::uint8_t>(value);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline WORD GetU16(std::span<const std::uint8_t> bytes, std::size_t offset) {
    // Both bytes promote to int before the shift, so the cast loses nothing. For example, bytes
    // 0x34, 0x12 give 0x1234.
    return static_cast<WORD>(bytes[offset] | (bytes[offset + 1] << 8));
}

inline void PutU32(std::span<std::uint8_t> bytes, std::size_t offset, DWORD value) {
    for (std::size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline DWORD GetU32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    DWORD value = 0;
    for (std::size_t i = 0; i < 4; ++i) value |= static_cast<DWORD>(bytes[offset + i]) << (8 * i);
    return value;
}

inline void PutU64(std::span<std::uint8_t> bytes, std::size_t offset, std::uint64_t value) {
    PutU32(bytes, offset, static_cast<DWORD>(value));
    PutU32(bytes, offset + 4, static_cast<DWORD>(value >> 32));
}

inline std::uint64_t GetU64(std::span<const std::uint8_t> bytes, std::size_t offset) {
    // The high half is widened to 64 bits before the shift, because shifting a 32-bit value by 32
    // is undefined.
    return GetU32(bytes, offset) | (std::uint64_t{GetU32(bytes, offset + 4)} << 32);
}

inline void AppendU16(std::vector<std::uint8_t>& out, WORD value) {
    // The span cannot grow the vector, so it is resized first and the value is written into the
    // last two bytes.
    out.resize(out.size() + 2);
    PutU16(out, out.size() - 2, value);
}

inline void AppendU32(std::vector<std::uint8_t>& out, DWORD value) {
    out.resize(out.size() + 4);
    PutU32(out, out.size() - 4, value);
}

inline void AppendU64(std::vector<std::uint8_t>& out, std::uint64_t value) {
    out.resize(out.size() + 8);
    PutU64(out, out.size() - 8, value);
}

inline void PutFileTime(std::span<std::uint8_t> bytes, std::size_t offset, const FILETIME& time) {
    PutU32(bytes, offset, time.dwLowDateTime);
    PutU32(bytes, offset + 4, time.dwHighDateTime);
}

inline FILETIME GetFileTime(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return FILETIME{GetU32(bytes, offset), GetU32(bytes, offset + 4)};
}

}  // namespace plat
