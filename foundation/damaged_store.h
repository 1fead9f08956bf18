#pragma once
// Replacing a damaged store of the data folder (the task store, the history). The damaged
// file is never deleted: it is renamed to a free name beside it that tells when it was set
// aside ("<stem>-damaged-<date>-<time>.<extension>"), and a new archive holding what could
// be saved of it takes its place. Called with the store's lock held (store_lock.h).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One member of the new archive, its name as it is to be stored.
struct StoreMember {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

struct ReplacedStore {
    std::string setAside;  // where the damaged file is now; empty when it was not moved
    std::string failure;   // why the store could not be replaced ("" on success)
};

// Writes `members` (in their order, encrypted with the archive password) as a new archive
// beside the store, then moves the damaged store aside and the new archive into its place.
// With no members the new store is simply missing (an empty store). When the new archive
// cannot be written, nothing is moved and `failure` says why.
ReplacedStore ReplaceDamagedStore(const std::string& storePath, std::string_view stem, std::string_view extension,
                                  std::span<const StoreMember> members);

// A store that is there and can be opened for reading: whether it reads whole is the
// question (a store that cannot be opened is not judged damaged).
bool IsReadableStoreFile(const std::string& storePath);

// The temporary archive of a replacement, beside the store; a kill can leave it behind.
std::string ReplacementPath(const std::string& storePath);
