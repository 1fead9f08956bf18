/*
 * Decodes catalog members, raw or deflated, into a row table and checks them along the way.
 * Decoder::Decode reads the header through a ReadBytes callback and checks the shape it states
 * against the member's size. It then reads 32 rows at a time and passes each to AddRow, which
 * checks the name's NUL and the time, converts the name to UTF-8 and adds the row. Meanwhile the
 * decoder keeps a CRC of the bytes read and a flag saying whether every byte matches what the
 * writer would make from the decoded rows. DecodeCatalogMember feeds it from an inflater and
 * afterwards checks the stream's end and CRC; DecodeCatalogBytes feeds it from a span and keeps no
 * CRC.
 */
#include "engine/catalog/catalog_member_decoding.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/catalog/catalog_fields.h"
#include "platform/core/file_time.h"
#include "platform/core/record_bytes.h"
#include "platform/core/text.h"

namespace {

using namespace catalog_fields;
using plat::GetU32;
using plat::GetU64;

// Rows are read 32 at a time: 66,304 bytes for layout 3 and 131,840 for older rows, never a whole
// 8.5 MB block.
constexpr std::uint32_t kRowsPerPiece = 32;

// The first moment of 1900 as a FILETIME: rows dated before it read as time 0.
std::uint64_t TicksOf1900() {
    SYSTEMTIME start{};
    start.wYear = 1900;
    start.wMonth = 1;
    start.wDay = 1;
    FILETIME ft{};
    // Computed only once, through the static in AddRow.
    SystemTimeToFileTime(&start, &ft);
    return (std::uint64_t{ft.dwHighDateTime} << 32) | ft.dwLowDateTime;
}

struct Shape {
    std::uint32_t rowCount = 0;
    std::uint32_t layout = 0;
    std::size_t rowSize = 0;
    std::size_t nameOffset = 0;
};

std::optional<Shape> ShapeOf(std::span<const std::uint8_t, kCatalogHeaderSize> header, std::uint64_t memberSize) {
    Shape shape;
    shape.rowCount = GetU32(header, kRowCountOffset);
    if (shape.rowCount > kCatalogRowsPerBlock) return std::nullopt;
    shape.layout = GetU32(header, kLayoutOffset);
    // Layouts 0 and 1 have 4,120-byte rows with the name at 2,068. Every layout from 2 up,
    // including unknown ones, takes the short shape.
    const bool olderRows = shape.layout < kCatalogFirstShortRowLayout;
    shape.rowSize = olderRows ? kCatalogOldRecordSize : kCatalogRecordSize;
    shape.nameOffset = olderRows ? kOldNameOffset : kNameOffset;
    // The size must match exactly. For example, 2 rows of layout 3 need 2,052 + 2 × 2,072 = 6,196
    // bytes.
    if (memberSize != kCatalogHeaderSize + std::uint64_t{shape.rowCount} * shape.rowSize) return std::nullopt;
    return shape;
}

// Reads the member's bytes into the front of a buffer; false when they cannot be had.
using ReadBytes = std::function<bool(std::span<std::uint8_t>)>;

class Decoder {
public:
    Decoder(std::wstring_view rootFolder, bool checksum) : rootFolder_(rootFolder), checksum_(checksum) {}

    std::optional<DecodedCatalogMember> Decode(std::uint64_t memberSize, const ReadBytes& read) {
        if (memberSize < kCatalogHeaderSize) return std::nullopt;
        std::array<std::uint8_t, kCatalogHeaderSize> header;
        if (!read(header)) return std::nullopt;
        const auto shape = ShapeOf(header, memberSize);
        if (!shape) return std::nullopt;
        // The CRC starts over the header exactly as stored, including its row count.
        crc_ = checksum_ ? plat::Crc32(0, header) : 0;

        DecodedCatalogMember member;
        member.layout = shape->layout;
        // The flag starts true only for a layout-3 header that matches, byte for byte, the one the
        // writer makes for this count and folder. After that, each row can only clear it.
        member.canonical =
            shape->layout == kCatalogLayout && header == CanonicalCatalogHeader(shape->rowCount, rootFolder_);
        member.rows.Reserve(shape->rowCount, std::size_t{shape->rowCount} * 32);
        std::vector<std::uint8_t> piece(std::size_t{kRowsPerPiece} * shape->rowSize);
        for (std::uint32_t done = 0; done < shape->rowCount;) {
            // The last piece may be short: 100 rows are read as 32, 32, 32 and 4.
            const std::uint32_t count = std::min(kRowsPerPiece, shape->rowCount - done);
            const auto bytes = std::span(piece).first(std::size_t{count} * shape->rowSize);
            if (!read(bytes)) return std::nullopt;
            for (std::uint32_t i = 0; i < count; ++i) {
                if (!AddRow(bytes.data() + i * shape->rowSize, *shape, member)) return std::nullopt;
            }
            done += count;
        }
        return member;
    }

    std::uint32_t crc() const { return crc_; }

private:
    bool AddRow(const std::uint8_t* row, const Shape& shape, DecodedCatalogMember& member) {
        const std::uint8_t* const name = row + shape.nameOffset;
        const std::span<const std::uint8_t> nameField(name, kNameSize);
        std::size_t units = 0;
        bool ascii = true;
        // Scans at most 1,026 units. A NUL ends the name, and `ascii` records whether every unit
        // before it is below 0x80.
        for (; units < kNameSize / 2; ++units) {
            const unsigned unit = plat::GetU16(nameField, 2 * units);
            if (unit == 0) break;
            ascii = ascii && unit < 0x80;
        }
        if (units == kNameSize / 2) return false;  // no NUL inside the field
        // nameEnd lies just past the NUL. For "ab" in layout 3 it is 20 + 4 + 2 = 26.
        const std::size_t nameEnd = shape.nameOffset + 2 * units + 2;

        const std::span<const std::uint8_t> fields(row, shape.rowSize);
        // Reads the two FILETIME halves at offsets 12 and 16 as one little-endian u64.
        const std::uint64_t ticks = GetU64(fields, kTimeLowOffset);
        // A time the calendar cannot hold: the row cannot be trusted.
        if (ticks > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
        static const std::uint64_t kTicksOf1900 = TicksOf1900();
        FILETIME ft;
        ft.dwLowDateTime = static_cast<DWORD>(ticks);
        ft.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
        const LONGLONG time = ticks < kTicksOf1900 ? 0 : plat::FileTimeToUnixSeconds(ft);
        // The writer stores only whole seconds counted from 1970, so a fractional or pre-1900 time
        // means the member is not what the writer would make.
        const bool wholeSecond = ticks >= kTicksOf1900 && ticks % plat::kTicksPerSecond == 0;

        bool canonical = member.canonical && wholeSecond;
        if (ascii) {
            utf8_.resize(units);
            // Each ASCII unit becomes one char by taking its low byte.
            for (std::size_t i = 0; i < units; ++i) utf8_[i] = static_cast<char>(name[2 * i]);
        } else {
            const std::wstring wide = plat::ReadUtf16Field(nameField);
            utf8_ = plat::WideToUtf8(wide);
            if (canonical) {
                // Spelled as the writer would spell the name it reads as.
                const std::u16string again = plat::WideToUtf16(plat::Utf8ToWide(utf8_));
                canonical = again.size() == units;
                // A name whose units do not come back the same, in count or in value, is not
                // canonical.
                for (std::size_t i = 0; canonical && i < units; ++i) {
                    canonical = again[i] == plat::GetU16(nameField, 2 * i);
                }
            }
        }
        const bool zeroTail =
            shape.layout >= kCatalogFirstShortRowLayout && AllZeroBytes(row + nameEnd, shape.rowSize - nameEnd);
        canonical = canonical && zeroTail;
        if (checksum_) {
            if (zeroTail) {
                // Gives the same CRC as the whole row, without reading the zeros.
                crc_ = plat::Crc32Zeros(plat::Crc32(crc_, std::span(row, nameEnd)), shape.rowSize - nameEnd);
            } else {
                crc_ = plat::Crc32(crc_, std::span(row, shape.rowSize));
            }
        }
        // Once false, the flag stays false, because the next row starts from it.
        member.canonical = canonical;

        const ULONGLONG size = (ULONGLONG{GetU32(fields, kSizeHighOffset)} << 32) | GetU32(fields, kSizeLowOffset);
        member.rows.Add(utf8_, size, GetU32(fields, kAttributesOffset), time);
        return true;
    }

    std::wstring_view rootFolder_;
    bool checksum_;
    std::uint32_t crc_ = 0;
    // Kept as a member so that its buffer is reused row after row.
    std::string utf8_;
};

}  // namespace

std::array<std::uint8_t, kCatalogHeaderSize> CanonicalCatalogHeader(std::uint32_t rowCount,
                                                                    std::wstring_view rootFolder) {
    std::array<std::uint8_t, kCatalogHeaderSize> header{};
    // The array starts zeroed, so every byte after the folder's NUL is zero. A cut folder still
    // yields a header, because FillCatalogHeader's result is ignored.
    FillCatalogHeader(header, rowCount, rootFolder);
    return header;
}

std::optional<DecodedCatalogMember> DecodeCatalogMember(const plat::DeflatedMember& member,
                                                        std::wstring_view rootFolder) {
    plat::MemberInflater inflater(member, plat::MemberInflater::Checksum::kCallers);
    Decoder decoder(rootFolder, true);
    auto decoded = decoder.Decode(member.size, [&inflater](std::span<std::uint8_t> bytes) {
        const std::optional<std::size_t> got = inflater.Read(bytes);
        // A short read counts as a failure, because every read asks for exactly the bytes the
        // shape requires.
        return got && *got == bytes.size();
    });
    if (!decoded) return std::nullopt;
    // Only at the stream's end are its length and checksum known to be right.
    std::uint8_t beyond = 0;
    // Asking for one more byte must yield none and leave the inflater at a sound end, so any extra
    // data after the rows fails the member.
    if (inflater.Read(std::span(&beyond, 1)) != std::size_t{0} || !inflater.AtSoundEnd()) return std::nullopt;
    // The decoder computed this CRC over every byte it read, and it must match the member's stated
    // one.
    if (decoder.crc() != member.crc) return std::nullopt;
    return decoded;
}

std::optional<DecodedCatalogMember> DecodeCatalogBytes(std::span<const std::uint8_t> member,
                                                       std::wstring_view rootFolder) {
    std::size_t at = 0;
    // No CRC is kept, since raw bytes carry none to compare it with.
    Decoder decoder(rootFolder, false);
    return decoder.Decode(member.size(), [&](std::span<std::uint8_t> bytes) {
        // `at` never passes the size, so this subtraction cannot wrap, and a read past the end
        // fails.
        if (member.size() - at < bytes.size()) return false;
        std::memcpy(bytes.data(), member.data() + at, bytes.size());
        at += bytes.size();
        return true;
    });
}
