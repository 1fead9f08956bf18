// Archives read whole and written from parts: members taken as another archive stores
// them and new members encrypted here read back with the archive library and with other
// ZIP tools; archives that are not in the plain form and wrong passwords are told; the
// checksum moved over zeros is the one over the zeros.

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/zip/deflated_member.h"
#include "platform/core/zip/zip_image.h"
#include "platform/core/zip/zip_parts.h"
#include "support/temp_dir.h"
#include "zip_test_commands.h"

using namespace ziptest;

namespace {

// Input comes from /dev/null and both output streams go there, so only the shell command's exit
// status decides the result.
bool Succeeds(const std::string& command) {
    return std::system((command + " </dev/null >/dev/null 2>&1").c_str()) == 0;
}

// Single quotes make the shell pass a path as one word, even when it contains blanks.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

std::string Output(const std::string& command) {
    std::string out;
    // Only standard output is collected; standard error is dropped, and if the pipe cannot be
    // opened the result is an empty string.
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
    ::pclose(pipe);
    return out;
}

std::span<const std::uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

plat::DeflatedMember Deflated(const std::string& text) {
    plat::MemberDeflater deflater;
    // The whole text goes in through one Add call, and the test fails if Add reports failure.
    EXPECT_TRUE(deflater.Add(Bytes(text)));
    return deflater.Finish().value();
}

std::string Inflated(const plat::DeflatedMember& member) {
    plat::MemberInflater inflater(member);
    // The buffer is one byte longer than the member's stated size, so the single Read is asked for
    // more than the member claims to hold and is not cut off at the stated length.
    std::string out(member.size + 1, '\0');
    const auto got = inflater.Read(std::span(reinterpret_cast<std::uint8_t*>(out.data()), out.size()));
    // When Read fails, or the inflater is not at a sound end, the result is the marker text
    // "(damaged)" and not a partial output.
    if (!got || !inflater.AtSoundEnd()) return "(damaged)";
    out.resize(*got);
    return out;
}

std::string Text(std::size_t length, unsigned seed) {
    std::string text;
    // The i / 13 term moves the pattern every 13 characters, so it does not simply repeat every
    // 26; with seed 1, i = 0 gives 'b' and i = 13 gives (91 + 1 + 1) % 26 = 15, which is 'p'.
    for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('a' + (i * 7 + seed + i / 13) % 26);
    return text;
}

TEST(ZipParts, MembersTakenAsStoredAndNewOnesReadBackEverywhere) {
    const qbtest::TempDir dir;
    const std::string first = dir.sub("first.zip");
    const std::string kept = Text(100'000, 1);
    ASSERT_EQ(Store(first, "kept", kept), 0);
    // Both members are written through dzip with the default password; "dropped" is never copied
    // into the second archive.
    ASSERT_EQ(Store(first, "dropped", "x"), 0);

    std::unique_ptr<plat::ZipImage> image;
    ASSERT_EQ(plat::ZipImage::Read(first, image), plat::ZipImage::Outcome::kRead);
    ASSERT_EQ(image->count(), 2u);
    const std::optional<std::size_t> index = image->Find("kept");
    ASSERT_TRUE(index);
    EXPECT_FALSE(image->Find("missing"));
    plat::DeflatedMember stream;
    // Gives back the member's deflated stream as the archive stores it, decrypted with the
    // password but not inflated; Inflated then compares it with the original text.
    ASSERT_TRUE(image->Deflated(*index, kPassword, stream));
    EXPECT_EQ(Inflated(stream), kept);
    // A wrong password of the same length makes Deflated fail.
    EXPECT_FALSE(image->Deflated(*index, "wrongpassw", stream));

    const std::string fresh = Text(50'000, 2);
    std::vector<plat::ZipPart> parts;
    parts.push_back(plat::MakeDeflatedPart("new", Deflated(fresh), kPassword));
    parts.emplace_back().name = "kept";
    // This part has no stream of its own and points at the member inside image, so image must stay
    // alive until WriteZipParts has run.
    parts.back().stored = &image->member(*index);
    // With a null password this member is written unencrypted, and it is read back below with no
    // password.
    parts.push_back(plat::MakeDeflatedPart("plain", Deflated("no password"), nullptr));
    const std::string second = dir.sub("second.zip");
    // The parts are written in the order new, kept, plain.
    ASSERT_EQ(plat::WriteZipParts(second, parts), 0);

    EXPECT_EQ(Count(second), 3u);
    EXPECT_EQ(Extract(second, "new"), fresh);
    EXPECT_EQ(Extract(second, "kept"), kept);
    EXPECT_EQ(Extract(second, "plain", nullptr), "no password");
    // The shell tool tests every member with the password, the unencrypted one included.
    EXPECT_TRUE(Succeeds("unzip -tqq -P " + std::string(kPassword) + " " + Quote(second)));
    EXPECT_EQ(Output("unzip -p -P " + std::string(kPassword) + " " + Quote(second) + " new"), fresh);
    EXPECT_FALSE(Succeeds("unzip -tqq -P wrongpassw " + Quote(second) + " new"));
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);

    // Read whole again, the archive written here has the plain form too.
    std::unique_ptr<plat::ZipImage> again;
    // Reading the second archive whole gives kRead, so WriteZipParts produced the plain form that
    // ZipImage accepts.
    ASSERT_EQ(plat::ZipImage::Read(second, again), plat::ZipImage::Outcome::kRead);
    ASSERT_TRUE(again->Find("new"));
    ASSERT_TRUE(again->Deflated(*again->Find("new"), kPassword, stream));
    EXPECT_EQ(Inflated(stream), fresh);
}

TEST(ZipParts, OtherFormsAndPathsAreTold) {
    const qbtest::TempDir dir;
    std::unique_ptr<plat::ZipImage> image;
    // A missing file and a folder both give kCannotRead; a readable file that is no archive gives
    // kNotPlain.
    EXPECT_EQ(plat::ZipImage::Read(dir.sub("missing.zip"), image), plat::ZipImage::Outcome::kCannotRead);
    EXPECT_EQ(plat::ZipImage::Read(dir.path(), image), plat::ZipImage::Outcome::kCannotRead);
    qbtest::WriteFileBytes(dir.sub("text.zip"), "not an archive at all, just some words");
    EXPECT_EQ(plat::ZipImage::Read(dir.sub("text.zip"), image), plat::ZipImage::Outcome::kNotPlain);

    // A comment after the end record: readable by the library, not in the plain form.
    const std::string commented = dir.sub("commented.zip");
    ASSERT_EQ(Store(commented, "m", "bytes"), 0);
    std::string bytes = qbtest::ReadFileBytes(commented);
    // An archive written without a comment ends in the end record's two-byte little-endian comment
    // length; setting its low byte to 3 and then appending three bytes makes a well-formed
    // three-byte comment.
    bytes[bytes.size() - 2] = 3;
    qbtest::WriteFileBytes(commented, bytes + "abc");
    EXPECT_EQ(plat::ZipImage::Read(commented, image), plat::ZipImage::Outcome::kNotPlain);

    // A folder where the archive should be is never replaced; nothing is left beside it.
    std::filesystem::create_directory(dir.sub("folder.zip"));
    std::vector<plat::ZipPart> parts;
    parts.push_back(plat::MakeDeflatedPart("m", Deflated("x"), kPassword));
    EXPECT_NE(plat::WriteZipParts(dir.sub("folder.zip"), parts), 0);
    // A parent folder that does not exist also makes the write fail.
    EXPECT_NE(plat::WriteZipParts(dir.sub("no/such/folder.zip"), parts), 0);
    EXPECT_TRUE(std::filesystem::is_directory(dir.sub("folder.zip")));
    // Only text.zip, commented.zip and folder.zip are left, because missing.zip and the path under
    // no/such were never created.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3);
}

TEST(Crc32, ShortAndLongPiecesAndRunsOfZeros) {
    const std::string start = "a row's beginning";
    const std::uint32_t crc = plat::Crc32(0, Bytes(start));
    // The counts cover no zeros, a single zero, a longer run and the largest run that Crc32Zeros
    // accepts; each must match zlib's crc32 over the same bytes with the zeros actually present.
    for (const std::size_t zeros : {std::size_t{0}, std::size_t{1}, std::size_t{2052}, plat::kMaxCrc32Zeros}) {
        const std::string whole = start + std::string(zeros, '\0');
        EXPECT_EQ(plat::Crc32Zeros(crc, zeros),
                  static_cast<std::uint32_t>(
                      crc32(0, reinterpret_cast<const Bytef*>(whole.data()), static_cast<uInt>(whole.size()))))
            << zeros;
    }
    // Starting from 0, moving the checksum over ten zeros gives the same result as summing ten
    // zero bytes.
    EXPECT_EQ(plat::Crc32Zeros(0, 10), plat::Crc32(0, Bytes(std::string(10, '\0'))));
    // Short pieces are summed here, longer ones by the compression library: the same sums.
    const std::string text = Text(600, 3);
    // The lengths run 0, 7, 14 and on to 595 from the nonzero starting value 0x1234, so pieces on
    // both sides of the short and long split are checked.
    for (std::size_t length = 0; length <= text.size(); length += 7) {
        const auto piece = Bytes(text).first(length);
        EXPECT_EQ(plat::Crc32(0x1234, piece),
                  static_cast<std::uint32_t>(crc32(0x1234, piece.data(), static_cast<uInt>(length))))
            << length;
    }
}

}  // namespace
