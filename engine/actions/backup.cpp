/*
 * Copies a file that a run is about to overwrite into the side's backup folder, at its relative
 * path. It first checks that no folder on the way is a link, then makes the missing folders. A
 * link is copied as a link. A backup already holding this version is kept. A read-only older copy
 * is made writable, and the file then goes through the chunked copier. A separate sweep removes
 * what killed copies left in the backup folder.
 */
#include "engine/actions/backup.h"

#include <vector>

#include "engine/actions/action_support.h"
#include "engine/actions/file_copier.h"
#include "engine/actions/link_copy.h"
#include "foundation/file_utils.h"
#include "foundation/path_utils.h"
#include "platform/core/dir_listing.h"
#include "platform/core/errors.h"
#include "platform/core/file_system.h"
#include "platform/core/file_time.h"
#include "platform/core/text.h"

namespace {

// An older backup copy that is read-only would refuse its replacement.
void LetOlderCopyBeReplaced(const std::wstring& backupPath) {
    const std::string path = plat::WideToUtf8(backupPath);
    plat::FileInfo info;
    // Only a regular file loses its read-only flag; links and folders are left as they are.
    if (plat::GetFileInfo(path, info) && info.IsFile() && (info.attributes & FILE_ATTRIBUTE_READONLY))
        plat::SetFileAttributes(path, FILE_ATTRIBUTE_NORMAL);
}

}  // namespace

std::wstring BackupPathOf(std::wstring_view backupFolder, std::wstring_view relativePath) {
    return PathJoinW(backupFolder, relativePath);
}

int BackUpFile(const SyncRunBlock& run, const std::wstring& file, std::string_view relativePath,
               std::wstring_view backupFolder, DWORD& error) {
    error = ERROR_SUCCESS;
    // With no backup folder or no relative path, nothing is written and the item fails as "Not
    // Found".
    if (backupFolder.empty() || relativePath.empty()) {
        error = ERROR_PATH_NOT_FOUND;
        return kBackupFailed;
    }
    // An older backup of a link may stand where the side now has a folder: the backup
    // would go through it to wherever it points. It stays, and this backup fails.
    if (const std::size_t cut = relativePath.rfind('/');
        cut != std::string_view::npos && !plat::FoldersBelowAreReal(plat::WideToUtf8(std::wstring(backupFolder)),
                                                                    std::string(relativePath.substr(0, cut)))) {
        // The reason is whatever `FoldersBelowAreReal` left as the last error.
        error = GetLastError();
        return kBackupFailed;
    }
    const std::wstring backupPath = BackupPathOf(backupFolder, plat::Utf8ToWide(relativePath));
    const std::size_t slash = backupPath.rfind(L'/');
    const std::wstring folder = backupPath.substr(0, slash);
    // The folders are created only when the backup's folder is not already a folder.
    if (GetPathKindW(folder) != kPathFolder && !CreateFolderTree(folder)) {
        error = GetLastError();
        return kBackupFailed;
    }

    // A link is backed up as a link, never as what it names.
    plat::FileInfo backedUp;
    if (plat::GetFileInfo(plat::WideToUtf8(file), backedUp) && backedUp.IsSymbolicLink()) {
        // A backup link that already matches the source link's size and time counts as made
        // without being written again.
        if (IsLinkAsChecked(backupPath, backedUp.size, plat::FileTimeToUnixSeconds(backedUp.lastWriteTime)))
            return kBackupMade;
        if (CopyLink(file, backupPath, true, {}, backedUp)) return kBackupMade;
        error = GetLastError();
        return kBackupFailed;
    }

    int olderCopyThere = 0;
    // `olderCopyThere` is set when something is already at the backup path. It then decides both
    // the read-only reset and the Stop question below.
    if (IsSameFileVersion(file, backupPath, olderCopyThere)) return kBackupMade;
    if (olderCopyThere) LetOlderCopyBeReplaced(backupPath);

    const HWND window = TaskWindowOf(run);
    // The first window is null exactly when an older copy is being replaced. A new backup that is
    // stopped returns -1, and `BackUpReplacedFile` passes that on as the action's result 0.
    const int copied = CopyFileChunked(file, backupPath, olderCopyThere ? nullptr : window, window, CopySpeedOf(run));
    if (copied == 1) return kBackupMade;
    if (copied == -1) return kBackupStopped;
    error = GetLastError();
    return kBackupFailed;
}

// Walks the tree with an explicit stack of folders rather than recursion. Files are removed only
// when their name is a copier temporary name, and every symbolic link goes to
// `RemoveLinkCopyLeftover`.
void RemoveBackupLeftovers(const std::wstring& backupFolder) {
    if (backupFolder.empty()) return;
    std::vector<std::string> folders{plat::WideToUtf8(backupFolder)};
    std::vector<plat::DirEntry> entries;
    while (!folders.empty()) {
        const std::string folder = std::move(folders.back());
        folders.pop_back();
        entries.clear();
        plat::ListFolder(folder, entries);
        for (const plat::DirEntry& entry : entries) {
            const std::string path = plat::JoinPath(folder, entry.name);
            if (entry.IsFolder()) {
                folders.push_back(path);
            } else if (entry.IsFile() && IsCopyTempName(entry.name)) {
                RemoveCopyLeftover(path);
            } else if (entry.IsSymbolicLink()) {
                RemoveLinkCopyLeftover(path);  // a link backed up when the program was killed
            }
        }
    }
}
