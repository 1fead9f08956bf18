#pragma once
// The temporary names beside an item's place at which the engine makes a new item (a
// copy's file) before renaming it into place, and what lets the next run remove what a
// killed run left at them.
//
// A temporary name is kCopyTempPrefix, 16 lower-case hex digits and kCopyTempSuffix. The
// shape alone never tells a leftover from a user's file that happens to look the same, so
// a name taken in a user's folder is noted first, in the side's note folder (its catalog
// folder), and the note goes once the item is renamed into place or removed. The next run
// removes only the items its notes list (RemoveNotedTemporaries); any other file of that
// shape is an ordinary item.

#include <string>
#include <string_view>

namespace plat {
class FolderHandle;
}  // namespace plat

inline constexpr std::string_view kCopyTempPrefix = ".~qbcopy-";
inline constexpr std::string_view kCopyTempSuffix = ".tmp";
bool IsCopyTempName(std::string_view fileName);
bool IsCopyTempName(std::wstring_view fileName);

// Deletes the file at `path`, named as a temporary is, unless a copy under way still
// holds it. For the program's own folders ("_backup"), where no file is the user's. True
// when it was removed.
bool RemoveCopyLeftover(const std::string& path);

// A temporary name in one folder, noted until the item made at it has gone or taken its
// final name. Every new temporary name is taken through this class.
class NotedTempName {
public:
    NotedTempName() = default;
    ~NotedTempName() { Release(); }
    NotedTempName(const NotedTempName&) = delete;
    NotedTempName& operator=(const NotedTempName&) = delete;

    // Takes a new temporary name for an item about to be made in `folder` (releasing the
    // one held), and notes its path in `noteFolder` before returning. With an empty
    // `noteFolder` (a folder of the program's own) or a note that cannot be written, the
    // name is not noted: should the program be killed, what is made there stays an item.
    void Take(const plat::FolderHandle& folder, const std::string& noteFolder);
    const std::string& name() const { return name_; }
    // The item made at the name has been renamed into place or removed, or was never
    // made: the note goes.
    void Release();

private:
    std::string name_;
    std::string notePath_;
};

// Removes the items that killed runs left at the temporary names noted in `noteFolder`
// (files that no copy under way holds, and links), then those notes.
void RemoveNotedTemporaries(const std::string& noteFolder);
