#include "foundation/store_leftovers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/archive_salvage.h"
#include "foundation/damaged_store.h"
#include "foundation/history_store.h"
#include "foundation/store_lock.h"
#include "foundation/task_store.h"
#include "platform/core/dir_listing.h"
#include "platform/core/file_ops.h"
#include "platform/core/owned_fd.h"
#include "platform/core/paths.h"
#include "platform/core/record_bytes.h"
#include "platform/core/zip/zip_format.h"

namespace {

bool IsAlphanumeric(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "XXXXXX": six letters or digits, as the temporary names of a rewrite end.
bool IsTemporarySuffix(std::string_view suffix) {
    if (suffix.size() != 6) return false;
    for (const char c : suffix) {
        if (!IsAlphanumeric(c)) return false;
    }
    return true;
}

// "qbtmp<digits>-<digits>": the temporary name of an append's rewrite.
bool IsAppendSuffix(std::string_view suffix) {
    constexpr std::string_view kStem = "qbtmp";
    if (!suffix.starts_with(kStem)) return false;
    suffix.remove_prefix(kStem.size());
    const std::size_t dash = suffix.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == suffix.size()) return false;
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        if (i != dash && !IsDigit(suffix[i])) return false;
    }
    return true;
}

enum class Leftover { kNo, kByName, kIfCutShort };

// Names that only this program makes are its leftovers by name alone. "<store>.XXXXXX" is
// also how a user may name a copy ("_qb_sync.tas.backup"): such a file is a leftover only
// when it holds what a rewrite cut short holds, nothing or an archive without its end.
Leftover LeftoverKind(std::string_view name, std::string_view store, std::string_view replacement) {
    if (name.starts_with(replacement)) {
        const std::string_view rest = name.substr(replacement.size());
        if (rest.empty() || (rest.front() == '.' && IsTemporarySuffix(rest.substr(1)))) return Leftover::kByName;
    }
    if (name.size() <= store.size() + 1 || !name.starts_with(store) || name[store.size()] != '.') return Leftover::kNo;
    const std::string_view suffix = name.substr(store.size() + 1);
    if (IsAppendSuffix(suffix)) return Leftover::kByName;
    return IsTemporarySuffix(suffix) ? Leftover::kIfCutShort : Leftover::kNo;
}

bool IsCutShortArchive(const std::string& path, const struct stat& st) {
    if (st.st_size == 0) return true;
    const plat::OwnedFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    std::uint8_t start[4] = {};
    if (!fd || ::pread(fd.Get(), start, sizeof start, 0) != static_cast<ssize_t>(sizeof start)) return false;
    return plat::GetU32(start, 0) == plat::kZipLocalHeaderSignature && IsArchiveLayoutDamaged(path);
}

int RemoveLeftoversOf(const std::string& storePath) {
    const StoreLock lock(storePath);
    const std::string folder = plat::ParentPath(storePath);
    const std::string store = plat::FileNamePart(storePath);
    const std::string replacement = plat::FileNamePart(ReplacementPath(storePath));
    std::vector<plat::DirEntry> entries;
    plat::ListFolder(folder, entries);  // what could be listed is cleaned
    int removed = 0;
    for (const plat::DirEntry& entry : entries) {
        const Leftover kind = LeftoverKind(entry.name, store, replacement);
        if (kind == Leftover::kNo) continue;
        const std::string path = plat::JoinPath(folder, entry.name);
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (kind == Leftover::kIfCutShort && !IsCutShortArchive(path, st)) continue;
        // A replacement is written whole before it is moved: one that a kill left between
        // the damaged store's move aside and its own move into place takes its place now.
        if (entry.name == replacement && plat::MoveFile(path, storePath, plat::MoveMode::NoReplace)) continue;
        if (::unlink(path.c_str()) == 0) ++removed;
    }
    return removed;
}

}  // namespace

int RemoveStoreLeftovers() {
    return RemoveLeftoversOf(GetTaskListFilePath()) + RemoveLeftoversOf(GetHistoryFilePath());
}
