/*
 * Reads and writes the tasks of the task store, an archive with one member per task named by its
 * quoted task name, and loads them into the main window at start-up. Each change takes the store
 * lock, writes its member, then hands the written bytes to RememberTaskRecord; a delete calls
 * ForgetTaskRecord. A write that fails is tried once more after RepairDamagedTaskStore has set the
 * damaged store aside and written it anew; the line it returns is told in the caption bar or
 * handed back. A save keeps the last-run fields already stored, which WriteTaskRunFields writes at
 * the end of a run.
 */
#include "foundation/task_store.h"

#include <algorithm>
#include <set>
#include <utility>

#include "foundation/archive_salvage.h"
#include "foundation/archive_store.h"
#include "foundation/file_utils.h"
#include "foundation/main_window.h"
#include "foundation/path_utils.h"
#include "foundation/program_state.h"
#include "foundation/resource_strings.h"
#include "foundation/script_table.h"
#include "foundation/store_leftovers.h"
#include "foundation/store_lock.h"
#include "foundation/sync_task.h"
#include "foundation/task_archive_members.h"
#include "foundation/task_name_rule.h"
#include "foundation/task_paths.h"
#include "foundation/task_record.h"
#include "foundation/task_store_repair.h"
#include "platform/core/clock.h"
#include "platform/core/errors.h"
#include "platform/core/file_time.h"
#include "platform/core/message_box.h"
#include "platform/core/text.h"
#include "platform/core/window.h"
#include "resources/sync_messages.h"

namespace {

// A box with more lines than this would not fit the screen; the rest are counted.
constexpr std::size_t kMaxToldLines = 20;

// Callers read or patch fields in place only when this holds; a missing member or one of any other
// size fails it.
bool IsOneRecord(const std::optional<ArchiveBlock>& block) {
    return block.has_value() && block->size() == kTaskRecordSize;
}

constexpr LPARAM kCaptionWarning = 255;  // WM_SYNC_LOG_LINE to the main window: a red caption-bar line

// A damaged store met by a change made on the user's side is told in the caption bar.
void TellInCaptionBar(const std::string& line) {
    // SendMessage returns only after the window has handled the line, so the pointer into the
    // caller's string stays valid while it is read.
    SendMessage(GetMainWindow(), WM_SYNC_LOG_LINE, reinterpret_cast<WPARAM>(line.c_str()), kCaptionWarning);
}

}  // namespace

std::string GetTaskListFilePath() { return PathJoin(ProgramState().dataFolder, kTaskStoreFileName); }

TaskWriteResult WriteTaskRecord(const SyncTask& task) {
    TaskWriteResult result;
    // The name is checked before the lock is taken, so a refused name fails without touching the
    // store.
    const TaskNameFault nameFault = CheckTaskName(task.name);
    if (nameFault != TaskNameFault::None) {
        result.failure = TaskNameFaultText(nameFault);
        return result;
    }

    const std::string path = GetTaskListFilePath();
    const StoreLock lock(path);
    BuiltTaskRecord built = SerializeTaskRecord(TaskArchiveRecordOf(task));
    if (!built.Built()) {
        result.failure = std::move(built.failure);
        return result;
    }
    result.cuts = std::move(built.cuts);

    // At most two writes: a failed write is followed by one repair, and a write that fails after
    // it ends the save with the failure text. The repair's line is told in the caption bar and
    // kept in setAside.
    for (bool repaired = false;; repaired = true) {
        // The last-run fields are the end of a run's to write; a save carries those stored.
        const std::optional<ArchiveBlock> stored = ReadArchiveEntry(path, task.name);
        // A stored member of another size is not read, so the new record keeps the run fields it
        // was built with.
        if (IsOneRecord(stored)) PutTaskRunFields(built.bytes, GetTaskRunFields(*stored));
        if (WriteArchiveEntry(path, task.name, built.bytes)) break;
        std::optional<std::string> repair = repaired ? std::nullopt : RepairDamagedTaskStore(path);
        if (!repair) {
            result.failure = plat::Format(LoadResString(IDS_TASK_FILE_WRITE_FAILED).c_str(), task.name.c_str());
            return result;
        }
        TellInCaptionBar(*repair);
        result.setAside = std::move(*repair);
    }
    RememberTaskRecord(path, task.name, built.bytes);
    result.written = TRUE;
    return result;
}

BOOL DeleteTaskRecord(const std::string& archivePath, std::string_view name) {
    const StoreLock lock(archivePath);
    // With no store file there is nothing to delete: ForgetTaskRecord is called and the delete
    // counts as done.
    if (GetPathKind(archivePath) == kPathMissing) {
        ForgetTaskRecord(archivePath, name);
        return TRUE;
    }

    const std::string member = QuotedMemberName(name);
    ZipCommand cmd;
    InitZipCommand(cmd);
    cmd.function = kZipDeleteMember;
    cmd.archivePath = archivePath.c_str();
    cmd.memberName = member.c_str();
    int result = dzip(&cmd);
    // A member that is already absent counts as deleted; any other failure leads to one repair and
    // one more try with the same command.
    if (result != kZipOk && result != kZipNoSuchMember) {
        if (const std::optional<std::string> repair = RepairDamagedTaskStore(archivePath)) {
            TellInCaptionBar(*repair);
            result = dzip(&cmd);
        }
    }
    if (result != kZipOk && result != kZipNoSuchMember) return FALSE;
    ForgetTaskRecord(archivePath, name);
    return TRUE;
}

BOOL TaskNameExists(std::string_view name) {
    const std::string path = GetTaskListFilePath();
    // No lock is taken, so the answer holds only while the caller keeps the store locked. Both the
    // find and the name lookup must return 0 for the name to count as present.
    const std::string member = QuotedMemberName(name);
    UnzipCommand cmd;
    InitUnzipCommand(cmd);
    UseArchivePassword(cmd);
    cmd.archivePath = path.c_str();
    cmd.memberName = member.c_str();
    cmd.function = kUnzipFind;
    if (dunzip(&cmd) != 0) return FALSE;
    UnzipMemberInfo info;
    cmd.nameInfo = &info;
    cmd.function = kUnzipInfoByName;
    return dunzip(&cmd) == 0 ? TRUE : FALSE;
}

std::string MakeUniqueTaskName(std::string_view name) {
    if (!TaskNameExists(name)) return std::string(name);
    // Tries " (2)", " (3)" and so on, cutting the name at a UTF-8 boundary so name and suffix fit
    // kMaxTaskNameBytes: with "Photos" and "Photos (2)" taken the result is "Photos (3)".
    for (unsigned number = 2;; ++number) {
        const std::string suffix = plat::Format(" (%u)", number);
        const std::size_t room = kMaxTaskNameBytes > suffix.size() ? kMaxTaskNameBytes - suffix.size() : 0;
        std::string candidate(plat::CutUtf8(name, room));
        candidate += suffix;
        if (!TaskNameExists(candidate)) return candidate;
    }
}

bool LoadTaskFromRecord(std::span<const std::uint8_t> bytes, SyncTask& task, std::string* fault) {
    std::optional<TaskArchiveRecord> record = ParseTaskRecord(bytes, fault);
    if (!record) return false;
    // A record that parses but carries a refused name is rejected like a damaged one, with the
    // name in the fault text when a fault string was given.
    const TaskNameFault nameFault = CheckTaskName(record->name);
    if (nameFault != TaskNameFault::None) {
        if (fault) {
            *fault = plat::Format("its task name '%s' is refused: %s", record->name.c_str(),
                                  TaskNameFaultText(nameFault).c_str());
        }
        return false;
    }

    ApplyTaskArchiveRecord(*record, task);
    BuildTaskDataPaths(task);
    // A repeating task's repeatBase is set to the load time rather than kept from the record.
    if (task.repeatOn) task.repeatBase = plat::NowUnixSeconds();
    return true;
}

std::unique_ptr<SyncTask> LoadTaskRecord(std::string_view name) {
    const std::optional<ArchiveBlock> block = ReadArchiveEntry(GetTaskListFilePath(), name);
    if (block) {
        auto task = std::make_unique<SyncTask>();
        task->SetDefaults();
        if (LoadTaskFromRecord(*block, *task)) return task;
    }
    // A missing member and one that does not load end in the same error box, with no owner window,
    // and nullptr.
    MessageBox(nullptr, LoadResString(IDS_INVALID_TASK_FILE), LoadResString(IDS_APP_TITLE), MB_OK | MB_ICONERROR);
    return nullptr;
}

SyncTask* SendTaskAdded(HWND window, std::unique_ptr<SyncTask> task) {
    // The task travels as the WPARAM: a nonzero reply means the window owns it; on zero it is
    // wrapped again and deleted here, so the caller never frees it.
    SyncTask* const handed = task.release();
    if (SendMessage(window, WM_SYNC_TASK_ADDED, reinterpret_cast<WPARAM>(handed), 0) != 0) return handed;
    std::unique_ptr<SyncTask> notTaken(handed);
    return nullptr;
}

void TellSkippedTasks(HWND owner, std::string_view heading, const std::vector<std::string>& lines) {
    std::string text(heading);
    text += '\n';
    // Lines past kMaxToldLines are counted, not shown: 25 lines give 20 and "... and 5 more."
    for (std::size_t i = 0; i < lines.size() && i < kMaxToldLines; ++i) {
        text += '\n';
        text += lines[i];
    }
    if (lines.size() > kMaxToldLines) text += plat::Format("\n... and %zu more.", lines.size() - kMaxToldLines);
    MessageBox(owner, text, LoadResString(IDS_APP_TITLE), MB_OK | MB_ICONWARNING);
}

TaskLoadReport LoadAllTasks(HWND window) {
    TaskLoadReport report;
    // The store's own leftovers of writes that a kill cut short; this load is the start-up's.
    RemoveStoreLeftovers();
    const std::string path = GetTaskListFilePath();
    // A damaged store still holds the tasks its members' own headers reach: it is set aside
    // and written anew from them now, rather than at the first save, so that they load.
    if (IsArchiveLayoutDamaged(path) || !CountTaskArchiveMembers(path)) {
        // The repair's line makes the load incomplete and is shown with the skipped records.
        const StoreLock lock(path);
        if (std::optional<std::string> repair = RepairDamagedTaskStore(path)) {
            report.complete = FALSE;
            report.skipped.push_back(std::move(*repair));
        }
    }
    // Counted again because a repair may have written the store anew; a store still unreadable is
    // reported and no member is read.
    const std::optional<DWORD> count = CountTaskArchiveMembers(path);
    if (!count) {
        report.complete = FALSE;
        report.skipped.push_back(plat::Format("The task file '%s' cannot be read.", path.c_str()));
    }

    // Two members holding one name would share one member at the next save.
    std::set<std::string> names;
    for (DWORD index = 0; count && index < *count; ++index) {
        TaskArchiveMember member = ReadTaskArchiveMember(path, index, kUnzipInfoByIndex);
        auto task = std::make_unique<SyncTask>();
        task->SetDefaults();
        std::string fault = std::move(member.fault);
        // Only a task that loaded is checked against the names loaded so far: the first member
        // with a name is kept and each later one is skipped.
        if (member.bytes && LoadTaskFromRecord(*member.bytes, *task, &fault) && !names.insert(task->name).second) {
            fault = plat::Format("a task named '%s' was loaded already", task->name.c_str());
        }
        if (!fault.empty()) {
            report.skipped.push_back(plat::Format("Task record %u was skipped: %s.", index + 1, fault.c_str()));
            continue;
        }
        // The bytes are remembered before the window is asked, even when it then refuses the task.
        RememberTaskRecord(path, task->name, *member.bytes);
        SyncTask* const added = SendTaskAdded(window, std::move(task));
        if (added == nullptr) continue;
        ++report.added;
        if (added->scheduleOn) report.scriptAdded = AddTaskScript(*added) != 0 || report.scriptAdded;
    }

    if (!report.skipped.empty()) {
        TellSkippedTasks(window, plat::Format("Some tasks of '%s' could not be loaded:", path.c_str()), report.skipped);
    }
    return report;
}

BOOL SetTaskRecordType(std::string_view name, DWORD containerMode) {
    const std::string path = GetTaskListFilePath();
    const StoreLock lock(path);
    for (bool repaired = false;; repaired = true) {
        std::optional<ArchiveBlock> stored = ReadArchiveEntry(path, name);
        if (IsOneRecord(stored)) {
            // A record that already has the mode is left unwritten and counts as success.
            if (GetTaskContainerMode(*stored) == containerMode) return TRUE;
            PutTaskContainerMode(*stored, containerMode);
            if (WriteArchiveEntry(path, name, *stored)) {
                RememberTaskRecord(path, name, *stored);
                return TRUE;
            }
        }
        // A member that is missing or of another size, or a failed write, leads to one repair; a
        // second failure after it returns FALSE.
        const std::optional<std::string> repair = repaired ? std::nullopt : RepairDamagedTaskStore(path);
        if (!repair) return FALSE;
        TellInCaptionBar(*repair);
    }
}

TaskRunFieldsResult WriteTaskRunFields(SyncTask& task, DWORD mode, std::string* reason, std::string* setAside) {
    const auto failed = [reason](std::string why) {
        if (reason) *reason = std::move(why);
        return TaskRunFieldsResult::Failed;
    };
    const std::string path = GetTaskListFilePath();
    const StoreLock lock(path);
    // A store that cannot be read or written because it is damaged is written anew once,
    // from what still reads of it and the records the program holds, and the write tried again.
    const auto repairOr = [&](bool repaired, std::string why) -> std::optional<TaskRunFieldsResult> {
        // Yields a result only when the attempt must end, because a repair was already made or the
        // repair fails; otherwise the repair's line goes to *setAside and the loop tries again.
        std::optional<std::string> repair = repaired ? std::nullopt : RepairDamagedTaskStore(path);
        if (!repair) return failed(std::move(why));
        if (setAside) *setAside = std::move(*repair);
        return std::nullopt;
    };
    for (bool repaired = false;; repaired = true) {
        if (!TaskNameExists(task.name)) {
            // A store that is gone or cannot be read at all says nothing about the task: the
            // fields are lost, which is a failure. Only a store that lacks the task is not.
            if (GetPathKind(path) == kPathMissing) return failed("the file is missing");
            // An undamaged store whose members count and which lacks the name answers NoMember;
            // one failing either check goes to repair.
            if (CountTaskArchiveMembers(path) && !IsArchiveLayoutDamaged(path)) return TaskRunFieldsResult::NoMember;
            if (auto ended = repairOr(repaired, "the file is damaged or cannot be read")) return *ended;
            continue;
        }
        std::optional<ArchiveBlock> stored = ReadArchiveEntry(path, task.name);
        if (!IsOneRecord(stored)) {
            if (auto ended = repairOr(repaired, "the task's record in it is damaged")) return *ended;
            continue;
        }

        const TaskRunFacts facts = task.runFacts.Get();
        TaskRunFields fields;
        fields.start = facts.lastRunStart;
        fields.end = facts.lastRunEnd;
        fields.startSource = task.startSource;
        // The sync type comes from the task's options when it has them, else from the last one
        // recorded.
        fields.syncType = task.syncOptions ? task.syncOptions->type : facts.lastRunSyncType;
        // Modes above 2 are stored as 2: a mode of 5 is written as 2.
        fields.mode = std::min<DWORD>(mode, 2);
        WORD dosTime = 0;
        // Only the DOS date of the run's start is kept, its time part dropped; a start that cannot
        // be converted stores date 0.
        if (!FileTimeToDosDateTime(&facts.lastRunStart, &fields.dosDate, &dosTime)) fields.dosDate = 0;

        // Set under the store's lock, so a save of the task on another thread stores all of
        // them or none.
        task.runFacts.Update([&fields](TaskRunFacts& now) {
            now.lastRunSyncType = fields.syncType;
            now.lastRunMode = fields.mode;
            now.lastRunDosDate = fields.dosDate;
        });

        PutTaskRunFields(*stored, fields);
        // With the last error cleared, any error code present after a failed write was set during
        // it.
        SetLastError(ERROR_SUCCESS);
        if (WriteArchiveEntry(path, task.name, *stored)) {
            RememberTaskRecord(path, task.name, *stored);
            return TaskRunFieldsResult::Written;
        }
        const std::string why = ArchiveFailureReason(kZipWriteFailed);
        if (auto ended = repairOr(repaired, why)) return *ended;
    }
}
