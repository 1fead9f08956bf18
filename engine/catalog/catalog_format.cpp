/*
 * Turns file rows into catalog block bytes and back. A CatalogBlock keeps its rows in a
 * CatalogRowTable::Chunk. Its EncodeRowStart writes one row's fields and name up to the NUL.
 * Checksum and Render both build on EncodeRowStart: Checksum folds each zero tail into the CRC
 * without writing it, and Render writes full rows into the caller's chunk and hands each filled
 * chunk to a sink. Add refuses any name that EncodeRowStart would refuse, so every stored row can
 * later be encoded. ParseCatalogBlock and InflateCatalogBlock pass raw or deflated members to the
 * decoder and turn its rows into CFileInfo2 values.
 */
#include "engine/catalog/catalog_format.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "engine/catalog/catalog_fields.h"
#include "engine/catalog/catalog_member_decoding.h"
#include "platform/core/file_time.h"
#include "platform/core/record_bytes.h"
#include "platform/core/text.h"

namespace {

using namespace catalog_fields;

using plat::PutU32;

// The name as the row stores it: UTF-16 code units; nothing when it holds a NUL or
// needs more than kCatalogNameMaxUnits of them.
bool NameUnits(std::string_view name, std::u16string& units) {
    // A NUL would end the name early in its field, so the row would read back as a different name.
    if (name.find('\0') != std::string_view::npos) return false;
    // An all-ASCII name has one code unit per byte, so its length is its unit count and it needs
    // no conversion; for example, "a.txt" is 5 units.
    if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        if (name.size() > kCatalogNameMaxUnits) return false;
        units.assign(name.begin(), name.end());
        return true;
    }
    // Any other name is converted to UTF-16 through the wide form, and the limit counts code
    // units, so a character outside the basic plane counts as two.
    units = plat::WideToUtf16(plat::Utf8ToWide(name));
    return units.size() <= kCatalogNameMaxUnits;
}

// NameUnits would take the name: without making its code units where they are its bytes.
bool FitsARow(std::string_view name) {
    bool ascii = true;
    for (const char c : name) {
        if (c == '\0') return false;
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    }
    if (ascii) return name.size() <= kCatalogNameMaxUnits;
    return plat::WideToUtf16(plat::Utf8ToWide(name)).size() <= kCatalogNameMaxUnits;
}

// Writes a row's fields and its name with the NUL into `row`, leaving the bytes after the
// NUL as they are. Returns how many bytes it wrote, 0 when the row cannot be stored: a
// name holding a NUL or needing more than kCatalogNameMaxUnits code units.
std::size_t EncodeRowStart(std::string_view rowName, ULONGLONG size, DWORD attributes, LONGLONG time,
                           std::span<std::uint8_t, kCatalogRecordSize> row) {
    // The name starts at byte 20, after the five u32 fields. For example, "ab" fills bytes 20..23
    // and its NUL fills 24..25, so the function returns 26.
    std::size_t at = kNameOffset;
    // This predicate also rejects NUL, so a name that contains one falls to the other branch,
    // where NameUnits refuses it before anything is written.
    const bool ascii = std::all_of(rowName.begin(), rowName.end(),
                                   [](char c) { return c != '\0' && static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        // A byte is a code unit.
        if (rowName.size() > kCatalogNameMaxUnits) return 0;
        for (const char c : rowName) {
            row[at++] = static_cast<std::uint8_t>(c);
            row[at++] = 0;
        }
    } else {
        // Reused by each call on the same thread, so its buffer is not allocated again for every
        // row.
        thread_local std::u16string name;
        if (!NameUnits(rowName, name)) return 0;
        for (const char16_t unit : name) {
            row[at++] = static_cast<std::uint8_t>(unit & 0xFF);
            row[at++] = static_cast<std::uint8_t>(unit >> 8);
        }
    }
    row[at++] = 0;
    row[at++] = 0;
    // The in-memory time is UTC seconds since 1970; the row stores it as a FILETIME in two u32
    // halves.
    const FILETIME lastWrite = plat::FileTimeFromUnixSeconds(time);
    PutU32(row, kSizeLowOffset, static_cast<std::uint32_t>(size));
    PutU32(row, kSizeHighOffset, static_cast<std::uint32_t>(size >> 32));
    PutU32(row, kAttributesOffset, attributes);
    PutU32(row, kTimeLowOffset, lastWrite.dwLowDateTime);
    PutU32(row, kTimeHighOffset, lastWrite.dwHighDateTime);
    return at;
}

std::size_t EncodeRowStart(const CFileInfo2& src, std::span<std::uint8_t, kCatalogRecordSize> row) {
    return EncodeRowStart(src.name, src.size, src.attributes, src.time, row);
}

}  // namespace

bool FillCatalogRecord(const CFileInfo2& src, std::span<std::uint8_t, kCatalogRecordSize> row) {
    // Zeroing first gives the row its zero tail, since EncodeRowStart leaves the bytes after the
    // NUL untouched.
    std::fill(row.begin(), row.end(), std::uint8_t{0});
    if (EncodeRowStart(src, row) == 0) {
        std::fill(row.begin(), row.end(), std::uint8_t{0});
        return false;
    }
    return true;
}

bool FillCatalogHeader(std::span<std::uint8_t, kCatalogHeaderSize> header, std::uint32_t rowCount,
                       std::wstring_view rootFolder) {
    PutU32(header, kRowCountOffset, rowCount);
    // The layout number is written whether or not the folder fit, so a cut folder still gives a
    // complete header; only the return value reports the cut.
    const bool whole =
        plat::WriteUtf16Field(std::span<std::uint8_t>(header).subspan(kFolderOffset, kFolderSize), rootFolder);
    PutU32(header, kLayoutOffset, kCatalogLayout);
    return whole;
}

namespace {

CatalogBlockRows RowsOf(const DecodedCatalogMember& decoded) {
    CatalogBlockRows block;
    block.layout = decoded.layout;
    block.rows.reserve(decoded.rows.size());
    for (std::size_t i = 0; i < decoded.rows.size(); ++i) {
        const CatalogRowTable::Row& row = decoded.rows.RowAt(i);
        CFileInfo2& made = block.rows.emplace_back();
        made.Set(decoded.rows.NameAt(i), row.size, row.attributes, 0, 0);
        made.time = row.time;
    }
    return block;
}

}  // namespace

std::optional<CatalogBlockRows> ParseCatalogBlock(std::span<const std::uint8_t> member) {
    // The empty root folder only affects the decoder's canonical flag, which RowsOf ignores.
    const auto decoded = DecodeCatalogBytes(member, {});
    if (!decoded) return std::nullopt;
    return RowsOf(*decoded);
}

std::optional<CatalogBlockRows> InflateCatalogBlock(const plat::DeflatedMember& member) {
    const auto decoded = DecodeCatalogMember(member, {});
    if (!decoded) return std::nullopt;
    return RowsOf(*decoded);
}

bool CatalogBlock::Add(const CFileInfo2& row) { return Add(row.name, row.size, row.attributes, row.time); }

bool CatalogBlock::Add(std::string_view name, ULONGLONG size, DWORD attributes, LONGLONG time) {
    // Checked before anything is added, so a refused row leaves the block unchanged.
    if (!FitsARow(name)) return false;
    // The first row reserves room for a full block: 4,096 rows, with 4,096 × 32 = 131,072 as the
    // table's second reserve size.
    if (rows_.size() == 0) rows_.Reserve(kCatalogRowsPerBlock, std::size_t{kCatalogRowsPerBlock} * 32);
    rows_.Add(name, size, attributes, time);
    return true;
}

std::size_t CatalogBlock::EncodeRowStart(std::size_t index, std::span<std::uint8_t, kCatalogRecordSize> row) const {
    const CatalogRowTable::Row& values = rows_.RowAt(index);
    // The `::` reaches the file's own EncodeRowStart, which this member's name would otherwise
    // hide.
    return ::EncodeRowStart(rows_.NameOf(values), values.size, values.attributes, values.time, row);
}

std::uint32_t CatalogBlock::Checksum(std::span<const std::uint8_t, kCatalogHeaderSize> header) const {
    std::array<std::uint8_t, kCatalogHeaderSize> counted;
    std::copy(header.begin(), header.end(), counted.begin());
    // The row count is patched into a copy so that the checksum matches what Render writes,
    // whatever count `header` held.
    PutU32(counted, kRowCountOffset, RowCount());
    std::uint32_t crc = plat::Crc32(0, counted);
    std::array<std::uint8_t, kCatalogRecordSize> row;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const std::size_t length = EncodeRowStart(i, row);
        // Crc32Zeros extends the CRC over the zero tail without any bytes to read. For "ab" that
        // is 26 written bytes, then 2,046 zeros.
        crc = plat::Crc32Zeros(plat::Crc32(crc, std::span(row).first(length)), kCatalogRecordSize - length);
    }
    return crc;
}

bool CatalogBlock::Render(std::span<const std::uint8_t, kCatalogHeaderSize> header, std::span<std::uint8_t> chunk,
                          const std::function<bool(std::span<const std::uint8_t>)>& sink) const {
    std::copy(header.begin(), header.end(), chunk.begin());
    PutU32(chunk, kRowCountOffset, RowCount());
    std::size_t filled = kCatalogHeaderSize;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        // When the chunk is full it is handed on and refilled from its start. For example, a
        // 10,000-byte chunk takes the header and 3 rows (8,268 bytes) first, then 4 rows per
        // piece.
        if (filled + kCatalogRecordSize > chunk.size()) {
            if (!sink(chunk.first(filled))) return false;
            filled = 0;
        }
        const std::span<std::uint8_t, kCatalogRecordSize> row(chunk.data() + filled, kCatalogRecordSize);
        const std::size_t length = EncodeRowStart(i, row);
        // The chunk is reused, so bytes left over from earlier rows must be zeroed after the name.
        std::fill(row.begin() + static_cast<std::ptrdiff_t>(length), row.end(), std::uint8_t{0});
        filled += kCatalogRecordSize;
    }
    // The last piece is always handed on, even when it holds only the header of an empty block.
    return sink(chunk.first(filled));
}

bool AllZeroBytes(const std::uint8_t* bytes, std::size_t count) {
    std::uint64_t any = 0;
    std::size_t i = 0;
    // ORs eight bytes at a time, read with memcpy so `bytes` need not be aligned. The loop below
    // handles the last count % 8 bytes, and a count of 0 gives true.
    for (; i + 8 <= count; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        any |= word;
    }
    for (; i < count; ++i) any |= bytes[i];
    return any == 0;
}
