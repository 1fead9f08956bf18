#pragma once
// An exclusive lock held across processes on a small lock file: an open-file-description
// lock, so two descriptors of one process exclude each other as two processes do, and a
// process that dies lets go of it.

#include <string>

#include "platform/core/owned_fd.h"

namespace plat {

class FileLock {
public:
    FileLock() = default;
    // Waits until the lock on `lockPath` (created when missing, never through a symbolic
    // link) is this one's. Not held (GetLastError) when the file cannot be opened or locked.
    static FileLock Take(const std::string& lockPath);

    bool IsHeld() const { return fd_.IsValid(); }

private:
    OwnedFd fd_;  // closing it lets go of the lock
};

}  // namespace plat
