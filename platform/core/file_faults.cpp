/*
 * Holds the process-wide set of test faults and the helpers the file layer calls to act on them.
 * ScopedFileFaults swaps a new ActiveFaults into g_faults under a mutex and swaps the saved one
 * back when it is destroyed, so nested scopes put things back correctly only when they end in
 * reverse order. A flag mirrors whether any set is installed, so readers can skip the mutex.
 * Readers take a shared_ptr copy, which keeps a set alive for an operation under way even after
 * its scope has ended.
 */
#include "platform/core/file_faults.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <mutex>

#include "platform/core/file_faults_detail.h"
#include "platform/core/file_system_detail.h"
#include "platform/core/paths.h"

namespace plat {

namespace fs_detail {

// Mirrors g_faults != nullptr. It is written only under g_faultsMutex in Exchange, and read
// without the lock by InstalledFaults as a cheap first check.
std::atomic<bool> g_faultsInstalled{false};

namespace {

std::mutex g_faultsMutex;
std::shared_ptr<ActiveFaults> g_faults;

// Returns whatever was installed before. The flag is stored inside the lock, so after a swap it
// matches g_faults. Example: Exchange(A) with nothing installed returns null and sets the flag; a
// later Exchange(null) returns A and clears it.
std::shared_ptr<ActiveFaults> Exchange(std::shared_ptr<ActiveFaults> next) {
    const std::lock_guard lock(g_faultsMutex);
    std::swap(g_faults, next);
    g_faultsInstalled.store(g_faults != nullptr, std::memory_order_relaxed);
    return next;
}

}  // namespace

std::shared_ptr<ActiveFaults> LoadInstalledFaults() {
    const std::lock_guard lock(g_faultsMutex);
    return g_faults;
}

bool OnFatDriver(const std::string& path) {
    const std::shared_ptr<ActiveFaults> active = InstalledFaults();
    return active && active->faults.fatDriverFolder && active->faults.fatDriverFolder(path);
}

// An injected errno takes the place of the real fchmod. Any refusal that KeepsNoModes accepts
// counts as success.
bool SetModeWhereKept(int fd, mode_t mode, const std::string& path) {
    int err = InjectedErrno(&FileFaults::modeRefused, &FileFaults::modeErrno, path);
    if (err == 0) {
        if (::fchmod(fd, mode) == 0) return true;
        err = errno;
    }
    if (KeepsNoModes(err)) return true;
    errno = err;
    return false;
}

// This acts only when the parent folder matches fatDriverFolder. It sets the entry's own access
// and write times to now (AT_SYMLINK_NOFOLLOW, so never a link's target), then hands the path to
// afterRename.
void AfterRename(int dirFd, const std::string& path, const std::string& name) {
    const std::shared_ptr<ActiveFaults> active = InstalledFaults();
    if (!active || !active->faults.fatDriverFolder || !active->faults.fatDriverFolder(ParentPath(path))) return;
    const timespec now[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
    utimensat(dirFd, name.c_str(), now, AT_SYMLINK_NOFOLLOW);
    if (active->faults.afterRename) active->faults.afterRename(path);
}

}  // namespace fs_detail

FileFaults::PathMatch FileFaults::SamePath(const std::string& path) {
    // The wanted path is made canonical once, when the match is built; each candidate is made
    // canonical on every call.
    return [wanted = CanonicalPath(path)](const std::string& candidate) { return CanonicalPath(candidate) == wanted; };
}

ScopedFileFaults::ScopedFileFaults(FileFaults faults) {
    auto active = std::make_shared<fs_detail::ActiveFaults>();
    active->faults = std::move(faults);
    previous_ = fs_detail::Exchange(std::move(active));
}

ScopedFileFaults::~ScopedFileFaults() { fs_detail::Exchange(std::move(previous_)); }

}  // namespace plat
