/*
 * Turns rows appended one at a time into the members of a catalog archive, reusing members of the
 * stored archive where they would come out the same. Append gathers rows into a block, and Flush
 * hands each full block, or the last one, to HandOver. HandOver reserves the block's slot in
 * members_ and passes it to the pool, or makes it on the calling thread. MakeMember either points
 * at the stored member when SameAsPart proves it identical or deflates a new one, and MemberDone
 * files the result under the lock. Any failure stays set in failed_; Finish, SameAsStored and
 * WriteArchive answer only once no member is in flight.
 */
#include "engine/catalog/catalog_writer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "engine/catalog/catalog_deflater.h"
#include "engine/run/work_queue.h"
#include "foundation/archive_store.h"
#include "platform/core/zip/deflated_member.h"

namespace {

// The pieces in which a member is made and compared: a few dozen rows, so they stay in
// the processor's cache.
constexpr std::size_t kPieceBytes = 64 * 1024;
// This guarantees kRowsPerPiece in SameBytes is at least 1; with 0 the row loop would never
// advance.
static_assert(kPieceBytes >= kCatalogHeaderSize + kCatalogRecordSize);
// Blocks of one side that are waiting for the pool or being made; the appending thread
// waits for room beyond that.
constexpr std::size_t kMaxMembersInFlight = 6;

}  // namespace

// Carries one block to the pool. Abort reports a failed member, so inFlight_ still falls and the
// threads waiting on it wake.
class CatalogWriter::MemberJob final : public WorkItemBase {
public:
    MemberJob(CatalogWriter& writer, std::size_t index, std::unique_ptr<CatalogBlock> block)
        : writer_(writer), index_(index), block_(std::move(block)) {}
    void DoWork(void* /*context*/) override { writer_.MakeMember(index_, *block_); }
    void Abort() override { writer_.MemberDone(index_, std::nullopt, false, 0); }

private:
    CatalogWriter& writer_;
    std::size_t index_;
    std::unique_ptr<CatalogBlock> block_;
};

CatalogWriter::CatalogWriter(const std::string& storedCatalog, std::wstring_view rootFolder, CWorkQueue* pool,
                             std::atomic<DWORD>& rowsWritten, const CatalogRowTable* checkedRows,
                             const StoredCatalogParts* checkedParts)
    : pool_(pool), rowsWritten_(rowsWritten), storedPath_(storedCatalog) {
    // The folder is only informative, so a cut one still makes a sound block.
    FillCatalogHeader(header_, 0, rootFolder);
    // Without a stored catalog or its stamp, stored_ stays null, so SameAsPart and SameAsStored
    // are always false and every block is deflated.
    if (storedCatalog.empty() || !plat::StampOfFile(storedCatalog)) return;
    // A catalog in another form than the plain one is written anew, once.
    if (plat::ZipImage::Read(storedCatalog, stored_) != plat::ZipImage::Outcome::kRead) {
        stored_.reset();
        return;
    }
    // Takes the members "Qbinf", "Qbinf1", ... in order up to the first one missing, the same way
    // the reading side lists them.
    for (unsigned index = 0;; ++index) {
        const std::optional<std::size_t> part = stored_->Find(CatalogMemberName(index));
        if (!part) break;
        storedParts_.push_back(*part);
    }
    // SameAsStored requires that the archive holds nothing but these members.
    storedIsCatalog_ = storedParts_.size() == stored_->count();
    // The Check's rows stand in for the stored bytes only when they were read from this same state
    // of the file, with one canonical flag per chunk.
    if (checkedRows && checkedParts && checkedParts->stamp == stored_->stamp() &&
        checkedParts->canonical.size() == checkedRows->ChunkCount()) {
        checkedRows_ = checkedRows;
        checkedParts_ = checkedParts;
    }
}

// Queued jobs hold a reference to the writer, so the destructor waits until each handed-over block
// has reported through MemberDone.
CatalogWriter::~CatalogWriter() {
    Cancel();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return inFlight_ == 0; });
}

CatalogWriter::AppendResult CatalogWriter::Append(const CFileInfo2& row) {
    return Append(row.name, row.size, row.attributes, row.time);
}

CatalogWriter::AppendResult CatalogWriter::Append(std::string_view name, ULONGLONG size, DWORD attributes,
                                                  LONGLONG time) {
    if (failed_) return AppendResult::kWriteFailed;
    // A full block is handed over before the next row starts a new one, so no block holds more
    // than kCatalogRowsPerBlock rows.
    if (gathering_ && gathering_->RowCount() == kCatalogRowsPerBlock && !Flush(false)) {
        return AppendResult::kWriteFailed;
    }
    try {
        if (!gathering_) gathering_ = std::make_unique<CatalogBlock>();
        // A refused row leaves the writer usable. Running out of memory sets failed_, which stays
        // set.
        if (!gathering_->Add(name, size, attributes, time)) return AppendResult::kRowRefused;
    } catch (const std::bad_alloc&) {
        failed_ = true;
        gathering_.reset();
        return AppendResult::kOutOfMemory;
    }
    return AppendResult::kAdded;
}

bool CatalogWriter::Flush(bool final) {
    if (failed_) return false;
    if (!gathering_ || gathering_->RowCount() == 0) return true;
    // A partial block is kept unless this is the final flush, so only the last member can be
    // short.
    if (gathering_->RowCount() < kCatalogRowsPerBlock && !final) return true;
    try {
        // When HandOver returns early because of Cancel, the block is dropped, and failed_ (set by
        // Cancel) makes this return false.
        HandOver(std::move(gathering_));
    } catch (const std::bad_alloc&) {
        failed_ = true;
    }
    return !failed_;
}

bool CatalogWriter::Finish() {
    const bool handedOver = Flush(true);
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return inFlight_ == 0; });
    return handedOver && !failed_;
}

void CatalogWriter::Cancel() {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    // Setting failed_ makes any later Append or Flush fail at once, and makes SameAsStored and
    // WriteArchive refuse.
    failed_ = true;
    changed_.notify_all();
}

std::uint32_t CatalogWriter::MemberCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::uint32_t>(members_.size());
}

bool CatalogWriter::SameAsStored() const {
    std::lock_guard lock(mutex_);
    if (!stored_ || !storedIsCatalog_ || failed_ || inFlight_ != 0) return false;
    // Equal only when every member was reused, the member counts match and the file still has the
    // stamp it had when read.
    if (members_.size() != storedParts_.size() || reused_ != members_.size()) return false;
    return plat::StampOfFile(storedPath_) == stored_->stamp();
}

bool CatalogWriter::WriteArchive(const std::string& path) const {
    std::lock_guard lock(mutex_);
    return !failed_ && inFlight_ == 0 && !members_.empty() && plat::WriteZipParts(path, members_) == 0;
}

void CatalogWriter::HandOver(std::unique_ptr<CatalogBlock> block) {
    std::size_t index = 0;
    {
        std::unique_lock lock(mutex_);
        // Backpressure: the appending thread blocks while six blocks are in flight. The index is
        // reserved under the lock, so members_ keeps block order whichever job finishes first; for
        // example, the third block handed over fills slot 2.
        changed_.wait(lock, [this] { return inFlight_ < kMaxMembersInFlight || cancelled_; });
        if (cancelled_) return;
        index = members_.size();
        members_.emplace_back();
        ++inFlight_;
    }
    auto job = std::make_unique<MemberJob>(*this, index, std::move(block));
    // Without a pool, the member is made and filed before HandOver returns.
    if (!pool_) {
        job->DoWork(nullptr);
        return;
    }
    pool_->InsertWorkItem(std::move(job));  // a job the pool refuses is aborted: the writer fails
}

void CatalogWriter::MakeMember(std::size_t index, const CatalogBlock& block) {
    std::optional<plat::ZipPart> member;
    bool reused = false;
    if (!cancelled_) {
        try {
            if (SameAsPart(index, block)) {
                member.emplace();
                member->name = CatalogMemberName(static_cast<unsigned>(index));
                // The reused part refers to a member of the stored image, so that image must
                // outlive the writing of members_.
                member->stored = &stored_->member(storedParts_[index]);
                reused = true;
            } else {
                member = Deflate(index, block);
            }
        } catch (const std::bad_alloc&) {
            member.reset();
        }
    }
    // A cancelled or failed member arrives here as nullopt and marks the whole writer failed.
    MemberDone(index, std::move(member), reused, block.RowCount());
}

void CatalogWriter::MemberDone(std::size_t index, std::optional<plat::ZipPart> member, bool reused,
                               std::uint32_t rows) {
    // Notified under the lock: once the count reaches 0 the writer may be destroyed.
    std::lock_guard lock(mutex_);
    if (member) {
        members_[index] = std::move(*member);
        reused_ += reused ? 1 : 0;
        // Adds the block's rows whether the member was reused or newly deflated. Failed members
        // add nothing.
        rowsWritten_ += rows;
    } else {
        failed_ = true;
    }
    --inFlight_;
    changed_.notify_all();
}

namespace {

// Compares the rows in order by size, time, attributes and name. Any difference, or a different
// count, means the member is not the same.
bool SameRows(const CatalogRowTable::Chunk& made, const CatalogRowTable::Chunk& stored) {
    if (made.size() != stored.size()) return false;
    for (std::size_t i = 0; i < made.size(); ++i) {
        const CatalogRowTable::Row& a = made.RowAt(i);
        const CatalogRowTable::Row& b = stored.RowAt(i);
        if (a.size != b.size || a.time != b.time || a.attributes != b.attributes) return false;
        if (made.NameOf(a) != stored.NameOf(b)) return false;
    }
    return true;
}

}  // namespace

bool CatalogWriter::SameAsPart(std::size_t index, const CatalogBlock& block) const {
    if (!stored_ || index >= storedParts_.size()) return false;
    const plat::ZipImage::Member& part = stored_->member(storedParts_[index]);
    // A cheap test first: the stored member's stated length must equal the length a block of this
    // many rows has.
    if (part.entry.size != CatalogBlockSize(block.RowCount())) return false;
    // The Check's rows of a member known byte for byte from them.
    if (checkedRows_ && index < checkedRows_->ChunkCount() && checkedParts_->canonical[index]) {
        // A canonical member is fixed byte for byte by its rows, so equal rows mean equal bytes
        // and nothing is inflated.
        return SameRows(block.Rows(), checkedRows_->ChunkAt(index));
    }
    return SameBytes(storedParts_[index], block);
}

// Row by row: each row's beginning as the block makes it, then zeros. The block's own
// checksum then stands for the stored bytes', which the archive records.
bool CatalogWriter::SameBytes(std::size_t imageIndex, const CatalogBlock& block) const {
    plat::DeflatedMember stream;
    if (!stored_->Deflated(imageIndex, kArchivePassword, stream)) return false;
    plat::MemberInflater inflater(stream, plat::MemberInflater::Checksum::kCallers);
    std::array<std::uint8_t, kCatalogHeaderSize> header = header_;
    // Writes the row count into the first four header bytes, least significant first. For example,
    // 300 rows gives 2C 01 00 00. The rest of the header is the one built in the constructor.
    for (std::size_t i = 0; i < 4; ++i) header[i] = static_cast<std::uint8_t>(block.RowCount() >> (8 * i));
    std::vector<std::uint8_t> piece(kPieceBytes);
    const auto read = [&](std::size_t count) {
        const std::optional<std::size_t> got = inflater.Read(std::span(piece).first(count));
        return got && *got == count;
    };
    if (!read(kCatalogHeaderSize) || std::memcmp(piece.data(), header.data(), kCatalogHeaderSize) != 0) return false;
    std::uint32_t crc = plat::Crc32(0, header);
    constexpr std::size_t kRowsPerPiece = kPieceBytes / kCatalogRecordSize;
    std::array<std::uint8_t, kCatalogRecordSize> made;
    for (std::size_t done = 0; done < block.RowCount();) {
        const std::size_t count = std::min<std::size_t>(kRowsPerPiece, block.RowCount() - done);
        if (!read(count * kCatalogRecordSize)) return false;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* const row = piece.data() + i * kCatalogRecordSize;
            const std::size_t length = block.EncodeRowStart(done + i, made);
            // Each stored row must start with the bytes the block encodes for it and be zero from
            // there to the record's end.
            if (std::memcmp(row, made.data(), length) != 0 ||
                !AllZeroBytes(row + length, kCatalogRecordSize - length)) {
                return false;
            }
            // The checksum is built from the encoded beginning plus a count of zeros. Once a row
            // matches, this equals the checksum over the stored bytes.
            crc = plat::Crc32Zeros(plat::Crc32(crc, std::span(made).first(length)), kCatalogRecordSize - length);
        }
        done += count;
    }
    // The part must end here.
    std::uint8_t beyond = 0;
    // One more read must yield no byte, the stream must end soundly, and the computed checksum
    // must equal the one the archive records.
    return inflater.Read(std::span(&beyond, 1)) == std::size_t{0} && inflater.AtSoundEnd() && crc == stream.crc;
}

std::optional<plat::ZipPart> CatalogWriter::Deflate(std::size_t index, const CatalogBlock& block) const {
    // A new member is deflated with the writer's header and named by its index, under the archive
    // password.
    const std::optional<plat::DeflatedMember> member = DeflateCatalogBlock(block, header_);
    if (!member) return std::nullopt;
    return plat::MakeDeflatedPart(CatalogMemberName(static_cast<unsigned>(index)), *member, kArchivePassword);
}
