// Writers of one archive never lose each other's members, a store can hold the archive's
// lock across a read-modify-write, and a write that fails leaves the old archive whole.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/zip/archive_lock.h"
#include "platform/core/zip/zip_command.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"
#include "zip_test_commands.h"

using namespace ziptest;

namespace {

// Lists only the names directly inside folder, without recursing, so a test can see that a failed
// write left no temporary file beside the archive.
std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    return names;
}

}  // namespace

TEST(ZipConcurrency, TwoWritersOfOneArchiveLoseNothing) {
    qbtest::TempDir dir;
    const std::string archive = dir.sub("a.zip");
    constexpr int kEach = 40;
    // Each writer stores kEach members named by its side letter and index, L0 to L39 and R0 to
    // R39. The two sets never collide, so a lost member shows up as a missing name.
    auto writer = [&](char side) {
        for (int i = 0; i < kEach; ++i) {
            const std::string name = std::string(1, side) + std::to_string(i);
            EXPECT_EQ(Store(archive, name, name + " body"), 0);
        }
    };
    std::atomic<bool> done{false};
    std::atomic<int> failedReads{0};
    // Spins for the whole run and counts each time an archive that exists on disk cannot be
    // counted. done is set only after both writers have joined, so the reader watches every write.
    std::thread reader([&] {
        while (!done) {
            // Once the archive exists it is always whole to a reader.
            if (std::filesystem::exists(archive) && !Count(archive)) ++failedReads;
        }
    });
    std::thread left(writer, 'L');
    std::thread right(writer, 'R');
    left.join();
    right.join();
    done = true;
    reader.join();

    EXPECT_EQ(failedReads.load(), 0);
    // 2 * 40 = 80 members, one for each Store made by either thread.
    ASSERT_EQ(Count(archive), static_cast<DWORD>(2 * kEach));
    for (char side : {'L', 'R'}) {
        for (int i = 0; i < kEach; ++i) {
            const std::string name = std::string(1, side) + std::to_string(i);
            EXPECT_EQ(Extract(archive, name), name + " body");
        }
    }
}

TEST(ZipConcurrency, HoldingTheLockMakesReadModifyWriteWhole) {
    qbtest::TempDir dir;
    const std::string archive = dir.sub("counter.zip");
    ASSERT_EQ(Store(archive, "n", "0"), 0);
    constexpr int kEach = 60;
    // Each pass reads n, adds one and stores it while holding the lock. Without the lock, both
    // threads could read 7 and both store 8, losing an increment. The fallback text makes a
    // missing member drive the count far below 120 rather than restart it.
    auto increment = [&](const std::string& spelling) {
        for (int i = 0; i < kEach; ++i) {
            const plat::ArchiveLock lock(spelling);
            const int value = std::stoi(Extract(archive, "n").value_or("-1000000"));
            EXPECT_EQ(Store(archive, "n", std::to_string(value + 1)), 0);
        }
    };
    // Two spellings of one path share one lock.
    std::thread a(increment, archive);
    // This spelling passes through "." and "..", so both threads share one lock only if
    // ArchiveLock resolves the spelling before choosing the lock.
    std::thread b(increment, dir.path() + "/./sub/../counter.zip");
    a.join();
    b.join();
    // 2 * 60 = 120 increments, and each one must build on the one before.
    EXPECT_EQ(Extract(archive, "n"), std::to_string(2 * kEach));
}

TEST(ZipConcurrency, SpellingsOfOnePathNormaliseAlike) {
    qbtest::TempDir dir;
    const std::string real = dir.sub("f.zip");
    std::filesystem::create_directory(dir.sub("d"));
    // "link" points back at the temporary folder, so link/f.zip reaches the same place as f.zip
    // through a symbolic link.
    std::filesystem::create_directory_symlink(dir.path(), dir.sub("link"));
    EXPECT_EQ(plat::NormalizeArchivePath(dir.path() + "//d/../f.zip"), plat::NormalizeArchivePath(real));
    EXPECT_EQ(plat::NormalizeArchivePath(dir.sub("link/f.zip")), plat::NormalizeArchivePath(real));
    EXPECT_NE(plat::NormalizeArchivePath(dir.sub("g.zip")), plat::NormalizeArchivePath(real));
}

TEST(ZipConcurrency, FailedRewriteLeavesTheOldArchiveAndNoTemporaryFile) {
    qbtest::TempDir dir;
    const std::string archive = dir.sub("a.zip");
    std::mt19937 gen(3);
    std::string noise(300'000, '\0');
    // Seeded random bytes hardly compress, so the archive stays near 300,000 bytes and any rewrite
    // that carries this member is large.
    for (char& c : noise) c = static_cast<char>(gen());
    ASSERT_EQ(Store(archive, "old", noise), 0);
    const std::string before = qbtest::ReadFileBytes(archive);

    {
        // Half the archive's size is too small for any rewrite that copies the old member across,
        // so the Store must fail part way through.
        const qbtest::FileSizeLimit limit(before.size() / 2);
        EXPECT_EQ(Store(archive, "new", "small"), kZipWriteFailed);
    }
    EXPECT_TRUE(qbtest::ReadFileBytes(archive) == before);
    // Only the archive remains, so the failed rewrite's temporary file was removed.
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"a.zip"});

    ASSERT_EQ(Store(archive, "second", "2"), 0);
    const std::string withTwo = qbtest::ReadFileBytes(archive);
    {
        const qbtest::FileSizeLimit limit(withTwo.size() / 2);
        // Deleting drops only a small member, so the rewrite still needs nearly the whole size and
        // fails, like the larger Store after it.
        EXPECT_EQ(Delete(archive, "second"), kZipWriteFailed);
        EXPECT_EQ(Store(archive, "second", noise), kZipWriteFailed);
    }
    EXPECT_TRUE(qbtest::ReadFileBytes(archive) == withTwo);
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"a.zip"});
    EXPECT_TRUE(Extract(archive, "old") == noise);
    EXPECT_EQ(Extract(archive, "second"), "2");
}

TEST(ZipConcurrency, WriteIntoAMissingFolderFails) {
    qbtest::TempDir dir;
    EXPECT_NE(Store(dir.sub("no/such/folder/a.zip"), "m", "x"), 0);
    // A failed Store must not create the folders it would have written into.
    EXPECT_FALSE(std::filesystem::exists(dir.sub("no")));
}
