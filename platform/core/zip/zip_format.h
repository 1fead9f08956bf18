#pragma once
// The ZIP format's fixed words, for every part of the program that reads or writes the
// format's records itself: the records' signatures and fixed sizes, where the fields
// that more than one reader or writer uses lie, the flags and the methods. The fields
// themselves are read and written with record_bytes.h.

#include <cstddef>
#include <cstdint>

namespace plat {

// Signatures.
inline constexpr std::uint32_t kZipLocalHeaderSignature = 0x04034b50;
inline constexpr std::uint32_t kZipCentralEntrySignature = 0x02014b50;
inline constexpr std::uint32_t kZipDescriptorSignature = 0x08074b50;
inline constexpr std::uint32_t kZipEndRecordSignature = 0x06054b50;
inline constexpr std::uint32_t kZip64EndRecordSignature = 0x06064b50;
inline constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;

// Fixed sizes.
inline constexpr std::size_t kZipLocalHeaderSize = 30;   // before name and extra field
inline constexpr std::size_t kZipCentralEntrySize = 46;  // before name, extra field and comment
inline constexpr std::size_t kZipEndRecordSize = 22;
inline constexpr std::size_t kZip64EndRecordSize = 56;
inline constexpr std::size_t kZip64LocatorSize = 20;
inline constexpr std::size_t kZip64EndRecordsSize = kZip64EndRecordSize + kZip64LocatorSize + kZipEndRecordSize;
// A data descriptor: checksum and both sizes, after its optional signature.
inline constexpr std::size_t kZipDescriptorSize = 12;

// Fields of a local header.
inline constexpr std::size_t kZipLocalNameLengthAt = 26;
inline constexpr std::size_t kZipLocalExtraLengthAt = 28;
// Fields of a central directory entry.
inline constexpr std::size_t kZipEntryLocalOffsetAt = 42;

// General-purpose flags.
inline constexpr std::uint16_t kZipEncryptedFlag = 0x0001;       // traditional PKWARE
inline constexpr std::uint16_t kZipDataDescriptorFlag = 0x0008;  // sizes and checksum follow the data

// Methods.
inline constexpr std::uint16_t kZipStoredMethod = 0;
inline constexpr std::uint16_t kZipDeflatedMethod = 8;

// A 32-bit field holding this says "see the ZIP64 fields".
inline constexpr std::uint32_t kZipNoValue32 = 0xFFFFFFFF;
// The classic end record counts members in 16 bits; from this many on the ZIP64 records are needed.
inline constexpr std::uint64_t kZipClassicMemberLimit = 0xFFFF;
// A name or extra field is at most this long.
inline constexpr std::size_t kZipLongestField = 0xFFFF;

}  // namespace plat
