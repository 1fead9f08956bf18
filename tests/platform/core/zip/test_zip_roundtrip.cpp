// Members written by dzip come back byte for byte from dunzip and from other ZIP tools;
// count, lookup, index order, replace and delete behave as the stores rely on.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/core/text.h"
#include "platform/core/zip/deflated_member.h"
#include "platform/core/zip/zip_command.h"
#include "platform/core/zip/zip_deflated_archive.h"
#include "platform/core/zip/zip_reader.h"
#include "support/temp_dir.h"
#include "zip_test_commands.h"

using namespace ziptest;

namespace {

// The same seed gives the same bytes on every run; each draw keeps only its low 8 bits, so the
// bytes hardly compress.
std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 gen(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(gen() & 0xFF);
    return bytes;
}

// Runs a command with no input; true when it exits with 0.
bool Succeeds(const std::string& command) {
    return std::system((command + " </dev/null >/dev/null 2>&1").c_str()) == 0;
}

// Single quotes keep names that hold blanks or double quotes together as one shell word.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

// The quotes are part of the member's name: 42 becomes the four characters "42", quotes included.
std::string QuotedNumber(int n) { return plat::Format("\"%d\"", n); }

// The view borrows the string's bytes and is valid only while the string lives.
std::span<const std::uint8_t> AsBytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Deflated in uneven pieces, the way a caller hands over rows.
plat::DeflatedMember Deflated(const std::string& bytes) {
    plat::MemberDeflater deflater;
    // The input goes in as 7777-byte pieces with a shorter last one, so 20,000 bytes are added as
    // 7777, 7777 and 4446; an empty input makes no Add call and goes straight to Finish.
    for (std::size_t at = 0; at < bytes.size(); at += 7777) {
        EXPECT_TRUE(deflater.Add(AsBytes(bytes).subspan(at, std::min<std::size_t>(7777, bytes.size() - at))));
    }
    return deflater.Finish().value();
}

std::string Inflated(const plat::DeflatedMember& member) {
    plat::MemberInflater inflater(member);
    std::string out;
    std::vector<std::uint8_t> piece(5000);
    // The member is read in 5000-byte pieces until Read fails or returns 0; only AtSoundEnd then
    // decides whether the output counts.
    while (const auto got = inflater.Read(piece)) {
        if (*got == 0) break;
        out.append(reinterpret_cast<const char*>(piece.data()), *got);
    }
    return inflater.AtSoundEnd() ? out : std::string("(damaged)");
}

}  // namespace

TEST(ZipRoundTrip, SmallestAndLargeMembersComeBackWhole) {
    qbtest::TempDir dir;
    const std::string archive = dir.sub("a.zip");
    const std::string one("\x7f", 1);
    // Random bytes barely deflate, while the run of zeros deflates to very little, so both ends of
    // the ratio are covered.
    const std::string large = RandomBytes(5'000'000, 1);
    const std::string zeros(5'000'000, '\0');
    ASSERT_EQ(Store(archive, "\"one\"", one), 0);
    ASSERT_EQ(Store(archive, "\"large\"", large), 0);
    ASSERT_EQ(Store(archive, "\"zeros\"", zeros), 0);

    EXPECT_EQ(Count(archive), 3u);
    EXPECT_EQ(Extract(archive, "\"one\""), one);
    // EXPECT_TRUE on == is used instead of EXPECT_EQ so that a mismatch does not print five
    // million bytes.
    EXPECT_TRUE(Extract(archive, "\"large\"") == large);
    EXPECT_TRUE(Extract(archive, "\"zeros\"") == zeros);
    EXPECT_EQ(SizeByName(archive, "\"large\""), 5'000'000u);
}

TEST(ZipRoundTrip, NamesWithBlanksAndNonAsciiAreOneMemberEach) {
    qbtest::TempDir dir;
    const std::string archive = dir.sub("tasks.tas");
    const std::string blank = "\"My Task\"";
    const std::string accented =
        "\"T\xc3\xa2"
        "che \xc3\x9c"
        "bersicht \xe2\x9c\x93\"";  // Tâche Übersicht ✓
    // The byte 0xE9 followed by 't' is not valid UTF-8, so this name can only be stored and
    // matched as raw bytes.
    const std::string notUtf8 = "\"Latin1 \xe9t\xe9\"";
    ASSERT_EQ(Store(archive, blank, "blank"), 0);
    ASSERT_EQ(Store(archive, accented, "accented"), 0);
    ASSERT_EQ(Store(archive, notUtf8, "bytes"), 0);

    EXPECT_EQ(Count(archive), 3u);
    EXPECT_EQ(Extract(archive, blank), "blank");
    EXPECT_EQ(Extract(archive, accented), "accented");
    EXPECT_EQ(Extract(archive, notUtf8), "bytes");
    // Names match as exact bytes: no quotes, other case or a part is another name.
    EXPECT_NE(Find(archive, "My Task"), 0);
    EXPECT_NE(Find(archive, "\"my task\""), 0);
    EXPECT_NE(Find(archive, "\"My\""), 0);
    EXPECT_EQ(Find(archive, blank), 0);
}

TEST(ZipRoundTrip, ReplacingKeepsOneMemberInItsPlace) {
    qbtest::TempDir dir;
    const std::string archive = dir.sub("a.zip");
    ASSERT_EQ(Store(archive, "first", "1"), 0);
    ASSERT_EQ(Store(archive, "second", "2"), 0);
    ASSERT_EQ(Store(archive, "third", "3"), 0);
    // Storing under a name that already exists replaces that member's content, here with a longer
    // one.
    ASSERT_EQ(Store(archive, "second", "two, longer"), 0);

    EXPECT_EQ(Count(archive), 3u);
    // The replaced member keeps index 1 and is not moved to the end.
    EXPECT_EQ(ExtractByIndex(archive, 0), "1");
    EXPECT_EQ(ExtractByIndex(archive, 1), "two, longer");
    EXPECT_EQ(ExtractByIndex(archive, 2), "3");
}

TEST(ZipRoundTrip, DeleteRemovesOneMemberAndMovesLaterOnesUp) {
    qbtest::TempDir dir;
    const std::string archive = dir.sub("a.zip");
    for (const char* name : {"a", "b", "c"}) ASSERT_EQ(Store(archive, name, name), 0);

    EXPECT_EQ(Delete(archive, "b"), 0);
    EXPECT_EQ(Count(archive), 2u);
    EXPECT_NE(Find(archive, "b"), 0);
    EXPECT_EQ(ExtractByIndex(archive, 0), "a");
    EXPECT_EQ(ExtractByIndex(archive, 1), "c");
    // Deleting the same name a second time reports kZipNoSuchMember.
    EXPECT_EQ(Delete(archive, "b"), kZipNoSuchMember);

    // The last member gone, the archive is gone: a missing archive is an empty store.
    EXPECT_EQ(Delete(archive, "a"), 0);
    EXPECT_EQ(Delete(archive, "c"), 0);
    // After the last member is deleted, Count fails because no archive is left to read.
    EXPECT_FALSE(Count(archive).has_value());
    // Storing into the missing path creates a new archive.
    EXPECT_EQ(Store(archive, "again", "x"), 0);
    EXPECT_EQ(Count(archive), 1u);
}

TEST(ZipRoundTrip, IndexFunctionsAgreeAndFollowWritingOrder) {
    qbtest::TempDir dir;
    const std::string archive = dir.sub("h.fhs");
    constexpr int kMembers = 200;
    for (int i = 0; i < kMembers; ++i) {
        // Member i holds i + 1 copies of the letter 'a' + i % 26, so member 27 is 28 'b's.
        ASSERT_EQ(Store(archive, QuotedNumber(i), std::string(i + 1, 'a' + i % 26)), 0);
    }
    ASSERT_EQ(Count(archive), static_cast<DWORD>(kMembers));
    for (int i = 0; i < kMembers; ++i) {
        // Both info functions must give the same size for every index.
        EXPECT_EQ(SizeByIndex(archive, i, kUnzipInfoByIndex), static_cast<DWORD>(i + 1));
        EXPECT_EQ(SizeByIndex(archive, i, kUnzipInfoByIndex2), static_cast<DWORD>(i + 1));
        EXPECT_EQ(ExtractByIndex(archive, i), std::string(i + 1, 'a' + i % 26));
    }
    // Index 200 is one past the last member and -1 comes before the first; both fail.
    EXPECT_FALSE(SizeByIndex(archive, kMembers).has_value());
    EXPECT_FALSE(SizeByIndex(archive, -1).has_value());
}

TEST(ZipRoundTrip, ExtractionFitsTheCallersBuffer) {
    qbtest::TempDir dir;
    const std::string archive = dir.sub("a.zip");
    ASSERT_EQ(Store(archive, "m", "0123456789"), 0);

    const Extracted tooSmall = ExtractInto(archive, "m", -1, 9);
    // Ten bytes do not fit into a nine-byte buffer.
    EXPECT_EQ(tooSmall.result, kZipBufferTooSmall);
    // A buffer that is too small receives nothing and stays all zeros.
    EXPECT_EQ(tooSmall.bytes, std::string(9, '\0'));

    const Extracted roomy = ExtractInto(archive, "m", -1, 16);
    EXPECT_EQ(roomy.result, 0);
    // Only the first 10 bytes are written; the last 6 keep the zeros filled in beforehand.
    EXPECT_EQ(roomy.bytes, std::string("0123456789") + std::string(6, '\0'));
    // A name wins over an index; with neither there is no member.
    EXPECT_EQ(ExtractInto(archive, "m", 5, 16).result, 0);
    EXPECT_EQ(ExtractInto(archive, "", -1, 16).result, kZipNoSuchMember);
}

TEST(ZipRoundTrip, OtherZipToolsOpenWhatDzipWrote) {
    qbtest::TempDir dir;
    const std::string archive = dir.sub("store.tas");
    const std::string task = RandomBytes(18'820, 7);
    const std::string text(100'000, 'q');
    ASSERT_EQ(Store(archive, "\"My Task\"", task), 0);
    ASSERT_EQ(Store(archive, "Qbinf", text), 0);
    ASSERT_EQ(Store(archive,
                    "\"T\xc3\xa2"
                    "che\"",
                    "x"),
              0);

    // Every member is encrypted: the right password tests clean, a wrong one does not.
    EXPECT_TRUE(Succeeds("unzip -tqq -P 7306quab52 " + Quote(archive)));
    EXPECT_FALSE(Succeeds("unzip -tqq -P wrongpassw " + Quote(archive)));

    const std::string out = dir.sub("out");
    // Only the two named members are extracted into out; the double quotes of "My Task" become
    // part of the file's name.
    ASSERT_TRUE(Succeeds("unzip -qq -P 7306quab52 -d " + Quote(out) + " " + Quote(archive) + " '\"My Task\"' Qbinf"));
    EXPECT_TRUE(qbtest::ReadFileBytes(out + "/\"My Task\"") == task);
    EXPECT_TRUE(qbtest::ReadFileBytes(out + "/Qbinf") == text);
}

TEST(ZipRoundTrip, MemberNamesNeverBecomePaths) {
    qbtest::TempDir dir;
    std::filesystem::create_directory(dir.sub("inner"));
    const std::string archive = dir.sub("inner/a.zip");
    ASSERT_EQ(Store(archive, "../escaped", "x"), 0);
    ASSERT_EQ(Store(archive, "/absolute", "y"), 0);
    EXPECT_EQ(Extract(archive, "../escaped"), "x");
    EXPECT_EQ(Extract(archive, "/absolute"), "y");
    // Extraction goes only into memory, so no file appears at either path that the names spell
    // out.
    EXPECT_FALSE(std::filesystem::exists(dir.sub("escaped")));
    EXPECT_FALSE(std::filesystem::exists("/absolute"));
    // The inner folder still holds a.zip and nothing else.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.sub("inner")), {}), 1);
}

TEST(ZipRoundTrip, UnencryptedAndStoredMembersReadToo) {
    qbtest::TempDir dir;
    const std::string archive = dir.sub("a.zip");
    // A null password and level 0 store the member unencrypted and uncompressed.
    ASSERT_EQ(Store(archive, "plain", "no password", nullptr, 0), 0);
    // A reader that is given the default password can still read an unencrypted member.
    EXPECT_EQ(Extract(archive, "plain"), "no password");
    EXPECT_EQ(Extract(archive, "plain", nullptr), "no password");
    // The shell tool tests the archive without any password.
    EXPECT_TRUE(Succeeds("unzip -tqq " + Quote(archive)));
}

TEST(ZipRoundTrip, ArchivesKeptOpenAreClosedOnExec) {
    qbtest::TempDir dir;
    const std::string archive = dir.sub("kept.zip");
    ASSERT_EQ(Store(archive, "m", "x"), 0);
    ASSERT_EQ(Find(archive, "m"), 0);  // leaves the archive open for the next read
    int open = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        // Links that cannot be read, or that point somewhere else, are skipped; each descriptor
        // that leads to the archive must carry FD_CLOEXEC.
        if (std::filesystem::read_symlink(entry.path(), ec) != std::filesystem::path(archive)) continue;
        ++open;
        const int flags = ::fcntl(std::stoi(entry.path().filename()), F_GETFD);
        EXPECT_TRUE(flags >= 0 && (flags & FD_CLOEXEC) != 0);
    }
    // At least one matching descriptor must be found, so the loop above really checked one.
    EXPECT_GE(open, 1);
}

// dzip stores one member per call and every call rewrites the archive, so 10,000 calls
// would take minutes; the archive is written here in one pass with libzip, the way
// dzip writes members, and the entry points read and change it.
TEST(ZipRoundTrip, TenThousandMembers) {
    qbtest::TempDir dir;
    const std::string archive = dir.sub("big.fhs");
    constexpr int kMembers = 10'000;
    // The bodies live outside the block because zip_source_buffer with freep 0 only borrows them,
    // and libzip reads the data when zip_close writes the archive.
    std::vector<std::string> bodies(kMembers);
    {
        int error = 0;
        // ZIP_EXCL makes zip_open fail if the file already exists.
        zip_t* za = zip_open(archive.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
        ASSERT_NE(za, nullptr);
        for (int i = 0; i < kMembers; ++i) {
            // Body i is "record i" followed by i % 97 dots, so body 200 is "record 200" and 6
            // dots.
            bodies[i] = "record " + std::to_string(i) + std::string(i % 97, '.');
            zip_source_t* src = zip_source_buffer(za, bodies[i].data(), bodies[i].size(), 0);
            const std::string name = QuotedNumber(i);
            const zip_int64_t idx = zip_file_add(za, name.c_str(), src, 0);
            ASSERT_GE(idx, 0);
            // Every member gets traditional PKWARE encryption with kPassword.
            ASSERT_EQ(zip_file_set_encryption(za, idx, ZIP_EM_TRAD_PKWARE, kPassword), 0);
        }
        ASSERT_EQ(zip_close(za), 0);
    }

    ASSERT_EQ(Count(archive), static_cast<DWORD>(kMembers));
    for (int i = 0; i < kMembers; ++i) {
        ASSERT_EQ(Extract(archive, QuotedNumber(i)), bodies[i]) << i;
    }
    // Every seventh index is also read by position.
    for (int i = 0; i < kMembers; i += 7) ASSERT_EQ(ExtractByIndex(archive, i), bodies[i]) << i;

    // "5000" already exists and is replaced in place at index 5000; "10000" is new and goes at the
    // end, at index 10,000.
    ASSERT_EQ(Store(archive, "\"5000\"", "replaced"), 0);
    ASSERT_EQ(Store(archive, "\"10000\"", "appended"), 0);
    EXPECT_EQ(Count(archive), static_cast<DWORD>(kMembers + 1));
    EXPECT_EQ(ExtractByIndex(archive, 5000), "replaced");
    EXPECT_EQ(ExtractByIndex(archive, kMembers), "appended");
    // The last of the original members is unchanged by both writes.
    EXPECT_EQ(ExtractByIndex(archive, 9999), bodies[9999]);
}

TEST(ZipRoundTrip, AWholeArchiveOfMembersDeflatedBeforehandReadsBackEverywhere) {
    qbtest::TempDir dir;
    const std::string archive = dir.sub("c._if");
    ASSERT_EQ(Store(archive, "old member", "gone after the rewrite"), 0);
    // Two hundred thousand zeros with "tail" at the end, then incompressible noise, then an empty
    // member.
    const std::string zeros = std::string(200'000, '\0') + "tail";
    const std::string noise = RandomBytes(70'000, 3);
    const plat::DeflatedMember first = Deflated(zeros);
    const plat::DeflatedMember second = Deflated(noise);
    const plat::DeflatedMember empty = Deflated("");
    // The list holds pointers to the three streams, so those must outlive the write.
    const std::vector<plat::NamedDeflatedMember> members{{"Qbinf", &first}, {"Qbinf1", &second}, {"e", &empty}};
    // The whole archive is rewritten from these members alone, so the member stored before is
    // dropped.
    ASSERT_EQ(plat::WriteDeflatedArchive(archive, members, kPassword), 0);

    // Exactly the new members, in order, byte for byte through dunzip and other tools.
    EXPECT_EQ(Count(archive), 3u);
    EXPECT_EQ(ExtractByIndex(archive, 0), zeros);
    EXPECT_EQ(Extract(archive, "Qbinf1"), noise);
    EXPECT_EQ(Find(archive, "old member"), kZipNoSuchMember);
    EXPECT_TRUE(Succeeds("unzip -tqq -P 7306quab52 " + Quote(archive)));
    EXPECT_FALSE(Succeeds("unzip -tqq -P wrongpassw " + Quote(archive)));

    // Read back still deflated, a member inflates to the same bytes, checked.
    ZipResult opened = kZipOk;
    const auto reader = plat::ZipReader::Open(archive, &opened);
    ASSERT_TRUE(reader);
    plat::DeflatedMember stored;
    // Member 0 is read still deflated, and its checksum equals the one computed when it was
    // deflated.
    ASSERT_EQ(reader->ReadDeflated(0, kPassword, stored), kZipOk);
    EXPECT_EQ(stored.crc, first.crc);
    EXPECT_EQ(Inflated(stored), zeros);
    // A wrong password shows up as kZipDamagedMember and not as a separate password code.
    EXPECT_EQ(reader->ReadDeflated(1, "wrongpassw", stored), kZipDamagedMember);

    // Nothing is written where a folder stands, and nothing is left beside it.
    std::filesystem::create_directory(dir.sub("folder"));
    EXPECT_NE(plat::WriteDeflatedArchive(dir.sub("folder"), members, kPassword), 0);
    // Only c._if and the folder are left: the failed write created no file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(ZipRoundTrip, AnInflatedMemberIsTrustedOnlyWhenItsLengthAndChecksumHold) {
    const std::string bytes = RandomBytes(30'000, 9) + std::string(30'000, 'z');
    const plat::DeflatedMember sound = Deflated(bytes);
    EXPECT_EQ(Inflated(sound), bytes);

    plat::DeflatedMember wrongChecksum = sound;
    // Each copy is damaged in one way: the low checksum bit is flipped, the stated size is one
    // more or one less than the real output, the stream is cut in half, or one byte follows the
    // end of the stream.
    wrongChecksum.crc ^= 1;
    plat::DeflatedMember shorterThanStated = sound;
    shorterThanStated.size += 1;
    plat::DeflatedMember longerThanStated = sound;
    longerThanStated.size -= 1;
    plat::DeflatedMember truncated = sound;
    truncated.data.resize(truncated.data.size() / 2);
    plat::DeflatedMember trailingBytes = sound;
    trailingBytes.data.push_back(0);
    // Every damaged copy must be reported by Inflated as damaged and must not yield bytes.
    for (const auto* damaged : {&wrongChecksum, &shorterThanStated, &longerThanStated, &truncated, &trailingBytes}) {
        EXPECT_EQ(Inflated(*damaged), "(damaged)");
    }
}
