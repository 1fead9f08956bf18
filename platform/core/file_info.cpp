/*
 * Converts stat results into FileInfo, and Unix times into FILETIME ticks of 100 ns counted from
 * 1601. StatAt prefers statx, for the birth time and block count. The first ENOSYS from statx
 * switches it to fstatat for the whole process. Neither call follows a final symbolic link. The
 * path helpers build on StatAt or on plain stat and lstat, and failures reach callers through
 * Fail, which sets the last error and returns false.
 */
#include "platform/core/file_info.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/core/errors.h"
#include "platform/core/file_system_detail.h"
#include "platform/core/paths.h"

namespace plat {

namespace fs_detail {

namespace {

// Seconds from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kEpochDifference = 11644473600LL;
constexpr std::int64_t kTicksPerSecond = 10000000LL;

// Set once statx turns out to be missing (old kernel or a filter that refuses it).
std::atomic<bool> g_statxMissing{false};

// Anything other than a regular file, folder or link (a device, pipe or socket) is Special.
EntryKind KindFromMode(mode_t mode) {
    if (S_ISREG(mode)) return EntryKind::File;
    if (S_ISDIR(mode)) return EntryKind::Folder;
    if (S_ISLNK(mode)) return EntryKind::SymbolicLink;
    return EntryKind::Special;
}

// Folders and special files get size 0. mode keeps the permission, setuid, setgid and sticky bits
// but not the file type.
void FillCommon(mode_t mode, std::uint64_t size, const std::string& name, FileInfo& info) {
    info.kind = KindFromMode(mode);
    info.attributes = AttributesFromMode(mode, name);
    // A link's size is the length of its target text.
    info.size = info.kind == EntryKind::File || info.kind == EntryKind::SymbolicLink ? size : 0;
    info.mode = mode & 07777;
}

}  // namespace

// Times before 1601 become a zero FILETIME. Example: seconds 0, nanoseconds 550 gives 11644473600
// * 10^7 + 5 = 116444736000000005 ticks; the 50 ns below one tick are dropped.
FILETIME FileTimeFromUnix(std::int64_t seconds, std::uint32_t nanoseconds) {
    if (seconds < -kEpochDifference) return FILETIME{};
    const ULONGLONG ticks = static_cast<ULONGLONG>(seconds + kEpochDifference) * kTicksPerSecond + nanoseconds / 100;
    return U64ToFileTime(ticks);
}

// The reverse of FileTimeFromUnix. Example: 116444736000000005 ticks gives tv_sec 0 and tv_nsec
// 500. Ticks below the 1601-to-1970 difference give negative seconds.
timespec TimespecFromFileTime(const FILETIME& time) {
    const ULONGLONG ticks = FileTimeToU64(time);
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(static_cast<std::int64_t>(ticks / kTicksPerSecond) - kEpochDifference);
    ts.tv_nsec = static_cast<long>((ticks % kTicksPerSecond) * 100);
    return ts;
}

// Returns 0 or an errno and sets no last error; each caller maps it. displayName is used only for
// the hidden attribute.
int StatAt(int dirFd, const char* name, const std::string& displayName, FileInfo& info) {
    // An empty name looks at the open file `dirFd` itself.
    const int emptyPath = name[0] == '\0' ? AT_EMPTY_PATH : 0;
    if (!g_statxMissing.load(std::memory_order_relaxed)) {
        struct statx sx {};
        if (statx(dirFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | emptyPath, STATX_BASIC_STATS | STATX_BTIME,
                  &sx) == 0) {
            FillCommon(sx.stx_mode, sx.stx_size, displayName, info);
            // st_blocks and stx_blocks count 512-byte units. When statx reports no block count,
            // the allocated size falls back to the file size.
            info.allocatedSize = (sx.stx_mask & STATX_BLOCKS) ? sx.stx_blocks * 512 : info.size;
            info.lastAccessTime = FileTimeFromUnix(sx.stx_atime.tv_sec, sx.stx_atime.tv_nsec);
            info.lastWriteTime = FileTimeFromUnix(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
            // Without a birth time, the creation time copies the last write time, as on the
            // fstatat path.
            info.creationTime = (sx.stx_mask & STATX_BTIME)
                                    ? FileTimeFromUnix(sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec)
                                    : info.lastWriteTime;
            return 0;
        }
        // Any statx error other than ENOSYS is the answer as it stands. Only ENOSYS switches the
        // process to fstatat, and this call goes on to it.
        if (errno != ENOSYS) return errno;
        g_statxMissing.store(true, std::memory_order_relaxed);
    }
    struct stat st {};
    if (fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW | emptyPath) != 0) return errno;
    FillCommon(st.st_mode, static_cast<std::uint64_t>(st.st_size), displayName, info);
    info.allocatedSize = static_cast<std::uint64_t>(st.st_blocks) * 512;
    info.lastAccessTime = FileTimeFromUnix(st.st_atim.tv_sec, static_cast<std::uint32_t>(st.st_atim.tv_nsec));
    info.lastWriteTime = FileTimeFromUnix(st.st_mtim.tv_sec, static_cast<std::uint32_t>(st.st_mtim.tv_nsec));
    info.creationTime = info.lastWriteTime;
    return 0;
}

// For ENOENT, a parent part (from ParentPath) that cannot be stat'ed or is not a folder gives
// ERROR_PATH_NOT_FOUND. A path with no parent part gives ERROR_FILE_NOT_FOUND. stat here follows
// links.
DWORD ErrorForPath(int err, const std::string& path) {
    if (err == ENOENT) {
        const std::string parent = ParentPath(path);
        struct stat st {};
        if (!parent.empty() && (stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) return ERROR_PATH_NOT_FOUND;
        return ERROR_FILE_NOT_FOUND;
    }
    return ErrorFromErrno(err);
}

bool FailForPath(int err, const std::string& path) { return Fail(ErrorForPath(err, path)); }

bool Fail(DWORD code) {
    SetLastError(code);
    return false;
}

}  // namespace fs_detail

// Links are never read-only; any other entry lacking the owner write bit is. Example: mode 0100644
// named "a.txt" gives FILE_ATTRIBUTE_NORMAL, while 0100444 named ".x" gives READONLY | HIDDEN.
DWORD AttributesFromMode(mode_t mode, const std::string& name) {
    DWORD attributes = 0;
    if (S_ISDIR(mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (S_ISLNK(mode)) attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    if (!S_ISREG(mode) && !S_ISDIR(mode) && !S_ISLNK(mode)) attributes |= FILE_ATTRIBUTE_SYSTEM;
    if (!(mode & S_IWUSR) && !S_ISLNK(mode)) attributes |= FILE_ATTRIBUTE_READONLY;
    if (!name.empty() && name.front() == '.') attributes |= FILE_ATTRIBUTE_HIDDEN;
    return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

bool GetFileInfo(const std::string& path, FileInfo& info) {
    if (path.empty()) return fs_detail::Fail(ERROR_INVALID_PARAMETER);
    const int err = fs_detail::StatAt(AT_FDCWD, path.c_str(), FileNamePart(path), info);
    return err == 0 || fs_detail::FailForPath(err, path);
}

DWORD GetFileAttributes(const std::string& path) {
    FileInfo info;
    return GetFileInfo(path, info) ? info.attributes : INVALID_FILE_ATTRIBUTES;
}

// Unlike GetFileInfo, this maps errno directly and skips the extra stat of the parent that
// FailForPath would make.
bool LookUpFileInfo(const std::string& path, FileInfo& info) {
    if (path.empty()) return fs_detail::Fail(ERROR_INVALID_PARAMETER);
    const int err = fs_detail::StatAt(AT_FDCWD, path.c_str(), FileNamePart(path), info);
    return err == 0 || fs_detail::Fail(ErrorFromErrno(err));
}

// lstat means a dangling link still exists here, and IsFilePath does not count a link to a file;
// IsFolderPath uses stat, so a link to a folder counts.
bool PathExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && lstat(path.c_str(), &st) == 0;
}

bool IsFolderPath(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFilePath(const std::string& path) {
    struct stat st {};
    return !path.empty() && lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Follows links on both paths and compares device and inode numbers.
bool IsSameFileObject(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    return !a.empty() && !b.empty() && stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace plat
