// Damaged and hostile archives are failure returns: no crash, no read past a recorded
// size, no allocation from a size the archive claims.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/zip/zip_command.h"
#include "support/temp_dir.h"
#include "zip_test_commands.h"

using namespace ziptest;

namespace {

// Reads four bytes little-endian, the byte order ZIP fields use: bytes 50 4B 05 06 give
// 0x06054b50.
std::uint32_t Get32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(b[at + i]);
    return v;
}
// Two-byte little-endian read: bytes 34 12 give 0x1234.
std::uint16_t Get16(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) | (static_cast<std::uint8_t>(b[at + 1]) << 8));
}
// Writes v little-endian, lowest byte first, over four bytes that must already exist in b.
void Put32(std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Where one member's headers are, found by walking the central directory from the end
// record (the archives here carry no comment).
struct MemberHeaders {
    std::size_t central = 0;
    std::size_t local = 0;
};

std::vector<MemberHeaders> Members(const std::string& b) {
    // With no comment, the 22-byte end record is the last 22 bytes of the file. Its +10 field
    // holds the total member count and its +16 field the directory's offset.
    const std::size_t end = b.size() - 22;
    EXPECT_EQ(Get32(b, end), 0x06054b50u);
    std::size_t at = Get32(b, end + 16);
    std::vector<MemberHeaders> out;
    for (unsigned n = Get16(b, end + 10); n > 0; --n) {
        EXPECT_EQ(Get32(b, at), 0x02014b50u);
        out.push_back({at, Get32(b, at + 42)});
        // Each central entry is 46 fixed bytes followed by its name, extra field and comment,
        // whose lengths sit at +28, +30 and +32.
        at += 46 + Get16(b, at + 28) + Get16(b, at + 30) + Get16(b, at + 32);
    }
    return out;
}

// Writes the uncompressed size into both headers of member `index`.
void ClaimSize(std::string& b, std::size_t index, std::uint32_t size) {
    const MemberHeaders m = Members(b).at(index);
    // Both the central entry (+24) and the local header (+22) hold the uncompressed size. Changing
    // only one would let a reader that trusts the other header see the true size.
    Put32(b, m.central + 24, size);
    Put32(b, m.local + 22, size);
}

struct ZipDamage : ::testing::Test {
    qbtest::TempDir dir;
    // Initialised from dir, which is declared first and so is constructed first.
    std::string archive = dir.sub("a.zip");
    // 1004 bytes long. The size claims in MemberWhoseRecordedSizeLiesFails sit just below it, just
    // above it and far from it on both sides.
    const std::string body = std::string(1000, 'A') + "tail";

    // Three members, the middle one the test's victim.
    std::string Build(const char* password = kPassword, DWORD level = 5) {
        EXPECT_EQ(Store(archive, "before", "b", password, level), 0);
        EXPECT_EQ(Store(archive, "victim", body, password, level), 0);
        EXPECT_EQ(Store(archive, "after", "a", password, level), 0);
        // The three Stores rewrite the archive three times. The returned bytes are the final
        // archive, which the damage tests edit and write back through Rewrite.
        return qbtest::ReadFileBytes(archive);
    }
    void Rewrite(const std::string& bytes) { qbtest::WriteFileBytes(archive, bytes); }
    void ExpectNeighboursIntact() {
        EXPECT_EQ(Extract(archive, "before"), "b");
        EXPECT_EQ(Extract(archive, "after"), "a");
    }
};

}  // namespace

// The fixture's path is never created in this test, so every reader finds no file at all.
TEST_F(ZipDamage, MissingArchiveFailsEveryFunction) {
    EXPECT_FALSE(Count(archive).has_value());
    EXPECT_EQ(Find(archive, "x"), kZipCannotOpen);
    EXPECT_FALSE(SizeByName(archive, "x").has_value());
    EXPECT_FALSE(SizeByIndex(archive, 0).has_value());
    EXPECT_EQ(ExtractInto(archive, "x", -1, 10).result, kZipCannotOpen);
    EXPECT_EQ(Delete(archive, "x"), kZipCannotOpen);
}

TEST_F(ZipDamage, GarbageFileFailsAndIsNeverReplaced) {
    std::string garbage(4096, '\0');
    // A fixed byte pattern that holds no ZIP records.
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 7919) >> 3);
    Rewrite(garbage);
    EXPECT_FALSE(Count(archive).has_value());
    EXPECT_NE(Find(archive, "x"), 0);
    // The writer refuses to treat an existing non-archive file as empty, and the check below shows
    // it left every byte as it was.
    EXPECT_EQ(Store(archive, "x", "y"), kZipNotAnArchive);
    EXPECT_TRUE(qbtest::ReadFileBytes(archive) == garbage);
}

TEST_F(ZipDamage, EmptyFileReadsAsNoArchiveAndTakesAFirstMember) {
    Rewrite("");
    // An empty file gives no count, yet Store accepts it and starts a new archive in its place.
    EXPECT_FALSE(Count(archive).has_value());
    EXPECT_EQ(Store(archive, "first", "1"), 0);
    EXPECT_EQ(Count(archive), 1u);
    EXPECT_EQ(Extract(archive, "first"), "1");
}

TEST_F(ZipDamage, TruncatedArchiveFailsCleanly) {
    const std::string whole = Build();
    // The cuts keep all but the last byte (leaving the end record incomplete), half the file, 10
    // bytes, and nothing. Each cut is written over the archive before the three readers run.
    for (std::size_t keep : {whole.size() - 1, whole.size() / 2, std::size_t{10}, std::size_t{0}}) {
        Rewrite(whole.substr(0, keep));
        EXPECT_FALSE(Count(archive).has_value()) << keep;
        EXPECT_NE(Find(archive, "victim"), 0) << keep;
        EXPECT_NE(ExtractInto(archive, "victim", -1, 2000).result, 0) << keep;
    }
}

TEST_F(ZipDamage, WrongOrMissingPasswordFails) {
    Build();
    EXPECT_EQ(ExtractInto(archive, "victim", -1, 2000, "7306quab53").result, kZipDamagedMember);
    // A wrong password and a missing one must both fail as a damaged member. Extract, which uses
    // the right password, still returns the body.
    EXPECT_EQ(ExtractInto(archive, "victim", -1, 2000, nullptr).result, kZipDamagedMember);
    EXPECT_EQ(Extract(archive, "victim"), body);
}

TEST_F(ZipDamage, MemberClaimingOneGigabyteIsRefusedBeforeAnyRead) {
    std::string bytes = Build();
    // Member 1 is the victim, and both of its headers now claim 1 GiB.
    ClaimSize(bytes, 1, 1u << 30);
    Rewrite(bytes);
    // Counting and finding by name still work. Only the size queries and extraction refuse the
    // claim, and they refuse it before any read.
    EXPECT_EQ(Count(archive), 3u);
    EXPECT_EQ(Find(archive, "victim"), 0);
    EXPECT_FALSE(SizeByName(archive, "victim").has_value());
    EXPECT_FALSE(SizeByIndex(archive, 1).has_value());
    EXPECT_EQ(ExtractInto(archive, "victim", -1, 4096).result, kZipDamagedMember);
    ExpectNeighboursIntact();
}

TEST_F(ZipDamage, MemberWhoseRecordedSizeLiesFails) {
    for (DWORD level : {DWORD{0}, DWORD{5}}) {
        const std::string whole = Build(kPassword, level);
        for (std::uint32_t claimed :
             {std::uint32_t{10}, std::uint32_t{1003}, std::uint32_t{1005}, std::uint32_t{5000}}) {
            std::string bytes = whole;
            ClaimSize(bytes, 1, claimed);
            Rewrite(bytes);
            EXPECT_EQ(SizeByName(archive, "victim"), claimed);
            const Extracted got = ExtractInto(archive, "victim", -1, 8192);
            EXPECT_EQ(got.result, kZipDamagedMember) << "level " << level << " claimed " << claimed;
            // The 8192-byte buffer must still hold zeros after the claimed size, so extraction
            // never wrote beyond what the headers state.
            EXPECT_EQ(got.bytes.substr(claimed), std::string(8192 - claimed, '\0')) << "wrote past the claim";
            ExpectNeighboursIntact();
        }
        // Removes the lying archive so the next level's Build starts from no file instead of
        // adding members to the damaged bytes.
        std::remove(archive.c_str());
    }
}

TEST_F(ZipDamage, CorruptedDataFailsOnlyThatMember) {
    std::string bytes = Build();
    const MemberHeaders m = Members(bytes).at(1);
    // A local header is 30 fixed bytes, followed by its name (length at +26) and its extra field
    // (length at +28). The member's data starts after them.
    const std::size_t data = m.local + 30 + Get16(bytes, m.local + 26) + Get16(bytes, m.local + 28);
    // XOR with 0x5A flips bits in the 20 bytes that start 20 bytes into the victim's data.
    for (std::size_t i = data + 20; i < data + 40; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    Rewrite(bytes);
    EXPECT_EQ(ExtractInto(archive, "victim", -1, 2000).result, kZipDamagedMember);
    ExpectNeighboursIntact();
}

TEST_F(ZipDamage, SomethingOtherThanAFileIsNoArchive) {
    ASSERT_EQ(::mkfifo(archive.c_str(), 0600), 0);  // opening it for reading must not block
    EXPECT_EQ(Count(archive), std::nullopt);
    EXPECT_EQ(Store(archive, "x", "y"), kZipCannotOpen);
    // The FIFO must be removed before a directory can take the same path.
    std::remove(archive.c_str());
    ASSERT_EQ(::mkdir(archive.c_str(), 0700), 0);
    EXPECT_EQ(Count(archive), std::nullopt);
    EXPECT_EQ(Store(archive, "x", "y"), kZipCannotOpen);
}

TEST_F(ZipDamage, MalformedCommandsAreRefused) {
    EXPECT_EQ(dzip(nullptr), kZipBadCommand);
    EXPECT_EQ(dunzip(nullptr), kZipBadCommand);
    EXPECT_EQ(Store(archive, "", "x"), kZipBadCommand);
    // 0x10000 is 65536, one more than a 16-bit ZIP name length can record.
    EXPECT_EQ(Store(archive, std::string(0x10000, 'n'), "x"), kZipBadCommand);

    ZipCommand zipCmd;
    zipCmd.structSize = sizeof zipCmd;
    zipCmd.function = kZipNoFunction;
    zipCmd.archivePath = archive.c_str();
    zipCmd.memberName = "m";
    EXPECT_EQ(dzip(&zipCmd), kZipBadCommand);
    zipCmd.function = kZipAddMemory;
    zipCmd.blockSize = 10;  // and no block
    EXPECT_EQ(dzip(&zipCmd), kZipBadCommand);
    // A real one-byte object gives a non-null block, so the refusal below must come from the size
    // check and not from a missing block.
    static const char big = 0;
    zipCmd.block = &big;
    zipCmd.blockSize = static_cast<DWORD>(kMaxArchiveMemberSize + 1);
    EXPECT_EQ(dzip(&zipCmd), kZipBadCommand);
    zipCmd.structSize = 220;
    zipCmd.blockSize = 1;
    EXPECT_EQ(dzip(&zipCmd), kZipBadCommand);

    Build();
    // Reading information by name or by index needs an information block, and these commands leave
    // it out.
    UnzipCommand cmd = ReadCommand(archive, kUnzipInfoByName);
    cmd.memberName = "victim";  // and no information block
    EXPECT_EQ(dunzip(&cmd), kZipBadCommand);
    cmd = ReadCommand(archive, kUnzipInfoByIndex);
    cmd.memberIndex = 0;
    EXPECT_EQ(dunzip(&cmd), kZipBadCommand);
    cmd = ReadCommand(archive, 8);
    EXPECT_EQ(dunzip(&cmd), kZipBadCommand);
    cmd = ReadCommand(archive, kUnzipExtract);
    cmd.memberName = "victim";
    // Extraction with a nonzero outputSize needs a buffer to write into.
    cmd.outputSize = 100;  // and no buffer
    EXPECT_EQ(dunzip(&cmd), kZipBadCommand);
}
