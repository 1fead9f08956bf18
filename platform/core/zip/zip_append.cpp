/*
 * Appends one member to an archive without libzip when the archive is in the plain form ReadLayout
 * reads. The member is built in memory and then either written in place or the whole archive is
 * written anew. In place, the member goes into free space past the last member, its entry just
 * before the directory, and then fresh end records. Written anew, everything goes into a temporary
 * file that is renamed over the archive. A small process-wide cache keyed by path keeps each
 * archive's layout, trusted only while the file's stamp and end records match. Returning nothing
 * sends the caller to the general way.
 */
#include "platform/core/zip/zip_append.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <list>
#include <mutex>
#include <new>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/core/errors.h"
#include "platform/core/file_faults_detail.h"
#include "platform/core/owned_fd.h"
#include "platform/core/zip/zip_layout.h"
#include "platform/core/zip/zip_parts.h"
#include "platform/core/zip/zip_reader.h"

namespace plat {

namespace {

// A rewrite leaves at least this much space between the members and the directory, so later
// appends can fit in place.
constexpr std::uint64_t kLeastFreeSpace = 64 * 1024;
constexpr std::uint64_t kPageSize = 4096;
// Local offsets are stored as 32-bit values; anything past this goes the general way.
constexpr std::uint64_t kLargest32 = 0xFFFFFFFF;
// Only the two most recent layouts are kept; adding a third drops the oldest.
constexpr std::size_t kKeptLayouts = 2;

// --- Test interruption ----------------------------------------------------------------------

struct Interruption {
    std::mutex mutex;
    std::function<bool(int)> callback;
    // Lets GoOn cost a single atomic load when no test has installed a callback.
    std::atomic<bool> installed{false};
};

Interruption& TestInterruption() {
    static Interruption interruption;
    return interruption;
}

// False when a test ends the append after `writesDone` writes.
bool GoOn(int writesDone) {
    Interruption& slot = TestInterruption();
    if (!slot.installed.load(std::memory_order_relaxed)) return true;
    const std::lock_guard guard(slot.mutex);
    // A stop leaves the writes already made on the disk.
    return !slot.callback || slot.callback(writesDone);
}

// --- The new member --------------------------------------------------------------------------

struct MadeMember {
    std::vector<std::uint8_t> local;  // local header, stored data and data descriptor
    std::vector<std::uint8_t> entry;  // its central directory entry, local offset 0
};

// The member as every writer here makes it (zip_parts.h): deflated at the command's level
// (0 stores it as it is) and encrypted when the command says so.
std::optional<MadeMember> MakeMember(const ZipCommand& cmd) {
    const std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(cmd.block), cmd.blockSize);
    const char* password = cmd.passwordOn != 0 ? cmd.password : nullptr;
    try {
        ZipPart part;
        if (cmd.compressionLevel == 0) {
            part = MakeStoredPart(cmd.memberName, bytes, password);
        } else {
            const std::optional<DeflatedMember> deflated =
                DeflateMember(bytes, static_cast<int>(std::min<DWORD>(cmd.compressionLevel, 9)));
            // A failed deflate and, below, a bad_alloc both give nothing, which AppendZipMember
            // reports as a failed write.
            if (!deflated) return std::nullopt;
            part = MakeDeflatedPart(cmd.memberName, *deflated, password);
        }
        // Header and directory entry carry the same stamp.
        const ZipDosStamp stamp = ZipDosStamp::Now();
        MadeMember made;
        AppendZipLocalHeader(made.local, part, stamp);
        made.local.insert(made.local.end(), part.data.begin(), part.data.end());
        // The entry's local offset is set once the member's place is known.
        AppendZipDirectoryEntry(made.entry, part, stamp, 0);
        return made;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

// --- The archive's layout --------------------------------------------------------------------

struct Layout {
    FileStamp stamp;
    ZipTail tail;
    // 0 for a new archive, where the member goes at the start.
    std::uint64_t freeStart = 0;  // just past the last member's stored bytes
    std::unordered_set<std::string> names;
};

// Layouts of archives appended to lately, each trusted while its file is as it was left.
struct LayoutCache {
    std::mutex mutex;
    std::list<std::pair<std::string, Layout>> layouts;  // most recent first
};

LayoutCache& Layouts() {
    static LayoutCache cache;
    return cache;
}

// An append in place keeps the file's size, and two within one tick of the file system's
// clock keep its times: another process's append is told by the end records it rewrote.
bool SameTail(const std::optional<ZipTail>& now, const ZipTail& kept) {
    return now && now->memberCount == kept.memberCount && now->directoryOffset == kept.directoryOffset &&
           now->directorySize == kept.directorySize && now->zip64 == kept.zip64;
}

// The entry for the key is removed whatever the outcome, so a stale layout is dropped; a good one
// returns to the cache only through KeepLayout after the append.
std::optional<Layout> TakeCachedLayout(const std::string& key, int fd, std::uint64_t fileSize) {
    LayoutCache& cache = Layouts();
    const std::lock_guard guard(cache.mutex);
    for (auto it = cache.layouts.begin(); it != cache.layouts.end(); ++it) {
        if (it->first != key) continue;
        Layout layout = std::move(it->second);
        cache.layouts.erase(it);
        // Both the file's stamp and the end records read again must match what was kept.
        if (StampOfFile(key) == layout.stamp && SameTail(ReadZipTail(fd, fileSize), layout.tail)) return layout;
        return std::nullopt;
    }
    return std::nullopt;
}

void KeepLayout(const std::string& key, Layout layout) {
    // The stamp is taken after the writes, so the next append's check sees the file as this one
    // left it; a file that cannot be stamped is not cached.
    const std::optional<FileStamp> stamp = StampOfFile(key);
    if (!stamp) return;
    layout.stamp = *stamp;
    LayoutCache& cache = Layouts();
    const std::lock_guard guard(cache.mutex);
    cache.layouts.emplace_front(key, std::move(layout));
    if (cache.layouts.size() > kKeptLayouts) cache.layouts.pop_back();
}

std::optional<std::vector<std::uint8_t>> ReadDirectory(int fd, const ZipTail& tail) {
    std::vector<std::uint8_t> directory;
    try {
        directory.resize(static_cast<std::size_t>(tail.directorySize));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    if (!ReadFileAt(fd, directory, tail.directoryOffset)) return std::nullopt;
    return directory;
}

// The layout of the archive open as `fd`, or nothing when it is not in the plain form.
std::optional<Layout> ReadLayout(int fd, std::uint64_t fileSize) {
    // The entry with the largest local offset is the last member stored, and its end is where free
    // space starts. With members at 0 and 500, the latter ending at 900, and the directory at
    // 1000, freeStart is 900 and 100 bytes are free.
    Layout layout;
    const std::optional<ZipTail> tail = ReadZipTail(fd, fileSize);
    if (!tail) return std::nullopt;
    layout.tail = *tail;
    const std::optional<std::vector<std::uint8_t>> directory = ReadDirectory(fd, *tail);
    if (!directory) return std::nullopt;
    const auto entries = ParseZipDirectory(*directory, tail->memberCount);
    if (!entries) return std::nullopt;
    const ZipDirectoryEntry* last = nullptr;
    for (const ZipDirectoryEntry& entry : *entries) {
        // An entry pointing at or past the directory does not fit this form.
        if (entry.localOffset >= tail->directoryOffset) return std::nullopt;
        if (!last || entry.localOffset > last->localOffset) last = &entry;
        layout.names.emplace(entry.name);
    }
    if (last) {
        const std::optional<ZipMemberExtent> extent = LocateZipMember(
            *last, tail->directoryOffset,
            [fd](std::span<std::uint8_t> bytes, std::uint64_t offset) { return ReadFileAt(fd, bytes, offset); });
        if (!extent) return std::nullopt;
        layout.freeStart = extent->end;
    }
    return layout;
}

// --- Writing ---------------------------------------------------------------------------------

int Failed(int error) {
    SetLastErrorFromErrno(error);
    return kZipWriteFailed;
}

// With end records at 4090 of 22 bytes, 4090 + 22 = 4112 exceeds 4096, so they would cross a page.
bool EndRecordsInOnePage(const ZipTail& tail) {
    return tail.EndRecordsOffset() % kPageSize + tail.EndRecordsSize() <= kPageSize;
}

// At the classic member limit the archive needs ZIP64 end records.
bool NeedsZip64(std::uint64_t memberCount) { return memberCount >= kZipClassicMemberLimit; }

// The new member into the free space, its entry before the directory, then the end records.
int AppendInPlace(int fd, const std::string& key, Layout layout, MadeMember made, const std::string& name) {
    // The caller has checked that freeStart plus the member's size is within 32 bits.
    SetZipEntryLocalOffset(made.entry, static_cast<std::uint32_t>(layout.freeStart));
    ZipTail tail = layout.tail;
    tail.memberCount += 1;
    tail.directoryOffset -= made.entry.size();
    tail.directorySize += made.entry.size();
    if (!WriteFileAt(fd, made.local, layout.freeStart)) return Failed(errno);
    if (!GoOn(1)) return kZipWriteFailed;
    if (!WriteFileAt(fd, made.entry, tail.directoryOffset)) return Failed(errno);
    if (!GoOn(2)) return kZipWriteFailed;
    // What the end records will point at is on the disk before they do.
    if (::fdatasync(fd) != 0 && errno != EINVAL) return Failed(errno);
    if (!WriteFileAt(fd, MakeZipEndRecords(tail), tail.EndRecordsOffset())) return Failed(errno);
    if (!GoOn(3)) return kZipWriteFailed;
    if (::fdatasync(fd) != 0 && errno != EINVAL) return Failed(errno);
    layout.tail = tail;
    layout.freeStart += made.local.size();
    layout.names.insert(name);
    KeepLayout(key, std::move(layout));
    return kZipOk;
}

// A file of a new name beside `key`, made with the usual modes (the process's umask applies).
std::pair<OwnedFd, std::string> CreateTemporaryBeside(const std::string& key) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = key + ".qbtmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        OwnedFd fd(::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (fd) return {std::move(fd), name};
        if (errno != EEXIST) break;
    }
    return {OwnedFd(), std::string()};
}

// Copies the first `length` bytes, since both offsets start at 0. When the kernel copy is refused
// for these two files, the rest goes through a 1 MiB buffer from where it stopped.
bool CopyRange(int from, int to, std::uint64_t length) {
    loff_t in = 0;
    loff_t out = 0;
    while (length > 0) {
        const ssize_t copied = ::copy_file_range(from, &in, to, &out, static_cast<std::size_t>(length), 0);
        if (copied < 0 && errno == EINTR) continue;
        if (copied > 0) {
            length -= static_cast<std::uint64_t>(copied);
            continue;
        }
        if (copied == 0 || (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)) {
            // A zero result before `length` is done means the source ended early.
            if (copied == 0) errno = EIO;
            return false;
        }
        // No copy inside the kernel between these two: through a buffer.
        std::vector<std::uint8_t> buffer(1 << 20);
        while (length > 0) {
            const std::size_t part = static_cast<std::size_t>(std::min<std::uint64_t>(length, buffer.size()));
            const std::span<std::uint8_t> piece(buffer.data(), part);
            if (!ReadFileAt(from, piece, static_cast<std::uint64_t>(in)) ||
                !WriteFileAt(to, piece, static_cast<std::uint64_t>(out))) {
                return false;
            }
            in += static_cast<loff_t>(part);
            out += static_cast<loff_t>(part);
            length -= part;
        }
    }
    return true;
}

// Syncs the folder so the rename survives a crash; a failure here is ignored.
void SyncFolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const OwnedFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd) ::fsync(fd.Get());
}

// The archive written anew: the members as they are stored, the new one after them, free
// space, then the directory (newest first) and the end records within one page.
std::optional<int> Rewrite(const OwnedFd& old, const std::string& key, Layout layout, MadeMember made,
                           const std::string& name) {
    const std::uint64_t membersEnd = layout.freeStart + made.local.size();
    if (membersEnd > kLargest32) return std::nullopt;  // offsets past 32 bits: the general way
    std::vector<std::uint8_t> directory;
    if (old && layout.tail.directorySize > 0) {
        std::optional<std::vector<std::uint8_t>> oldDirectory = ReadDirectory(old.Get(), layout.tail);
        if (!oldDirectory) return Failed(errno);
        directory = std::move(*oldDirectory);
    }
    SetZipEntryLocalOffset(made.entry, static_cast<std::uint32_t>(layout.freeStart));
    directory.insert(directory.begin(), made.entry.begin(), made.entry.end());

    ZipTail tail;
    tail.memberCount = layout.tail.memberCount + 1;
    tail.zip64 = NeedsZip64(tail.memberCount);
    tail.directorySize = directory.size();
    tail.directoryOffset = membersEnd + std::max(kLeastFreeSpace, (membersEnd + directory.size()) / 4);
    // Moving to ZIP64 can change the end records' size and place, so the page check is made again
    // after it.
    if (!EndRecordsInOnePage(tail)) tail.directoryOffset += kPageSize - tail.EndRecordsOffset() % kPageSize;
    if (tail.EndRecordsOffset() > kLargest32) tail.zip64 = true;
    if (!EndRecordsInOnePage(tail)) tail.directoryOffset += kPageSize - tail.EndRecordsOffset() % kPageSize;

    auto [temporary, temporaryName] = CreateTemporaryBeside(key);
    if (!temporary) return Failed(errno);
    struct stat st {};
    // The temporary file takes the old archive's permission bits before the members are copied in.
    const bool written = (!old || (::fstat(old.Get(), &st) == 0 &&
                                   fs_detail::SetModeWhereKept(temporary.Get(), st.st_mode & 07777, temporaryName) &&
                                   CopyRange(old.Get(), temporary.Get(), layout.freeStart))) &&
                         WriteFileAt(temporary.Get(), made.local, layout.freeStart) &&
                         WriteFileAt(temporary.Get(), directory, tail.directoryOffset) &&
                         WriteFileAt(temporary.Get(), MakeZipEndRecords(tail), tail.EndRecordsOffset()) &&
                         ::fsync(temporary.Get()) == 0;
    if (!written) {
        const int error = errno;
        ::unlink(temporaryName.c_str());
        return Failed(error);
    }
    // After the temporary file is complete and synced, but before it replaces the archive.
    if (!GoOn(1)) return kZipWriteFailed;
    if (::rename(temporaryName.c_str(), key.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporaryName.c_str());
        return Failed(error);
    }
    SyncFolderOf(key);
    layout.tail = tail;
    layout.freeStart = membersEnd;
    layout.names.insert(name);
    KeepLayout(key, std::move(layout));
    return kZipOk;
}

}  // namespace

// A missing file or an empty one gets a new archive, written through Rewrite because there is no
// open file. A file that is not regular cannot be opened, and an unreadable layout gives nothing.
std::optional<int> AppendZipMember(const ZipCommand& cmd, const std::string& key) {
    OwnedFd fd(::open(key.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK));
    if (!fd && errno != ENOENT) {
        SetLastErrorFromErrno();
        return kZipCannotOpen;
    }
    std::optional<Layout> layout;
    if (fd) {
        struct stat st {};
        if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return kZipCannotOpen;
        }
        if (st.st_size == 0) {
            fd.Reset();  // an empty file holds nothing to keep: a new archive
        } else {
            layout = TakeCachedLayout(key, fd.Get(), static_cast<std::uint64_t>(st.st_size));
            if (!layout) layout = ReadLayout(fd.Get(), static_cast<std::uint64_t>(st.st_size));
            if (!layout) return std::nullopt;
        }
    }
    if (!layout) layout.emplace();

    const std::string name(cmd.memberName);
    // A duplicate name is refused, and the unchanged layout goes back into the cache.
    if (layout->names.contains(name)) {
        KeepLayout(key, std::move(*layout));
        return kZipMemberExists;
    }
    std::optional<MadeMember> made = MakeMember(cmd);
    if (!made) return kZipWriteFailed;

    const ZipTail& tail = layout->tail;
    // In place only when adding one member does not change the need for ZIP64, the end records sit
    // in one page, the member and its entry both fit before the directory, and the member ends
    // within 32 bits.
    const bool fits = fd && tail.zip64 == NeedsZip64(tail.memberCount + 1) && EndRecordsInOnePage(tail) &&
                      layout->freeStart + made->local.size() + made->entry.size() <= tail.directoryOffset &&
                      layout->freeStart + made->local.size() <= kLargest32;
    if (fits) return AppendInPlace(fd.Get(), key, std::move(*layout), std::move(*made), name);
    return Rewrite(fd, key, std::move(*layout), std::move(*made), name);
}

namespace zip_detail {

// An empty function clears the hook. The flag and the callback change together under the mutex,
// where GoOn reads the callback.
void SetAppendInterruption(std::function<bool(int writesDone)> interruption) {
    Interruption& slot = TestInterruption();
    const std::lock_guard guard(slot.mutex);
    slot.installed.store(static_cast<bool>(interruption), std::memory_order_relaxed);
    slot.callback = std::move(interruption);
}

}  // namespace zip_detail

}  // namespace plat
