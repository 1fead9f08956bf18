#pragma once
// What a kill of the program at one moment of a run leaves on the disk: the files, folders
// and symbolic links below some roots, taken then and put back as they were (bytes, link
// texts, modes and times) once the run has ended.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "support/temp_dir.h"

namespace runtest {

class DiskMoment {
public:
    void Take(const std::vector<std::string>& roots) {
        roots_ = roots;
        for (const std::string& root : roots) {
            for (const std::filesystem::directory_entry& entry : std::filesystem::recursive_directory_iterator(root)) {
                Entry taken{entry.path(), {}, {}};
                lstat(taken.path.c_str(), &taken.st);
                std::error_code error;
                if (S_ISLNK(taken.st.st_mode)) {
                    taken.content = std::filesystem::read_symlink(taken.path, error).string();
                } else if (S_ISREG(taken.st.st_mode)) {
                    taken.content = qbtest::ReadFileBytes(taken.path);
                }
                entries_.push_back(std::move(taken));
            }
        }
        taken_ = true;
    }

    void PutBack() const {
        for (const std::string& root : roots_) {
            std::filesystem::remove_all(root);
            std::filesystem::create_directories(root);
        }
        for (const Entry& entry : entries_) {
            if (S_ISDIR(entry.st.st_mode)) std::filesystem::create_directories(entry.path);
        }
        for (const Entry& entry : entries_) {
            if (S_ISDIR(entry.st.st_mode)) continue;
            if (S_ISLNK(entry.st.st_mode)) {
                symlink(entry.content.c_str(), entry.path.c_str());
            } else {
                qbtest::WriteFileBytes(entry.path, entry.content);
                chmod(entry.path.c_str(), entry.st.st_mode & 07777);
            }
            const timespec times[2] = {entry.st.st_atim, entry.st.st_mtim};
            utimensat(AT_FDCWD, entry.path.c_str(), times, AT_SYMLINK_NOFOLLOW);
        }
    }

    bool Taken() const { return taken_; }

private:
    struct Entry {
        std::string path;
        std::string content;  // a file's bytes or a link's text
        struct stat st;
    };
    std::vector<std::string> roots_;
    std::vector<Entry> entries_;
    bool taken_ = false;
};

}  // namespace runtest
