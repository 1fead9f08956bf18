/*
 * Recovers the members of a ZIP archive without using its central directory. The whole file is
 * read into memory and scanned for the local header signature, and ReadLocalHeader parses each hit
 * into a directory entry and a view of the stored data. MemberBytes then decrypts that data with
 * the archive password and copies or inflates it, keeping it only when its length and CRC agree. A
 * good member moves the scan past its data, and a bad hit moves the scan on by one byte.
 */
#include "foundation/archive_salvage.h"

#include <sys/stat.h>

#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string_view>

#include "foundation/archive_store.h"
#include "platform/core/record_bytes.h"
#include "platform/core/whole_file.h"
#include "platform/core/zip/deflated_member.h"
#include "platform/core/zip/zip_format.h"
#include "platform/core/zip/zip_image.h"
#include "platform/core/zip/zip_layout.h"
#include "platform/core/zip/zip_pkware.h"

namespace {

// Fields of a local header that only this walk reads (a reader goes by the directory).
constexpr std::size_t kFlagsAt = 6;
// These are offsets within the standard ZIP local header. The date field at 12 is not read, and
// the name and extra lengths come from the zip_layout constants.
constexpr std::size_t kMethodAt = 8;
constexpr std::size_t kModifiedTimeAt = 10;
constexpr std::size_t kCrcAt = 14;
constexpr std::size_t kCompressedSizeAt = 18;
constexpr std::size_t kSizeAt = 22;

// A local header read as the directory entry it stands for, and the member's stored data
// (with its encryption header when encrypted); nothing when the data is not all there.
struct LocalMember {
    plat::ZipDirectoryEntry entry;
    std::span<const std::uint8_t> data;
};

std::optional<LocalMember> ReadLocalHeader(std::span<const std::uint8_t> file, std::size_t at) {
    // The walk passes only offsets where the signature was found, so `at` is below the file size
    // and this subtraction cannot wrap.
    if (file.size() - at < plat::kZipLocalHeaderSize) return std::nullopt;
    const std::span<const std::uint8_t> header = file.subspan(at, plat::kZipLocalHeaderSize);
    LocalMember member;
    plat::ZipDirectoryEntry& entry = member.entry;
    entry.flags = plat::GetU16(header, kFlagsAt);
    entry.method = plat::GetU16(header, kMethodAt);
    entry.modifiedTime = plat::GetU16(header, kModifiedTimeAt);
    entry.crc = plat::GetU32(header, kCrcAt);
    entry.compressedSize = plat::GetU32(header, kCompressedSizeAt);
    entry.size = plat::GetU32(header, kSizeAt);
    const std::uint16_t nameLength = plat::GetU16(header, plat::kZipLocalNameLengthAt);
    // Sums are kept in 64 bits so they cannot overflow. For example, with a 30-byte header at 100,
    // a 9-byte name and no extra field, the name starts at 130 and the data at 139.
    const std::uint64_t nameAt = at + plat::kZipLocalHeaderSize;
    const std::uint64_t dataAt = nameAt + nameLength + plat::GetU16(header, plat::kZipLocalExtraLengthAt);
    // Sizes written only after the data leave nothing to go by here.
    if (entry.compressedSize == 0 && (entry.flags & plat::kZipDataDescriptorFlag) != 0) return std::nullopt;
    if (dataAt + entry.compressedSize > file.size()) return std::nullopt;
    entry.name = std::string_view(reinterpret_cast<const char*>(file.data() + nameAt), nameLength);
    member.data = file.subspan(static_cast<std::size_t>(dataAt), entry.compressedSize);
    return member;
}

// The member's bytes, decrypted and inflated, when their length (at most `maxSize`) and
// checksum are right.
std::optional<std::vector<std::uint8_t>> MemberBytes(const LocalMember& member, std::size_t maxSize) {
    const plat::ZipDirectoryEntry& entry = member.entry;
    // Checking the declared size first bounds the output allocation by `maxSize`.
    if (entry.size > maxSize) return std::nullopt;
    std::vector<std::uint8_t> stored;
    if (!entry.Encrypted()) {
        stored.assign(member.data.begin(), member.data.end());
    } else if (!plat::DecryptPkwareMember(entry, member.data, kArchivePassword, stored)) {
        return std::nullopt;
    }
    // A stored member is taken as it is, but only when its length and CRC match the header.
    if (entry.method == plat::kZipStoredMethod) {
        if (stored.size() != entry.size || plat::Crc32(0, stored) != entry.crc) return std::nullopt;
        return stored;
    }
    if (entry.method != plat::kZipDeflatedMethod) return std::nullopt;
    plat::DeflatedMember deflated;
    deflated.data = std::move(stored);
    deflated.crc = entry.crc;
    deflated.size = entry.size;
    // The output is sized from the header and must be filled exactly, and the stream must end
    // soundly, or the member is dropped.
    std::vector<std::uint8_t> bytes(entry.size);
    plat::MemberInflater inflater(deflated);
    std::uint8_t beyond = 0;
    if (inflater.Read(bytes) != bytes.size() || !inflater.Read(std::span(&beyond, 1)) || !inflater.AtSoundEnd()) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

bool IsArchiveLayoutDamaged(const std::string& path) {
    struct stat st {};
    // A failed stat, a file that is not regular, or a zero length all give false, so only an
    // existing file with bytes reaches the layout check.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return false;
    return plat::ZipImage::CheckLayout(path) == plat::ZipImage::Outcome::kNotPlain;
}

std::vector<SalvagedMember> WalkArchiveMembers(const std::string& path, std::size_t maxSize) {
    std::vector<SalvagedMember> found;
    std::string whole;
    try {
        if (!plat::ReadWholeFile(path, &whole)) return found;
    } catch (const std::bad_alloc&) {
        return found;
    }
    const std::span<const std::uint8_t> file(reinterpret_cast<const std::uint8_t*>(whole.data()), whole.size());
    std::uint8_t signature[4];
    // The signature is written into four bytes so that it can be searched for as text across the
    // whole file.
    plat::PutU32(signature, 0, plat::kZipLocalHeaderSignature);
    const std::string_view text(whole);
    const std::string_view header(reinterpret_cast<const char*>(signature), sizeof signature);
    for (std::size_t at = text.find(header); at != std::string_view::npos; at = text.find(header, at)) {
        const std::optional<LocalMember> member = ReadLocalHeader(file, at);
        std::optional<std::vector<std::uint8_t>> bytes;
        // Decrypting or inflating into up to `maxSize` bytes may throw, and such a hit is then
        // treated like a damaged one.
        try {
            if (member) bytes = MemberBytes(*member, maxSize);
        } catch (const std::bad_alloc&) {
            bytes.reset();
        }
        if (!bytes) {
            ++at;  // a damaged header or member, or data that only looks like a header
            continue;
        }
        found.push_back({std::string(member->entry.name), std::move(*bytes)});
        // The walk resumes right after this member's data, so bytes inside it that happen to match
        // the signature are never taken as headers.
        at = static_cast<std::size_t>(member->data.data() + member->data.size() - file.data());
    }
    return found;
}
