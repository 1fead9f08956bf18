/*
 * Lays out a whole archive from ZipParts and writes it under a temporary name, which is then
 * renamed over the target. WriteZipParts checks each part against the plain form, takes the
 * archive lock, and runs WriteParts. WriteParts streams every member through Output and gathers
 * the central directory in memory. A copied part is written byte for byte and its directory entry
 * is given its new offset; a new part gets a header built here. The directory and the end records
 * follow the members. MakeDeflatedPart and MakeStoredPart build new parts, encrypted when a
 * password is given.
 */
#include "platform/core/zip/zip_parts.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/clock.h"
#include "platform/core/detail/disk_flush.h"
#include "platform/core/errors.h"
#include "platform/core/file_faults_detail.h"
#include "platform/core/file_time.h"
#include "platform/core/owned_fd.h"
#include "platform/core/record_bytes.h"
#include "platform/core/zip/archive_lock.h"
#include "platform/core/zip/zip_command.h"
#include "platform/core/zip/zip_deflated_archive.h"
#include "platform/core/zip/zip_layout.h"
#include "platform/core/zip/zip_pkware.h"
#include "platform/core/zip/zip_reader_cache.h"

namespace plat {

namespace {

constexpr std::uint16_t kVersionNeeded = 20;
// The high byte 3 marks a Unix host, which makes the mode in the external attributes meaningful.
constexpr std::uint16_t kMadeByUnix = (3 << 8) | 20;
constexpr std::uint32_t kRegularFileMode = 0100644;
// The largest value a 32-bit size or offset field can hold.
constexpr std::uint64_t kLargest32 = 0xFFFFFFFF;
constexpr std::size_t kWriteChunk = 1 << 20;

// The fields a new part's local header and its directory entry share, from the version
// needed on.
void AppendCommonFields(std::vector<std::uint8_t>& out, const ZipPart& part, const ZipDosStamp& stamp) {
    AppendU16(out, kVersionNeeded);
    // The data-descriptor flag is never set, because the checksum and sizes are known before the
    // header is written.
    AppendU16(out, part.encrypted ? kZipEncryptedFlag : 0);
    AppendU16(out, part.method);
    AppendU16(out, stamp.time);
    AppendU16(out, stamp.date);
    AppendU32(out, part.crc);
    // The stored length, which includes the encryption header when the part is encrypted.
    AppendU32(out, static_cast<std::uint32_t>(part.data.size()));
    AppendU32(out, static_cast<std::uint32_t>(part.size));
    AppendU16(out, static_cast<std::uint16_t>(part.name.size()));
    AppendU16(out, 0);  // no extra field
}

// Writes everything handed to it, in chunks; false (errno set) once a write failed.
class Output {
public:
    explicit Output(int fd) : fd_(fd) { buffer_.reserve(kWriteChunk); }
    bool Add(std::span<const std::uint8_t> bytes) {
        // A large span is written directly, after the buffered bytes, so the order holds and the
        // span is not copied.
        if (bytes.size() >= kWriteChunk) return Flush() && Write(bytes);
        if (buffer_.size() + bytes.size() > kWriteChunk && !Flush()) return false;
        buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
        return true;
    }
    bool Flush() {
        const bool written = Write(buffer_);
        buffer_.clear();
        return written;
    }
    // Counts buffered bytes too, so this is where the next byte added will land in the file.
    std::uint64_t offset() const { return written_ + buffer_.size(); }

private:
    bool Write(std::span<const std::uint8_t> bytes) {
        // Writes begin at 0 and follow one another, so the file holds exactly the bytes added, in
        // order.
        if (!WriteFileAt(fd_, bytes, written_)) return false;
        written_ += bytes.size();
        return true;
    }

    int fd_;
    std::uint64_t written_ = 0;
    std::vector<std::uint8_t> buffer_;
};

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // For example, "a.zip" gives ".", "/a.zip" gives "/", and "d/a.zip" gives "d".
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

// The parts laid out in the file open as `fd`; false (errno set) when a write failed.
bool WriteParts(int fd, std::span<const ZipPart> parts) {
    Output out(fd);
    std::vector<std::uint8_t> directory;
    std::vector<std::uint8_t> header;
    // One stamp serves every new part, so each local header agrees with its directory entry.
    const ZipDosStamp stamp = ZipDosStamp::Now();
    for (const ZipPart& part : parts) {
        const std::uint64_t offset = out.offset();
        // A local offset must fit the entry's 32-bit field.
        if (offset > kLargest32) {
            errno = EFBIG;
            return false;
        }
        if (part.stored) {
            // The copied bytes are the other archive's header, name, extra field, data and
            // descriptor. Only the directory entry's offset is changed.
            if (!out.Add(part.stored->stored)) return false;
            const std::size_t at = directory.size();
            directory.insert(directory.end(), part.stored->directory.begin(), part.stored->directory.end());
            SetZipEntryLocalOffset(std::span(directory).subspan(at), static_cast<std::uint32_t>(offset));
            continue;
        }
        header.clear();
        AppendZipLocalHeader(header, part, stamp);
        if (!out.Add(header) || !out.Add(part.data)) return false;
        AppendZipDirectoryEntry(directory, part, stamp, static_cast<std::uint32_t>(offset));
    }
    ZipTail tail;
    tail.memberCount = parts.size();
    tail.directoryOffset = out.offset();
    tail.directorySize = directory.size();
    // ZIP64 is chosen once the count reaches the classic field's marker, or the directory would
    // end beyond what 32 bits hold.
    tail.zip64 = parts.size() >= kZipClassicMemberLimit || tail.directoryOffset + directory.size() > kLargest32;
    const std::vector<std::uint8_t> end = MakeZipEndRecords(tail);
    // The final Flush writes whatever is still buffered; without it the end records could be lost.
    return out.Add(directory) && out.Add(end) && out.Flush();
}

bool FitsThePlainForm(const ZipPart& part) {
    // The name's length must fit its 16-bit field.
    if (part.name.empty() || part.name.size() > kZipLongestField) return false;
    if (part.stored) return true;
    // Sizes must stay below the 32-bit marker, which ParseZipDirectory rejects.
    return part.data.size() < kLargest32 && part.size < kLargest32;
}

}  // namespace

ZipDosStamp ZipDosStamp::Now() {
    ZipDosStamp stamp;
    const FILETIME now = NowLocalFileTime();
    // When the conversion fails, the stamp falls back to its defaults.
    if (!FileTimeToDosDateTime(&now, &stamp.date, &stamp.time)) stamp = ZipDosStamp{};
    return stamp;
}

void AppendZipLocalHeader(std::vector<std::uint8_t>& out, const ZipPart& part, const ZipDosStamp& stamp) {
    AppendU32(out, kZipLocalHeaderSignature);
    AppendCommonFields(out, part, stamp);
    // No extra field is written, so the data follows the name directly.
    out.insert(out.end(), part.name.begin(), part.name.end());
}

void AppendZipDirectoryEntry(std::vector<std::uint8_t>& out, const ZipPart& part, const ZipDosStamp& stamp,
                             std::uint32_t localOffset) {
    AppendU32(out, kZipCentralEntrySignature);
    AppendU16(out, kMadeByUnix);
    AppendCommonFields(out, part, stamp);
    AppendU16(out, 0);                       // no comment
    AppendU16(out, 0);                       // disk 0
    AppendU16(out, 0);                       // internal attributes
    AppendU32(out, kRegularFileMode << 16);  // external attributes: a plain file
    AppendU32(out, localOffset);
    out.insert(out.end(), part.name.begin(), part.name.end());
}

ZipPart MakeDeflatedPart(std::string name, const DeflatedMember& member, const char* password) {
    ZipPart part;
    part.name = std::move(name);
    part.crc = member.crc;
    part.size = member.size;
    // A null password means no encryption. The method stays at its default, deflated.
    part.encrypted = password != nullptr;
    part.data = password ? EncryptPkwareMember(member.data, member.crc, password) : member.data;
    return part;
}

ZipPart MakeStoredPart(std::string name, std::span<const std::uint8_t> bytes, const char* password) {
    ZipPart part;
    part.name = std::move(name);
    // The checksum is taken over the plain bytes before any encryption.
    part.crc = Crc32(0, bytes);
    part.size = bytes.size();
    part.method = kZipStoredMethod;
    part.encrypted = password != nullptr;
    part.data = password ? EncryptPkwareMember(bytes, part.crc, password)
                         : std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    return part;
}

int WriteZipParts(const std::string& path, std::span<const ZipPart> parts) {
    // An empty path or an empty list of parts is refused before anything is locked or created.
    if (path.empty() || parts.empty()) return kZipBadCommand;
    for (const ZipPart& part : parts) {
        if (!FitsThePlainForm(part)) return kZipBadCommand;
    }
    const ArchiveLock lock(path);
    ForgetCachedZipReader(lock.key());
    // The lock's key, not `path` as given, is the file that is replaced.
    const std::string& target = lock.key();
    struct stat st {};
    // A failed stat, for example when nothing stands there yet, lets the write go ahead.
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return kZipCannotOpen;

    std::string temporary = target + ".XXXXXX";
    // mkstemp fills in the Xs of `temporary` in place and creates the file.
    OwnedFd fd(::mkstemp(temporary.data()));
    if (!fd) {
        SetLastErrorFromErrno(errno);
        return kZipCannotOpen;
    }
    // Writing, setting the mode and fsync run in order and stop at the first failure. An fsync
    // failing with EINVAL or ENOTSUP counts as success.
    const bool written = WriteParts(fd.Get(), parts) && fs_detail::SetModeWhereKept(fd.Get(), 0644, temporary) &&
                         (::fsync(fd.Get()) == 0 || errno == EINVAL || errno == ENOTSUP);
    // Saved at once, because close, rename or unlink below can overwrite errno.
    const int error = errno;
    // Release hands the descriptor to close so OwnedFd does not close it again. The rename takes
    // place only after the file is complete and closed.
    if (!written || ::close(fd.Release()) != 0 || ::rename(temporary.c_str(), target.c_str()) != 0) {
        SetLastErrorFromErrno(written ? errno : error);
        ::unlink(temporary.c_str());
        return kZipWriteFailed;
    }
    // The folder is synced so that the rename itself is kept. A failure here reports
    // kZipWriteFailed even though the new archive is already in place.
    return detail::SyncToDisk(FolderOf(target), O_RDONLY | O_DIRECTORY) ? kZipOk : kZipWriteFailed;
}

int WriteDeflatedArchive(const std::string& path, std::span<const NamedDeflatedMember> members, const char* password) {
    if (path.empty() || members.empty()) return kZipBadCommand;
    std::vector<ZipPart> parts;
    // Reserving and MakeDeflatedPart can throw std::bad_alloc, which is reported as ENOMEM.
    try {
        parts.reserve(members.size());
        for (const NamedDeflatedMember& named : members) {
            // Every member is checked before it becomes a part. The first bad one ends the call
            // and nothing is written.
            if (named.member == nullptr || named.member->size > kMaxArchiveMemberSize ||
                named.member->data.size() > kMaxArchiveMemberSize) {
                return kZipBadCommand;
            }
            parts.push_back(MakeDeflatedPart(named.name, *named.member, password));
        }
    } catch (const std::bad_alloc&) {
        SetLastErrorFromErrno(ENOMEM);
        return kZipWriteFailed;
    }
    return WriteZipParts(path, parts);
}

}  // namespace plat
