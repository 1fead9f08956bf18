/*
 * Lists a folder's entries one at a time through a DirectoryReader. The reader owns an open DIR
 * handle, the last error, the count of entries handed out and, when installed fault rules name the
 * folder, those rules. Open must succeed before Next works. Next skips "." and "..", stats each
 * entry relative to the open folder, reads a link's text, and closes the handle at the end or at
 * the first error, leaving the code in error_ and in the last error. ListFolder gathers the
 * entries into a vector, and a moved reader passes its handle on.
 */
#include "platform/core/dir_listing.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

#include "platform/core/errors.h"
#include "platform/core/file_faults_detail.h"
#include "platform/core/file_system_detail.h"
#include "platform/core/text.h"

namespace plat {

DirectoryReader::~DirectoryReader() { Close(); }

DirectoryReader::DirectoryReader(DirectoryReader&& other) noexcept
    : dir_(std::exchange(other.dir_, nullptr)),
      folder_(std::move(other.folder_)),
      error_(other.error_),
      delivered_(other.delivered_),
      faults_(std::move(other.faults_)) {}

DirectoryReader& DirectoryReader::operator=(DirectoryReader&& other) noexcept {
    if (this != &other) {
        Close();
        dir_ = std::exchange(other.dir_, nullptr);
        folder_ = std::move(other.folder_);
        error_ = other.error_;
        delivered_ = other.delivered_;
        faults_ = std::move(other.faults_);
    }
    return *this;
}

// error_ and delivered_ are kept, so after the end or a failure the reader can still tell why.
void DirectoryReader::Close() {
    if (dir_) closedir(dir_);
    dir_ = nullptr;
    faults_.reset();
}

bool DirectoryReader::FailWith(DWORD code) {
    Close();
    error_ = code;
    SetLastError(code);
    return false;
}

// The count and error are reset first. An empty path fails with ERROR_PATH_NOT_FOUND without
// touching the file system.
bool DirectoryReader::Open(const std::string& folder) {
    Close();
    folder_ = folder;
    error_ = ERROR_SUCCESS;
    delivered_ = 0;
    if (folder.empty()) return FailWith(ERROR_PATH_NOT_FOUND);

    if (auto active = fs_detail::InstalledFaults();
        active && active->faults.unlistableFolder && active->faults.unlistableFolder(folder)) {
        // A listFailsAfter of 0 fails Open itself. Otherwise the rules are kept so Next fails
        // later: with 3, three entries are delivered and the fourth call fails with listError.
        if (active->faults.listFailsAfter == 0) return FailWith(active->faults.listError);
        faults_ = std::move(active);
    }

    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        return FailWith(fs_detail::ErrorForPath(err, folder));
    }
    // fdopendir takes over the descriptor only on success; on failure it is closed here.
    dir_ = fdopendir(fd);
    if (!dir_) {
        const int err = errno;
        close(fd);
        return FailWith(ErrorFromErrno(err));
    }
    return true;
}

// The text of the link `name` of the folder, read relative to the open folder (no path
// walked again). 0 or errno (EINVAL: no longer a link).
int DirectoryReader::ReadLinkText(const char* name, DirEntry& entry) const {
    std::string& text = entry.linkText;
    // The buffer starts at the link's stat size plus one, or 64 when that size is 0. A result that
    // fills the buffer may be cut, so the buffer doubles and the read repeats. For example, size
    // 10 gives 11 bytes, and a 10-character text returns 10, which is kept.
    text.resize(entry.size > 0 ? entry.size + 1 : 64);
    for (;;) {
        const ssize_t length = readlinkat(dirfd(dir_), name, text.data(), text.size());
        if (length < 0) return errno;
        if (static_cast<std::size_t>(length) < text.size()) {
            text.resize(static_cast<std::size_t>(length));
            entry.size = text.size();
            return 0;
        }
        text.resize(text.size() * 2);
    }
}

bool DirectoryReader::Next(DirEntry& entry) {
    if (!dir_) {
        if (error_ == ERROR_SUCCESS) error_ = ERROR_INVALID_HANDLE;
        SetLastError(error_);
        return false;
    }
    if (faults_ && delivered_ >= faults_->faults.listFailsAfter) return FailWith(faults_->faults.listError);

    for (;;) {
        // readdir returns null both at the end and on an error; only a non-zero errno tells them
        // apart.
        errno = 0;
        const dirent* found = readdir(dir_);
        if (!found) {
            if (errno != 0) {
                const int err = errno;
                return FailWith(ErrorFromErrno(err));
            }
            // A normal end also closes the handle and leaves ERROR_NO_MORE_FILES.
            Close();
            error_ = ERROR_NO_MORE_FILES;
            SetLastError(error_);
            return false;
        }
        if (std::strcmp(found->d_name, ".") == 0 || std::strcmp(found->d_name, "..") == 0) continue;

        entry.name = found->d_name;
        int err = fs_detail::StatAt(dirfd(dir_), found->d_name, entry.name, entry);
        entry.linkText.clear();
        if (err == 0 && entry.IsSymbolicLink()) {
            err = ReadLinkText(found->d_name, entry);
            // Replaced by something else since it was looked at: taken as it is now.
            if (err == EINVAL) err = fs_detail::StatAt(dirfd(dir_), found->d_name, entry.name, entry);
        }
        // An entry deleted since the folder was read is simply no longer there.
        if (err == ENOENT) continue;
        if (err != 0) return FailWith(ErrorFromErrno(err));
        // Only delivered entries count toward the fault limit; skipped and vanished ones do not.
        ++delivered_;
        return true;
    }
}

bool ListFolder(const std::string& folder, std::vector<DirEntry>& entries) {
    DirectoryReader reader;
    if (!reader.Open(folder)) return false;
    DirEntry entry;
    while (reader.Next(entry)) entries.push_back(entry);
    // The loop stops both at the end and on an error; Failed tells which, and only an error fails
    // the listing.
    if (reader.Failed()) {
        SetLastError(reader.error());
        return false;
    }
    return true;
}

}  // namespace plat
