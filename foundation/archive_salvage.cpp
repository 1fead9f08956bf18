#include "foundation/archive_salvage.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string_view>

#include "foundation/archive_store.h"
#include "platform/core/deflated_member.h"
#include "platform/core/zip_image.h"
#include "platform/core/zip_layout.h"
#include "platform/core/zip_pkware.h"

namespace {

constexpr std::string_view kLocalHeaderSignature("PK\x03\x04", 4);
constexpr std::uint16_t kEncryptedFlag = 0x0001;
constexpr std::uint16_t kDataDescriptorFlag = 0x0008;
constexpr std::uint16_t kStoredMethod = 0;
constexpr std::uint16_t kDeflatedMethod = 8;

std::uint16_t U16(const std::uint8_t* b) { return static_cast<std::uint16_t>(b[0] | (b[1] << 8)); }
std::uint32_t U32(const std::uint8_t* b) { return U16(b) | (static_cast<std::uint32_t>(U16(b + 2)) << 16); }

// A local header and what it says of the member behind it.
struct LocalMember {
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint16_t modifiedTime = 0;
    std::uint32_t crc = 0;
    std::uint32_t size = 0;
    std::string_view name;
    std::span<const std::uint8_t> data;  // with its encryption header when encrypted
};

std::optional<LocalMember> ReadLocalHeader(std::span<const std::uint8_t> file, std::size_t at) {
    if (file.size() - at < plat::kZipLocalHeaderSize) return std::nullopt;
    const std::uint8_t* header = file.data() + at;
    LocalMember member;
    member.flags = U16(header + 6);
    member.method = U16(header + 8);
    member.modifiedTime = U16(header + 10);
    member.crc = U32(header + 14);
    const std::uint64_t compressed = U32(header + 18);
    member.size = U32(header + 22);
    const std::uint64_t nameAt = at + plat::kZipLocalHeaderSize;
    const std::uint64_t dataAt = nameAt + U16(header + 26) + U16(header + 28);
    // Sizes written only after the data leave nothing to go by here.
    if (compressed == 0 && (member.flags & kDataDescriptorFlag) != 0) return std::nullopt;
    if (dataAt + compressed > file.size()) return std::nullopt;
    member.name = std::string_view(reinterpret_cast<const char*>(file.data() + nameAt), U16(header + 26));
    member.data = file.subspan(static_cast<std::size_t>(dataAt), static_cast<std::size_t>(compressed));
    return member;
}

// The member's stored bytes, decrypted; nothing when the password's check byte is wrong.
std::optional<std::vector<std::uint8_t>> Decrypted(const LocalMember& member) {
    if ((member.flags & kEncryptedFlag) == 0) return std::vector<std::uint8_t>(member.data.begin(), member.data.end());
    if (member.data.size() < plat::kPkwareHeaderSize) return std::nullopt;
    plat::PkwareCipher cipher(kArchivePassword);
    std::uint8_t check = 0;
    for (std::size_t i = 0; i < plat::kPkwareHeaderSize; ++i) check = cipher.Decrypt(member.data[i]);
    const bool timeChecked =
        (member.flags & kDataDescriptorFlag) != 0 && check == static_cast<std::uint8_t>(member.modifiedTime >> 8);
    if (check != static_cast<std::uint8_t>(member.crc >> 24) && !timeChecked) return std::nullopt;
    std::vector<std::uint8_t> plain(member.data.size() - plat::kPkwareHeaderSize);
    cipher.Decrypt(member.data.subspan(plat::kPkwareHeaderSize), plain);
    return plain;
}

std::optional<std::vector<std::uint8_t>> Inflated(const LocalMember& member, std::size_t maxSize) {
    if (member.size > maxSize) return std::nullopt;
    std::optional<std::vector<std::uint8_t>> stored = Decrypted(member);
    if (!stored) return std::nullopt;
    if (member.method == kStoredMethod) {
        if (stored->size() != member.size || plat::Crc32(0, *stored) != member.crc) return std::nullopt;
        return stored;
    }
    if (member.method != kDeflatedMethod) return std::nullopt;
    plat::DeflatedMember deflated;
    deflated.data = std::move(*stored);
    deflated.crc = member.crc;
    deflated.size = member.size;
    std::vector<std::uint8_t> bytes(member.size);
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
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return false;
    std::unique_ptr<plat::ZipImage> image;
    return plat::ZipImage::Read(path, image) == plat::ZipImage::Outcome::kNotPlain;
}

std::vector<SalvagedMember> WalkArchiveMembers(const std::string& path, std::size_t maxSize) {
    std::vector<SalvagedMember> found;
    std::vector<std::uint8_t> file;
    try {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return found;
        file.resize(static_cast<std::size_t>(st.st_size));
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(std::fopen(path.c_str(), "rbe"), &std::fclose);
        if (!stream) return found;
        file.resize(std::fread(file.data(), 1, file.size(), stream.get()));
    } catch (const std::bad_alloc&) {
        return found;
    }
    const std::string_view text(reinterpret_cast<const char*>(file.data()), file.size());
    for (std::size_t at = text.find(kLocalHeaderSignature); at != std::string_view::npos;
         at = text.find(kLocalHeaderSignature, at)) {
        const std::optional<LocalMember> member = ReadLocalHeader(file, at);
        std::optional<std::vector<std::uint8_t>> bytes;
        try {
            if (member) bytes = Inflated(*member, maxSize);
        } catch (const std::bad_alloc&) {
            bytes.reset();
        }
        if (!bytes) {
            ++at;  // a damaged header or member, or data that only looks like a header
            continue;
        }
        found.push_back({std::string(member->name), std::move(*bytes)});
        at = static_cast<std::size_t>(member->data.data() + member->data.size() - file.data());
    }
    return found;
}
