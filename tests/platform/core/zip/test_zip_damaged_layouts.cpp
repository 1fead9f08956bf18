// A fixed set of damaged archives (lengths and offsets past the end, 0xffff fields, bad
// counts, truncation at several points) fed to the readers that take the format apart
// themselves: the archive read whole, the layout functions and the bulk reader. Each is
// refused cleanly: no crash or read out of bounds (the test runs under the sanitizers),
// no allocation beyond a bound, and never all three members taken as sound.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "platform/core/owned_fd.h"
#include "platform/core/record_bytes.h"
#include "platform/core/zip/zip_bulk_reader.h"
#include "platform/core/zip/zip_image.h"
#include "platform/core/zip/zip_layout.h"
#include "platform/core/zip/zip_parts.h"
#include "support/temp_dir.h"
#include "zip_test_commands.h"

// Any single allocation above this fails, and is counted: a size an archive claims must
// never become one.
namespace {
// 64 MiB is more than these small archives need, yet below the sizes the damaged headers claim,
// such as 1 GiB, 0xFFFFFFFF and 2^60.
constexpr std::size_t kLargestAllocation = 64u << 20;
std::atomic<int> refusedAllocations{0};
}  // namespace

namespace {
// A zero-byte request still gets a distinct non-null block, as operator new requires. Any request
// over the cap is counted and returns null.
void* Allocate(std::size_t size) noexcept {
    if (size <= kLargestAllocation) return std::malloc(size == 0 ? 1 : size);
    ++refusedAllocations;
    return nullptr;
}
// The throwing forms of operator new must report failure by throwing bad_alloc, so a refused
// request looks like an ordinary allocation failure to the code under test.
void* AllocateOrThrow(std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
}  // namespace

// Every form the program uses, so that each allocation and its release meet.
void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
// The nothrow forms report a refusal with a null pointer instead.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
// Every form above takes its memory from malloc, so every delete form gives it back with free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

using namespace ziptest;
using plat::GetU16;
using plat::GetU32;
using plat::PutU16;
using plat::PutU32;
using plat::PutU64;

namespace {

using Bytes = std::vector<std::uint8_t>;
// 3003 bytes that deflate well, a short text stored as it is, and a short text deflated without a
// password.
const std::string kTexts[3] = {std::string(3000, 'a') + "end", "stored as it is", "no password"};

// Where the sound archive's records stand.
struct Places {
    std::size_t end = 0;  // the classic end record (or the ZIP64 record)
    std::size_t directory = 0;
    std::vector<std::size_t> entries;  // central directory entries
    std::vector<std::size_t> locals;   // local headers
};

std::span<const std::uint8_t> View(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Three members: deflated and encrypted, stored and encrypted, deflated without password.
Bytes SoundArchive(const std::string& path) {
    // Each deflater takes its whole text at once, and Finish gives the compressed stream that the
    // deflated part wraps.
    plat::MemberDeflater first;
    EXPECT_TRUE(first.Add(View(kTexts[0])));
    plat::MemberDeflater third;
    EXPECT_TRUE(third.Add(View(kTexts[2])));
    std::vector<plat::ZipPart> parts;
    parts.push_back(plat::MakeDeflatedPart("m0", first.Finish().value(), kPassword));
    parts.push_back(plat::MakeStoredPart("m1", View(kTexts[1]), kPassword));
    parts.push_back(plat::MakeDeflatedPart("m2", third.Finish().value(), nullptr));
    // The archive is written by the library's own writer and read back as bytes for the tests to
    // edit.
    EXPECT_EQ(plat::WriteZipParts(path, parts), 0);
    const std::string bytes = qbtest::ReadFileBytes(path);
    return Bytes(bytes.begin(), bytes.end());
}

Places Find(const Bytes& b) {
    Places at;
    // Assumes no archive comment, so the end record is the last kZipEndRecordSize bytes, and its
    // +16 field holds the directory offset.
    at.end = b.size() - plat::kZipEndRecordSize;
    at.directory = GetU32(b, at.end + 16);
    std::size_t entry = at.directory;
    for (int i = 0; i < 3; ++i) {
        at.entries.push_back(entry);
        at.locals.push_back(GetU32(b, entry + plat::kZipEntryLocalOffsetAt));
        // Steps over only the fixed part and the name. The walk therefore relies on WriteZipParts
        // writing entries with no extra field or comment.
        entry += plat::kZipCentralEntrySize + GetU16(b, entry + 28);
    }
    return at;
}

// The same archive with ZIP64 end records.
Bytes WithZip64End(const Bytes& b, const Places& at) {
    // The directory runs straight up to the end record, so its size is the end record's offset
    // minus the directory's offset.
    plat::ZipTail tail{3, at.directory, at.end - at.directory, true};
    // Keeps everything before the classic end record and appends the ZIP64 records in its place,
    // so the ZIP64 record starts at the offset the classic one had.
    Bytes out(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(at.end));
    const Bytes end = plat::MakeZipEndRecords(tail);
    out.insert(out.end(), end.begin(), end.end());
    return out;
}

// What a member reads to through the image, or nothing.
std::optional<std::string> ReadFromImage(const plat::ZipImage& image, std::size_t index) {
    std::vector<std::uint8_t> out;
    // A stored member comes back whole from Stored. A deflated member is inflated from the stream
    // that Deflated yields.
    if (image.member(index).entry.method == plat::kZipStoredMethod) {
        if (!image.Stored(index, kPassword, out)) return std::nullopt;
        return std::string(out.begin(), out.end());
    }
    plat::DeflatedMember stream;
    if (!image.Deflated(index, kPassword, stream)) return std::nullopt;
    plat::MemberInflater inflater(stream);
    std::string text;
    std::uint8_t piece[4096];
    for (;;) {
        const std::optional<std::size_t> got = inflater.Read(piece);
        if (!got) return std::nullopt;
        // Stops at the end of the stream, or once more than 1 MiB has been gathered, so a damaged
        // stream cannot grow text without bound. The check runs before each append, so text can
        // pass 1 MiB by at most one 4096-byte piece.
        if (*got == 0 || text.size() > 1u << 20) break;
        text.append(piece, piece + *got);
    }
    // Text that stopped short of a sound end counts as unreadable, and that includes text cut by
    // the cap.
    if (!inflater.AtSoundEnd()) return std::nullopt;
    return text;
}

int SoundThroughImage(const std::string& path) {
    std::unique_ptr<plat::ZipImage> image;
    // Any outcome other than kRead counts as no sound member.
    if (plat::ZipImage::Read(path, image) != plat::ZipImage::Outcome::kRead) return 0;
    int sound = 0;
    for (std::size_t i = 0; i < image->count(); ++i) {
        const std::optional<std::size_t> index = image->Find("m" + std::to_string(i));
        // A member counts only when finding "m<i>" returns its own index i and its text reads back
        // exactly. A nullopt index never equals i.
        sound += index == i && ReadFromImage(*image, i) == kTexts[i];
    }
    return sound;
}

// The layout functions over the file: every member they locate lies before the directory.
int LocatedThroughLayout(const std::string& path) {
    const plat::OwnedFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    // A descriptor that failed to open, or a failed fstat, counts as nothing located.
    if (!fd || ::fstat(fd.Get(), &st) != 0) return 0;
    const std::optional<plat::ZipTail> tail = plat::ReadZipTail(fd.Get(), static_cast<std::uint64_t>(st.st_size));
    if (!tail) return 0;
    // Any tail that is accepted must lie inside the file.
    EXPECT_LE(tail->EndRecordsOffset(), static_cast<std::uint64_t>(st.st_size));
    // The buffer is sized from the tail's claimed directorySize, so the allocation cap catches an
    // unchecked claim here.
    Bytes directory(tail->directorySize);
    if (!plat::ReadFileAt(fd.Get(), directory, tail->directoryOffset)) return 0;
    const auto entries = plat::ParseZipDirectory(directory, tail->memberCount);
    if (!entries) return 0;
    int located = 0;
    for (const plat::ZipDirectoryEntry& entry : *entries) {
        // The callback reads at an absolute file offset. A member the layout cannot locate is
        // skipped rather than counted.
        const auto extent = plat::LocateZipMember(entry, tail->directoryOffset, [&](auto bytes, std::uint64_t at) {
            return plat::ReadFileAt(fd.Get(), bytes, at);
        });
        if (!extent) continue;
        EXPECT_LE(extent->data, extent->end);
        // Every located member must end before the directory starts.
        EXPECT_LE(extent->end, tail->directoryOffset);
        ++located;
    }
    return located;
}

int SoundThroughBulkReader(const std::string& path) {
    std::string taken[3];
    plat::BulkExtraction what;
    what.slotCount = 3;
    what.maxSize = 64 * 1024;
    what.password = kPassword;
    // Maps exactly the names m0, m1 and m2 to slots 0 to 2. Any other name gets no slot.
    what.slotOf = [](std::string_view name) -> std::optional<std::size_t> {
        if (name.size() == 2 && name[0] == 'm' && name[1] >= '0' && name[1] <= '2') return name[1] - '0';
        return std::nullopt;
    };
    // Copies each taken member into its slot so it can be compared after the run.
    what.take = [&](std::size_t slot, std::span<const std::uint8_t> bytes) {
        taken[slot].assign(bytes.begin(), bytes.end());
    };
    const std::optional<plat::BulkExtractionResult> result = plat::ExtractMembers(path, what);
    // No result, or a nonzero result code, counts as nothing sound.
    if (!result || result->result != 0) return 0;
    int sound = 0;
    for (int i = 0; i < 3; ++i) sound += taken[i] == kTexts[i];
    return sound;
}

struct Damage {
    const char* what;
    // Edits a copy of the sound archive using the places found in that sound archive.
    std::function<void(Bytes&, const Places&)> apply;
};

}  // namespace

TEST(ZipDamagedLayouts, EveryDamagedArchiveIsRefusedCleanly) {
    qbtest::TempDir dir;
    const std::string path = dir.sub("a.zip");
    const Bytes sound = SoundArchive(path);
    const Places at = Find(sound);
    // The sound archive must pass all three readers in full, or the damage runs below would prove
    // nothing.
    ASSERT_EQ(SoundThroughImage(path), 3);
    ASSERT_EQ(LocatedThroughLayout(path), 3);
    ASSERT_EQ(SoundThroughBulkReader(path), 3);
    const Bytes zip64 = WithZip64End(sound, at);
    qbtest::WriteFileBytes(path, std::string(zip64.begin(), zip64.end()));
    ASSERT_EQ(SoundThroughImage(path), 3) << "the ZIP64 form reads too";

    // These locate member 1's central entry and local header. The final damage instead flips the
    // byte 64 past member 0's local header, which is 32 bytes into its data when that header has a
    // 2-byte name and no extra field.
    const std::size_t middle = at.entries[1];
    const std::size_t local = at.locals[1];
    // End record fields: +8 and +10 are the member counts, +12 the directory size and +16 the
    // directory offset. Central entry fields: +20 is the compressed size, +24 the uncompressed
    // size, +28, +30 and +32 the name, extra and comment lengths, and +42 the local offset. Local
    // header fields: +26 and +28 are the name and extra lengths.
    const std::vector<Damage> damages = {
        {"directory offset past the end", [](Bytes& b, const Places& p) { PutU32(b, p.end + 16, 0xFFFFFFF0); }},
        {"directory size past the end", [](Bytes& b, const Places& p) { PutU32(b, p.end + 12, 0x7FFFFFFF); }},
        {"count 0xffff",
         [](Bytes& b, const Places& p) {
             PutU16(b, p.end + 8, 0xFFFF);
             PutU16(b, p.end + 10, 0xFFFF);
         }},
        {"count one more",
         [](Bytes& b, const Places& p) {
             PutU16(b, p.end + 8, 4);
             PutU16(b, p.end + 10, 4);
         }},
        {"count one less",
         [](Bytes& b, const Places& p) {
             PutU16(b, p.end + 8, 2);
             PutU16(b, p.end + 10, 2);
         }},
        {"counts that disagree", [](Bytes& b, const Places& p) { PutU16(b, p.end + 8, 2); }},
        {"entry name length 0xffff", [=](Bytes& b, const Places&) { PutU16(b, middle + 28, 0xFFFF); }},
        {"entry extra length 0xffff", [=](Bytes& b, const Places&) { PutU16(b, middle + 30, 0xFFFF); }},
        {"entry comment length 0xffff", [=](Bytes& b, const Places&) { PutU16(b, middle + 32, 0xFFFF); }},
        {"entry signature", [=](Bytes& b, const Places&) { b[middle] ^= 0xFF; }},
        {"local offset past the end", [=](Bytes& b, const Places&) { PutU32(b, middle + 42, 0xFFFFFFF0); }},
        {"local offset 0xffffffff", [=](Bytes& b, const Places&) { PutU32(b, middle + 42, 0xFFFFFFFF); }},
        {"local offset inside the directory", [=](Bytes& b, const Places& p) { PutU32(b, middle + 42, p.directory); }},
        {"stored size past the end", [=](Bytes& b, const Places&) { PutU32(b, middle + 20, 0x7FFFFFFF); }},
        {"stored size 0xffffffff", [=](Bytes& b, const Places&) { PutU32(b, middle + 20, 0xFFFFFFFF); }},
        {"size of a gigabyte", [=](Bytes& b, const Places&) { PutU32(b, middle + 24, 1u << 30); }},
        {"size 0xffffffff", [=](Bytes& b, const Places&) { PutU32(b, middle + 24, 0xFFFFFFFF); }},
        {"local name length 0xffff", [=](Bytes& b, const Places&) { PutU16(b, local + 26, 0xFFFF); }},
        {"local extra length 0xffff", [=](Bytes& b, const Places&) { PutU16(b, local + 28, 0xFFFF); }},
        {"local signature", [=](Bytes& b, const Places&) { b[local] ^= 0xFF; }},
        {"first member's data", [](Bytes& b, const Places& p) { b[p.locals[0] + 64] ^= 0x55; }},
    };
    // Each damage starts from a fresh copy of the sound archive, so only one change is tested at a
    // time.
    for (const Damage& damage : damages) {
        Bytes bytes = sound;
        damage.apply(bytes, at);
        qbtest::WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
        EXPECT_LT(SoundThroughImage(path), 3) << damage.what;
        EXPECT_LT(SoundThroughBulkReader(path), 3) << damage.what;
        // No count is expected here, because some changes leave every member locatable. The call
        // still runs its own bounds checks under the allocation cap.
        LocatedThroughLayout(path);
    }

    const std::size_t record = at.end;  // the ZIP64 record stands where the classic one stood
    // ZIP64 end record fields: +24 and +32 are the member counts, +40 the directory size and +48
    // the directory offset. The locator follows the 56-byte record and holds the record's offset
    // at its +8.
    const std::vector<Damage> zip64Damages = {
        {"ZIP64 count of 2^60",
         [=](Bytes& b, const Places&) {
             PutU64(b, record + 24, 1ull << 60);
             PutU64(b, record + 32, 1ull << 60);
         }},
        {"ZIP64 directory offset past the end", [=](Bytes& b, const Places&) { PutU64(b, record + 48, 1ull << 40); }},
        {"ZIP64 directory size past the end", [=](Bytes& b, const Places&) { PutU64(b, record + 40, ~0ull - 8); }},
        {"ZIP64 locator pointing past the end", [=](Bytes& b, const Places&) { PutU64(b, record + 56 + 8, ~0ull); }},
    };
    for (const Damage& damage : zip64Damages) {
        Bytes bytes = zip64;
        damage.apply(bytes, at);
        qbtest::WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
        // Unlike the classic damages, each ZIP64 damage must make all three readers find nothing.
        EXPECT_EQ(SoundThroughImage(path), 0) << damage.what;
        EXPECT_EQ(SoundThroughBulkReader(path), 0) << damage.what;
        EXPECT_EQ(LocatedThroughLayout(path), 0) << damage.what;
    }

    // 21 bytes is one short of an end record and 22 is exactly one. local + 10 stops inside the
    // second local header. The next cuts fall just before the directory, inside it, and where the
    // end record begins, and the last is one byte short of the whole file.
    for (const std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{21}, std::size_t{22}, local + 10,
                                     at.directory - 1, at.directory + 10, at.end, sound.size() - 1}) {
        qbtest::WriteFileBytes(path, std::string(sound.begin(), sound.begin() + static_cast<std::ptrdiff_t>(length)));
        EXPECT_EQ(SoundThroughImage(path), 0) << "cut at " << length;
        EXPECT_EQ(SoundThroughBulkReader(path), 0) << "cut at " << length;
        EXPECT_EQ(LocatedThroughLayout(path), 0) << "cut at " << length;
    }
    // Across all runs, no reader may have asked for more than the cap, so claimed sizes were
    // rejected before they reached an allocation.
    EXPECT_EQ(refusedAllocations.load(), 0);
}
