/*
 * Moves a file's bytes from one open handle to another in bounded steps, skipping stretches the
 * source reports as holes when asked to. FileDataCopy keeps a cursor and the end of the data
 * stretch it is in. Step finds the next stretch once the cursor reaches that end, moves the target
 * there and copies within it. Finish then sets the length that a trailing hole leaves unwritten.
 */
#include "engine/actions/file_data_copy.h"

#include <algorithm>

#include "platform/core/errors.h"
#include "platform/core/file_info.h"
#include "platform/core/folder_handle.h"

bool IsFatOrUserSpace(long fileSystemType) {
    constexpr long kFat = 0x4d44;
    constexpr long kExFat = 0x2011BAB0;
    constexpr long kFuse = 0x65735546;
    return fileSystemType == kFat || fileSystemType == kExFat || fileSystemType == kFuse;
}

bool ShouldKeepHoles(const plat::FileInfo& source, const plat::FolderHandle& targetFolder) {
    return source.allocatedSize < source.size && !IsFatOrUserSpace(targetFolder.FileSystemType());
}

FileDataCopy::FileDataCopy(plat::FileHandle& in, plat::FileHandle& out, ULONGLONG size, bool keepHoles)
    : in_(in), out_(out), size_(size), keepHoles_(keepHoles), dataEnd_(keepHoles ? 0 : size) {}

bool FileDataCopy::Step(std::size_t chunk) {
    if (copied_ >= dataEnd_) {
        ULONGLONG start = 0;
        ULONGLONG end = 0;
        if (!in_.FindData(copied_, start, end)) return false;
        if (start >= size_ || start == end) {
            // Only a hole is left: Finish gives the copy its length.
            copied_ = size_;
            return true;
        }
        // The target is moved only across a hole; otherwise its position already follows the bytes
        // copied.
        if (start != copied_ && !out_.Seek(static_cast<LONGLONG>(start), plat::SeekOrigin::Begin)) return false;
        copied_ = start;
        dataEnd_ = std::min(end, size_);
    }
    // For example, a 1,048,576-byte chunk with 300,000 bytes left in the stretch asks for 300,000.
    const std::size_t want = static_cast<std::size_t>(std::min<ULONGLONG>(chunk, dataEnd_ - copied_));
    std::size_t got = 0;
    // Inside the kernel where the file systems allow it: no trip through our memory.
    if (!out_.CopyDataFrom(in_, want, got)) return false;
    if (got == 0) {
        SetLastError(ERROR_HANDLE_EOF);
        return false;
    }
    copied_ += got;
    return true;
}

bool FileDataCopy::Finish() {
    if (!keepHoles_) return true;
    ULONGLONG written = 0;
    // A copy already at the source's size needs no SetSize.
    return out_.GetSize(written) && (written == size_ || out_.SetSize(size_));
}
