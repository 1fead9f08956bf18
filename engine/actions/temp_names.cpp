/*
 * Makes and recognizes the copier's temporary names and keeps the notes that let a later run
 * remove what a killed copy left. Take draws 16 random hex digits and writes a note, named with
 * the same digits, into the note folder; the note holds the temporary item's full path. It keeps
 * the note's path until Release deletes the note. RemoveNotedTemporaries lists the note folder,
 * reads each note and deletes the item it names if that item still has the temporary shape and is
 * not held, then deletes the note.
 */
#include "engine/actions/temp_names.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/core/dir_listing.h"
#include "platform/core/errors.h"
#include "platform/core/file_handle.h"
#include "platform/core/file_info.h"
#include "platform/core/file_ops.h"
#include "platform/core/folder_handle.h"
#include "platform/core/paths.h"
#include "platform/core/whole_file.h"

namespace {

// Sixteen hex digits take exactly the 64 bits of one mt19937_64 draw in NewDigits.
constexpr std::size_t kDigits = 16;
constexpr std::string_view kNotePrefix = "~qbtemp-";
constexpr std::string_view kNoteMagic = "QBTEMP1";
constexpr std::size_t kLongestNote = 64 * 1024;

template <typename Char>
bool IsHexDigits(std::basic_string_view<Char> digits) {
    return digits.size() == kDigits && std::all_of(digits.begin(), digits.end(), [](Char c) {
               // Only lower-case digits match, as NewDigits writes them, so a name with upper-case
               // digits is an ordinary item.
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

template <typename Char>
bool HasCopyTempShape(std::basic_string_view<Char> name) {
    const std::size_t prefix = kCopyTempPrefix.size();
    const std::size_t suffix = kCopyTempSuffix.size();
    // With the prefix's 9 characters and the suffix's 4, a temporary name is exactly 29 characters
    // long.
    if (name.size() != prefix + kDigits + suffix) return false;
    for (std::size_t i = 0; i < prefix; ++i)
        if (name[i] != static_cast<Char>(kCopyTempPrefix[i])) return false;
    for (std::size_t i = 0; i < suffix; ++i)
        if (name[prefix + kDigits + i] != static_cast<Char>(kCopyTempSuffix[i])) return false;
    return IsHexDigits(name.substr(prefix, kDigits));
}

std::string NewDigits() {
    // Each thread has its own generator, seeded once, so threads taking names at once share no
    // state.
    thread_local std::mt19937_64 random{std::random_device{}()};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string digits;
    std::uint64_t bits = random();
    // Each digit takes the low 4 bits and then shifts them away, so the 16 digits use all 64 bits.
    for (std::size_t i = 0; i < kDigits; ++i, bits >>= 4) digits += kHex[bits & 0xF];
    return digits;
}

bool IsNoteName(std::string_view name) {
    return name.size() == kNotePrefix.size() + kDigits && name.starts_with(kNotePrefix) &&
           IsHexDigits(name.substr(kNotePrefix.size()));
}

// Writes the note of `tempPath` as the new file `notePath`.
bool WriteNote(const std::string& notePath, const std::string& tempPath) {
    std::string text(kNoteMagic);
    // The NUL ends the magic; everything after it is the path, up to the note's end.
    text += '\0';
    text += tempPath;
    plat::FileHandle file;
    // CreateNew fails when a note of that name exists, and Take then draws new digits.
    if (!file.Open(notePath, plat::FileOpenMode::CreateNew)) return false;
    if (file.Write(text.data(), text.size()) && file.Close()) return true;
    // A note that could not be written completely is deleted, so no partial note is left for a
    // later run to read.
    plat::DeleteFile(notePath);
    return false;
}

// Removes what the note at `notePath` lists; false when a copy under way still holds it.
bool RemoveNoted(const std::string& notePath) {
    std::string text;
    // An unreadable or malformed note returns true, so the caller deletes the note and touches
    // nothing else.
    if (!plat::ReadWholeFile(notePath, &text, kLongestNote) || !text.starts_with(kNoteMagic) ||
        text.size() <= kNoteMagic.size() + 1 || text[kNoteMagic.size()] != '\0')
        return true;
    const std::string tempPath = text.substr(kNoteMagic.size() + 1);
    // Only ever a name of the temporary shape, whatever a damaged note says.
    if (!IsCopyTempName(plat::FileNamePart(tempPath))) return true;
    plat::FileInfo info;
    // An item already gone leaves nothing to remove, and the note is deleted.
    if (!plat::GetFileInfo(tempPath, info)) return true;
    if (info.IsSymbolicLink()) {
        // A link is deleted without the sharing check, since no copy holds a link open.
        plat::DeleteFile(tempPath);
        return true;
    }
    // Folders and other entries that are neither files nor links are never removed.
    if (!info.IsFile()) return true;
    // Only a sharing violation keeps the note. Any other failure drops the note, and the file then
    // stays as an ordinary item.
    return plat::DeleteUnlockedFile(tempPath) || GetLastError() != ERROR_SHARING_VIOLATION;
}

}  // namespace

bool IsCopyTempName(std::string_view fileName) { return HasCopyTempShape(fileName); }
bool IsCopyTempName(std::wstring_view fileName) { return HasCopyTempShape(fileName); }

bool RemoveCopyLeftover(const std::string& path) {
    return IsCopyTempName(plat::FileNamePart(path)) && plat::DeleteUnlockedFile(path);
}

void NotedTempName::Take(const plat::FolderHandle& folder, const std::string& noteFolder) {
    // Releasing first deletes the note of the name held before, so one object never leaves two
    // notes.
    Release();
    constexpr int kTries = 8;
    std::string digits = NewDigits();
    // With an empty noteFolder the loop does not run, and the name uses the first digits, unnoted.
    // A note that already exists means the digits are in use, so the loop draws new ones. Any
    // other write error ends the attempts.
    for (int attempt = 0; !noteFolder.empty() && attempt < kTries; ++attempt, digits = NewDigits()) {
        // The note's name has the name's digits: two names taken at once never share one.
        const std::string notePath = plat::JoinPath(noteFolder, std::string(kNotePrefix) + digits);
        const std::string name = std::string(kCopyTempPrefix) + digits + std::string(kCopyTempSuffix);
        if (WriteNote(notePath, folder.PathOf(name))) {
            notePath_ = notePath;
            break;
        }
        if (GetLastError() != ERROR_FILE_EXISTS) break;
    }
    // The digits are those last drawn: the note's digits on success, otherwise digits that have no
    // note, including the fresh ones drawn after the eighth clash.
    name_ = std::string(kCopyTempPrefix) + digits + std::string(kCopyTempSuffix);
}

void NotedTempName::Release() {
    if (!notePath_.empty()) {
        // The last error is kept across the deletion, so a caller that releases after a failure
        // still reports the failure's own error.
        const DWORD error = GetLastError();
        plat::DeleteFile(notePath_);
        SetLastError(error);
    }
    notePath_.clear();
    name_.clear();
}

void RemoveNotedTemporaries(const std::string& noteFolder) {
    if (noteFolder.empty()) return;
    std::vector<plat::DirEntry> entries;
    if (!plat::ListFolder(noteFolder, entries)) return;
    for (const plat::DirEntry& entry : entries) {
        // Other files in the catalog folder, and entries that are not files, are passed over.
        if (!entry.IsFile() || !IsNoteName(entry.name)) continue;
        const std::string notePath = plat::JoinPath(noteFolder, entry.name);
        // A note whose file a copy still holds is kept, so a later run tries it again.
        if (RemoveNoted(notePath)) plat::DeleteFile(notePath);
    }
}
