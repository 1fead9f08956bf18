/*
 * Reads and writes the plain form's end records and central directory straight from a file
 * descriptor. ReadZipTail reads the file's last bytes in one go, checks the classic end record,
 * and takes the ZIP64 record through its locator when the locator's signature stands where it
 * would. MakeZipEndRecords writes those records back in the same order. ParseZipDirectory walks a
 * directory already in memory. LocateZipMember finds a member's data and its end from its local
 * header, through a caller's reader, bounded by where the directory begins.
 */
#include "platform/core/zip/zip_layout.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/core/record_bytes.h"

namespace plat {

namespace {

// The record's size field counts what follows the 4-byte signature and the 8-byte size field
// itself.
constexpr std::uint64_t kZip64RecordRest = kZip64EndRecordSize - 12;  // what its size field counts
constexpr std::uint16_t kZip64Version = 45;

// The ZIP64 end record and its locator, which ends where the classic end record begins.
std::optional<ZipTail> ReadZip64Tail(int fd, std::uint64_t fileSize, std::span<const std::uint8_t> locator) {
    // The locator must be in this form: its signature, a 0 for the record's disk at offset 4, and
    // a total of 1 disk at offset 16.
    if (GetU32(locator, 0) != kZip64LocatorSignature || GetU32(locator, 4) != 0 || GetU32(locator, 16) != 1)
        return std::nullopt;
    const std::uint64_t recordOffset = GetU64(locator, 8);
    // The record must stand directly before the locator, with no extensible data. The caller read
    // a full kZip64EndRecordsSize bytes, so this subtraction cannot wrap.
    if (recordOffset != fileSize - kZip64EndRecordsSize) return std::nullopt;
    std::uint8_t record[kZip64EndRecordSize];
    if (!ReadFileAt(fd, record, recordOffset)) return std::nullopt;
    // The size field must count only the fixed fields, both disk numbers must be 0, and the
    // entries on this disk must equal the total.
    if (GetU32(record, 0) != kZip64EndRecordSignature || GetU64(record, 4) != kZip64RecordRest ||
        GetU32(record, 16) != 0 || GetU32(record, 20) != 0 || GetU64(record, 24) != GetU64(record, 32)) {
        return std::nullopt;
    }
    ZipTail tail;
    tail.zip64 = true;
    tail.memberCount = GetU64(record, 32);
    tail.directorySize = GetU64(record, 40);
    tail.directoryOffset = GetU64(record, 48);
    return tail;
}

}  // namespace

bool ReadFileAt(int fd, std::span<std::uint8_t> bytes, std::uint64_t offset) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // Each call reads at offset + done, so a short read resumes just after the bytes it got.
        const ssize_t got = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // A return of 0 means the file ended first; EIO is set so that every false return
            // leaves errno set.
            if (got == 0) errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

bool WriteFileAt(int fd, std::span<const std::uint8_t> bytes, std::uint64_t offset) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        // Interrupted writes are retried in the same way as reads.
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            if (put == 0) errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

std::optional<ZipTail> ReadZipTail(int fd, std::uint64_t fileSize) {
    // A file shorter than the classic record cannot hold one.
    if (fileSize < kZipEndRecordSize) return std::nullopt;
    // Takes the last kZip64EndRecordsSize bytes, or the whole file when it is shorter. The classic
    // record is then always the last kZipEndRecordSize bytes of what was read.
    const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, kZip64EndRecordsSize));
    std::vector<std::uint8_t> end(length);
    if (!ReadFileAt(fd, end, fileSize - length)) return std::nullopt;
    const std::span<const std::uint8_t> classic = std::span<const std::uint8_t>(end).last(kZipEndRecordSize);
    // Both disk numbers must be 0, the entries on this disk must equal the total, and the comment
    // length must be 0, which is why the record ends the file.
    if (GetU32(classic, 0) != kZipEndRecordSignature || GetU16(classic, 4) != 0 || GetU16(classic, 6) != 0 ||
        GetU16(classic, 8) != GetU16(classic, 10) || GetU16(classic, 20) != 0) {
        return std::nullopt;
    }
    std::optional<ZipTail> tail;
    // The locator would follow the ZIP64 record, so it sits kZip64EndRecordSize bytes into what
    // was read.
    if (length == kZip64EndRecordsSize &&
        GetU32(std::span<const std::uint8_t>(end).subspan(kZip64EndRecordSize), 0) == kZip64LocatorSignature) {
        tail = ReadZip64Tail(fd, fileSize,
                             std::span<const std::uint8_t>(end).subspan(kZip64EndRecordSize, kZip64LocatorSize));
    } else if (GetU16(classic, 10) != kZipClassicMemberLimit && GetU32(classic, 12) != kZipNoValue32 &&
               GetU32(classic, 16) != kZipNoValue32) {
        // The aggregate's order is count, offset, size, so the offset at 16 comes before the size
        // at 12.
        tail = ZipTail{GetU16(classic, 10), GetU32(classic, 16), GetU32(classic, 12), false};
    }
    // The central directory ends where the end records begin: nothing lies between them.
    if (!tail || tail->directoryOffset > fileSize || tail->directorySize > fileSize ||
        tail->EndRecordsOffset() + tail->EndRecordsSize() != fileSize) {
        return std::nullopt;
    }
    return tail;
}

std::vector<std::uint8_t> MakeZipEndRecords(const ZipTail& tail) {
    std::vector<std::uint8_t> out;
    out.reserve(tail.EndRecordsSize());
    const std::uint64_t recordOffset = tail.EndRecordsOffset();
    if (tail.zip64) {
        AppendU32(out, kZip64EndRecordSignature);
        AppendU64(out, kZip64RecordRest);
        AppendU16(out, kZip64Version);  // made by
        AppendU16(out, kZip64Version);  // needed to extract
        AppendU32(out, 0);              // this disk
        AppendU32(out, 0);              // the directory's disk
        AppendU64(out, tail.memberCount);
        AppendU64(out, tail.memberCount);
        AppendU64(out, tail.directorySize);
        AppendU64(out, tail.directoryOffset);
        AppendU32(out, kZip64LocatorSignature);
        AppendU32(out, 0);
        AppendU64(out, recordOffset);
        AppendU32(out, 1);  // disks
    }
    // Fields the ZIP64 records carry hold their "see there" value here when they overflow.
    AppendU32(out, kZipEndRecordSignature);
    AppendU16(out, 0);
    AppendU16(out, 0);
    // A count of kZipClassicMemberLimit or more is written as that value, the one ReadZipTail
    // treats as pointing to the ZIP64 records. WriteParts therefore picks the ZIP64 form from that
    // count on.
    const auto classicCount = static_cast<std::uint16_t>(std::min(tail.memberCount, kZipClassicMemberLimit));
    AppendU16(out, classicCount);
    AppendU16(out, classicCount);
    AppendU32(out, static_cast<std::uint32_t>(std::min<std::uint64_t>(tail.directorySize, kZipNoValue32)));
    AppendU32(out, static_cast<std::uint32_t>(std::min<std::uint64_t>(tail.directoryOffset, kZipNoValue32)));
    AppendU16(out, 0);  // no comment
    return out;
}

std::optional<std::vector<ZipDirectoryEntry>> ParseZipDirectory(std::span<const std::uint8_t> directory,
                                                                std::uint64_t count) {
    std::vector<ZipDirectoryEntry> entries;
    // Every entry takes at least kZipCentralEntrySize bytes, so this refuses an impossible count
    // before the reservation below can grow large.
    if (count > directory.size() / kZipCentralEntrySize) return std::nullopt;
    entries.reserve(static_cast<std::size_t>(count));
    std::size_t at = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        // at never passes directory.size(), so this subtraction cannot wrap.
        if (directory.size() - at < kZipCentralEntrySize || GetU32(directory, at) != kZipCentralEntrySignature) {
            return std::nullopt;
        }
        ZipDirectoryEntry entry;
        entry.entryOffset = at;
        entry.flags = GetU16(directory, at + 8);
        entry.method = GetU16(directory, at + 10);
        entry.modifiedTime = GetU16(directory, at + 12);
        entry.crc = GetU32(directory, at + 16);
        entry.compressedSize = GetU32(directory, at + 20);
        entry.size = GetU32(directory, at + 24);
        const std::size_t nameLength = GetU16(directory, at + 28);
        // The name, extra field and comment lengths together give the entry's variable part.
        const std::size_t rest = nameLength + GetU16(directory, at + 30) + GetU16(directory, at + 32);
        entry.localOffset = GetU32(directory, at + 42);
        // A marker value would mean the real value is in a ZIP64 extra field, which is not the
        // plain form. The start disk must be 0, and the variable part must fit in the bytes left.
        if (entry.compressedSize == kZipNoValue32 || entry.size == kZipNoValue32 ||
            entry.localOffset == kZipNoValue32 || GetU16(directory, at + 34) != 0 ||
            directory.size() - at - kZipCentralEntrySize < rest) {
            return std::nullopt;
        }
        // The name views the directory's bytes and lives only as long as they do.
        entry.name =
            std::string_view(reinterpret_cast<const char*>(directory.data() + at + kZipCentralEntrySize), nameLength);
        entries.push_back(entry);
        at += kZipCentralEntrySize + rest;
    }
    // Bytes left over after the last entry make the directory fail.
    if (at != directory.size()) return std::nullopt;
    return entries;
}

// The span must begin at the entry's signature. WriteParts uses this to point a copied entry at
// its new place.
void SetZipEntryLocalOffset(std::span<std::uint8_t> entry, std::uint32_t offset) {
    PutU32(entry, kZipEntryLocalOffsetAt, offset);
}

std::optional<ZipMemberExtent> LocateZipMember(const ZipDirectoryEntry& entry, std::uint64_t limit,
                                               const ZipByteReader& read) {
    std::uint8_t header[kZipLocalHeaderSize];
    // Widened to 64 bits so that the offset plus the header size cannot wrap.
    if (std::uint64_t{entry.localOffset} + kZipLocalHeaderSize > limit || !read(header, entry.localOffset) ||
        GetU32(header, 0) != kZipLocalHeaderSignature) {
        return std::nullopt;
    }
    ZipMemberExtent extent;
    // The name and extra lengths come from the local header, not the directory entry, since the
    // two may differ.
    extent.data = entry.localOffset + kZipLocalHeaderSize + GetU16(header, kZipLocalNameLengthAt) +
                  GetU16(header, kZipLocalExtraLengthAt);
    extent.end = extent.data + entry.compressedSize;
    if (extent.end > limit) return std::nullopt;
    if (entry.flags & kZipDataDescriptorFlag) {
        // Its signature is optional: without it the descriptor is four bytes shorter.
        std::uint8_t signature[4];
        // The descriptor without its signature must fit before its first four bytes are read.
        if (extent.end + kZipDescriptorSize > limit || !read(signature, extent.end)) return std::nullopt;
        // For example, with the signature present, end = data + compressedSize +
        // kZipDescriptorSize + 4.
        extent.end += kZipDescriptorSize + (GetU32(signature, 0) == kZipDescriptorSignature ? 4 : 0);
        if (extent.end > limit) return std::nullopt;
    }
    return extent;
}

}  // namespace plat
