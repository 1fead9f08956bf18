#pragma once
// A file's data moved from one open file to a new, empty one, step by step, so that the
// copier can ask about Stop and tell progress between the steps. A source with holes (a
// disk image, a database file) keeps them: only its stretches of data are written, and the
// copy is given the source's size at the end, so it takes about the source's room on the
// disk. A target whose file system cannot hold holes gets zeros there instead.

#include <cstddef>

#include "platform/core/file_handle.h"
#include "platform/core/win_types.h"

namespace plat {
class FolderHandle;
struct FileInfo;
}  // namespace plat

// FAT and exFAT, whose drivers keep a file's entry (size, clusters, times) apart from its
// data, and drivers in user space (FUSE), some of which give a file the time of its rename
// and whose handling of a write past a file's end is not to be trusted with its zeros.
bool IsFatOrUserSpace(long fileSystemType);

// True when a copy of the file `source` into `targetFolder` should carry its holes: the
// source takes less room on its disk than its size, and the target's file system is one
// whose holes read as zeros for sure (not FAT, exFAT or a driver in user space).
bool ShouldKeepHoles(const plat::FileInfo& source, const plat::FolderHandle& targetFolder);

class FileDataCopy {
public:
    // `in` and `out` at their starts; `size` is the source's size when the copy began.
    FileDataCopy(plat::FileHandle& in, plat::FileHandle& out, ULONGLONG size, bool keepHoles);

    // Copies up to `chunk` bytes of data, passing over the holes before them. False on
    // failure, with the last error set; ERROR_HANDLE_EOF when the source became shorter.
    bool Step(std::size_t chunk);
    bool Done() const { return copied_ >= size_; }
    // Bytes of the source done, holes included.
    ULONGLONG Copied() const { return copied_; }
    // Once Done: gives the copy the source's size, which a hole at its end leaves short.
    bool Finish();

private:
    plat::FileHandle& in_;
    plat::FileHandle& out_;
    const ULONGLONG size_;
    const bool keepHoles_;
    ULONGLONG copied_ = 0;
    ULONGLONG dataEnd_ = 0;  // the end of the stretch of data being copied
};
