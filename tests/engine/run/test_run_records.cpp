// What a run leaves behind in the program's own stores when they cannot take it: a
// history file that cannot be written or is damaged, a damaged task store, a task store
// removed during the run.
// The run's work stands, the run says in red what was not stored and why, and it does not
// end "Successfully"; the next Check finds the folders in step.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/history_store.h"
#include "foundation/task_store.h"
#include "tests/engine/support/run_harness.h"

namespace {

namespace fs = std::filesystem;
using runtest::CheckedItem;
using runtest::EngineHarness;
using runtest::Tree;
using runtest::WriteFileAt;
using Names = std::vector<std::string>;

// The damaged files set aside in the data folder.
std::vector<std::string> SetAside(const std::string& prefix) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(fs::path(GetHistoryFilePath()).parent_path())) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path().string());
    }
    return found;
}

std::vector<std::string> HistoryTaskNames() {
    std::vector<std::string> names;
    const std::optional<HistoryRecordList> list = ReadHistoryRecords(0);
    for (const HistoryRecord& record : list->records) names.push_back(record.taskName);
    return names;
}

std::string NextCheckChanges(EngineHarness& harness, SyncTask& task) {
    EXPECT_EQ(harness.Run(task, kRunModeCheck), kRunSucceeded);
    for (const std::string& line : harness.WindowsOf(task).Lines()) {
        if (line.rfind("Changes: ", 0) == 0) return line;
    }
    return {};
}

TEST(RunRecords, AHistoryFileThatCannotBeWrittenIsToldAndTheRunDoesNotSucceed) {
    EngineHarness harness;
    SyncTask& task = harness.AddTask("left", "right");
    WriteFileAt(harness.Folder("left") + "/a.txt", "a");
    ASSERT_TRUE(fs::create_directory(GetHistoryFilePath()));

    EXPECT_EQ(harness.Run(task, kRunModeCheckAndSync), kRunRecordNotWritten);
    EXPECT_EQ(Tree(harness.Folder("right")), Names{"a.txt"}) << "the run's work stands";
    runtest::TaskWindows& windows = harness.WindowsOf(task);
    EXPECT_TRUE(
        windows.HasLine("red: Failed to write the history record to '" + GetHistoryFilePath() + "': access denied."));
    EXPECT_EQ(windows.LastStatus(), "Sync has finished");

    fs::remove(GetHistoryFilePath());
    EXPECT_EQ(NextCheckChanges(harness, task), "Changes: 0 (Conflicts: 0) Warning: 0");
    EXPECT_EQ(ReadHistoryRecords(0)->records.back().status, kRunSucceeded);
}

TEST(RunRecords, ADamagedHistoryFileIsKeptAsideAndTheRunsRecordBeginsANewOne) {
    EngineHarness harness;
    SyncTask& task = harness.AddTask("left", "right");
    WriteFileAt(harness.Folder("left") + "/a.txt", "a");
    qbtest::WriteFileBytes(GetHistoryFilePath(), "PK damaged beyond reading");

    EXPECT_EQ(harness.Run(task, kRunModeCheckAndSync), kRunSucceeded) << "its record was written";
    EXPECT_EQ(Tree(harness.Folder("right")), Names{"a.txt"});
    std::string aside;
    for (const auto& entry : fs::directory_iterator(fs::path(GetHistoryFilePath()).parent_path())) {
        if (entry.path().filename().string().rfind("qbsync-damaged-", 0) == 0) aside = entry.path().string();
    }
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(qbtest::ReadFileBytes(aside), "PK damaged beyond reading");
    EXPECT_TRUE(harness.WindowsOf(task).HasLine(
        "red: The history file '" + GetHistoryFilePath() + "' is damaged: it is kept as '" + aside +
        "' and a new one was begun with the 0 records that could still be read."));
    ASSERT_EQ(ReadHistoryRecords(0)->records.size(), 1u);

    EXPECT_EQ(NextCheckChanges(harness, task), "Changes: 0 (Conflicts: 0) Warning: 0");
    EXPECT_EQ(ReadHistoryRecords(0)->records.size(), 2u) << "the next run goes on in the new file";
}

// Damage of three kinds: the newest record's name made 65,535 bytes long behind a directory
// that still reads (the append cannot go on in place), the oldest record's header
// overwritten and the directory cut off (an append in place would never meet those). The
// first run sets the file aside and carries on with every record that still reads, those
// behind a broken directory found by their own headers; the next run is an ordinary one.
TEST(RunRecords, ADamagedHistoryIsReplacedByEveryRecordThatReads) {
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        Names kept;
    };
    const auto byteOf = [](std::string& bytes, const char* signature, bool last) {
        const std::size_t at = last ? bytes.rfind(std::string(signature, 4)) : bytes.find(std::string(signature, 4));
        EXPECT_NE(at, std::string::npos);
        return at == std::string::npos ? std::size_t{0} : at;
    };
    const Case cases[] = {
        {"newest name past the end",
         [&](std::string& bytes) {
             const std::size_t newest = byteOf(bytes, "PK\x03\x04", true);
             bytes[newest + 26] = bytes[newest + 27] = '\xff';
         },
         {"old 0", "old 1"}},
        {"first bytes overwritten",
         [](std::string& bytes) { std::fill_n(bytes.begin(), 64, 'Z'); },
         {"old 1", "old 2"}},
        {"cut inside its directory",
         [&](std::string& bytes) { bytes.resize(byteOf(bytes, "PK\x01\x02", false) + 10); },
         {"old 0", "old 1", "old 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineHarness harness;
        SyncTask& task = harness.AddTask("left", "right");
        WriteFileAt(harness.Folder("left") + "/a.txt", "a");
        for (const char* name : {"old 0", "old 1", "old 2"}) {
            HistoryRecord record;
            record.taskName = name;
            ASSERT_TRUE(WriteHistoryRecord(record));
        }
        std::string damaged = qbtest::ReadFileBytes(GetHistoryFilePath());
        c.damage(damaged);
        qbtest::WriteFileBytes(GetHistoryFilePath(), damaged);

        EXPECT_EQ(harness.Run(task, kRunModeCheckAndSync), kRunSucceeded);
        EXPECT_EQ(Tree(harness.Folder("right")), Names{"a.txt"});
        const std::vector<std::string> aside = SetAside("qbsync-damaged-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(qbtest::ReadFileBytes(aside[0]), damaged) << "kept as it was";
        EXPECT_TRUE(harness.WindowsOf(task).HasLine(
            "red: The history file '" + GetHistoryFilePath() + "' is damaged: it is kept as '" + aside[0] +
            "' and a new one was begun with the " + std::to_string(c.kept.size()) +
            " records that could still be read."));
        Names expected = c.kept;
        expected.push_back(task.name);
        EXPECT_EQ(HistoryTaskNames(), expected);

        EXPECT_EQ(NextCheckChanges(harness, task), "Changes: 0 (Conflicts: 0) Warning: 0");
        expected.push_back(task.name);
        EXPECT_EQ(HistoryTaskNames(), expected);
        EXPECT_EQ(SetAside("qbsync-damaged-").size(), 1u) << "the new file takes the records that follow";
    }
}

// The task store damaged two ways: its first 512 bytes overwritten (its members; the
// directory after them still reads), and its first directory entry's name made 65,535 bytes
// long, which swallows the entry after it (the run's task then looked missing, and the
// run's end wrote nothing and said nothing). The run's end keeps the store aside and writes
// it anew from what still reads and the tasks the program holds; the run and the next one
// succeed.
TEST(RunRecords, ADamagedTaskStoreIsKeptAsideAndWrittenAnewFromTheTasksHeld) {
    for (const bool membersOverwritten : {true, false}) {
        SCOPED_TRACE(membersOverwritten ? "members overwritten" : "a directory entry's name too long");
        EngineHarness harness;
        runtest::TaskSetup firstSetup;
        firstSetup.name = "First";
        SyncTask& first = harness.AddTask("first-left", "first-right", firstSetup);
        SyncTask& task = harness.AddTask("left", "right");
        WriteFileAt(harness.Folder("left") + "/a.txt", "a");
        std::string damaged = qbtest::ReadFileBytes(GetTaskListFilePath());
        const std::size_t directory = damaged.find(std::string("PK\x01\x02", 4));
        ASSERT_NE(directory, std::string::npos);
        if (membersOverwritten) {
            std::fill_n(damaged.begin(), std::min<std::size_t>(512, directory), '\x5a');
        } else {
            damaged[directory + 28] = damaged[directory + 29] = '\xff';
        }
        qbtest::WriteFileBytes(GetTaskListFilePath(), damaged);

        EXPECT_EQ(harness.Run(task, kRunModeCheckAndSync), kRunSucceeded);
        EXPECT_EQ(Tree(harness.Folder("right")), Names{"a.txt"});
        const std::vector<std::string> aside = SetAside("_qb_sync-damaged-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(qbtest::ReadFileBytes(aside[0]), damaged) << "kept as it was";
        EXPECT_TRUE(harness.WindowsOf(task).HasLine("red: The task file '" + GetTaskListFilePath() +
                                                    "' is damaged: it is kept as '" + aside[0] +
                                                    "' and a new one was written with the 2 tasks the program holds."));
        EXPECT_TRUE(TaskNameExists(first.name));
        const std::unique_ptr<SyncTask> stored = LoadTaskRecord(task.name);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->runFacts.Get().lastRunMode, static_cast<DWORD>(kRunModeCheckAndSync));

        EXPECT_EQ(NextCheckChanges(harness, task), "Changes: 0 (Conflicts: 0) Warning: 0");
        EXPECT_EQ(ReadHistoryRecords(0)->records.back().status, kRunSucceeded);
        EXPECT_EQ(harness.Run(first, kRunModeCheck), kRunNothingToDo) << "its folders are empty; its record is written";
        EXPECT_EQ(SetAside("_qb_sync-damaged-").size(), 1u) << "the new store takes the writes that follow";
    }
}

TEST(RunRecords, ATaskStoreRemovedDuringTheRunIsToldAndTheHistorySaysSo) {
    EngineHarness harness;
    SyncTask& task = harness.AddTask("left", "right");
    WriteFileAt(harness.Folder("left") + "/a.txt", "a");
    runtest::TaskWindows& windows = harness.WindowsOf(task);
    windows.onCopyBegin = [] { fs::remove(GetTaskListFilePath()); };

    EXPECT_EQ(harness.Run(task, kRunModeCheckAndSync), kRunRecordNotWritten);
    EXPECT_EQ(Tree(harness.Folder("right")), Names{"a.txt"});
    EXPECT_TRUE(
        windows.HasLine("red: Failed to write to task file '" + GetTaskListFilePath() + "': the file is missing."));
    EXPECT_EQ(windows.LastStatus(), "Sync has finished");
    EXPECT_EQ(ReadHistoryRecords(0)->records.back().status, kRunRecordNotWritten);

    windows.onCopyBegin = {};
    ASSERT_TRUE(WriteTaskRecord(task).written);  // the task list stores its tasks again
    EXPECT_EQ(NextCheckChanges(harness, task), "Changes: 0 (Conflicts: 0) Warning: 0");
}

}  // namespace
