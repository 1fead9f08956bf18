/*
 * Makes and reads raw deflate members through zlib, and computes the CRC-32 checksum members
 * carry. MemberDeflater writes its compressed output contiguously into the member's vector,
 * growing it as the output nears its end, and keeps the checksum and length of the bytes it was
 * given; Finish drains the stream, trims the vector and hands the member over once. DeflateMember
 * does the same in a single deflate call. MemberInflater inflates a member's data into the
 * caller's buffers and reports the end only when stream, input, length and checksum all agree.
 */
#include "platform/core/zip/deflated_member.h"

#include "platform/core/record_bytes.h"
#include "platform/core/zip/crc32_table.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <new>
#include <vector>

namespace plat {

namespace {

// Raw deflate, as archive members hold it.
constexpr int kRawWindowBits = -15;
// zlib's default memory level, used by both deflating paths.
constexpr int kMemoryLevel = 8;
// Run keeps at least this much output room before each deflate call, growing the vector to
// total_out plus twice this.
constexpr std::size_t kOutputStep = 64 * 1024;

}  // namespace

// Both paths take and return the finished checksum, so 0 starts a new one and any result can be
// passed back in to continue it. Under 256 bytes a table pass avoids the call into zlib: eight
// bytes a round, then single steps. For 13 bytes that is one round and five steps.
std::uint32_t Crc32(std::uint32_t crc, std::span<const std::uint8_t> bytes) {
    constexpr std::size_t kShort = 256;
    if (bytes.size() < kShort) {
        using crc32_detail::kTables;
        // The table path works on the register, inverted on entry and again on return.
        std::uint32_t reg = ~crc;
        const std::uint8_t* p = bytes.data();
        std::size_t n = bytes.size();
        for (; n >= 8; n -= 8, p += 8) {
            // Of the eight bytes of a round, the one taken first still goes through seven more
            // byte steps, so it looks up table 7 and each later byte one table fewer; p[7] needs
            // only table 0.
            const std::uint32_t low = reg ^ GetU32(std::span(p, 4), 0);
            reg = kTables[7][low & 0xFF] ^ kTables[6][(low >> 8) & 0xFF] ^ kTables[5][(low >> 16) & 0xFF] ^
                  kTables[4][low >> 24] ^ kTables[3][p[4]] ^ kTables[2][p[5]] ^ kTables[1][p[6]] ^ kTables[0][p[7]];
        }
        for (; n > 0; --n) reg = crc32_detail::Step(reg, *p++);
        return ~reg;
    }
    // zlib's crc32 takes a uInt length, so longer spans go in pieces of at most its largest value.
    uLong value = crc;
    while (!bytes.empty()) {
        const std::size_t piece = std::min<std::size_t>(bytes.size(), std::numeric_limits<uInt>::max());
        value = ::crc32(value, bytes.data(), static_cast<uInt>(piece));
        bytes = bytes.subspan(piece);
    }
    return static_cast<std::uint32_t>(value);
}

namespace {

// For each count of zeros: the operator that moves a checksum over them, and the checksum
// of that many zeros alone.
struct ZeroRuns {
    // Indexed by zero count, 0..kMaxCrc32Zeros inclusive.
    std::vector<uLong> shift;
    std::vector<uLong> alone;
    ZeroRuns() : shift(kMaxCrc32Zeros + 1), alone(kMaxCrc32Zeros + 1) {
        for (std::size_t n = 0; n <= kMaxCrc32Zeros; ++n) {
            shift[n] = crc32_combine_gen(static_cast<z_off_t>(n));
            // Over n zeros the register is only shifted; the checksum's start and end
            // inversions make the checksum of n zeros that of all ones moved over them.
            alone[n] = crc32_combine_op(0xFFFFFFFFul, 0xFFFFFFFFul, shift[n]);
        }
    }
};

}  // namespace

std::uint32_t Crc32Zeros(std::uint32_t crc, std::size_t count) {
    // Built on the first call, then shared by every later one.
    static const ZeroRuns runs;
    // count must be at most kMaxCrc32Zeros, the last index of the tables.
    if (count == 0) return crc;
    // Combining crc with the checksum of count zeros alone gives the checksum of the earlier bytes
    // followed by those zeros.
    return static_cast<std::uint32_t>(crc32_combine_op(crc, runs.alone[count], runs.shift[count]));
}

// The level is clamped: 0 becomes 1, 12 becomes 9. On any failure the stream is dropped, so the
// destructor never ends a stream that was not set up.
MemberDeflater::MemberDeflater(int level) : stream_(new (std::nothrow) z_stream{}) {
    failed_ = !stream_ || deflateInit2(stream_.get(), std::clamp(level, 1, 9), Z_DEFLATED, kRawWindowBits, kMemoryLevel,
                                       Z_DEFAULT_STRATEGY) != Z_OK;
    if (failed_) stream_.reset();
}

MemberDeflater::~MemberDeflater() {
    if (stream_) deflateEnd(stream_.get());
}

bool MemberDeflater::Run(int flush) {
    for (;;) {
        // total_out is both the output so far and the offset of the next free byte, since all
        // output lands contiguously.
        if (member_.data.size() - stream_->total_out < kOutputStep) {
            try {
                member_.data.resize(stream_->total_out + 2 * kOutputStep);
            } catch (const std::bad_alloc&) {
                return false;
            }
        }
        const std::size_t room = member_.data.size() - stream_->total_out;
        stream_->next_out = member_.data.data() + stream_->total_out;
        stream_->avail_out = static_cast<uInt>(room);
        const int result = deflate(stream_.get(), flush);
        if (result == Z_STREAM_END) return true;
        // Z_BUF_ERROR only says no progress was possible with this room; the loop grows the room
        // and tries again.
        if (result != Z_OK && result != Z_BUF_ERROR) return false;
        // Without a flush the compressor wants more input once it has taken all it had;
        // with one it is done only at the stream's end.
        if (flush == Z_NO_FLUSH && stream_->avail_in == 0 && stream_->avail_out != 0) return true;
    }
}

bool MemberDeflater::Add(std::span<const std::uint8_t> bytes) {
    if (failed_) return false;
    // Checksum and length cover the bytes as given and are updated once for the whole span, before
    // the pieces go in.
    member_.crc = Crc32(member_.crc, bytes);
    member_.size += bytes.size();
    while (!bytes.empty() && !failed_) {
        // avail_in is a uInt, so a span past its range is fed in several pieces.
        const std::size_t piece = std::min<std::size_t>(bytes.size(), std::numeric_limits<uInt>::max());
        stream_->next_in = const_cast<Bytef*>(bytes.data());
        stream_->avail_in = static_cast<uInt>(piece);
        failed_ = !Run(Z_NO_FLUSH);
        bytes = bytes.subspan(piece);
    }
    return !failed_;
}

// With no input left, Z_FINISH drains what the compressor holds. Afterwards failed_ stays set, so
// a second Finish or a later Add gives nothing.
std::optional<DeflatedMember> MemberDeflater::Finish() {
    if (failed_) return std::nullopt;
    stream_->next_in = nullptr;
    stream_->avail_in = 0;
    if (!Run(Z_FINISH)) {
        failed_ = true;
        return std::nullopt;
    }
    member_.data.resize(stream_->total_out);
    member_.data.shrink_to_fit();
    failed_ = true;  // the stream is spent
    return std::move(member_);
}

std::optional<DeflatedMember> DeflateMember(std::span<const std::uint8_t> bytes, int level) {
    // All of the input goes in one deflate call, so its length must fit a uInt.
    if (bytes.size() > std::numeric_limits<uInt>::max()) return std::nullopt;
    z_stream stream{};
    if (deflateInit2(&stream, std::clamp(level, 1, 9), Z_DEFLATED, kRawWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        return std::nullopt;
    }
    DeflatedMember member;
    // Starting as a failure makes a bad_alloc from the resize fall through to cleanup and return
    // nothing.
    int result = Z_MEM_ERROR;
    try {
        // deflateBound's room lets a single Z_FINISH call reach the stream's end.
        member.data.resize(deflateBound(&stream, static_cast<uLong>(bytes.size())));
        stream.next_in = const_cast<Bytef*>(bytes.data());
        stream.avail_in = static_cast<uInt>(bytes.size());
        stream.next_out = member.data.data();
        stream.avail_out = static_cast<uInt>(member.data.size());
        result = deflate(&stream, Z_FINISH);
    } catch (const std::bad_alloc&) {
    }
    member.data.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) return std::nullopt;
    member.crc = Crc32(0, bytes);
    member.size = bytes.size();
    return member;
}

// The inflater keeps a reference to the member, and its input points into the member's data, so
// the member must outlive it. The whole data is handed over as input at once, hence the uInt
// limit.
MemberInflater::MemberInflater(const DeflatedMember& member, Checksum checksum)
    : member_(member), stream_(new (std::nothrow) z_stream{}), crc_(0), checksCrc_(checksum == Checksum::kChecked) {
    if (!stream_ || member.data.size() > std::numeric_limits<uInt>::max() ||
        inflateInit2(stream_.get(), kRawWindowBits) != Z_OK) {
        stream_.reset();
        failed_ = true;
        return;
    }
    stream_->next_in = const_cast<Bytef*>(member.data.data());
    stream_->avail_in = static_cast<uInt>(member.data.size());
}

MemberInflater::~MemberInflater() {
    if (stream_) inflateEnd(stream_.get());
}

// An empty `out` returns 0 without reading, even before the end. Each call's output is checksummed
// as it is produced.
std::optional<std::size_t> MemberInflater::Read(std::span<std::uint8_t> out) {
    if (failed_) return std::nullopt;
    if (ended_) return 0;
    std::size_t written = 0;
    while (written < out.size()) {
        const std::size_t room = std::min<std::size_t>(out.size() - written, std::numeric_limits<uInt>::max());
        stream_->next_out = out.data() + written;
        stream_->avail_out = static_cast<uInt>(room);
        const int result = inflate(stream_.get(), Z_NO_FLUSH);
        const std::size_t got = room - stream_->avail_out;
        if (checksCrc_) crc_ = Crc32(crc_, out.subspan(written, got));
        written += got;
        produced_ += got;
        // Tested before the end case, so extra bytes fail the member even when they arrive with
        // the stream's end.
        const bool longerThanStated = produced_ > member_.size;
        if (result == Z_STREAM_END && !longerThanStated) {
            // When one of these conditions does not hold, result is still Z_STREAM_END and not
            // Z_OK, so the test below marks the member failed.
            ended_ = stream_->avail_in == 0 && produced_ == member_.size && (!checksCrc_ || crc_ == member_.crc);
            if (ended_) return written;
        }
        // Longer than stated, a wrong length or checksum at the end, input spent before
        // the stream's end, or data the inflater refuses.
        if (longerThanStated || result != Z_OK) {
            failed_ = true;
            return std::nullopt;
        }
    }
    return written;
}

}  // namespace plat
