/*
 * Creates the lock file if needed and waits for an exclusive lock over it. The returned FileLock
 * holds the lock only when it owns the descriptor.
 */
#include "platform/core/file_lock.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/core/errors.h"

namespace plat {

FileLock FileLock::Take(const std::string& lockPath) {
    FileLock lock;
    OwnedFd fd(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666));
    if (!fd) {
        SetLastErrorFromErrno();
        return lock;
    }
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    // l_start and l_len stay zero, so the lock covers the whole file. A wait interrupted by a
    // signal starts again.
    while (::fcntl(fd.Get(), F_OFD_SETLKW, &whole) != 0) {
        if (errno != EINTR) {
            SetLastErrorFromErrno();
            return lock;
        }
    }
    lock.fd_ = std::move(fd);
    return lock;
}

}  // namespace plat
