// The task store: saving and loading every field, damaged members skipped and reported
// without hiding the tasks after them, the task-name rule, the run's end and a save from
// two threads, failed writes, the container word, deleting and unique names.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <thread>

#include "foundation/damaged_store.h"
#include "foundation/history_store.h"
#include "foundation/task_name_rule.h"
#include "platform/core/clock.h"
#include "platform/core/file_time.h"
#include "platform/core/message_box.h"
#include "support/file_size_limit.h"
#include "task_store_test_support.h"

namespace {

using storetest::FullTask;
using storetest::PutMember;
using storetest::RecordBytes;
using storetest::TaskListWindow;
using storetest::TextHas;

// Exercises the task store through its public calls: WriteTaskRecord, WriteTaskRunFields,
// SetTaskRecordType and DeleteTaskRecord change the archive at StorePath(), while LoadAllTasks,
// LoadTaskRecord and ReadArchiveEntry read it back. Most tests write records built by FullTask,
// then read the raw member bytes or load them into a TaskListWindow and compare fields. Damage is
// made by overwriting the store file or putting raw members into it with PutMember. SetAsideStores
// lists the damaged copies the store keeps in the data folder. A scoped message box handler
// catches each box, so a test can count what the user would be told.
class TaskStoreTest : public storetest::StoreTest {
protected:
    // The damaged stores kept beside the store.
    std::vector<std::string> SetAsideStores() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(ProgramState().dataFolder)) {
            // rfind from position 0 can only match at the start, so this is a prefix test; the
            // store itself, its lock and its temporary files do not begin with this prefix and are
            // not counted.
            if (entry.path().filename().string().rfind("_qb_sync-damaged-", 0) == 0) {
                found.push_back(entry.path().string());
            }
        }
        // directory_iterator gives no order, so the list is sorted to keep aside[0] the same from
        // run to run.
        std::sort(found.begin(), found.end());
        return found;
    }
};

// Compares the serialized record bytes, so every stored field is checked at once; both names are
// printed to tell which pair failed.
void ExpectSameStoredFields(const SyncTask& a, const SyncTask& b) {
    EXPECT_EQ(RecordBytes(a), RecordBytes(b)) << a.name << " / " << b.name;
}

TEST(TaskNameRule, NamesFromTheDialogOrAFile) {
    // Each row pairs a name with the fault CheckTaskName must give. Blanks and dots alone pass.
    // DEL and the two-byte UTF-8 form of a C1 control count as control characters, while the
    // two-byte accented letter does not. The length limit is counted in bytes.
    const struct {
        std::string name;
        TaskNameFault fault;
    } cases[] = {
        {"Photos", TaskNameFault::None},
        {"   ", TaskNameFault::None},
        {"Caf\xC3\xA9 ..", TaskNameFault::None},
        {"", TaskNameFault::Empty},
        {"../evil", TaskNameFault::ForbiddenCharacter},
        {"a\\b", TaskNameFault::ForbiddenCharacter},
        {"C:", TaskNameFault::ForbiddenCharacter},
        {"x*", TaskNameFault::ForbiddenCharacter},
        {"\"q\"", TaskNameFault::ForbiddenCharacter},
        {"a|b<c>d?", TaskNameFault::ForbiddenCharacter},
        {"tab\there", TaskNameFault::ControlCharacter},
        {"line\nbreak", TaskNameFault::ControlCharacter},
        {"del\x7F", TaskNameFault::ControlCharacter},
        {"c1\xC2\x85", TaskNameFault::ControlCharacter},
        {std::string(251, 'n'), TaskNameFault::None},  // "<name>.log" is 255 bytes
        {std::string(252, 'n'), TaskNameFault::TooLong},
    };
    for (const auto& c : cases) EXPECT_EQ(CheckTaskName(c.name), c.fault) << c.name;

    // The empty and forbidden texts are pinned word for word because WriteTaskRecord returns the
    // same text as its failure and template imports show it; the control text only has to exist,
    // and None has none.
    EXPECT_EQ(TaskNameFaultText(TaskNameFault::Empty), "Please enter task name.");
    EXPECT_EQ(TaskNameFaultText(TaskNameFault::ForbiddenCharacter),
              "Invalid task name - can not have '/\"*?<>|:\\' char");
    EXPECT_FALSE(TaskNameFaultText(TaskNameFault::ControlCharacter).empty());
    EXPECT_TRUE(TaskNameFaultText(TaskNameFault::None).empty());
}

TEST_F(TaskStoreTest, SavedTasksLoadBackWithEveryField) {
    // The fixed clock is installed for this scope so repeatBase, which the load sets from the
    // current time, has a known value to compare.
    const plat::FixedClock clock(1'700'000'000);
    const plat::ClockOverride useClock(clock);
    auto first = FullTask("First", 1);
    auto second = FullTask("Second", 2);
    // The second task has repeatOn cleared, so both settings of that field make the round trip.
    second->repeatOn = 0;
    ASSERT_TRUE(WriteTaskRecord(*first).written);
    ASSERT_TRUE(WriteTaskRecord(*second).written);
    // The member takes the task's name and holds exactly the record bytes, with nothing added.
    EXPECT_EQ(*ReadArchiveEntry(StorePath(), "First"), RecordBytes(*first));

    plat::ScopedMessageBoxHandler boxes;
    TaskListWindow list;
    // LoadAllTasks hands each task to the list window, so list.Names shows what arrived and
    // report.added counts what the window took.
    const TaskLoadReport report = LoadAllTasks(list.hwnd);
    EXPECT_TRUE(report.complete);
    EXPECT_EQ(report.added, 2u);
    EXPECT_TRUE(report.scriptAdded);
    EXPECT_TRUE(boxes.Requests().empty());
    ASSERT_EQ(list.Names(), (std::vector<std::string>{"First", "Second"}));

    const SyncTask& loaded = *list.tasks[0];
    ExpectSameStoredFields(loaded, *first);
    ExpectSameStoredFields(*list.tasks[1], *second);
    EXPECT_EQ(loaded.repeatBase, 1'700'000'000);  // a repeating task counts from the load
    EXPECT_EQ(loaded.sourceFolder, L"/srv/left/First");
    EXPECT_EQ(loaded.syncKind, kSyncKindBackup);
    EXPECT_EQ(loaded.rowIndex, -1);
    EXPECT_GE(loaded.scriptIndex, 0);  // scheduled: its script was added
}

TEST_F(TaskStoreTest, MissingStoreIsEmptyAndAnUnreadableOneIsTold) {
    plat::ScopedMessageBoxHandler boxes;
    TaskListWindow list;
    TaskLoadReport report = LoadAllTasks(list.hwnd);
    EXPECT_TRUE(report.complete);
    EXPECT_EQ(report.added, 0u);
    EXPECT_TRUE(boxes.Requests().empty());

    // Bytes that are not an archive make the load incomplete, unlike a missing store, which counts
    // as empty and complete.
    qbtest::WriteFileBytes(StorePath(), "not an archive");
    report = LoadAllTasks(list.hwnd);
    EXPECT_FALSE(report.complete);
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_TRUE(TextHas(boxes.Requests()[0].text, "_qb_sync.tas"));
}

TEST_F(TaskStoreTest, DamagedMembersAreSkippedAndToldAndTheRestLoad) {
    // withName keeps every byte of a valid record but clears the name field, offsets 36 up to
    // 2084, and copies a new name into its start, so only the name decides whether the member
    // loads.
    const std::vector<std::uint8_t> good = RecordBytes(*FullTask("A"));
    auto withName = [&](const std::string& name) {
        std::vector<std::uint8_t> b = good;
        std::fill(b.begin() + 36, b.begin() + 2084, 0);
        std::memcpy(&b[36], name.data(), name.size());
        return b;
    };
    // noNul fills the same field with 'x', leaving no terminating zero for the name.
    std::vector<std::uint8_t> noNul = good;
    std::fill(noNul.begin() + 36, noNul.begin() + 2084, 'x');

    // The skips are reported in member order: Short, NoNul, Escape, Control and Twin. E comes
    // after all five and still loads, so a bad member does not stop the walk over the rest.
    PutMember(StorePath(), "A", good);
    PutMember(StorePath(), "Short", std::vector<std::uint8_t>(good.begin(), good.end() - 1));
    PutMember(StorePath(), "NoNul", noNul);
    PutMember(StorePath(), "Escape", withName("../evil"));
    PutMember(StorePath(), "Control", withName("a\x01z"));
    // Twin's name field says A, which the first member already loaded, so it is skipped as a
    // duplicate instead of replacing A.
    PutMember(StorePath(), "Twin", withName("A"));
    PutMember(StorePath(), "E", withName("E"));

    plat::ScopedMessageBoxHandler boxes;
    TaskListWindow list;
    const TaskLoadReport report = LoadAllTasks(list.hwnd);
    EXPECT_TRUE(report.complete);
    EXPECT_EQ(list.Names(), (std::vector<std::string>{"A", "E"}));
    ASSERT_EQ(report.skipped.size(), 5u);
    EXPECT_TRUE(TextHas(report.skipped[0], "record 2") && TextHas(report.skipped[0], "18819"));
    EXPECT_TRUE(TextHas(report.skipped[1], "record 3") && TextHas(report.skipped[1], "task name field"));
    EXPECT_TRUE(TextHas(report.skipped[2], "../evil") && TextHas(report.skipped[2], "Invalid task name"));
    EXPECT_TRUE(TextHas(report.skipped[3], "control characters"));
    EXPECT_TRUE(TextHas(report.skipped[4], "loaded already"));
    // All skips share one box rather than one box per member; the last skip's text must appear in
    // it.
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_TRUE(TextHas(boxes.Requests()[0].text, report.skipped[4]));
}

TEST_F(TaskStoreTest, ATaskTheListDoesNotTakeIsFreed) {
    ASSERT_TRUE(WriteTaskRecord(*FullTask("A")).written);
    const TaskLoadReport report = LoadAllTasks(nullptr);  // no list: leak checks catch a lost task
    // Nothing took the task, so added counts only tasks a window accepted.
    EXPECT_EQ(report.added, 0u);
}

TEST_F(TaskStoreTest, NamesThatBreakTheRuleOrFoldersThatDoNotFitAreNotSaved) {
    auto task = FullTask("ok");
    // A slash breaks the name rule, and the failure is the rule's own text.
    task->name = "sub/dir";
    TaskWriteResult result = WriteTaskRecord(*task);
    EXPECT_FALSE(result.written);
    EXPECT_EQ(result.failure, "Invalid task name - can not have '/\"*?<>|:\\' char");

    task->name = "long";
    // 1024 wide characters do not fit the record's left-folder field. The failure names that
    // field, and TaskNameExists shows no member named long was created.
    task->leftFolder = std::wstring(1024, L'x');
    result = WriteTaskRecord(*task);
    EXPECT_FALSE(result.written);
    EXPECT_TRUE(TextHas(result.failure, "Left folder"));
    EXPECT_FALSE(TaskNameExists("long"));
}

TEST_F(TaskStoreTest, ARunsEndAndASaveFromTwoThreadsKeepBothChanges) {
    auto stored = FullTask("T");
    // The stored copy starts as left-to-right; each round overwrites it from both threads.
    stored->syncOptions->type = kSyncLeftToRight;
    ASSERT_TRUE(WriteTaskRecord(*stored).written);

    // Twelve rounds give the threads repeated chances to interleave. Round-derived values make a
    // change lost by either side show as a wrong number.
    for (DWORD round = 1; round <= 12; ++round) {
        // The run's thread has the new run times; the user's copy has new options and the
        // old run times.
        auto ran = FullTask("T");
        ran->runFacts.Update([&](TaskRunFacts& facts) {
            facts.lastRunStart = FILETIME{round, 0x01DA0000};
            facts.lastRunEnd = FILETIME{round + 100, 0x01DA0000};
        });
        ran->startSource = round % 6;
        auto edited = FullTask("T");
        edited->syncOptions->speed = round % 4;
        edited->skipPercent = round;

        TaskRunFieldsResult ended = TaskRunFieldsResult::Failed;
        TaskWriteResult saved;
        // The run's thread writes only the run fields into the stored member, while the user's
        // thread rewrites the whole record from a copy whose run times are old. The checks need
        // both sets of changes whichever thread finishes last, so a record save must keep the run
        // fields already stored and the two writes must not overlap.
        std::thread runThread([&] { ended = WriteTaskRunFields(*ran, 1); });
        std::thread userThread([&] { saved = WriteTaskRecord(*edited); });
        runThread.join();
        userThread.join();
        ASSERT_EQ(ended, TaskRunFieldsResult::Written);
        ASSERT_TRUE(saved.written);

        const auto bytes = ReadArchiveEntry(StorePath(), "T");
        ASSERT_TRUE(bytes);
        const auto record = ParseTaskRecord(*bytes);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->lastRunStart.dwLowDateTime, round) << "round " << round;
        EXPECT_EQ(record->lastRunEnd.dwLowDateTime, round + 100);
        EXPECT_EQ(record->startSource, round % 6);
        // Mode 1 was passed to WriteTaskRunFields, so lastRunMode reads 1.
        EXPECT_EQ(record->lastRunMode, 1u);
        EXPECT_EQ(record->skipPercent, round) << "round " << round;
        EXPECT_EQ(record->sync.speed, round % 4);
    }
}

// Two copies of the program on one data folder, each saving its own tasks and ending runs:
// every rewrite of the store happens under a lock the other copy honours.
TEST_F(TaskStoreTest, TwoProcessesWritingTogetherLoseNoTask) {
    constexpr int kEach = 25;
    ASSERT_TRUE(WriteTaskRecord(*FullTask("Shared")).written);
    // After fork both processes run the same loop and write to the same store, each with its own
    // name prefix.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    const std::string prefix = child == 0 ? "Child " : "Parent ";
    bool allWritten = true;
    for (int i = 0; i < kEach; ++i) {
        auto task = FullTask(prefix + std::to_string(i));
        // The call comes before &&, so a failed write does not skip the later ones.
        allWritten = WriteTaskRecord(*task).written && allWritten;
        allWritten = WriteTaskRunFields(*task, 1) == TaskRunFieldsResult::Written && allWritten;
    }
    // The child ends with _exit, so it reports only through its exit status and runs none of the
    // test framework's exit handling.
    if (child == 0) ::_exit(allWritten ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(allWritten);

    TaskListWindow list;
    // One Shared task plus 25 from each process: 1 + 2 × 25 = 51. Fewer means a rewrite by one
    // copy dropped the other's new member.
    EXPECT_EQ(LoadAllTasks(list.hwnd).added, 1u + 2u * kEach);
    // Each new task had its run end written with mode 1, so a lastRunMode other than 1 shows a
    // run-field write was lost.
    for (const auto& task : list.tasks) {
        if (task->name != "Shared") {
            EXPECT_EQ(task->runFacts.Get().lastRunMode, 1u) << task->name;
        }
    }
}

TEST_F(TaskStoreTest, ARunsEndWritesItsFieldsIntoTheMemberAndTheTask) {
    auto task = FullTask("T");
    // With the schedule off and the date zeroed, the member's date can only come from the run's
    // end.
    task->scheduleOn = 0;
    task->runFacts.Update([](TaskRunFacts& facts) { facts.lastRunDosDate = 0; });
    ASSERT_TRUE(WriteTaskRecord(*task).written);
    const std::vector<std::uint8_t> before = *ReadArchiveEntry(StorePath(), "T");

    // A known start time, converted to a FILETIME so both run times can be set to it.
    SYSTEMTIME start{};
    start.wYear = 2024;
    start.wMonth = 3;
    start.wDay = 9;
    start.wHour = 14;
    FILETIME startTime{};
    ASSERT_TRUE(SystemTimeToFileTime(&start, &startTime));
    task->runFacts.Update([&](TaskRunFacts& facts) {
        facts.lastRunStart = startTime;
        facts.lastRunEnd = startTime;
    });
    // startSource and the sync type are changed only in memory; the run's end must carry them into
    // the member.
    task->startSource = 4;
    task->syncOptions->type = kSyncMirror;
    EXPECT_EQ(WriteTaskRunFields(*task, 7), TaskRunFieldsResult::Written);

    // The DOS date packs years since 1980 in bits 9 and up, the month in bits 5 to 8 and the day
    // in bits 0 to 4. Here (44 << 9) | (3 << 5) | 9 = 22528 + 96 + 9 = 22633.
    const WORD dosDate = static_cast<WORD>(((2024 - 1980) << 9) | (3 << 5) | 9);
    // The run's end also updates the task in memory, not only the member.
    EXPECT_EQ(task->runFacts.Get().lastRunDosDate, dosDate);
    EXPECT_EQ(task->runFacts.Get().lastRunSyncType, static_cast<DWORD>(kSyncMirror));
    EXPECT_EQ(task->runFacts.Get().lastRunMode, 2u);  // any mode but 0 and 1 is Check and Sync

    const std::vector<std::uint8_t> after = *ReadArchiveEntry(StorePath(), "T");
    // GetTaskRunFields reads the same fields back from the member bytes.
    const TaskRunFields fields = GetTaskRunFields(after);
    EXPECT_EQ(FileTimeToU64(fields.start), FileTimeToU64(task->runFacts.Get().lastRunStart));
    EXPECT_EQ(fields.startSource, 4u);
    EXPECT_EQ(fields.syncType, static_cast<DWORD>(kSyncMirror));
    EXPECT_EQ(fields.mode, 2u);
    EXPECT_EQ(fields.dosDate, dosDate);
    // From offset 28 on, only bytes 10590 and 10591 may differ from before the run's end, so it
    // changes nothing else the earlier save wrote.
    for (std::size_t i = 28; i < kTaskRecordSize; ++i) {
        if (i == 10590 || i == 10591) continue;
        ASSERT_EQ(after[i], before[i]) << "offset " << i;
    }

    // A later save keeps the run's date, though the schedule that would write it is off.
    ASSERT_TRUE(WriteTaskRecord(*FullTask("T")).written);
    EXPECT_EQ(GetTaskRunFields(*ReadArchiveEntry(StorePath(), "T")).dosDate, dosDate);

    // A task with no member returns NoMember and keeps its in-memory date, so the task is not
    // updated when nothing was written.
    auto unknown = FullTask("Unknown");
    const WORD untouched = unknown->runFacts.Get().lastRunDosDate;
    EXPECT_EQ(WriteTaskRunFields(*unknown, 0), TaskRunFieldsResult::NoMember);
    EXPECT_EQ(unknown->runFacts.Get().lastRunDosDate, untouched);
}

TEST_F(TaskStoreTest, FailedWritesAreReportedNotTakenForSuccess) {
    auto task = FullTask("T");
    ASSERT_TRUE(WriteTaskRecord(*task).written);
    {
        const qbtest::FileSizeLimit full(16);  // bigger writes fail, as on a full disk
        const TaskWriteResult saved = WriteTaskRecord(*task);
        EXPECT_FALSE(saved.written);
        EXPECT_EQ(saved.failure, "Failed to write to task file 'T'");
        EXPECT_EQ(WriteTaskRunFields(*task, 0), TaskRunFieldsResult::Failed);
        EXPECT_FALSE(SetTaskRecordType("T", 2));
    }
    // A store that reads whole but cannot be written is not taken for a damaged one.
    EXPECT_TRUE(std::filesystem::exists(StorePath()));
    EXPECT_EQ(SetAsideStores().size(), 0u);
}

// A store that cannot be read, or holds a member that is not one record, is kept aside and
// written anew from what still reads and the records the program holds; the write is then
// made. A store that cannot be read at all still fails a run's end of a task it never held.
TEST_F(TaskStoreTest, ADamagedStoreIsKeptAsideAndWrittenAnewFromTheTasksHeld) {
    auto task = FullTask("T");
    ASSERT_TRUE(WriteTaskRecord(*task).written);
    ASSERT_TRUE(WriteTaskRecord(*FullTask("U", 1)).written);
    // Replaced with bytes that are no archive; the two tasks written above are what the program
    // holds, as the message below counts.
    qbtest::WriteFileBytes(StorePath(), "not an archive at all");

    std::string setAside;
    // The run's end finds the store unreadable, keeps it aside, writes a new one from the held
    // tasks and then writes T's run fields; setAside receives the text for the user.
    EXPECT_EQ(WriteTaskRunFields(*task, 0, nullptr, &setAside), TaskRunFieldsResult::Written);
    std::vector<std::string> aside = SetAsideStores();
    ASSERT_EQ(aside.size(), 1u);
    // The aside copy keeps the damaged bytes unchanged.
    EXPECT_EQ(qbtest::ReadFileBytes(aside[0]), "not an archive at all");
    EXPECT_EQ(setAside, "The task file '" + StorePath() + "' is damaged: it is kept as '" + aside[0] +
                            "' and a new one was written with the 2 tasks the program holds.");
    EXPECT_EQ(GetTaskRunFields(*ReadArchiveEntry(StorePath(), "T")).mode, 0u);
    // U, which this call did not write, comes back byte for byte from its held record.
    EXPECT_EQ(*ReadArchiveEntry(StorePath(), "U"), RecordBytes(*FullTask("U", 1)));

    // One member that is not a record: the others are kept as they read, it as held.
    PutMember(StorePath(), "T", std::vector<std::uint8_t>(100, 1));
    EXPECT_TRUE(SetTaskRecordType("T", 2));
    EXPECT_EQ(SetAsideStores().size(), 2u);
    EXPECT_EQ(GetTaskContainerMode(*ReadArchiveEntry(StorePath(), "T")), 2u);
    EXPECT_TRUE(ReadArchiveEntry(StorePath(), "U"));

    // Deleted tasks are not brought back.
    EXPECT_TRUE(DeleteTaskRecord(StorePath(), "U"));
    qbtest::WriteFileBytes(StorePath(), "damaged again");
    const TaskWriteResult saved = WriteTaskRecord(*task);
    EXPECT_TRUE(saved.written);
    // setAside on the result carries the damage message, as the run's end did through its
    // out-parameter.
    EXPECT_FALSE(saved.setAside.empty());
    EXPECT_TRUE(ReadArchiveEntry(StorePath(), "T"));
    EXPECT_FALSE(TaskNameExists("U"));

    qbtest::WriteFileBytes(StorePath(), "damaged once more");
    EXPECT_EQ(WriteTaskRunFields(*FullTask("Never held"), 0), TaskRunFieldsResult::NoMember);
}

// A store cut inside its directory reads as no archive at all, yet its members still stand
// behind their own headers: the start-up load sets it aside, writes it anew from them and
// loads every task; the next start finds an ordinary store.
TEST_F(TaskStoreTest, TheStartUpLoadTakesTheTasksOfABrokenDirectoryFromTheirHeaders) {
    ASSERT_TRUE(WriteTaskRecord(*FullTask("T")).written);
    ASSERT_TRUE(WriteTaskRecord(*FullTask("U", 1)).written);
    std::string damaged = qbtest::ReadFileBytes(StorePath());
    // PK\x01\x02 opens a ZIP central directory entry. Cutting 10 bytes past the first one leaves
    // every local header and member intact but the directory unreadable.
    const std::size_t directory = damaged.find(std::string("PK\x01\x02", 4));
    ASSERT_NE(directory, std::string::npos);
    damaged.resize(directory + 10);
    qbtest::WriteFileBytes(StorePath(), damaged);

    // The first start rebuilds the store and tells the user once. The second reads the rewritten
    // store as usual, and the single aside copy from the first start is still the only one.
    for (int start = 0; start < 2; ++start) {
        plat::ScopedMessageBoxHandler boxes;
        TaskListWindow list;
        const TaskLoadReport report = LoadAllTasks(list.hwnd);
        std::vector<std::string> names = list.Names();
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"T", "U"}));
        const std::vector<std::string> aside = SetAsideStores();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(qbtest::ReadFileBytes(aside[0]), damaged);
        if (start == 0) {
            ASSERT_EQ(boxes.Requests().size(), 1u);
            EXPECT_TRUE(TextHas(boxes.Requests()[0].text, "is damaged: it is kept as '" + aside[0] + "'"));
        } else {
            EXPECT_TRUE(report.complete);
            EXPECT_TRUE(boxes.Requests().empty());
        }
    }
    // The rebuilt member is byte for byte the record written at the start.
    EXPECT_EQ(*ReadArchiveEntry(StorePath(), "U"), RecordBytes(*FullTask("U", 1)));
}

// Kills during writes leave temporary archives beside the stores; the start-up load removes
// exactly those (regular files of the stores' own temporary forms) and loads the tasks.
TEST_F(TaskStoreTest, TheStartUpLoadRemovesTheStoresLeftoversAndNothingElse) {
    ASSERT_TRUE(WriteTaskRecord(*FullTask("T")).written);
    const std::filesystem::path data(ProgramState().dataFolder);
    // Empty files named as the store's and the history's temporaries, including qbtmp
    // digits-hyphen-digits names and rebuilt names with or without a suffix.
    const std::vector<std::string> leftovers = {"_qb_sync.tas.a1B2c3",  "_qb_sync.tas.qbtmp123-4",
                                                "_qb_sync.tas.rebuilt", "_qb_sync.tas.rebuilt.Zz09Aa",
                                                "qbsync.fhs.XyZ123",    "qbsync.fhs.qbtmp77-0"};
    // Near misses that must stay: a suffix one character short or long, a hyphen in it, qbtmp
    // without digits or with a trailing letter, another store's name, the lock file, a set-aside
    // store, notes with a punctuation mark and a word suffix. Each holds "user's", so any removal
    // or rewrite shows.
    const std::vector<std::string> kept = {"_qb_sync.tas.lock",   "_qb_sync.tas.a1B2c",     "_qb_sync.tas.a1B2c3d",
                                           "_qb_sync.tas.a-B2c3", "_qb_sync.tas.qbtmp-4",   "_qb_sync.tas.qbtmp1-2x",
                                           "other.tas.a1B2c3",    "_qb_sync-damaged-1.tas", "qbsync.fhs.notes!",
                                           "_qb_sync.tas.backup"};
    for (const std::string& name : leftovers) qbtest::WriteFileBytes((data / name).string(), "");
    for (const std::string& name : kept) qbtest::WriteFileBytes((data / name).string(), "user's");
    // Named as a rewrite names its temporary archive: a rewrite cut short is a leftover, a
    // whole copy of the store is the user's.
    const std::string store = qbtest::ReadFileBytes(GetTaskListFilePath());
    // cut012 holds half the store and is removed; copy01 holds the whole store under the same
    // naming form and stays.
    qbtest::WriteFileBytes((data / "_qb_sync.tas.cut012").string(), store.substr(0, store.size() / 2));
    qbtest::WriteFileBytes((data / "_qb_sync.tas.copy01").string(), store);
    // A kill between a damaged history's move aside and its replacement's move into place.
    qbtest::WriteFileBytes(ReplacementPath(GetHistoryFilePath()), "the records that still read");
    // Folder and Link01 have six-character suffixes too, so only their file type keeps them.
    std::filesystem::create_directory(data / "_qb_sync.tas.Folder");
    std::filesystem::create_symlink(data / "_qb_sync.tas.lock", data / "_qb_sync.tas.Link01");

    // Run twice so the second start, finding nothing left to clean, still loads T and removes
    // nothing kept.
    for (int start = 0; start < 2; ++start) {
        TaskListWindow list;
        const TaskLoadReport report = LoadAllTasks(list.hwnd);
        EXPECT_EQ(report.added, 1u);
        EXPECT_EQ(list.Names(), std::vector<std::string>{"T"});
        for (const std::string& name : leftovers) EXPECT_FALSE(std::filesystem::exists(data / name)) << name;
        for (const std::string& name : kept) EXPECT_EQ(qbtest::ReadFileBytes((data / name).string()), "user's") << name;
        EXPECT_FALSE(std::filesystem::exists(data / "_qb_sync.tas.cut012"));
        EXPECT_EQ(qbtest::ReadFileBytes((data / "_qb_sync.tas.copy01").string()), store);
        // The history's replacement was moved into place, not deleted: its text is now the
        // history, and its own path is gone.
        EXPECT_EQ(qbtest::ReadFileBytes(GetHistoryFilePath()), "the records that still read");
        EXPECT_FALSE(std::filesystem::exists(ReplacementPath(GetHistoryFilePath())));
        EXPECT_TRUE(std::filesystem::is_directory(data / "_qb_sync.tas.Folder"));
        EXPECT_TRUE(std::filesystem::is_symlink(data / "_qb_sync.tas.Link01"));
    }
}

TEST_F(TaskStoreTest, TheContainerWordIsRewrittenOnlyWhenItChanges) {
    ASSERT_TRUE(WriteTaskRecord(*FullTask("T")).written);  // stored with word 1
    struct stat before {};
    ASSERT_EQ(stat(StorePath().c_str(), &before), 0);
    // Setting the word already stored returns true without a rewrite, as the unchanged inode
    // shows.
    EXPECT_TRUE(SetTaskRecordType("T", 1));
    struct stat same {};
    ASSERT_EQ(stat(StorePath().c_str(), &same), 0);
    EXPECT_EQ(same.st_ino, before.st_ino);  // every rewrite renames a new file into place

    // A different word does rewrite, and the member reads back with it.
    EXPECT_TRUE(SetTaskRecordType("T", 0));
    EXPECT_EQ(GetTaskContainerMode(*ReadArchiveEntry(StorePath(), "T")), 0u);
    // There is no member named Missing, so the call returns false.
    EXPECT_FALSE(SetTaskRecordType("Missing", 1));
}

TEST_F(TaskStoreTest, DeletingNamingAndReadingOneTask) {
    EXPECT_TRUE(DeleteTaskRecord(StorePath(), "T"));  // no store: nothing to delete
    ASSERT_TRUE(WriteTaskRecord(*FullTask("T")).written);
    ASSERT_TRUE(WriteTaskRecord(*FullTask("T (2)")).written);
    EXPECT_TRUE(TaskNameExists("T"));
    // Name lookup is case-sensitive: t does not match T.
    EXPECT_FALSE(TaskNameExists("t"));
    EXPECT_EQ(MakeUniqueTaskName("New"), "New");
    // T and T (2) are taken, so the count goes on to (3); a free name comes back unchanged.
    EXPECT_EQ(MakeUniqueTaskName("T"), "T (3)");
    // A name already at kMaxTaskNameBytes gets its suffix by shortening the base, so the result
    // stays at the limit and still ends in (2).
    const std::string longName(kMaxTaskNameBytes, 'L');
    auto longNamed = FullTask("L");
    longNamed->name = longName;
    ASSERT_TRUE(WriteTaskRecord(*longNamed).written);
    const std::string unique = MakeUniqueTaskName(longName);
    EXPECT_EQ(unique.size(), kMaxTaskNameBytes);
    EXPECT_EQ(unique.substr(unique.size() - 4), " (2)");

    // LoadTaskRecord reads one member by name into a new task.
    std::unique_ptr<SyncTask> copy = LoadTaskRecord("T (2)");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name, "T (2)");
    ExpectSameStoredFields(*copy, *FullTask("T (2)"));

    EXPECT_TRUE(DeleteTaskRecord(StorePath(), "T (2)"));
    EXPECT_FALSE(TaskNameExists("T (2)"));
    EXPECT_TRUE(DeleteTaskRecord(StorePath(), "T (2)"));  // already gone

    plat::ScopedMessageBoxHandler boxes;
    EXPECT_EQ(LoadTaskRecord("T (2)"), nullptr);
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].text, "Invalid or empty task script file!");
    // Only the icon bits are compared: the box must show the error icon.
    EXPECT_EQ(boxes.Requests()[0].type & MB_ICONMASK, MB_ICONERROR);
}

}  // namespace
