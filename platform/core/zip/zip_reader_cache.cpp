/*
 * Keeps up to four open ZipReaders in one process-wide list, ordered by recent use and keyed by
 * path. OpenCachedZipReader takes a key's entry out of the list under the mutex. It then checks
 * that entry against the file's current stamp and last bytes, reopens the archive when anything
 * differs, and puts the entry back at the front, evicting the oldest. Readers are shared_ptrs, so
 * a caller still holding one keeps it open after eviction, and the last release of a dropped
 * reader happens outside the mutex.
 */
#include "platform/core/zip/zip_reader_cache.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <list>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/core/owned_fd.h"
#include "platform/core/zip/zip_layout.h"

namespace plat {

namespace {

constexpr std::size_t kKeptReaders = 4;

// The end records of an archive and what precedes them: another process's append in
// place rewrites them while the file's size stays and its times may too.
constexpr std::size_t kEndBytes = 128;

struct KeptReader {
    std::string key;
    std::shared_ptr<ZipReader> reader;
    std::vector<std::uint8_t> endBytes;  // read before the reader was opened
};

// Reads the last min(size, 128) bytes: a 40-byte file is read whole from offset 0. Any failure,
// and an empty file, give an empty vector.
std::vector<std::uint8_t> EndBytesOf(const std::string& key) {
    const OwnedFd fd(::open(key.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st {};
    if (!fd || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min<std::uint64_t>(size, kEndBytes)));
    if (!ReadFileAt(fd.Get(), bytes, size - bytes.size())) return {};
    return bytes;
}

struct ReaderCache {
    std::mutex mutex;
    std::list<KeptReader> readers;  // most recently used first
};

ReaderCache& Cache() {
    static ReaderCache cache;
    return cache;
}

// The entry is moved out of the list rather than copied, so it cannot be found again while it is
// checked outside the lock. An absent key gives an empty KeptReader with a null reader.
KeptReader TakeKept(ReaderCache& cache, const std::string& key) {
    std::lock_guard guard(cache.mutex);
    for (auto it = cache.readers.begin(); it != cache.readers.end(); ++it) {
        if (it->key == key) {
            KeptReader kept = std::move(*it);
            cache.readers.erase(it);
            return kept;
        }
    }
    return KeptReader{};
}

void Keep(ReaderCache& cache, KeptReader kept) {
    std::shared_ptr<ZipReader> evicted;  // closed after the mutex is released
    // The guard is declared after `evicted`, so it is destroyed first and the mutex is unlocked
    // before the evicted reader's reference is dropped.
    std::lock_guard guard(cache.mutex);
    cache.readers.push_front(std::move(kept));
    if (cache.readers.size() > kKeptReaders) {
        evicted = std::move(cache.readers.back().reader);
        cache.readers.pop_back();
    }
}

}  // namespace

std::shared_ptr<ZipReader> OpenCachedZipReader(const std::string& key, ZipResult* error) {
    ReaderCache& cache = Cache();
    KeptReader kept = TakeKept(cache, key);
    // The tail is read before any reopen. If the file changes between this read and the open, the
    // stored bytes are older than the reader, and the next call sees a mismatch and reopens.
    std::vector<std::uint8_t> endBytes = EndBytesOf(key);
    if (kept.reader != nullptr) {
        const std::optional<FileStamp> now = StampOfFile(key);
        // The stamp and the tail must both match. An unreadable tail, which comes back empty,
        // always forces a reopen.
        if (!now || !(*now == kept.reader->stamp()) || endBytes.empty() || endBytes != kept.endBytes) {
            kept.reader.reset();
        }
    }
    if (kept.reader == nullptr) {
        kept.reader = ZipReader::Open(key, error);
        // The stale entry was already taken out of the list, so after a failed open the key has no
        // kept reader; Open has set `error`.
        if (kept.reader == nullptr) return nullptr;
        kept.key = key;
        kept.endBytes = std::move(endBytes);
    }
    *error = kZipOk;
    // The reader is copied before `kept` is moved into the cache.
    std::shared_ptr<ZipReader> reader = kept.reader;
    Keep(cache, std::move(kept));
    return reader;
}

void ForgetCachedZipReader(const std::string& key) {
    // Destroyed outside the cache's mutex: closing is file work.
    const KeptReader dropped = TakeKept(Cache(), key);
}

}  // namespace plat
