/*
 * Wraps a POSIX descriptor as FileHandle and turns errno values into the program's error codes
 * through Fail and FailForPath. Opening goes through OpenAt: it consults the installed test
 * faults, opens with openat, then checks the opened descriptor's own facts before keeping it.
 * CreateUnnamedIn and LinkAs work as a pair: the first makes a nameless file, the second names it
 * later. Read, Write and CopyDataFrom loop over short transfers and EINTR. A handle caught by a
 * disk-full fault shares one byte counter with every handle that the same fault set matched, so
 * the limit applies to their total.
 */
#include "platform/core/file_handle.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/core/errors.h"
#include "platform/core/file_faults_detail.h"
#include "platform/core/file_system_detail.h"
#include "platform/core/folder_handle.h"
#include "platform/core/paths.h"

namespace plat {

using fs_detail::Fail;

namespace {

// Reads errno when it is called, so it has to come straight after the failing system call.
bool FailErrno() { return Fail(ErrorFromErrno(errno)); }

// Smaller files are read in one go, before read-ahead would matter.
constexpr ULONGLONG kSequentialHintFrom = 256 * 1024;

// CreateOrTruncate carries no O_TRUNC. OpenAt truncates with ftruncate only after the file has
// passed its checks, so a read-only or non-regular file is refused before any data is cut. The
// final return covers values outside the enum.
int OpenFlagsFor(FileOpenMode mode) {
    switch (mode) {
    case FileOpenMode::Read: return O_RDONLY;
    case FileOpenMode::CreateNew: return O_WRONLY | O_CREAT | O_EXCL;
    case FileOpenMode::CreateOrTruncate: return O_WRONLY | O_CREAT;
    case FileOpenMode::OpenExistingForWrite: return O_WRONLY;
    }
    return O_RDONLY;
}

}  // namespace

FileHandle::~FileHandle() {
    if (fd_ >= 0) close(fd_);
}

// Leaves other with descriptor -1, so its destructor closes nothing.
FileHandle::FileHandle(FileHandle&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), diskFull_(std::move(other.diskFull_)) {}

// The self check keeps the descriptor from being closed and then taken over.
FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        diskFull_ = std::move(other.diskFull_);
    }
    return *this;
}

bool FileHandle::Open(const std::string& path, FileOpenMode mode, unsigned flags) {
    return OpenAt(AT_FDCWD, path, path, mode, flags, nullptr);
}

// Each early failure closes a handle that was already open, as OpenAt does, so a failed call never
// leaves the previous file open.
bool FileHandle::OpenIn(const FolderHandle& folder, const std::string& name, FileOpenMode mode, unsigned flags,
                        FileInfo* opened) {
    if (!folder.IsOpen()) {
        if (fd_ >= 0) Close();
        return Fail(ERROR_INVALID_HANDLE);
    }
    if (name.empty() || name.find('/') != std::string::npos) {
        if (fd_ >= 0) Close();
        return Fail(ERROR_INVALID_NAME);
    }
    return OpenAt(folder.Descriptor(), name, folder.PathOf(name), mode, flags, opened);
}

// `name` is opened relative to dirFd (AT_FDCWD for a plain path). `path` is what the faults, error
// codes and FileNamePart see. The old descriptor is closed and path_ replaced before anything can
// fail.
bool FileHandle::OpenAt(int dirFd, const std::string& name, const std::string& path, FileOpenMode mode, unsigned flags,
                        FileInfo* opened) {
    if (fd_ >= 0) Close();
    path_ = path;
    diskFull_.reset();
    if (name.empty()) return Fail(ERROR_FILE_NOT_FOUND);

    const bool forWrite = mode != FileOpenMode::Read;
    // The locked-file fault applies only to reads, and the disk-full fault only to writes. The
    // handle keeps the fault set it matched, so installing another set later does not change this
    // handle's counter.
    if (auto active = fs_detail::InstalledFaults()) {
        const FileFaults& faults = active->faults;
        if (!forWrite && faults.lockedFile && faults.lockedFile(path)) return Fail(faults.lockedError);
        if (forWrite && faults.diskFullPath && faults.diskFullPath(path)) diskFull_ = std::move(active);
    }

    // Names are refused only for modes that may create an entry; OpenExistingForWrite makes no new
    // name.
    if (forWrite && mode != FileOpenMode::OpenExistingForWrite) {
        if (const int refused = fs_detail::RefusedName(path)) return fs_detail::FailForPath(refused, path);
    }
    // O_NONBLOCK keeps a pipe or device from blocking the open; such files are refused below.
    int openFlags = OpenFlagsFor(mode) | O_CLOEXEC | O_NONBLOCK;
    if (flags & kNoFollow) openFlags |= O_NOFOLLOW;
    int fd;
    do {
        fd = openat(dirFd, name.c_str(), openFlags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int err = errno;
        // Only CreateNew turns EEXIST into ERROR_FILE_EXISTS. Other errors go through FailForPath,
        // which tells a missing file from a missing folder.
        if (err == EEXIST && mode == FileOpenMode::CreateNew) return Fail(ERROR_FILE_EXISTS);
        return fs_detail::FailForPath(err, path);
    }
    // A file this call has just made is a regular, empty, writable file: nothing to check.
    if (mode == FileOpenMode::CreateNew && !opened) {
        fd_ = fd;
        return true;
    }

    // The empty name makes StatAt look at the descriptor itself, so the checks judge the file
    // actually opened even if the path was replaced meanwhile.
    FileInfo info;
    if (const int err = fs_detail::StatAt(fd, "", FileNamePart(path), info); err != 0) {
        close(fd);
        return Fail(ErrorFromErrno(err));
    }
    // Example: an existing 0444 file opened with CreateOrTruncate gives ERROR_ACCESS_DENIED even
    // for root, whose open succeeded. CreateNew reaches this point only when `opened` was asked
    // for, and it is exempt because the file was just made with 0666 less the umask.
    if (!info.IsFile() || (forWrite && (info.mode & S_IWUSR) == 0 && mode != FileOpenMode::CreateNew)) {
        close(fd);
        return Fail(ERROR_ACCESS_DENIED);
    }
    // O_NONBLOCK is left on: it changes nothing for a regular file, and clearing it would
    // cost two system calls on every open.
    if (mode == FileOpenMode::CreateOrTruncate && info.size != 0 && ftruncate(fd, 0) != 0) {
        // errno is saved before close() can change it.
        const int err = errno;
        close(fd);
        return Fail(ErrorFromErrno(err));
    }
    // Read-ahead matters only past the first pages.
    if (!forWrite && info.size > kSequentialHintFrom) posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    if (opened) *opened = info;
    fd_ = fd;
    return true;
}

// path_ is set even when the folder is not open, so later errors name the intended file. O_TMPFILE
// opens the folder "." itself; the kernel makes the file without a name, with 0666 less the umask.
bool FileHandle::CreateUnnamedIn(const FolderHandle& folder, const std::string& name) {
    if (fd_ >= 0) Close();
    path_ = folder.PathOf(name);
    diskFull_.reset();
    if (!folder.IsOpen()) return Fail(ERROR_INVALID_HANDLE);
    if (auto active = fs_detail::InstalledFaults()) {
        const FileFaults& faults = active->faults;
        if (faults.unnamedFilesRefused && faults.unnamedFilesRefused(path_)) return Fail(ERROR_NOT_SUPPORTED);
        if (faults.diskFullPath && faults.diskFullPath(path_)) diskFull_ = std::move(active);
    }
    int fd;
    do {
        fd = openat(folder.Descriptor(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int err = errno;
        // How file systems and kernels without such files refuse them.
        if (err == EOPNOTSUPP || err == EISDIR || err == EINVAL || err == ENOSYS) return Fail(ERROR_NOT_SUPPORTED);
        return fs_detail::FailForPath(err, path_);
    }
    fd_ = fd;
    return true;
}

// linkat with AT_EMPTY_PATH is tried first; without the needed capability it fails with ENOENT or
// EPERM. The fallback links the /proc/self/fd name with AT_SYMLINK_FOLLOW, which resolves to the
// open file. Neither call replaces an existing name.
bool FileHandle::LinkAs(const FolderHandle& folder, const std::string& name) {
    if (fd_ < 0 || !folder.IsOpen()) return Fail(ERROR_INVALID_HANDLE);
    if (name.empty() || name.find('/') != std::string::npos) return Fail(ERROR_INVALID_NAME);
    const std::string path = folder.PathOf(name);
    if (const int refused = fs_detail::RefusedName(path)) return fs_detail::FailForPath(refused, path);
    if (linkat(fd_, "", folder.Descriptor(), name.c_str(), AT_EMPTY_PATH) == 0) {
        path_ = path;
        return true;
    }
    // Linking a descriptor directly needs a capability; its /proc name needs none.
    if (errno != ENOENT && errno != EPERM) return fs_detail::FailForPath(errno, path);
    // 40 bytes hold "/proc/self/fd/" (14 characters), any int and the terminating NUL.
    char procName[40];
    std::snprintf(procName, sizeof procName, "/proc/self/fd/%d", fd_);
    if (linkat(AT_FDCWD, procName, folder.Descriptor(), name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        path_ = path;
        return true;
    }
    const int err = errno;
    // A folder deleted meanwhile is missing; otherwise there is no /proc to link through.
    struct stat folderInfo {};
    // ENOENT while the folder still has links (st_nlink != 0) means /proc is missing:
    // ERROR_NOT_SUPPORTED. For a deleted folder, or when fstat fails, the ENOENT is reported as
    // for the path.
    if (err == ENOENT && fstat(folder.Descriptor(), &folderInfo) == 0 && folderInfo.st_nlink != 0)
        return Fail(ERROR_NOT_SUPPORTED);
    return fs_detail::FailForPath(err, path);
}

// Stops at `want` bytes or at a read of 0 (end of file). After a failure, `got` still counts the
// bytes already read.
bool FileHandle::Read(void* buffer, std::size_t want, std::size_t& got) {
    got = 0;
    if (fd_ < 0) return Fail(ERROR_INVALID_HANDLE);
    auto* out = static_cast<char*>(buffer);
    while (got < want) {
        const ssize_t n = read(fd_, out + got, want - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return FailErrno();
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

bool FileHandle::Write(const void* data, std::size_t count, std::size_t* written) {
    if (written) *written = 0;
    if (fd_ < 0) return Fail(ERROR_INVALID_HANDLE);

    std::size_t allowed = count;
    // The counter is charged the whole count before writing, refused bytes included. Example:
    // limit 100, counter at 80, count 50: before is 80, allowed is 20, the counter becomes 130; 20
    // bytes are written, then ERROR_DISK_FULL with *written 20. Any later call sees before >=
    // limit and writes nothing.
    if (diskFull_) {
        const ULONGLONG before = diskFull_->bytesWritten.fetch_add(count);
        const ULONGLONG limit = diskFull_->faults.diskFullAfterBytes;
        allowed = before >= limit ? 0 : static_cast<std::size_t>(std::min<ULONGLONG>(count, limit - before));
    }

    const auto* in = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < allowed) {
        const ssize_t n = write(fd_, in + done, allowed - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (written) *written = done;
            return FailErrno();
        }
        // A write of 0 bytes for a non-zero request is treated as a failure, so the loop cannot
        // spin.
        if (n == 0) {
            if (written) *written = done;
            return Fail(ERROR_WRITE_FAULT);
        }
        done += static_cast<std::size_t>(n);
    }
    if (written) *written = done;
    // done falls short of count only when the disk-full fault cut `allowed`.
    return done == count || Fail(ERROR_DISK_FULL);
}

bool FileHandle::CopyDataFrom(FileHandle& source, std::size_t count, std::size_t& copied) {
    copied = 0;
    if (fd_ < 0 || source.fd_ < 0) return Fail(ERROR_INVALID_HANDLE);
    // A test's full disk is counted by Write, so that case goes through memory.
    bool inKernel = !diskFull_;
    while (inKernel && copied < count) {
        const ssize_t n = copy_file_range(source.fd_, nullptr, fd_, nullptr, count - copied, 0);
        if (n > 0) {
            copied += static_cast<std::size_t>(n);
            continue;
        }
        // An early end returns true with copied < count, as the header promises.
        if (n == 0) return true;  // end of the source
        if (errno == EINTR) continue;
        if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP || errno == EPERM) {
            inKernel = false;  // this pair of files cannot be copied in the kernel: go through memory
            break;
        }
        return FailErrno();
    }
    constexpr std::size_t kBufferSize = 256 * 1024;
    std::vector<char> buffer;
    while (copied < count) {
        // The buffer is allocated once, at the smaller of 256 KiB and what remains. Example: count
        // 10000 gives a 10000-byte buffer.
        if (buffer.empty()) buffer.resize(std::min(kBufferSize, count - copied));
        const std::size_t want = std::min(buffer.size(), count - copied);
        std::size_t got = 0;
        if (!source.Read(buffer.data(), want, got)) return false;
        std::size_t written = 0;
        // got == 0 skips Write; the check on got < want then ends the copy as the end of the
        // source.
        const bool ok = got == 0 || Write(buffer.data(), got, &written);
        // A partial write before a failure still counts in `copied`.
        copied += written;
        if (!ok) return false;
        if (got < want) return true;  // the source ended
    }
    return true;
}

bool FileHandle::Seek(LONGLONG offset, SeekOrigin origin, ULONGLONG* newPosition) {
    if (fd_ < 0) return Fail(ERROR_INVALID_HANDLE);
    const int whence = origin == SeekOrigin::Begin ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
    const off_t pos = lseek(fd_, static_cast<off_t>(offset), whence);
    if (pos < 0) return FailErrno();
    if (newPosition) *newPosition = static_cast<ULONGLONG>(pos);
    return true;
}

// ENXIO means nothing but a hole or the end follows `from`: start == end == from. EINVAL or
// EOPNOTSUPP means the file system cannot tell holes, so the result is [from, ~0) and the position
// moves to from.
bool FileHandle::FindData(ULONGLONG from, ULONGLONG& start, ULONGLONG& end) {
    if (fd_ < 0) return Fail(ERROR_INVALID_HANDLE);
    const off_t data = lseek(fd_, static_cast<off_t>(from), SEEK_DATA);
    if (data < 0) {
        start = end = from;
        if (errno == ENXIO) return true;  // no data after `from`
        if (errno != EINVAL && errno != EOPNOTSUPP) return FailErrno();
        end = ~0ull;  // holes are not told apart here: all of it is data
        return Seek(static_cast<LONGLONG>(from), SeekOrigin::Begin);
    }
    // Seeking to a hole from a data offset always finds one, at worst the implicit hole at the end
    // of the file.
    const off_t hole = lseek(fd_, data, SEEK_HOLE);
    if (hole < 0) {
        // The file ended at `data` meanwhile.
        if (errno != ENXIO) return FailErrno();
        start = end = static_cast<ULONGLONG>(data);
        return true;
    }
    start = static_cast<ULONGLONG>(data);
    end = static_cast<ULONGLONG>(hole);
    return Seek(static_cast<LONGLONG>(start), SeekOrigin::Begin);
}

bool FileHandle::GetInfo(FileInfo& info) const {
    if (fd_ < 0) return Fail(ERROR_INVALID_HANDLE);
    // The name part of path_ only decides the hidden attribute; every other fact comes from the
    // descriptor.
    const int err = fs_detail::StatAt(fd_, "", FileNamePart(path_), info);
    return err == 0 || Fail(ErrorFromErrno(err));
}

bool FileHandle::GetSize(ULONGLONG& size) const {
    if (fd_ < 0) return Fail(ERROR_INVALID_HANDLE);
    struct stat st {};
    if (fstat(fd_, &st) != 0) return FailErrno();
    size = static_cast<ULONGLONG>(st.st_size);
    return true;
}

bool FileHandle::SetSize(ULONGLONG size) {
    if (fd_ < 0) return Fail(ERROR_INVALID_HANDLE);
    int rc;
    do {
        rc = ftruncate(fd_, static_cast<off_t>(size));
    } while (rc != 0 && errno == EINTR);
    return rc == 0 || FailErrno();
}

bool FileHandle::Flush() {
    if (fd_ < 0) return Fail(ERROR_INVALID_HANDLE);
    return fsync(fd_) == 0 || FailErrno();
}

bool FileHandle::SetTimes(const FILETIME* creationTime, const FILETIME* lastAccessTime, const FILETIME* lastWriteTime) {
    (void)creationTime;
    if (fd_ < 0) return Fail(ERROR_INVALID_HANDLE);
    timespec times[2];
    // UTIME_OMIT leaves that time as it is. The creation time is never applied.
    times[0] = lastAccessTime ? fs_detail::TimespecFromFileTime(*lastAccessTime) : timespec{0, UTIME_OMIT};
    times[1] = lastWriteTime ? fs_detail::TimespecFromFileTime(*lastWriteTime) : timespec{0, UTIME_OMIT};
    return futimens(fd_, times) == 0 || FailErrno();
}

bool FileHandle::SetPermissionBits(mode_t mode) {
    if (fd_ < 0) return Fail(ERROR_INVALID_HANDLE);
    // Masking with 0777 drops the setuid, setgid and sticky bits.
    return fchmod(fd_, mode & 0777) == 0 || FailErrno();
}

// Example: mode 0444 refused with EPERM: the file's current mode masked with 07555 clears all
// three write bits, which such a driver can keep as its read-only attribute. That fchmod's result
// is not checked, and the call returns true. Mode 0644 refused the same way returns true without
// touching the file.
bool FileHandle::SetPermissionBitsWhereKept(mode_t mode) {
    if (fd_ < 0) return Fail(ERROR_INVALID_HANDLE);
    int err = fs_detail::InjectedErrno(&FileFaults::modeRefused, &FileFaults::modeErrno, path_);
    if (err == 0) {
        if (fchmod(fd_, mode & 0777) == 0) return true;
        err = errno;
    }
    if (!fs_detail::KeepsNoModes(err)) return Fail(ErrorFromErrno(err));
    struct stat st {};
    if (!(mode & S_IWUSR) && fstat(fd_, &st) == 0) fchmod(fd_, st.st_mode & 07555);
    return true;
}

bool FileHandle::LockExclusive() {
    if (fd_ < 0) return Fail(ERROR_INVALID_HANDLE);
    // LOCK_NB makes a lock held elsewhere fail at once instead of waiting.
    return flock(fd_, LOCK_EX | LOCK_NB) == 0 || FailErrno();
}

bool FileHandle::Close() {
    // The fault's counter is released even when no file is open.
    diskFull_.reset();
    if (fd_ < 0) return true;
    const int fd = std::exchange(fd_, -1);
    // Linux closes the descriptor even when close() reports EINTR, so it is never retried.
    if (close(fd) != 0 && errno != EINTR) return FailErrno();
    return true;
}

}  // namespace plat
