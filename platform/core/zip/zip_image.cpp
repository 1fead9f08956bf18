/*
 * Reads a whole archive into memory and indexes its members, so each member's stored bytes,
 * compressed data and directory entry are views into one buffer. ZipImage::Read reads the file and
 * records its identity and times. It then walks the directory through WalkMembers, keeping every
 * member and the first index of each name. CheckLayout makes the same walk only to tell whether
 * the file is in the plain form. Deflated and Stored hand out a member's data decrypted: the first
 * still compressed, the second checked for size and checksum.
 */
#include "platform/core/zip/zip_image.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <new>

#include "platform/core/errors.h"
#include "platform/core/owned_fd.h"
#include "platform/core/zip/zip_pkware.h"

namespace plat {

namespace {

// For example, 2 s and 5 ns give 2000000005.
long long Nanoseconds(const timespec& t) { return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec; }

// The file open at `fd`, read whole into `bytes`, with its status; kRead or why not.
ZipImage::Outcome ReadWhole(int fd, struct stat& st, std::vector<std::uint8_t>& bytes) {
    // A negative fd means the open failed, and errno still holds the open's reason.
    if (fd < 0) {
        SetLastErrorFromErrno(errno);
        return ZipImage::Outcome::kCannotRead;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        SetLastErrorFromErrno(EACCES);
        return ZipImage::Outcome::kCannotRead;
    }
    try {
        // The whole file is held at once; a size too large to allocate is reported as ENOMEM
        // rather than thrown.
        bytes.resize(static_cast<std::size_t>(st.st_size));
    } catch (const std::bad_alloc&) {
        SetLastErrorFromErrno(ENOMEM);
        return ZipImage::Outcome::kCannotRead;
    }
    if (!ReadFileAt(fd, bytes, 0)) {
        SetLastErrorFromErrno(errno);
        return ZipImage::Outcome::kCannotRead;
    }
    return ZipImage::Outcome::kRead;
}

// Each member of the archive read whole as `all` (its tail read from `fd`, as zip_layout
// reads it), handed to `take` with where it lies: false when the directory does not read
// or a member does not lie where the directory says.
template <class Take>
bool WalkMembers(int fd, std::span<const std::uint8_t> all, Take&& take) {
    // The tail is found through ReadZipTail, as the bulk reader finds it, so both accept the same
    // tails.
    const std::optional<ZipTail> tail = ReadZipTail(fd, all.size());
    if (!tail) return false;
    const std::span<const std::uint8_t> directory =
        all.subspan(static_cast<std::size_t>(tail->directoryOffset), static_cast<std::size_t>(tail->directorySize));
    const auto entries = ParseZipDirectory(directory, tail->memberCount);
    if (!entries) return false;
    const ZipByteReader read = [&all](std::span<std::uint8_t> bytes, std::uint64_t offset) {
        if (offset > all.size() || all.size() - offset < bytes.size()) return false;
        std::copy_n(all.begin() + static_cast<std::ptrdiff_t>(offset), bytes.size(), bytes.begin());
        return true;
    };
    for (std::size_t i = 0; i < entries->size(); ++i) {
        const ZipDirectoryEntry& entry = (*entries)[i];
        // The directory offset is the limit given for where members lie.
        const std::optional<ZipMemberExtent> extent = LocateZipMember(entry, tail->directoryOffset, read);
        if (!extent) return false;
        // An entry's raw directory bytes run to the next entry's start, and the last entry's to
        // the directory's end.
        const std::size_t entryEnd = i + 1 < entries->size() ? (*entries)[i + 1].entryOffset : directory.size();
        take(i, entries->size(), entry, *extent, directory.subspan(entry.entryOffset, entryEnd - entry.entryOffset));
    }
    return true;
}

}  // namespace

ZipImage::Outcome ZipImage::Read(const std::string& path, std::unique_ptr<ZipImage>& image) {
    const OwnedFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st {};
    // Built apart and moved into `image` only when the walk succeeds, so any failure leaves
    // `image` as it was.
    std::unique_ptr<ZipImage> made(new ZipImage());
    if (const Outcome read = ReadWhole(fd.Get(), st, made->bytes_); read != Outcome::kRead) return read;
    made->stamp_ = FileStamp{st.st_dev, st.st_ino, st.st_size, Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)};
    const std::span<const std::uint8_t> all(made->bytes_);
    const bool plain = WalkMembers(
        fd.Get(), all,
        [&made, &all](std::size_t i, std::size_t count, const ZipDirectoryEntry& entry, const ZipMemberExtent& extent,
                      std::span<const std::uint8_t> directory) {
            // Reserves on the first call, once the count is known.
            if (i == 0) made->members_.reserve(count);
            Member member;
            member.entry = entry;
            // Every view points into bytes_, which is not resized after the read, so the views
            // last as long as the image; moving the unique_ptr does not move the bytes.
            member.stored = all.subspan(entry.localOffset, static_cast<std::size_t>(extent.end - entry.localOffset));
            member.data = all.subspan(static_cast<std::size_t>(extent.data), entry.compressedSize);
            member.directory = directory;
            made->members_.push_back(member);
            // try_emplace keeps the first index for a name, so Find returns the first of
            // duplicates.
            made->indexByName_.try_emplace(entry.name, i);
        });
    if (!plain) return Outcome::kNotPlain;
    image = std::move(made);
    return Outcome::kRead;
}

ZipImage::Outcome ZipImage::CheckLayout(const std::string& path) {
    const OwnedFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st {};
    std::vector<std::uint8_t> bytes;
    // The same read and walk as Read, with the copy dropped afterwards.
    if (const Outcome read = ReadWhole(fd.Get(), st, bytes); read != Outcome::kRead) return read;
    const bool plain = WalkMembers(fd.Get(), bytes,
                                   [](std::size_t, std::size_t, const ZipDirectoryEntry&, const ZipMemberExtent&,
                                      std::span<const std::uint8_t>) {});
    return plain ? Outcome::kRead : Outcome::kNotPlain;
}

std::optional<std::size_t> ZipImage::Find(std::string_view name) const {
    const auto it = indexByName_.find(name);
    if (it == indexByName_.end()) return std::nullopt;
    return it->second;
}

bool ZipImage::Decrypt(const Member& member, const char* password, std::vector<std::uint8_t>& out) const {
    if (member.entry.Encrypted()) return DecryptPkwareMember(member.entry, member.data, password, out);
    // An unencrypted member is copied as it is, whatever the password.
    out.assign(member.data.begin(), member.data.end());
    return true;
}

bool ZipImage::Deflated(std::size_t index, const char* password, DeflatedMember& out) const {
    const Member& member = members_[index];
    // Only a deflated member qualifies. Its data is decrypted but not inflated, and its checksum
    // is copied rather than checked.
    if (member.entry.method != kZipDeflatedMethod || !Decrypt(member, password, out.data)) return false;
    out.crc = member.entry.crc;
    out.size = member.entry.size;
    return true;
}

bool ZipImage::Stored(std::size_t index, const char* password, std::vector<std::uint8_t>& out) const {
    const Member& member = members_[index];
    // A stored member is sound only when its decrypted bytes have exactly the recorded size and
    // checksum, so a wrong password shows as a mismatch.
    return member.entry.method == kZipStoredMethod && Decrypt(member, password, out) &&
           out.size() == member.entry.size && Crc32(0, out) == member.entry.crc;
}

}  // namespace plat
