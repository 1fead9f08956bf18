#pragma once
// What a store of the data folder (the task store, the history) holds for one
// read-modify-write: the archive's lock inside the process and, against the other copies
// of the program that share the data folder, a lock on the file "<store>.lock" beside it
// (the store itself is replaced by renames, so it cannot carry the lock). A thread that
// holds it may take it again; only the outermost hold takes the lock file.
//
// When the lock file cannot be made (a read-only data folder) the hold is only within the
// process; such a store cannot be written anyway.

#include <string>

#include "platform/core/file_lock.h"
#include "platform/core/zip/archive_lock.h"

class StoreLock {
public:
    explicit StoreLock(const std::string& storePath);
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

private:
    plat::ArchiveLock inProcess_;
    plat::FileLock acrossProcesses_;
    bool outermost_ = false;
};

// The lock file of the store at `storePath`.
std::string StoreLockPath(const std::string& storePath);
