#include "foundation/store_leftovers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "foundation/damaged_store.h"
#include "foundation/history_store.h"
#include "foundation/store_lock.h"
#include "foundation/task_store.h"
#include "platform/core/dir_listing.h"
#include "platform/core/paths.h"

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

bool IsLeftoverOf(std::string_view name, std::string_view store, std::string_view replacement) {
    if (name.starts_with(replacement)) {
        const std::string_view rest = name.substr(replacement.size());
        if (rest.empty() || (rest.front() == '.' && IsTemporarySuffix(rest.substr(1)))) return true;
    }
    if (name.size() <= store.size() + 1 || !name.starts_with(store) || name[store.size()] != '.') return false;
    const std::string_view suffix = name.substr(store.size() + 1);
    return IsTemporarySuffix(suffix) || IsAppendSuffix(suffix);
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
        if (!IsLeftoverOf(entry.name, store, replacement)) continue;
        const std::string path = plat::JoinPath(folder, entry.name);
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlink(path.c_str()) == 0) ++removed;
    }
    return removed;
}

}  // namespace

int RemoveStoreLeftovers() {
    return RemoveLeftoversOf(GetTaskListFilePath()) + RemoveLeftoversOf(GetHistoryFilePath());
}
