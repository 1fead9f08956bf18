#pragma once
// Symbolic links carried as links. A copy reads the source link's target text verbatim
// (relative or absolute, whether or not anything is at the place it names), makes a link
// holding it at a noted temporary name beside the target (temp_names.h), gives it the
// source link's own times and renames it into place in one step: a kill leaves the old
// item or the new link (and, under the temporary name, one the next run removes), never a
// half of either. Nothing is read or written through a link.

#include <string>

#include "platform/core/file_info.h"
#include "platform/core/win_types.h"

// The reason given when the target's file system holds no links (FAT, exFAT, a driver in
// user space that refuses them). Bit 29 marks an error code of the program's own.
inline constexpr DWORD kErrorLinkNotHeld = 0x20000008;

// Copies the link `source` to `target`, its temporary name noted in `noteFolder` (the
// side's catalog folder; empty for a folder of the program's own). With `replace`, an
// item at `target` that is not a folder is replaced (the link itself, never what it
// names); without, an item there fails the copy with ERROR_ALREADY_EXISTS. `copied`
// receives the source link's facts as
// they were copied. False with the last error set: kErrorChangedSinceCheck when `source`
// is no longer a link, kErrorLinkNotHeld, or the error of the failed step; the target is
// then as it was and no temporary link is left.
bool CopyLink(const std::wstring& source, const std::wstring& target, bool replace, const std::string& noteFolder,
              plat::FileInfo& copied);

// True when `path` is a symbolic link whose target text is `size` bytes long and whose
// own last-write time is within 2 seconds of `lastWrite` (seconds since 1970).
bool IsLinkAsChecked(const std::wstring& path, ULONGLONG size, LONGLONG lastWrite);

// IsLinkAsChecked for an entry whose attributes say it is a link, else IsFileAsChecked.
bool IsEntryAsChecked(const std::wstring& path, DWORD attributes, ULONGLONG size, LONGLONG lastWrite);

// Deletes a temporary link a killed copy left at `path`; a name that is not exactly the
// copier's, or an entry that is not a link, is never deleted. True when it was removed.
bool RemoveLinkCopyLeftover(const std::string& path);
