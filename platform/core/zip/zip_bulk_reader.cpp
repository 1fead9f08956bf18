/*
 * Extracts many chosen members of an archive in one pass: the tail and central directory are read
 * once, then the part of the file holding every chosen member is read in a single read, and the
 * members are decoded from that buffer. ExtractMembers picks entries through slotOf and sorts them
 * by position in the file. It splits them into contiguous runs, and each run is decoded on its own
 * thread by a MemberDecoder that reuses one inflater and one output buffer. Sound bytes go to
 * `take` at once; failed slots are gathered per thread and merged at the end.
 */
#include "platform/core/zip/zip_bulk_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <thread>

#include "platform/core/errors.h"
#include "platform/core/owned_fd.h"
#include "platform/core/zip/zip_command.h"
#include "platform/core/zip/zip_layout.h"
#include "platform/core/zip/zip_pkware.h"

namespace plat {

namespace {

// A local header's name and extra field may each be this long, and a data descriptor follows.
constexpr std::uint64_t kLongestLocalOverhead = kZipLocalHeaderSize + 2 * kZipLongestField + kZipDescriptorSize + 4;
// One thread is added for each full 2048 chosen members, so fewer than 2048 are decoded on the
// calling thread alone.
constexpr std::size_t kMembersPerThread = 2048;
// Cap on threads, lowered further to the reported hardware concurrency; a report of 0 counts as 1.
constexpr unsigned kMostThreads = 8;

// Points into the parsed directory entries, which outlive every decode, and names the caller's
// slot the member goes to.
struct Chosen {
    const ZipDirectoryEntry* entry;
    std::size_t slot;
};

// One thread's decoder: its inflater and buffers, reused from member to member.
class MemberDecoder {
public:
    // Every decoder allocates maxSize bytes up front, so each thread holds one such buffer. A
    // failed inflateInit2 is only recorded, and every Decode then fails. Negative window bits
    // select raw deflate, with no zlib header.
    MemberDecoder(std::size_t maxSize, const char* password) : out_(maxSize), password_(password) {
        ready_ = inflateInit2(&stream_, -MAX_WBITS) == Z_OK;
    }
    ~MemberDecoder() {
        if (ready_) inflateEnd(&stream_);
    }
    MemberDecoder(const MemberDecoder&) = delete;
    MemberDecoder& operator=(const MemberDecoder&) = delete;

    // The member's bytes, or nothing when it is not sound. `stored` holds the file from
    // `base` on, up to where the central directory begins or further than any chosen
    // member reaches.
    std::optional<std::span<const std::uint8_t>> Decode(const ZipDirectoryEntry& entry,
                                                        std::span<const std::uint8_t> stored, std::uint64_t base) {
        // A member larger than the buffer fails without being read. One whose header lies before
        // `base` is outside `stored`.
        if (!ready_ || entry.size > out_.size() || entry.localOffset < base) return std::nullopt;
        // Turns file offsets into offsets in `stored` and refuses any read that starts before
        // `base` or runs past its end, so LocateZipMember sees only the bytes read.
        const ZipByteReader read = [&stored, base](std::span<std::uint8_t> bytes, std::uint64_t offset) {
            const std::uint64_t at = offset - base;
            if (offset < base || at > stored.size() || stored.size() - at < bytes.size()) return false;
            std::copy_n(stored.begin() + static_cast<std::ptrdiff_t>(at), bytes.size(), bytes.begin());
            return true;
        };
        // base + stored.size() is the file offset just past the buffer.
        const std::optional<ZipMemberExtent> extent = LocateZipMember(entry, base + stored.size(), read);
        if (!extent) return std::nullopt;
        // extent->data is a file offset; less base, it is the place in the buffer.
        std::span<const std::uint8_t> input = stored.subspan(extent->data - base, entry.compressedSize);
        if (entry.Encrypted()) {
            if (!DecryptPkwareMember(entry, input, password_, plain_)) return std::nullopt;
            // The decrypted bytes live in plain_, which the next member reuses.
            input = plain_;
        }
        // The result views out_ and is valid only until this decoder decodes again; decodeRun
        // hands it to `take` before that.
        const std::span<std::uint8_t> out(out_.data(), entry.size);
        if (entry.method == kZipStoredMethod) {
            if (input.size() != entry.size) return std::nullopt;
            std::copy(input.begin(), input.end(), out.begin());
        } else if (entry.method != kZipDeflatedMethod || !Inflate(input, out)) {
            return std::nullopt;
        }
        // The checksum is over the output, so damaged data that still inflates, or a wrong
        // password, is caught here.
        const auto crc = static_cast<std::uint32_t>(crc32_z(0, out.data(), out.size()));
        if (crc != entry.crc) return std::nullopt;
        return out;
    }

private:
    // The stream must inflate to exactly `out` and end exactly at the end of `input`.
    bool Inflate(std::span<const std::uint8_t> input, std::span<std::uint8_t> out) {
        // Reset rather than a new init keeps the inflater's memory from member to member.
        if (inflateReset(&stream_) != Z_OK) return false;
        std::uint8_t extra = 0;
        stream_.next_in = const_cast<Bytef*>(input.data());
        stream_.avail_in = static_cast<uInt>(input.size());
        // An empty member still gives inflate one spare byte to write to: a stream that yields any
        // byte ends with total_out 1 and is refused.
        stream_.next_out = out.empty() ? &extra : out.data();
        stream_.avail_out = out.empty() ? 1 : static_cast<uInt>(out.size());
        const int status = inflate(&stream_, Z_FINISH);
        // avail_in must be 0: input left after the end of the stream means it does not match
        // compressedSize.
        return status == Z_STREAM_END && stream_.total_out == out.size() && stream_.avail_in == 0;
    }

    z_stream stream_{};
    bool ready_ = false;
    std::vector<std::uint8_t> out_;
    std::vector<std::uint8_t> plain_;
    const char* password_;
};

// Reads the half-open range [from, to). A failed allocation is reported as ENOMEM in errno, like a
// failed read, so the caller passes errno on either way.
std::optional<std::vector<std::uint8_t>> ReadRange(int fd, std::uint64_t from, std::uint64_t to) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes.resize(static_cast<std::size_t>(to - from));
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return std::nullopt;
    }
    if (!ReadFileAt(fd, bytes, from)) return std::nullopt;
    return bytes;
}

BulkExtractionResult CannotRead(int error) {
    SetLastErrorFromErrno(error);
    return BulkExtractionResult{kZipCannotOpen, {}};
}

}  // namespace

std::optional<BulkExtractionResult> ExtractMembers(const std::string& path, const BulkExtraction& what) {
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; the S_ISREG check then
    // refuses it.
    const OwnedFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st {};
    if (!fd) return CannotRead(errno);
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return CannotRead(EACCES);
    const std::optional<ZipTail> tail = ReadZipTail(fd.Get(), static_cast<std::uint64_t>(st.st_size));
    // No readable tail: nothing rather than an error, so the caller goes member by member.
    if (!tail) return std::nullopt;
    const std::optional<std::vector<std::uint8_t>> directory =
        ReadRange(fd.Get(), tail->directoryOffset, tail->EndRecordsOffset());
    if (!directory) return CannotRead(errno);
    const auto entries = ParseZipDirectory(*directory, tail->memberCount);
    if (!entries) return std::nullopt;

    std::vector<Chosen> chosen;
    // Marks filled slots, so of two members with one name only the first in the directory is
    // taken; out-of-range slots are skipped.
    std::vector<bool> taken(what.slotCount, false);
    // from falls to the lowest chosen header and to rises to the furthest point a chosen member
    // could reach. For example, a member at 100 with 50 compressed bytes raises to to 100 + 50 +
    // 131116 = 131266.
    std::uint64_t from = tail->directoryOffset;
    std::uint64_t to = 0;
    for (const ZipDirectoryEntry& entry : *entries) {
        const std::optional<std::size_t> slot = what.slotOf(entry.name);
        if (!slot || *slot >= what.slotCount || taken[*slot]) continue;
        taken[*slot] = true;
        chosen.push_back(Chosen{&entry, *slot});
        from = std::min<std::uint64_t>(from, entry.localOffset);
        to = std::max<std::uint64_t>(to, entry.localOffset + entry.compressedSize + kLongestLocalOverhead);
    }
    BulkExtractionResult outcome;
    if (chosen.empty()) return outcome;
    // Members lie before the directory, so the read never takes in the directory or end records.
    to = std::min(to, tail->directoryOffset);
    const std::optional<std::vector<std::uint8_t>> stored =
        from < to ? ReadRange(fd.Get(), from, to) : std::vector<std::uint8_t>();
    if (!stored) return CannotRead(errno);

    // Members in the order they lie in the file; each thread takes a run of them.
    std::sort(chosen.begin(), chosen.end(),
              [](const Chosen& a, const Chosen& b) { return a.entry->localOffset < b.entry->localOffset; });
    const unsigned threads = static_cast<unsigned>(
        std::clamp<std::size_t>(chosen.size() / kMembersPerThread + 1, 1,
                                std::min(kMostThreads, std::max(1u, std::thread::hardware_concurrency()))));
    // Each thread writes only its own list, so no lock is needed.
    std::vector<std::vector<std::size_t>> damaged(threads);
    auto decodeRun = [&](unsigned part) {
        // Integer division splits the runs: 5000 members on 3 threads give [0,1666), [1666,3333)
        // and [3333,5000).
        const std::size_t first = chosen.size() * part / threads;
        const std::size_t last = chosen.size() * (part + 1) / threads;
        MemberDecoder decoder(what.maxSize, what.password);
        for (std::size_t i = first; i < last; ++i) {
            const std::optional<std::span<const std::uint8_t>> bytes = decoder.Decode(*chosen[i].entry, *stored, from);
            if (bytes) {
                // `take` may run on several threads at once, each slot at most once.
                what.take(chosen[i].slot, *bytes);
            } else {
                damaged[part].push_back(chosen[i].slot);
            }
        }
    };
    std::vector<std::thread> helpers;
    for (unsigned part = 1; part < threads; ++part) {
        try {
            // If std::thread cannot start, it throws std::system_error, and the run is done here
            // before the remaining runs.
            helpers.emplace_back(decodeRun, part);
        } catch (const std::system_error&) {
            decodeRun(part);  // no thread to be had: this one does the run too
        }
    }
    decodeRun(0);
    // All helpers are joined before the damaged lists are read, and before `stored` and the
    // entries are destroyed.
    for (std::thread& helper : helpers) helper.join();
    for (const std::vector<std::size_t>& part : damaged)
        outcome.damaged.insert(outcome.damaged.end(), part.begin(), part.end());
    // Sorted so the slots come out ascending whatever order the threads finished in.
    std::sort(outcome.damaged.begin(), outcome.damaged.end());
    return outcome;
}

std::optional<std::uint64_t> CountMembersFromEnd(const std::string& path) {
    const OwnedFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st {};
    // Any failure here gives nothing, with no last error set.
    if (!fd || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    const std::optional<ZipTail> tail = ReadZipTail(fd.Get(), static_cast<std::uint64_t>(st.st_size));
    if (!tail) return std::nullopt;
    return tail->memberCount;
}

}  // namespace plat
