/*
 * Tests the file copier: CopyFileChunked copies a source to a target path, keeping the bytes,
 * write time and permission bits, while it reports to a stop window and a progress window through
 * the copy messages and the stop question. A CopyWindow on the test's own thread records those
 * messages and can run code at each stop question, to look into the target folder or change the
 * source in the middle of a copy. The fixture makes sources under a temporary folder with a fixed
 * mode and write time. Faults injected through plat::ScopedFileFaults stand for full disks, locked
 * files and file systems that refuse unnamed files. Copy ahead, CopyFileTime, SetCopyTimes,
 * IsSameFileVersion, IsFileLocked and IsCopyTempName are covered too.
 */
#include "engine/actions/file_copier.h"

#include <gtest/gtest.h>

#include "engine/actions/file_as_checked.h"

#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/core/errors.h"
#include "platform/core/file_system.h"
#include "platform/core/file_time.h"
#include "platform/core/folder_handle.h"
#include "platform/core/message_test_support.h"
#include "platform/core/text.h"
#include "resources/sync_messages.h"
#include "support/temp_dir.h"

namespace {

using qbtest::ReadFileBytes;
using qbtest::TempDir;
using qbtest::WriteFileBytes;

// One mebibyte (1024 × 1024). At speed 0 the copier moves one of these per chunk, so a 4 MiB file
// gives 4 stop questions.
constexpr std::size_t kMiB = 1048576;

// The copier takes wide paths, while the helpers and POSIX calls here take UTF-8.
std::wstring W(const std::string& path) { return plat::Utf8ToWide(path); }

// The same seed always gives the same bytes, so each case can be repeated. A new seed gives other
// bytes of the same length, which is how the source is rewritten in place further down. The cast
// keeps only the low 8 bits of each draw.
std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

// lstat reports a link's own mode rather than its target's. The 07777 mask drops the file-type
// bits and keeps the permission, setuid, setgid and sticky bits.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// The names are sorted so they can be compared with fixed vectors. Tests use this to find
// temporary siblings left in a folder.
std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Splits the 64-bit tick count into the FILETIME low and high words. For example,
// 133'000'000'001'234'567 gives low = ticks & 0xFFFFFFFF and high = ticks >> 32. The first time is
// passed as nullptr, and the same value is given for the other two.
void SetWriteTime(const std::string& path, std::uint64_t ticks) {
    FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    ASSERT_TRUE(plat::SetFileTimes(path, nullptr, &time, &time));
}

// A window on the test's own thread that stands for the task window: it records the copy
// messages and answers the stop question with `stopAtQuery` (1-based; 0 never).
class CopyWindow {
public:
    // procedure_ is declared before hwnd_, so it is built first; hwnd_ needs its address when the
    // window is created.
    explicit CopyWindow(int stopAtQuery = 0, std::function<void()> onQuery = {})
        : stopAtQuery_(stopAtQuery),
          onQuery_(std::move(onQuery)),
          procedure_([this](HWND, UINT message, WPARAM w, LPARAM) -> LRESULT { return Handle(message, w); }),
          hwnd_(plat::CreateMessageWindow(&procedure_)) {}
    ~CopyWindow() { DestroyWindow(hwnd_); }

    HWND Hwnd() const { return hwnd_; }
    // Counts the stop questions. The copier asks one per chunk, so a 40,960-byte file at
    // 10,240-byte chunks gives 4.
    int queries = 0;
    // The name comes from the WM_SYNC_LOG_LINE_W text. That text is valid only during the call, so
    // it is copied into this string.
    std::wstring name;
    std::vector<std::string> events;  // "begin", "25", "50", ..., "end"

private:
    // onQuery_ runs before the answer is given, so whatever it changes is in place when the copier
    // goes on.
    LRESULT Handle(UINT message, WPARAM w) {
        switch (message) {
        case WM_SYNC_QUERY_STOP:
            ++queries;
            if (onQuery_) onQuery_();
            // Returns non-zero once the count reaches stopAtQuery_. With 3, the first two
            // questions get 0 and the third and later ones get 1.
            return stopAtQuery_ != 0 && queries >= stopAtQuery_;
        case WM_SYNC_LOG_LINE_W: name = reinterpret_cast<const wchar_t*>(w); return 1;
        case WM_SYNC_COPY_BEGIN: events.push_back("begin"); return 1;
        case WM_SYNC_COPY_BYTES: events.push_back(std::to_string(w)); return 1;
        case WM_SYNC_COPY_SIZE: events.push_back("end"); return 1;
        }
        // Every message not listed above is answered with 0.
        return 0;
    }

    int stopAtQuery_;
    std::function<void()> onQuery_;
    msgtest::LambdaWindow procedure_;
    HWND hwnd_;
};

class FileCopier : public ::testing::Test {
protected:
    // A source file with a known write time (with a part below the second) and mode.
    std::string MakeSource(const std::string& name, const std::string& bytes, mode_t mode = 0640) {
        const std::string path = dir.sub("src/" + name);
        WriteFileBytes(path, bytes);
        EXPECT_EQ(chmod(path.c_str(), mode), 0);
        // The tick count has a part below the second (1,234,567 × 100 ns). A copy that kept only
        // whole seconds would then fail IsSameFileVersion.
        SetWriteTime(path, 133'000'000'001'234'567ull);
        return path;
    }
    std::string Target(const std::string& name) {
        // Creates the dst folder on each call, so it exists before anything is copied. The target
        // file itself is not created.
        plat::CreateFolderWithParents(dir.sub("dst"));
        return dir.sub("dst/" + name);
    }

    TempDir dir;
};

TEST_F(FileCopier, CopiesFilesByteForByteWithTimesAndPermissionBits) {
    struct Case {
        std::size_t size;
        mode_t mode;
        bool targetThere;
    };
    // The sizes are empty, tiny, one exact chunk, and several chunks plus a 17-byte remainder. The
    // two larger cases replace a target that is already there. Each case's seed is its size, so
    // each gets its own content.
    for (const Case& c :
         {Case{0, 0640, false}, Case{5, 0444, false}, Case{kMiB, 0600, true}, Case{3 * kMiB + 17, 0755, true}}) {
        SCOPED_TRACE(c.size);
        const std::string name = "file" + std::to_string(c.size);
        const std::string bytes = RandomBytes(c.size, static_cast<unsigned>(c.size));
        const std::string source = MakeSource(name, bytes, c.mode);
        const std::string target = Target(name);
        if (c.targetThere) WriteFileBytes(target, "an older and different content");

        // With no windows there are no messages and no stop questions. A result of 1 means the
        // copy succeeded.
        ASSERT_EQ(CopyFileChunked(W(source), W(target), nullptr, nullptr, 0), 1);
        EXPECT_EQ(ReadFileBytes(target), bytes);
        EXPECT_EQ(ModeOf(target), c.mode);
        int bothExist = 0;
        // IsSameFileVersion compares time and size, so this checks that the time below the second
        // came across.
        EXPECT_EQ(IsSameFileVersion(W(source), W(target), bothExist), 1);
        EXPECT_EQ(bothExist, 1);
    }
    // Exactly the four copied names means no temporary sibling is left.
    EXPECT_EQ(NamesIn(dir.sub("dst")).size(), 4u);  // no temporary file left
}

// Holes at the start, between data and at the end stay holes, in a copy made by the
// copier and in one made ahead; the percentages still reach 100.
TEST_F(FileCopier, AFileWithHolesIsCopiedAsItsDataAndItsLength) {
    // Writes 4096-byte blocks of 'd' at the given offsets into an empty file. ftruncate then sets
    // the length, so the gaps and the tail stay holes.
    const auto makeSparse = [this](const std::string& name, off_t size, std::vector<off_t> dataAt) {
        const std::string path = MakeSource(name, "");
        const int fd = open(path.c_str(), O_WRONLY);
        const std::string data(4096, 'd');
        for (const off_t at : dataAt) EXPECT_EQ(pwrite(fd, data.data(), data.size(), at), 4096);
        EXPECT_EQ(ftruncate(fd, size), 0);
        close(fd);
        return path;
    };
    // st_blocks counts 512-byte units, so this is the space the file really takes up on disk.
    const auto bytesOnDisk = [](const std::string& path) {
        struct stat st {};
        EXPECT_EQ(stat(path.c_str(), &st), 0);
        return st.st_blocks * 512;
    };
    // The data sits at 256 KiB and at 3 MiB + 8192 in a 5 MiB file, so there are holes at the
    // start, between the blocks and at the end.
    const std::string large = makeSparse("large.img", 5 * kMiB, {kMiB / 4, 3 * kMiB + 8192});
    const std::string small = makeSparse("small.img", kMiB, {kMiB / 2});

    CopyWindow window;
    ASSERT_EQ(CopyFileChunked(W(large), W(Target("large.img")), nullptr, window.Hwnd(), 0), 1);
    EXPECT_EQ(ReadFileBytes(Target("large.img")), ReadFileBytes(large));
    // The copy may take up to 8192 bytes more than the source, far less than if the 5 MiB of holes
    // had been filled in.
    EXPECT_LE(bytesOnDisk(Target("large.img")), bytesOnDisk(large) + 8192);
    // end()[-2] is the entry before "end", which is the last percentage reported.
    EXPECT_EQ(window.events.end()[-2], "100");

    plat::FolderHandle from;
    plat::FolderHandle to;
    ASSERT_TRUE(from.Open(dir.sub("src")) && to.Open(dir.sub("dst")));
    // The ahead file must be open before FinishCopyMadeAhead completes it. The finish is given no
    // windows.
    CopyMadeAhead ahead = MakeNewCopyAhead(from, to, "small.img", 0);
    ASSERT_TRUE(ahead.file.IsOpen());
    ASSERT_EQ(FinishCopyMadeAhead(ahead, to, "small.img", nullptr, nullptr), 1);
    EXPECT_EQ(ReadFileBytes(Target("small.img")), ReadFileBytes(small));
    EXPECT_LE(bytesOnDisk(Target("small.img")), bytesOnDisk(small) + 8192);
}

TEST_F(FileCopier, ReportsTheNameAndEachNewPercentage) {
    const std::string source = MakeSource("report.txt", RandomBytes(40960, 1));
    CopyWindow window;
    // Speed 3: 10,240-byte chunks.
    ASSERT_EQ(CopyFileChunked(W(source), W(Target("report.txt")), window.Hwnd(), window.Hwnd(), 3), 1);
    // The name is reported even for a plain copy of four chunks.
    EXPECT_EQ(window.name, L"report.txt");
    EXPECT_EQ(window.queries, 4);
    // 40,960 / 10,240 = 4 chunks. Each chunk raises the percentage by 25, so each one is reported.
    // "begin" comes before the first chunk and "end" after the last.
    EXPECT_EQ(window.events, (std::vector<std::string>{"begin", "25", "50", "75", "100", "end"}));

    // An empty file is created with no copy messages.
    CopyWindow quiet;
    ASSERT_EQ(CopyFileChunked(W(MakeSource("empty", "")), W(Target("empty")), quiet.Hwnd(), quiet.Hwnd(), 3), 1);
    EXPECT_EQ(quiet.name, L"empty");
    EXPECT_TRUE(quiet.events.empty());
    // An empty file has no chunk, so the stop question is never asked, though the name is still
    // reported.
    EXPECT_EQ(quiet.queries, 0);
}

TEST_F(FileCopier, MovesAMebibytePerChunkAtFullSpeed) {
    const std::string source = MakeSource("big", RandomBytes(4 * kMiB, 2));
    CopyWindow window;
    // Only a stop window is given, with no progress window. Four questions for 4 MiB means the
    // chunks are 1 MiB.
    ASSERT_EQ(CopyFileChunked(W(source), W(Target("big")), window.Hwnd(), nullptr, 0), 1);
    EXPECT_EQ(window.queries, 4);
}

TEST_F(FileCopier, StopLeavesTheTargetAsItWasAndNoTemporaryFile) {
    const std::string source = MakeSource("large", RandomBytes(8 * kMiB, 3));
    for (const bool targetThere : {true, false}) {
        SCOPED_TRACE(targetThere);
        const std::string target = Target("large");
        if (targetThere)
            WriteFileBytes(target, "old");
        else
            ASSERT_TRUE(plat::DeleteFile(target));
        std::vector<std::string> namesDuringCopy;
        // The window stops at the third question and keeps the folder listing taken at that
        // moment.
        CopyWindow window(3, [&] { namesDuringCopy = NamesIn(dir.sub("dst")); });

        // -1 means stopped. "end" is still sent after a stop.
        EXPECT_EQ(CopyFileChunked(W(source), W(target), window.Hwnd(), window.Hwnd(), 0), -1);
        EXPECT_EQ(window.events.back(), "end");
        // During the copy the data went to a temporary sibling that the scan passes over.
        ASSERT_EQ(namesDuringCopy.size(), targetThere ? 2u : 1u);
        EXPECT_TRUE(IsCopyTempName(namesDuringCopy.front()));
        // IsCopyTempName takes both narrow and wide names.
        EXPECT_TRUE(IsCopyTempName(W(namesDuringCopy.front())));
        if (targetThere) {
            EXPECT_EQ(ReadFileBytes(target), "old");
            EXPECT_EQ(NamesIn(dir.sub("dst")), std::vector<std::string>{"large"});
        } else {
            EXPECT_TRUE(NamesIn(dir.sub("dst")).empty());
        }
    }
}

// A new file is written with no name where the file system allows it and linked to its
// name at the end; where it does not (FAT, FUSE drivers), a locked temporary sibling is
// renamed into place. Either way a Stop leaves nothing, and an item that appears at the
// name during the copy is never replaced.
TEST_F(FileCopier, ANewFileLeavesNoTemporaryAndNeverReplacesAnItemThatAppeared) {
    const std::string bytes = RandomBytes(40960, 7);
    const std::string source = MakeSource("new.bin", bytes, 0600);
    // Runs once with unnamed files allowed and once with the injected refusal forcing the
    // temporary-sibling path.
    for (const bool unnamedRefused : {false, true}) {
        SCOPED_TRACE(unnamedRefused);
        plat::FileFaults faults;
        if (unnamedRefused) faults.unnamedFilesRefused = [](const std::string&) { return true; };
        const plat::ScopedFileFaults fileSystem(faults);
        const std::string target = Target("new.bin");
        std::vector<std::string> namesDuringCopy;
        // Each call makes its own window. duringCopy runs at every stop question, after the folder
        // listing is taken.
        const auto copy = [&](int stopAtQuery, std::function<void()> duringCopy) {
            CopyWindow window(stopAtQuery, [&] {
                namesDuringCopy = NamesIn(dir.sub("dst"));
                if (duringCopy) duringCopy();
            });
            return CopyFileChunked(W(source), W(target), window.Hwnd(), window.Hwnd(), 3, CopyDisposition::kCreateNew);
        };

        ASSERT_EQ(copy(0, {}), 1);
        EXPECT_EQ(ReadFileBytes(target), bytes);
        EXPECT_EQ(ModeOf(target), 0600u);
        int bothExist = 0;
        EXPECT_EQ(IsSameFileVersion(W(source), W(target), bothExist), 1);
        // The listing is the one taken at the last question. With an unnamed file nothing shows in
        // the folder; without one, only the temporary sibling shows.
        ASSERT_EQ(namesDuringCopy.size(), unnamedRefused ? 1u : 0u);
        if (unnamedRefused) {
            EXPECT_TRUE(IsCopyTempName(namesDuringCopy.front()));
        }
        ASSERT_TRUE(plat::DeleteFile(target));

        // Stopped at the second question: -1, and nothing is left behind on either path.
        EXPECT_EQ(copy(2, {}), -1);
        EXPECT_TRUE(NamesIn(dir.sub("dst")).empty());

        // The other file is written at the first question where the target is missing. The copy
        // must then fail with 0 and ERROR_FILE_EXISTS instead of replacing it.
        EXPECT_EQ(copy(0,
                       [&] {
                           if (!plat::PathExists(target)) WriteFileBytes(target, "someone else's");
                       }),
                  0);
        EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
        EXPECT_EQ(ReadFileBytes(target), "someone else's");
        EXPECT_EQ(NamesIn(dir.sub("dst")), std::vector<std::string>{"new.bin"});
        ASSERT_TRUE(plat::DeleteFile(target));
    }
}

TEST_F(FileCopier, ASourceWrittenToDuringTheCopyFailsAndLeavesTheTargetAsItWas) {
    const std::string source = MakeSource("growing.db", RandomBytes(40960, 5));
    for (const bool targetThere : {true, false}) {
        SCOPED_TRACE(targetThere);
        const std::string target = Target("growing.db");
        if (targetThere)
            WriteFileBytes(target, "old");
        else
            ASSERT_TRUE(plat::DeleteFile(target));
        // Another program rewrites the file in place, same size, half-way through the copy.
        CopyWindow window(0, [&, done = false]() mutable {
            if (done) return;
            done = true;
            WriteFileBytes(source, RandomBytes(40960, 6));
        });

        // 0 means failed, with the reason in GetLastError.
        EXPECT_EQ(CopyFileChunked(W(source), W(target), window.Hwnd(), nullptr, 3), 0);
        EXPECT_EQ(GetLastError(), kErrorChangedSinceCheck);
        if (targetThere) {
            EXPECT_EQ(ReadFileBytes(target), "old");
            EXPECT_EQ(NamesIn(dir.sub("dst")), std::vector<std::string>{"growing.db"});
        } else {
            EXPECT_TRUE(NamesIn(dir.sub("dst")).empty());
        }
        // Puts back the fixture's write time on the rewritten source before the next round.
        SetWriteTime(source, 133'000'000'001'234'567ull);
    }
}

TEST_F(FileCopier, AFullDiskLeavesTheOldFileAndReportsDiskFull) {
    const std::string source = MakeSource("data", RandomBytes(4 * kMiB, 4));
    const std::string target = Target("data");
    WriteFileBytes(target, "the old file");
    const std::string folder = dir.sub("dst/");
    plat::FileFaults faults;
    // rfind(folder, 0) == 0 is a prefix test, so only writes under dst/ fail. After 1.5 MiB the
    // fault falls inside the second 1 MiB chunk.
    faults.diskFullPath = [folder](const std::string& path) { return path.rfind(folder, 0) == 0; };
    faults.diskFullAfterBytes = 3 * kMiB / 2;
    const plat::ScopedFileFaults fullDisk(faults);

    CopyWindow window;
    EXPECT_EQ(CopyFileChunked(W(source), W(target), window.Hwnd(), window.Hwnd(), 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    // Even when the disk is full, the copy still ends with "end".
    EXPECT_EQ(window.events.back(), "end");
    EXPECT_EQ(ReadFileBytes(target), "the old file");
    EXPECT_EQ(NamesIn(dir.sub("dst")), std::vector<std::string>{"data"});
}

TEST_F(FileCopier, TargetsThatMayNotBeReplacedFailAndStayAsTheyWereButALinkIsReplaced) {
    const std::string source = MakeSource("doc", "new content");

    const std::string readOnly = Target("doc");
    WriteFileBytes(readOnly, "kept");
    ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
    // A read-only target is refused and keeps both its content and its mode.
    EXPECT_EQ(CopyFileChunked(W(source), W(readOnly), nullptr, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(ReadFileBytes(readOnly), "kept");
    EXPECT_EQ(ModeOf(readOnly), 0444u);

    const std::string folder = Target("folder");
    ASSERT_TRUE(plat::CreateFolder(folder));
    // A folder at the target path is refused with ERROR_ACCESS_DENIED.
    EXPECT_EQ(CopyFileChunked(W(source), W(folder), nullptr, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

    // A link is replaced itself; the file it names is never written.
    const std::string link = Target("link");
    ASSERT_EQ(symlink(readOnly.c_str(), link.c_str()), 0);
    EXPECT_EQ(CopyFileChunked(W(source), W(link), nullptr, nullptr, 0), 1);
    EXPECT_TRUE(plat::IsFilePath(link));
    EXPECT_EQ(ReadFileBytes(link), "new content");
    EXPECT_EQ(ReadFileBytes(readOnly), "kept");

    // A new file never replaces one that appeared since the Check.
    const std::string appeared = Target("appeared");
    WriteFileBytes(appeared, "someone else's");
    EXPECT_EQ(CopyFileChunked(W(source), W(appeared), nullptr, nullptr, 0, CopyDisposition::kCreateNew), 0);
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    EXPECT_EQ(ReadFileBytes(appeared), "someone else's");

    // The failed copies left no temporary files beside these four names.
    EXPECT_EQ(NamesIn(dir.sub("dst")), (std::vector<std::string>{"appeared", "doc", "folder", "link"}));
}

TEST_F(FileCopier, SourcesThatCannotBeReadFailWithTheirReason) {
    const std::string target = Target("out");

    const std::string locked = MakeSource("locked", "held by another program");
    plat::FileFaults faults;
    // Only this path reports as locked. IsFileLocked below sees the same fault.
    faults.lockedFile = plat::FileFaults::SamePath(locked);
    const plat::ScopedFileFaults held(faults);
    EXPECT_EQ(CopyFileChunked(W(locked), W(target), nullptr, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(IsFileLocked(W(locked)), 1);

    const std::string free = MakeSource("free", "x");
    EXPECT_EQ(IsFileLocked(W(free)), 0);
    EXPECT_EQ(IsFileLocked(W(dir.sub("src/missing"))), 0);  // missing is not locked

    EXPECT_EQ(CopyFileChunked(W(dir.sub("src/missing")), W(target), nullptr, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    const std::string link = dir.sub("src/link");
    ASSERT_EQ(symlink(free.c_str(), link.c_str()), 0);
    // A source that is a link is refused, not followed.
    EXPECT_EQ(CopyFileChunked(W(link), W(target), nullptr, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // The target's parent folders are not created; a missing one gives ERROR_PATH_NOT_FOUND.
    EXPECT_EQ(CopyFileChunked(W(free), W(dir.sub("no/such/folder/out")), nullptr, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

    // None of the failed copies created anything in dst.
    EXPECT_TRUE(NamesIn(dir.sub("dst")).empty());
}

TEST_F(FileCopier, CopyFileTimeSetsOnlyTheTime) {
    const std::string path = MakeSource("readonly", "x", 0444);
    // The time is given in Unix seconds. It is set even on a 0444 file, and the mode and bytes
    // stay as they were.
    ASSERT_TRUE(CopyFileTime(W(path), 1'600'000'000));
    plat::FileInfo info;
    ASSERT_TRUE(plat::GetFileInfo(path, info));
    EXPECT_EQ(plat::FileTimeToUnixSeconds(info.lastWriteTime), 1'600'000'000);
    EXPECT_EQ(ModeOf(path), 0444u);
    EXPECT_EQ(ReadFileBytes(path), "x");

    EXPECT_FALSE(CopyFileTime(W(dir.sub("src/missing")), 1'600'000'000));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(FileCopier, SetCopyTimesGivesFilesTheSourcesBitsButLeavesFoldersWritable) {
    const std::string source = MakeSource("plan", "p", 0444);
    const std::string file = Target("plan");
    WriteFileBytes(file, "q");
    // A file receives the source's time and its 0444 bits. For a folder the time call succeeds,
    // but its mode is left as it was.
    ASSERT_TRUE(SetCopyTimes(W(source), W(file)));
    int bothExist = 0;
    EXPECT_EQ(IsSameFileVersion(W(source), W(file), bothExist), 1);
    EXPECT_EQ(ModeOf(file), 0444u);

    const std::string folder = Target("sub");
    ASSERT_TRUE(plat::CreateFolder(folder));
    const mode_t folderMode = ModeOf(folder);
    ASSERT_TRUE(SetCopyTimes(W(source), W(folder)));
    EXPECT_EQ(ModeOf(folder), folderMode);

    // A missing source makes the call return false.
    EXPECT_FALSE(SetCopyTimes(W(dir.sub("src/missing")), W(file)));
}

TEST_F(FileCopier, SameFileVersionNeedsBothFilesWithTheSameTimeAndSize) {
    const std::string a = MakeSource("a", "same");
    const std::string b = MakeSource("b", "SAME");
    int bothExist = 0;
    // The contents differ but the size (4) and time match, so the two count as the same version;
    // contents are not compared.
    EXPECT_EQ(IsSameFileVersion(W(a), W(b), bothExist), 1);
    EXPECT_EQ(bothExist, 1);

    SetWriteTime(b, 133'000'000'001'234'568ull);  // 100 ns later
    // A single tick (100 ns) of difference is enough to make them different versions.
    EXPECT_EQ(IsSameFileVersion(W(a), W(b), bothExist), 0);
    EXPECT_EQ(bothExist, 1);

    const std::string c = MakeSource("c", "longer");
    EXPECT_EQ(IsSameFileVersion(W(a), W(c), bothExist), 0);
    EXPECT_EQ(bothExist, 1);

    // bothExist is set to 0 when one of the files is missing.
    EXPECT_EQ(IsSameFileVersion(W(a), W(dir.sub("src/missing")), bothExist), 0);
    EXPECT_EQ(bothExist, 0);
}

TEST(CopyTempName, OnlyTheCopiersOwnNamesMatch) {
    // Only the ".~qbcopy-" prefix, exactly 16 lowercase hex digits and ".tmp" match. A digit
    // short, uppercase digits, another extension, a missing dot, an unrelated name and the empty
    // string are all rejected.
    EXPECT_TRUE(IsCopyTempName(std::string_view(".~qbcopy-0123456789abcdef.tmp")));
    for (std::string_view name : {".~qbcopy-0123456789abcde.tmp", ".~qbcopy-0123456789ABCDEF.tmp",
                                  ".~qbcopy-0123456789abcdef.txt", "~qbcopy-0123456789abcdef.tmp", "report.tmp", ""}) {
        EXPECT_FALSE(IsCopyTempName(name)) << name;
    }
}

}  // namespace
