/*
 * Copies symbolic links as links and compares items against the size and time a Check recorded.
 * CopyLink reads the source link's text, makes a new link holding it at a noted temporary name in
 * the target's folder, gives it the source link's times and moves it into place. The
 * NotedTempName's destructor drops the note on return, once the link has been moved or deleted.
 */
#include "engine/actions/link_copy.h"

#include "engine/actions/file_as_checked.h"
#include "engine/actions/temp_names.h"
#include "engine/model/file_info.h"
#include "engine/model/item_state.h"
#include "platform/core/errors.h"
#include "platform/core/file_system.h"
#include "platform/core/file_time.h"
#include "platform/core/folder_handle.h"
#include "platform/core/text.h"

namespace {

constexpr int kTempNameTries = 8;

bool Failed(DWORD error) {
    SetLastError(error);
    return false;
}

// A new link holding `text` at a free temporary name of `folder`, the name noted in
// `noteFolder` (empty: not noted) until it is released; its path in `temp`.
bool MakeTemporaryLink(const plat::FolderHandle& folder, const std::string& noteFolder, const std::string& text,
                       NotedTempName& name, std::string& temp) {
    // A temporary name that another item already holds gives ERROR_ALREADY_EXISTS, and a fresh
    // name is drawn. After kTempNameTries such clashes the last error is still
    // ERROR_ALREADY_EXISTS, because Release keeps it.
    for (int attempt = 0; attempt < kTempNameTries; ++attempt) {
        name.Take(folder, noteFolder);
        temp = folder.PathOf(name.name());
        if (plat::CreateSymbolicLink(temp, text)) return true;
        const DWORD error = GetLastError();
        name.Release();
        if (error == ERROR_NOT_SUPPORTED) return Failed(kErrorLinkNotHeld);
        if (error != ERROR_ALREADY_EXISTS) return Failed(error);
    }
    return false;
}

}  // namespace

bool CopyLink(const std::wstring& source, const std::wstring& target, bool replace, const std::string& noteFolder,
              plat::FileInfo& copied) {
    const std::string from = plat::WideToUtf8(source);
    const std::string to = plat::WideToUtf8(target);
    plat::FileInfo info;
    if (!plat::GetFileInfo(from, info)) return false;
    std::string text;
    if (!info.IsSymbolicLink() || !plat::ReadLinkTarget(from, text)) return Failed(kErrorChangedSinceCheck);
    // The facts handed back in `copied` carry the text's length in bytes as the link's size.
    info.size = text.size();

    plat::FolderHandle folder;
    if (!folder.Open(plat::ParentPath(to))) return false;
    NotedTempName name;
    std::string temp;
    if (!MakeTemporaryLink(folder, noteFolder, text, name, temp)) return false;
    // The times are set on the temporary link before the move, so the link appears at its name
    // already carrying them. With NoReplace, an item at the name makes the move fail and the
    // temporary link is deleted.
    const bool placed = plat::SetFileTimes(temp, nullptr, &info.lastAccessTime, &info.lastWriteTime) &&
                        plat::MoveFile(temp, to, replace ? plat::MoveMode::ReplaceExisting : plat::MoveMode::NoReplace);
    if (!placed) {
        const DWORD error = GetLastError();
        // The error is read before DeleteFile, which may change it, so the caller learns why the
        // placing failed.
        plat::DeleteFile(temp);
        return Failed(error);
    }
    copied = info;
    // The last error is cleared so that a caller does not see one left by an earlier step.
    SetLastError(ERROR_SUCCESS);
    return true;
}

bool IsLinkAsChecked(const std::wstring& path, ULONGLONG size, LONGLONG lastWrite) {
    plat::FileInfo info;
    if (path.empty() || !plat::GetFileInfo(plat::WideToUtf8(path), info) || !info.IsSymbolicLink()) return false;
    return info.size == size && !TimesDiffer(plat::FileTimeToUnixSeconds(info.lastWriteTime), lastWrite);
}

bool IsEntryAsChecked(const std::wstring& path, DWORD attributes, ULONGLONG size, LONGLONG lastWrite) {
    return IsLinkAttributes(attributes) ? IsLinkAsChecked(path, size, lastWrite)
                                        : IsFileAsChecked(path, size, lastWrite);
}

bool RemoveLinkCopyLeftover(const std::string& path) {
    plat::FileInfo info;
    // The name is checked before anything is looked up, so only names of the copier's exact shape,
    // and only links, are ever deleted.
    if (!IsCopyTempName(plat::FileNamePart(path)) || !plat::GetFileInfo(path, info) || !info.IsSymbolicLink())
        return false;
    return plat::DeleteFile(path);
}
