#include "platform/core/symbolic_links.h"

#include <cerrno>
#include <unistd.h>
#include <utility>

#include "platform/core/errors.h"
#include "platform/core/file_faults_detail.h"
#include "platform/core/file_system_detail.h"

namespace plat {

bool ReadLinkTarget(const std::string& path, std::string& target) {
    // readlink cuts a long text without saying so: a full buffer means "try a larger one".
    std::string text(256, '\0');
    for (;;) {
        const ssize_t length = readlink(path.c_str(), text.data(), text.size());
        if (length < 0) {
            SetLastErrorFromErrno(errno);
            return false;
        }
        if (static_cast<size_t>(length) < text.size()) {
            text.resize(static_cast<size_t>(length));
            target = std::move(text);
            return true;
        }
        text.resize(text.size() * 2);
    }
}

bool CreateSymbolicLink(const std::string& path, const std::string& target) {
    if (path.empty()) return fs_detail::Fail(ERROR_PATH_NOT_FOUND);
    if (symlink(target.c_str(), path.c_str()) == 0) {
        if (const auto active = fs_detail::InstalledFaults(); active && active->faults.afterLinkMade)
            active->faults.afterLinkMade(path);
        return true;
    }
    const int err = errno;
    // symlink gives EPERM only for a file system that cannot hold links; a folder that may
    // not be written gives EACCES.
    if (err == EPERM || err == ENOSYS || err == EOPNOTSUPP) return fs_detail::Fail(ERROR_NOT_SUPPORTED);
    if (err == EEXIST) return fs_detail::Fail(ERROR_ALREADY_EXISTS);
    return fs_detail::FailForPath(err, path);
}

}  // namespace plat
