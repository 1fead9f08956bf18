// Times the catalog's own block deflater beside zlib and libdeflate on full blocks of a
// scan's usual rows: the time to make a block's member (its deflated stream and checksum)
// from its rows, and the stream's size. zlib and libdeflate need the block's bytes first,
// so their times are given with and without making those bytes.
//
//   bench_catalog_deflater [blocks] [tries]   (default 25 blocks of 4,096 rows, 5 tries)
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/catalog/catalog_deflater.h"
#include "engine/catalog/catalog_member_decoding.h"

#ifdef QB_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif

namespace {

using Bytes = std::vector<std::uint8_t>;
using Header = std::array<std::uint8_t, kCatalogHeaderSize>;

// Elapsed time in seconds since `since`, read on the steady clock so clock changes cannot skew a
// try.
double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Rows as a scan of a large tree gives them: folders of files, names alike but for a few digits.
std::vector<CatalogBlock> MakeBlocks(int count) {
    // A fixed seed makes every run build the same rows, so sizes and times compare across runs.
    std::mt19937 random(7);
    std::vector<CatalogBlock> blocks(static_cast<std::size_t>(count));
    int file = 0;
    for (CatalogBlock& block : blocks) {
        // `file` keeps counting across blocks, so no name repeats; a new folder starts every 100
        // files, and each file whose number divides by 3 gets ".jpeg" (file 0 gives
        // "Projects/Folder 0/Document 0.jpeg", file 250 "Projects/Folder 2/Document 250.txt").
        for (std::uint32_t r = 0; r < kCatalogRowsPerBlock; ++r, ++file) {
            const std::string name = "Projects/Folder " + std::to_string(file / 100) + "/Document " +
                                     std::to_string(file) + (file % 3 ? ".txt" : ".jpeg");
            // Sizes fall below 5,000,000 and times within 30,000,000 seconds after 1,700,000,000.
            const ULONGLONG size = random() % 5000000;
            const LONGLONG time = 1700000000 + static_cast<LONGLONG>(random() % 30000000);
            block.Add(name, size, FILE_ATTRIBUTE_ARCHIVE, time);
        }
    }
    return blocks;
}

// Gathers the pieces the block's Render passes to the callback, through a 64 KiB buffer, into one
// vector; the reserve from CatalogBlockSize spares regrowth while they are appended.
Bytes Rendered(const CatalogBlock& block, const Header& header) {
    Bytes bytes;
    bytes.reserve(CatalogBlockSize(block.RowCount()));
    std::vector<std::uint8_t> piece(64 * 1024);
    block.Render(header, piece, [&](std::span<const std::uint8_t> made) {
        bytes.insert(bytes.end(), made.begin(), made.end());
        return true;
    });
    return bytes;
}

Bytes Zlib(const Bytes& in, int level) {
    z_stream stream{};
    // Window bits of -15 ask for a raw deflate stream with no zlib header or trailer.
    deflateInit2(&stream, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // Output sized to deflateBound, so the one Z_FINISH call can end the stream; the vector is
    // then cut to total_out.
    Bytes out(deflateBound(&stream, in.size()));
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = static_cast<uInt>(in.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    // The checksum goes to a volatile so the compiler keeps that work; the timing then counts a
    // checksum, as a member carries one.
    volatile uLong crc = crc32(0, in.data(), static_cast<uInt>(in.size()));
    (void)crc;
    return out;
}

#ifdef QB_HAVE_LIBDEFLATE
// The compressor is made once per level and reused for every block; the bound and checksum steps
// match Zlib's.
Bytes Libdeflate(libdeflate_compressor* compressor, const Bytes& in) {
    Bytes out(libdeflate_deflate_compress_bound(compressor, in.size()));
    out.resize(libdeflate_deflate_compress(compressor, in.data(), in.size(), out.data(), out.size()));
    volatile std::uint32_t crc = libdeflate_crc32(0, in.data(), in.size());
    (void)crc;
    return out;
}
#endif

struct Figure {
    // Starts huge so the first pass's time always replaces it.
    double bestSeconds = 1e300;
    std::size_t bytes = 0;
};

// The best of `tries` passes over every block; each pass's stream sizes summed.
Figure Measure(int tries, const std::vector<CatalogBlock>& blocks,
               const std::function<std::size_t(std::size_t block)>& make) {
    // The time kept is the fastest pass, while `bytes` holds the total of the last pass.
    Figure figure;
    for (int t = 0; t < tries; ++t) {
        const auto start = std::chrono::steady_clock::now();
        std::size_t bytes = 0;
        for (std::size_t b = 0; b < blocks.size(); ++b) bytes += make(b);
        figure.bestSeconds = std::min(figure.bestSeconds, Seconds(start));
        figure.bytes = bytes;
    }
    return figure;
}

// MB/s and the percentage both divide by the rendered (uncompressed) size; the last column is this
// time over ours, so 100 ms against our 50 ms prints 2.00x.
void Print(const char* what, const Figure& figure, const Figure& ours, std::size_t rawBytes) {
    std::printf("%-38s %8.1f ms  %6.0f MB/s  %10zu bytes (%.2f%%)  %5.2fx our time\n", what, figure.bestSeconds * 1e3,
                rawBytes / figure.bestSeconds / 1e6, figure.bytes,
                100.0 * static_cast<double>(figure.bytes) / static_cast<double>(rawBytes),
                figure.bestSeconds / ours.bestSeconds);
}

}  // namespace

int main(int argc, char** argv) {
    const int blockCount = argc > 1 ? std::atoi(argv[1]) : 25;
    const int tries = argc > 2 ? std::atoi(argv[2]) : 5;
    const std::vector<CatalogBlock> blocks = MakeBlocks(blockCount);
    // One header serves every block and every method, so all streams cover the same bytes.
    const Header header = CanonicalCatalogHeader(0, L"/home/user/Projects");
    std::vector<Bytes> rendered;
    std::size_t rawBytes = 0;
    // The blocks are rendered once here so the "bytes given" timings cover compression and
    // checksum alone.
    for (const CatalogBlock& block : blocks) {
        rendered.push_back(Rendered(block, header));
        rawBytes += rendered.back().size();
    }
    std::printf("%d blocks of %u rows, %zu bytes, best of %d\n", blockCount, kCatalogRowsPerBlock, rawBytes, tries);

    // Ours goes straight from the rows, so it is the baseline every other line is divided by.
    const Figure ours =
        Measure(tries, blocks, [&](std::size_t b) { return DeflateCatalogBlock(blocks[b], header)->data.size(); });
    Print("hand-written, from the rows", ours, ours, rawBytes);
    // Rendering timed alone, to read off how much of each "from the rows" time it takes.
    const Figure render = Measure(tries, blocks, [&](std::size_t b) { return Rendered(blocks[b], header).size(); });
    std::printf("%-38s %8.1f ms\n", "making the block's bytes", render.bestSeconds * 1e3);
    for (const int level : {1, 6}) {
        const std::string label = "zlib " + std::to_string(level);
        Print((label + ", bytes given").c_str(),
              Measure(tries, blocks, [&](std::size_t b) { return Zlib(rendered[b], level).size(); }), ours, rawBytes);
        Print((label + ", from the rows").c_str(),
              Measure(tries, blocks, [&](std::size_t b) { return Zlib(Rendered(blocks[b], header), level).size(); }),
              ours, rawBytes);
    }
#ifdef QB_HAVE_LIBDEFLATE
    for (const int level : {1, 4, 6}) {
        // Allocated per level and freed only after both of that level's measurements, which share
        // it.
        libdeflate_compressor* compressor = libdeflate_alloc_compressor(level);
        const std::string label = "libdeflate " + std::to_string(level);
        Print((label + ", bytes given").c_str(),
              Measure(tries, blocks, [&](std::size_t b) { return Libdeflate(compressor, rendered[b]).size(); }), ours,
              rawBytes);
        Print((label + ", from the rows").c_str(),
              Measure(tries, blocks,
                      [&](std::size_t b) { return Libdeflate(compressor, Rendered(blocks[b], header)).size(); }),
              ours, rawBytes);
        libdeflate_free_compressor(compressor);
    }
#else
    std::printf("libdeflate: not found when built (libdeflate-dev)\n");
#endif
    return 0;
}
