// The history file: appends numbered by the member count under the archive's lock (also
// from two threads at once), reading every record with damaged members skipped, a missing
// file read as empty, deleting it, and the records and messages of task events and runs.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/archive_store.h"
#include "foundation/history_message.h"
#include "foundation/history_store.h"
#include "foundation/main_window.h"
#include "foundation/program_state.h"
#include "foundation/sync_task.h"
#include "platform/core/clock.h"
#include "platform/core/message_test_support.h"
#include "resources/sync_messages.h"
#include "support/archive_members.h"
#include "support/settings_fixture.h"
#include "support/temp_dir.h"

namespace {

using qbtest::HasMember;

// The history file lives in the data folder, here the test's own folder.
class HistoryStoreTest : public qbtest::SettingsFileTest {
protected:
    // Pointing the data folder at the fixture's temporary folder gives each test a history file of
    // its own, so record counts and member numbers start from zero every time.
    HistoryStoreTest() { ProgramState().dataFolder = dir_.path(); }
};

// The left folder is derived from the name, so "c" gives L"/left/c", which lets a test check that
// a wide-string field survives the round trip; the name is widened one char at a time, so only
// ASCII names widen correctly.
HistoryRecord Named(const std::string& name, DWORD status = 1) {
    HistoryRecord r;
    r.taskName = name;
    r.leftFolder = L"/left/" + std::wstring(name.begin(), name.end());
    r.status = status;
    return r;
}

// Every option is set explicitly so event records can be compared field by field; the left folder
// keeps its placeholder, and the event-record test expects it stored as typed, not expanded.
std::unique_ptr<SyncTask> MakeTask() {
    auto task = std::make_unique<SyncTask>();
    task->SetDefaults();
    task->name = "Docs";
    task->leftFolder = L"<DOCUMENTS>";
    task->rightFolder = L"/media/usb/Docs";
    task->syncOptions = std::make_unique<CConfigSyncPage>(false);
    task->syncOptions->type = kBackupRightToLeft;
    task->syncOptions->allowDelete = 1;
    task->syncOptions->saveDelete = 0;
    task->syncOptions->lock = 1;
    task->syncOptions->readOnly = 0;
    task->syncOptions->readOnlyTarget = 1;
    task->syncOptions->caseSensitive = 0;
    return task;
}

// A message window on the test's own thread that takes the history path it is given.
struct PathReceiver {
    std::vector<std::string> paths;
    std::vector<std::string> captionWarnings;  // WM_SYNC_LOG_LINE with l 255
    // Only the history-changed message returns 1, after the handler takes the path out of its
    // parameter; every other message, including the recorded caption warning, returns 0.
    msgtest::LambdaWindow window{[this](HWND, UINT message, WPARAM w, LPARAM l) -> LRESULT {
        if (message == WM_SYNC_LOG_LINE && l == 255) captionWarnings.emplace_back(reinterpret_cast<const char*>(w));
        if (message != WM_SYNC_HISTORY_CHANGED) return 0;
        const auto path = TakeHistoryPathParam(w);
        paths.push_back(path.value_or("<none>"));
        return 1;
    }};
    // Members initialise in declaration order, so window is fully built before this call hands its
    // address to the new message window.
    HWND hwnd = plat::CreateMessageWindow(&window);
    ~PathReceiver() { DestroyWindow(hwnd); }
};

}  // namespace

// Without a file the count is 0, a read gives no value at all rather than an empty list, and
// deleting reports false; the file is qbsync.fhs in the data folder.
TEST_F(HistoryStoreTest, MissingFileReadsAsEmpty) {
    EXPECT_EQ(GetHistoryFilePath(), dir_.sub("qbsync.fhs"));
    EXPECT_EQ(CountHistoryRecords(), 0u);
    EXPECT_FALSE(ReadHistoryRecords(0).has_value());
    EXPECT_FALSE(DeleteHistoryFile());
}

// Member names are the decimal count at append time, checked with their quotes as HasMember
// expects. ReadHistoryRecords(n) starts at member n, so 2 gives only "c", and 3, one past the
// last, gives no value just as a missing file does.
TEST_F(HistoryStoreTest, AppendsAreNumberedAndReadBackInOrder) {
    for (const char* name : {"a", "b", "c"}) ASSERT_TRUE(WriteHistoryRecord(Named(name)));
    EXPECT_EQ(CountHistoryRecords(), 3u);
    for (const char* member : {"\"0\"", "\"1\"", "\"2\""}) EXPECT_TRUE(HasMember(GetHistoryFilePath(), member));

    const auto all = ReadHistoryRecords(0);
    ASSERT_TRUE(all.has_value());
    ASSERT_EQ(all->records.size(), 3u);
    EXPECT_TRUE(all->skipped.empty());
    EXPECT_EQ(all->records[0].taskName, "a");
    EXPECT_EQ(all->records[2].taskName, "c");
    EXPECT_EQ(all->records[2].leftFolder, L"/left/c");

    const auto tail = ReadHistoryRecords(2);
    ASSERT_TRUE(tail.has_value());
    ASSERT_EQ(tail->records.size(), 1u);
    EXPECT_EQ(tail->records[0].taskName, "c");
    EXPECT_FALSE(ReadHistoryRecords(3).has_value());
}

// Members 1 to 3 go straight into the archive, so the next append is numbered 4 by the count. Each
// damaged member still takes its slot as a default record, compared by serialized bytes, and its
// number goes to skipped, so record indices stay equal to member numbers.
TEST_F(HistoryStoreTest, DamagedMembersAreSkippedAndTheOthersRead) {
    ASSERT_TRUE(WriteHistoryRecord(Named("first")));
    // Member 1: a record with one byte too many; member 2: far too short; member 3: a
    // record whose task name has no NUL.
    const HistoryRecordBytes good = SerializeHistoryRecord(Named("x"));
    // Exactly one byte longer than a valid serialized record.
    std::vector<std::uint8_t> tooLong(good.begin(), good.end());
    tooLong.push_back(0);
    ASSERT_TRUE(WriteArchiveEntry(GetHistoryFilePath(), "1", tooLong));
    ASSERT_TRUE(WriteArchiveEntry(GetHistoryFilePath(), "2", std::vector<std::uint8_t>(100, 'z')));
    HistoryRecordBytes noNul = good;
    std::fill(noNul.begin(), noNul.begin() + 260, std::uint8_t{'n'});
    ASSERT_TRUE(WriteArchiveEntry(GetHistoryFilePath(), "3", noNul));
    // Status 7 shows that fields besides the name still read back after the damaged members.
    ASSERT_TRUE(WriteHistoryRecord(Named("last", 7)));

    const auto list = ReadHistoryRecords(0);
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->records.size(), 5u);
    EXPECT_EQ(list->skipped, (std::vector<DWORD>{1, 2, 3}));
    EXPECT_EQ(list->records[0].taskName, "first");
    for (std::size_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(SerializeHistoryRecord(list->records[i]), SerializeHistoryRecord(HistoryRecord{})) << i;
    }
    EXPECT_EQ(list->records[4].taskName, "last");
    EXPECT_EQ(list->records[4].status, 7u);
}

// After "0" and a hand-written "2" the count is 2, yet member "2" is taken, so the append must
// pick another name; it uses "3", leaves "two" untouched, and the count becomes 3, the number of
// members rather than the highest number plus one.
TEST_F(HistoryStoreTest, AnAppendNeverReplacesAMemberInUse) {
    // Members 0 and 2: the count (2) names a member that is already there.
    ASSERT_TRUE(WriteHistoryRecord(Named("zero")));
    ASSERT_TRUE(WriteArchiveEntry(GetHistoryFilePath(), "2", SerializeHistoryRecord(Named("two"))));
    ASSERT_TRUE(WriteHistoryRecord(Named("new")));
    EXPECT_EQ(CountHistoryRecords(), 3u);
    EXPECT_TRUE(HasMember(GetHistoryFilePath(), "\"3\""));
    const auto list = ReadHistoryRecords(2);
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->records[0].taskName, "two");
}

// Counting and storing must happen as one step under the lock, or two threads could both take the
// same member number and one record would replace the other; the checks require 100 distinct names
// and none skipped.
TEST_F(HistoryStoreTest, TwoThreadsAppendingTogetherLoseNothing) {
    constexpr int kEach = 50;
    // A failing ASSERT_TRUE in this void lambda only ends that thread's loop; the failure is still
    // recorded for the test.
    auto append = [](const char* prefix) {
        for (int i = 0; i < kEach; ++i) ASSERT_TRUE(WriteHistoryRecord(Named(prefix + std::to_string(i))));
    };
    std::thread a(append, "A");
    std::thread b(append, "B");
    a.join();
    b.join();

    ASSERT_EQ(CountHistoryRecords(), 2u * kEach);
    const auto list = ReadHistoryRecords(0);
    ASSERT_TRUE(list.has_value());
    EXPECT_TRUE(list->skipped.empty());
    std::map<std::string, int> seen;
    // Keyed by the name's first letter, the thread's prefix, holding the number that thread's next
    // record must carry, so records out of order within one thread fail.
    std::map<char, int> next;
    for (const HistoryRecord& r : list->records) {
        ++seen[r.taskName];
        // Each thread's records keep the order it wrote them in.
        EXPECT_EQ(r.taskName.substr(1), std::to_string(next[r.taskName[0]]++));
    }
    EXPECT_EQ(seen.size(), 2u * kEach);
    EXPECT_EQ(next['A'], kEach);
    EXPECT_EQ(next['B'], kEach);
}

// Two copies of the program on one data folder: each append counts and stores under a
// lock the other copy honours, and neither trusts what it knew of the file before.
TEST_F(HistoryStoreTest, TwoProcessesAppendingTogetherLoseNothing) {
    constexpr int kEach = 100;
    ASSERT_TRUE(WriteHistoryRecord(Named("first")));  // both copies have read the file once
    // Both processes run the same loop after the fork; the child writes 'C' names and the parent
    // 'P' names.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    const char prefix = child == 0 ? 'C' : 'P';
    bool allWritten = true;
    // The call sits before && so every append is still attempted after a failure, while the flag
    // stays false once any append fails.
    for (int i = 0; i < kEach; ++i) allWritten = WriteHistoryRecord(Named(prefix + std::to_string(i))) && allWritten;
    // _exit skips atexit handlers and unwinding, so the child never runs the fixture's teardown on
    // the shared folder; only the parent reports and cleans up.
    if (child == 0) ::_exit(allWritten ? 0 : 1);
    int status = 0;
    // The parent waits for the child before reading, so the file holds every record from both: 1 +
    // 2 × 100 = 201.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "every append of the other process was written";
    EXPECT_TRUE(allWritten);

    const auto list = ReadHistoryRecords(0);
    ASSERT_TRUE(list.has_value());
    EXPECT_TRUE(list->skipped.empty());
    std::map<char, int> next;
    for (const HistoryRecord& r : list->records) {
        if (r.taskName == "first") continue;
        EXPECT_EQ(r.taskName.substr(1), std::to_string(next[r.taskName[0]]++));
    }
    EXPECT_EQ(list->records.size(), 1u + 2u * kEach);
    EXPECT_EQ(next['C'], kEach);
    EXPECT_EQ(next['P'], kEach);
}

// Numbering comes from the member count, so once the file is gone the next append starts again at
// "0".
TEST_F(HistoryStoreTest, AfterDeletingTheFileTheNextRecordIsMemberZero) {
    ASSERT_TRUE(WriteHistoryRecord(Named("a")));
    ASSERT_TRUE(WriteHistoryRecord(Named("b")));
    EXPECT_TRUE(DeleteHistoryFile());
    EXPECT_EQ(CountHistoryRecords(), 0u);
    EXPECT_FALSE(ReadHistoryRecords(0).has_value());
    ASSERT_TRUE(WriteHistoryRecord(Named("c")));
    EXPECT_TRUE(HasMember(GetHistoryFilePath(), "\"0\""));
    EXPECT_EQ(ReadHistoryRecords(0)->records.at(0).taskName, "c");
}

// A data folder that does not exist makes the append fail and the count stay 0.
TEST_F(HistoryStoreTest, AnUnwritableHistoryFileFailsCleanly) {
    ProgramState().dataFolder = dir_.sub("missing/folder");
    EXPECT_FALSE(WriteHistoryRecord(Named("a")));
    EXPECT_EQ(CountHistoryRecords(), 0u);

    // A folder where the file should be: nothing written, and the reason told.
    ProgramState().dataFolder = dir_.path();
    // A directory at the file's path is refused with an access-denied reason naming the path; it
    // is not taken for a damaged file, so nothing is set aside.
    ASSERT_TRUE(std::filesystem::create_directory(GetHistoryFilePath()));
    const HistoryAppend refused = AppendHistoryRecord(Named("a"));
    EXPECT_FALSE(refused.written);
    EXPECT_EQ(refused.failure, "Failed to write the history record to '" + GetHistoryFilePath() + "': access denied.");
    EXPECT_TRUE(refused.setAside.empty());
}

// Bytes that are no zip archive read as zero records; the next append renames them to a name
// starting qbsync-damaged- in the same folder, keeping them intact, and starts a new archive whose
// first record is member "0". The message reports how many records were salvaged, here 0.
TEST_F(HistoryStoreTest, ADamagedFileIsKeptUnderANewNameAndANewOneBegun) {
    qbtest::WriteFileBytes(GetHistoryFilePath(), "not a zip archive");
    EXPECT_EQ(CountHistoryRecords(), 0u);
    EXPECT_FALSE(ReadHistoryRecords(0).has_value());

    const HistoryAppend appended = AppendHistoryRecord(Named("a"));
    EXPECT_TRUE(appended.written);
    ASSERT_FALSE(appended.setAside.empty());
    EXPECT_EQ(appended.setAside.rfind(dir_.path() + "/qbsync-damaged-", 0), 0u) << appended.setAside;
    EXPECT_EQ(qbtest::ReadFileBytes(appended.setAside), "not a zip archive");
    EXPECT_EQ(appended.SetAsideLine(), "The history file '" + GetHistoryFilePath() + "' is damaged: it is kept as '" +
                                           appended.setAside +
                                           "' and a new one was begun with the 0 records that could still be read.");
    const auto list = ReadHistoryRecords(0);
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->records.size(), 1u);
    EXPECT_EQ(list->records[0].taskName, "a");
    EXPECT_TRUE(HasMember(GetHistoryFilePath(), "\"0\""));
    // The next append goes on in the new file.
    EXPECT_TRUE(AppendHistoryRecord(Named("b")).setAside.empty());
    EXPECT_EQ(CountHistoryRecords(), 2u);

    // A task event that sets a damaged file aside says so in the caption bar.
    qbtest::WriteFileBytes(GetHistoryFilePath(), "damaged again");
    // With the receiver as main window, setting the damaged file aside during a task event arrives
    // as exactly one caption warning, and the new file then holds just the event record.
    PathReceiver receiver;
    SetMainWindow(receiver.hwnd);
    EXPECT_TRUE(AddHistoryRecord(*MakeTask(), kHistoryTaskCreated, 0, kHistoryEventDone, ""));
    SetMainWindow(nullptr);
    ASSERT_EQ(receiver.captionWarnings.size(), 1u);
    EXPECT_EQ(receiver.captionWarnings[0].rfind("The history file '" + GetHistoryFilePath() + "' is damaged", 0), 0u);
    EXPECT_EQ(CountHistoryRecords(), 1u);
}

// The fixed clock makes the record's start equal the overridden local time, and an event's end
// equals its start.
TEST_F(HistoryStoreTest, TaskEventRecordAndItsMessage) {
    const plat::FixedClock clock(1'700'000'000);
    const plat::ClockOverride useClock(clock);
    PathReceiver receiver;
    SetMainWindow(receiver.hwnd);
    const auto task = MakeTask();
    task->startSource = 3;  // not carried into event records

    // The notification is sent synchronously: the path is already in receiver.paths without
    // pumping messages, unlike run records.
    ASSERT_TRUE(AddHistoryRecord(*task, kHistoryTaskRenamed, 0, kHistoryEventDone, "Old Docs"));
    SetMainWindow(nullptr);
    EXPECT_EQ(receiver.paths, std::vector<std::string>{GetHistoryFilePath()});

    const auto list = ReadHistoryRecords(0);
    ASSERT_TRUE(list.has_value());
    const HistoryRecord& r = list->records.at(0);
    EXPECT_EQ(r.taskName, "Docs");
    EXPECT_EQ(r.leftFolder, L"<DOCUMENTS>");
    EXPECT_EQ(r.rightFolder, L"/media/usb/Docs");
    EXPECT_EQ(r.text, "Old Docs");
    EXPECT_EQ(r.type, static_cast<DWORD>(kHistoryTaskRenamed));
    EXPECT_EQ(r.code, 0u);
    EXPECT_EQ(r.status, 1u);
    EXPECT_EQ(r.startSource, 0u);
    EXPECT_EQ(r.syncType, 4u);
    EXPECT_EQ(r.allowDelete, 1u);
    EXPECT_EQ(r.saveDelete, 0u);
    EXPECT_EQ(r.lock, 1u);
    EXPECT_EQ(r.readOnly, 0u);
    EXPECT_EQ(r.readOnlyTarget, 1u);
    // ignoreCase is the inverse of the task's caseSensitive, so 0 is stored as 1.
    EXPECT_EQ(r.ignoreCase, 1u);
    // The same local time twice.
    EXPECT_EQ(FileTimeToU64(r.start), FileTimeToU64(plat::NowLocalFileTime()));
    EXPECT_EQ(FileTimeToU64(r.end), FileTimeToU64(r.start));
}

// When the append fails no history-changed message is sent, unlike a run's end below.
TEST_F(HistoryStoreTest, AFailedEventAppendSendsNothing) {
    PathReceiver receiver;
    SetMainWindow(receiver.hwnd);
    ProgramState().dataFolder = dir_.sub("missing");
    const auto task = MakeTask();
    EXPECT_FALSE(AddHistoryRecord(*task, kHistoryTaskChanged, kHistoryChangeFolders, 1, ""));
    SetMainWindow(nullptr);
    EXPECT_TRUE(receiver.paths.empty());
}

// No main window is set, so nothing is notified, yet the record is still written.
TEST_F(HistoryStoreTest, EventRecordWithoutAMainWindowIsStillWritten) {
    const auto task = MakeTask();
    task->syncOptions.reset();  // the options' defaults stand in
    EXPECT_TRUE(AddHistoryRecord(*task, kHistoryTaskCreated, 0, 1, ""));
    const HistoryRecord r = ReadHistoryRecords(0)->records.at(0);
    EXPECT_EQ(r.syncType, 1u);
    EXPECT_EQ(r.saveDelete, 1u);
    EXPECT_EQ(r.ignoreCase, 0u);
}

// The second argument picks the record type: 1 gives a check, 0 a sync, 7 a check and sync. Start
// stays zero until AddRunHistoryRecord copies status and times from runFacts and posts the path to
// startThread, so it arrives only when pending messages are processed.
TEST_F(HistoryStoreTest, RunRecordCarriesTheRunsTimesAndResultAndIsPosted) {
    PathReceiver receiver;
    const auto task = MakeTask();
    task->startSource = 2;
    task->startThread = receiver.hwnd;

    const HistoryRecord prepared = MakeRunHistoryRecord(*task, 1);
    EXPECT_EQ(prepared.type, static_cast<DWORD>(kHistoryCheck));
    EXPECT_EQ(prepared.startSource, 2u);
    EXPECT_EQ(FileTimeToU64(prepared.start), 0u);
    EXPECT_EQ(MakeRunHistoryRecord(*task, 0).type, static_cast<DWORD>(kHistorySync));
    EXPECT_EQ(MakeRunHistoryRecord(*task, 7).type, static_cast<DWORD>(kHistoryCheckAndSync));

    task->runFacts.Update([](TaskRunFacts& facts) {
        facts.lastRunStatus = 0;  // stored as 0x80000000, read back as 0
        facts.lastRunStart = FILETIME{100, 1};
        facts.lastRunEnd = FILETIME{200, 1};
    });
    EXPECT_TRUE(AddRunHistoryRecord(&prepared, *task).written);
    EXPECT_TRUE(receiver.paths.empty());  // posted, not sent
    plat::ProcessPendingMessages();
    EXPECT_EQ(receiver.paths, std::vector<std::string>{GetHistoryFilePath()});

    const HistoryRecord r = ReadHistoryRecords(0)->records.at(0);
    EXPECT_EQ(r.type, static_cast<DWORD>(kHistoryCheck));
    EXPECT_EQ(r.startSource, 2u);
    EXPECT_EQ(r.status, 0u);
    EXPECT_EQ(FileTimeToU64(r.start), FileTimeToU64(FILETIME{100, 1}));
    EXPECT_EQ(FileTimeToU64(r.end), FileTimeToU64(FILETIME{200, 1}));
    EXPECT_EQ(r.ignoreCase, 1u);
}

// The receiver still gets one message although nothing was written.
TEST_F(HistoryStoreTest, RunEndPostsEvenWhenTheAppendFails) {
    PathReceiver receiver;
    const auto task = MakeTask();
    task->startThread = receiver.hwnd;
    const HistoryRecord prepared = MakeRunHistoryRecord(*task, 2);
    ProgramState().dataFolder = dir_.sub("missing");
    EXPECT_FALSE(AddRunHistoryRecord(&prepared, *task).written);
    plat::ProcessPendingMessages();
    EXPECT_EQ(receiver.paths.size(), 1u);
}

// With no prepared record nothing is written or posted, yet the result reports written as true.
TEST_F(HistoryStoreTest, ARunWithoutAPreparedRecordWritesNothing) {
    PathReceiver receiver;
    const auto task = MakeTask();
    task->startThread = receiver.hwnd;
    EXPECT_TRUE(AddRunHistoryRecord(nullptr, *task).written);
    plat::ProcessPendingMessages();
    EXPECT_TRUE(receiver.paths.empty());
    EXPECT_EQ(CountHistoryRecords(), 0u);
}
