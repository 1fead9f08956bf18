/*
 * Opens folders as O_PATH descriptors and does lookups, renames, deletes and time changes by name
 * relative to them, turning errno values into Windows-style error codes. Open and OpenBelow both
 * end in Opened, which takes the descriptor, records why the open failed and clears the cached
 * file-system type. OpenBelow first tries openat2, which refuses links and escapes. If the kernel
 * refuses that call, it walks the relative path one part at a time with the same refusals.
 * Failures name the full path that PathOf builds from the folder's path.
 */
#include "platform/core/folder_handle.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/core/errors.h"
#include "platform/core/file_faults_detail.h"
#include "platform/core/file_system_detail.h"
#include "platform/core/paths.h"

namespace plat {

using fs_detail::Fail;
using fs_detail::FailForPath;

namespace {

// O_PATH: the handle only names the folder for the calls below; it reads nothing.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

// ENOENT and ENOTDIR both mean the folder is not there. ELOOP comes from a link refused by the
// resolve flags or O_NOFOLLOW, and is reported as access denied.
DWORD OpenErrorOf(int err) {
    if (err == ENOENT || err == ENOTDIR) return ERROR_PATH_NOT_FOUND;
    if (err == ELOOP) return ERROR_ACCESS_DENIED;
    return ErrorFromErrno(err);
}

}  // namespace

bool FolderHandle::Opened(int fd) {
    // errno is saved first, so the calls below cannot replace the error of the open that failed.
    const int err = errno;
    fd_.Reset(fd);
    // -1 makes FileSystemType look up the newly opened folder again instead of reusing the old
    // folder's type.
    fileSystemType_.store(-1, std::memory_order_relaxed);
    openError_ = fd >= 0 ? ERROR_SUCCESS : OpenErrorOf(err);
    return fd >= 0 || Fail(openError_);
}

long FolderHandle::FileSystemType() const {
    constexpr long kFuse = 0x65735546;
    if (fs_detail::OnFatDriver(path_)) return kFuse;
    long type = fileSystemType_.load(std::memory_order_relaxed);
    // Looked up once: 0 is also cached when fstatfs fails. Relaxed order is enough because threads
    // that race store the same value.
    if (type < 0) {
        struct statfs info {};
        type = IsOpen() && fstatfs(fd_.Get(), &info) == 0 ? static_cast<long>(info.f_type) : 0;
        fileSystemType_.store(type, std::memory_order_relaxed);
    }
    return type;
}

bool FolderHandle::Open(const std::string& path) {
    path_ = path;
    // An empty path is treated as a missing folder, so ENOENT maps to ERROR_PATH_NOT_FOUND.
    if (path.empty()) {
        errno = ENOENT;
        return Opened(-1);
    }
    return Opened(open(path.c_str(), kFolderFlags));
}

bool FolderHandle::OpenBelow(const FolderHandle& root, const std::string& relative) {
    fd_.Reset();
    // path_ is set before any failure, so errors and faults refer to the folder that was asked
    // for.
    path_ = relative.empty() ? root.path_ : JoinPath(root.path_, relative);
    openError_ = ERROR_INVALID_HANDLE;
    if (!root.IsOpen()) return Fail(openError_);
    // An empty relative path duplicates root's descriptor, so each handle owns and closes its own.
    if (relative.empty()) return Opened(fcntl(root.fd_.Get(), F_DUPFD_CLOEXEC, 0));
    open_how how{};
    how.flags = kFolderFlags;
    // RESOLVE_BENEATH refuses absolute paths and ".." escapes. RESOLVE_NO_SYMLINKS makes any link
    // on the way fail with ELOOP.
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS | RESOLVE_BENEATH;
    const int fd = static_cast<int>(syscall(SYS_openat2, root.fd_.Get(), relative.c_str(), &how, sizeof how));
    const int err = errno;
    // Only these errno values mean the call is missing or refused. Any other result, success or a
    // real failure, is final.
    if (fd >= 0 || (err != ENOSYS && err != EPERM && err != EINVAL && err != E2BIG)) return Opened(fd);
    // A kernel without the call (or a sandbox that refuses it): part by part, no link followed.
    OwnedFd folder(fcntl(root.fd_.Get(), F_DUPFD_CLOEXEC, 0));
    // If the duplicate fails, the loop never runs and Opened(-1) reports the duplicate's errno.
    for (std::size_t start = 0; folder;) {
        const std::size_t slash = relative.find('/', start);
        // With "a//b" the parts are "a", "" and "b". Empty parts from repeated or trailing slashes
        // are skipped.
        const std::string part = relative.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!part.empty()) {
            struct stat st {};
            // ".." and links give ELOOP, as with openat2's resolve flags. A failed fstatat leaves
            // st zeroed, so it is reported as ENOENT.
            if (part == ".." || fstatat(folder.Get(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
                !S_ISDIR(st.st_mode)) {
                errno = part == ".." || S_ISLNK(st.st_mode) ? ELOOP : ENOENT;
                return Opened(-1);
            }
            // O_NOFOLLOW makes a link placed here after the check fail instead of being followed.
            folder.Reset(openat(folder.Get(), part.c_str(), kFolderFlags | O_NOFOLLOW));
            if (!folder) return Opened(-1);
        }
        // On the last part, ownership of the descriptor passes to this handle.
        if (slash == std::string::npos) return Opened(folder.Release());
        start = slash + 1;
    }
    return Opened(-1);
}

std::string FolderHandle::PathOf(std::string_view name) const { return JoinPath(path_, name); }

bool FolderHandle::LookUp(const std::string& name, FileInfo& info) const {
    if (!IsOpen()) return Fail(ERROR_INVALID_HANDLE);
    if (name.empty()) return Fail(ERROR_INVALID_PARAMETER);
    const int err = fs_detail::StatAt(fd_.Get(), name.c_str(), name, info);
    return err == 0 || Fail(ErrorFromErrno(err));
}

bool FolderHandle::Move(const std::string& from, const std::string& to, MoveMode mode) const {
    if (!IsOpen()) return Fail(ERROR_INVALID_HANDLE);
    if (from.empty() || to.empty()) return Fail(ERROR_PATH_NOT_FOUND);
    const int dir = fd_.Get();
    // A non-zero result from RefusedName is the errno reported against the target's full path.
    if (const int refused = fs_detail::RefusedName(PathOf(to))) return FailForPath(refused, PathOf(to));
    // ENOENT from a rename may mean a missing source or a missing target. Checking the source
    // decides which path the error names.
    const auto failRename = [&](int err) {
        struct stat source {};
        if (err == ENOENT && fstatat(dir, from.c_str(), &source, AT_SYMLINK_NOFOLLOW) != 0)
            return FailForPath(errno, PathOf(from));
        return FailForPath(err, PathOf(to));
    };

    if (mode == MoveMode::ReplaceExisting) {
        struct stat target {};
        // Replacing a folder, or a regular file without the owner's write bit, is refused with
        // access denied before anything is renamed.
        if (fstatat(dir, to.c_str(), &target, AT_SYMLINK_NOFOLLOW) == 0 &&
            (S_ISDIR(target.st_mode) || (S_ISREG(target.st_mode) && !(target.st_mode & S_IWUSR))))
            return Fail(ERROR_ACCESS_DENIED);
        if (renameat(dir, from.c_str(), dir, to.c_str()) != 0) return failRename(errno);
        fs_detail::AfterRename(dir, PathOf(to), to);
        return true;
    }
    // RENAME_NOREPLACE checks for an existing target and renames in one step.
    if (renameat2(dir, from.c_str(), dir, to.c_str(), RENAME_NOREPLACE) == 0) {
        fs_detail::AfterRename(dir, PathOf(to), to);
        return true;
    }
    const int err = errno;
    // File systems without the no-replace flag: look for the target first, then rename plainly.
    if (err != EINVAL && err != ENOSYS && err != ENOTSUP) return failRename(err);
    struct stat target {};
    // An existing entry of any kind, a link included, gives ERROR_ALREADY_EXISTS.
    if (fstatat(dir, to.c_str(), &target, AT_SYMLINK_NOFOLLOW) == 0) return Fail(ERROR_ALREADY_EXISTS);
    if (renameat(dir, from.c_str(), dir, to.c_str()) != 0) return failRename(errno);
    fs_detail::AfterRename(dir, PathOf(to), to);
    return true;
}

bool FolderHandle::Delete(const std::string& name) const {
    if (!IsOpen()) return Fail(ERROR_INVALID_HANDLE);
    if (name.empty()) return Fail(ERROR_FILE_NOT_FOUND);
    // With flags 0, unlinkat removes files and links; a folder fails with EISDIR.
    if (unlinkat(fd_.Get(), name.c_str(), 0) != 0) return FailForPath(errno, PathOf(name));
    return true;
}

bool FolderHandle::SetTimes(const std::string& name, const FILETIME* lastAccessTime,
                            const FILETIME* lastWriteTime) const {
    if (!IsOpen()) return Fail(ERROR_INVALID_HANDLE);
    if (name.empty()) return Fail(ERROR_FILE_NOT_FOUND);
    // UTIME_OMIT leaves a time unchanged when its pointer is null. AT_SYMLINK_NOFOLLOW sets a
    // link's own times.
    timespec times[2];
    times[0] = lastAccessTime ? fs_detail::TimespecFromFileTime(*lastAccessTime) : timespec{0, UTIME_OMIT};
    times[1] = lastWriteTime ? fs_detail::TimespecFromFileTime(*lastWriteTime) : timespec{0, UTIME_OMIT};
    if (utimensat(fd_.Get(), name.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) return FailForPath(errno, PathOf(name));
    return true;
}

}  // namespace plat
