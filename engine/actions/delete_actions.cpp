/*
 * Carries out a Check's delete actions by walking source and target folder pairs, so each folder's
 * files come before the folder itself. ExecuteDeleteAction has PlanDeletion pick which side's
 * entry to remove, then removes it as a folder or as a file. A file must still match what the
 * Check saw, and it is either backed up and deleted for good or sent to the trash. Each outcome
 * updates the record's state, the run's counters and log, and the shared progress counter. After
 * each record, the walk queues its catalog rows, and it ends the pass on a full disk or when Stop
 * is pressed.
 */
#include "engine/actions/delete_actions.h"

#include <string>

#include "engine/actions/action_support.h"
#include "engine/actions/backup.h"
#include "engine/actions/file_as_checked.h"
#include "engine/actions/link_copy.h"
#include "engine/model/file_info.h"
#include "engine/model/folder_tree.h"
#include "engine/model/tree_walk.h"
#include "engine/run/run_block.h"
#include "engine/run/run_log.h"
#include "foundation/file_utils.h"
#include "foundation/sync_task.h"
#include "platform/core/errors.h"
#include "platform/core/file_system.h"
#include "platform/core/text.h"

namespace {

// The entry a delete removes, with what the Check saw of it.
struct Deletion {
    std::wstring path;
    // Points into the record that was planned, so it is valid only while that record lives.
    const std::string* relativePath = nullptr;
    DWORD attributes = INVALID_FILE_ATTRIBUTES;
    ULONGLONG size = 0;
    LONGLONG lastWrite = 0;
    bool fromTarget = false;
};

Deletion PlanDeletion(const CFileInfo& record) {
    Deletion deletion;
    deletion.fromTarget = record.state.IsAction(ItemState::kDeleteRight);
    // The record's own fields describe the entry when deleting on the source side or when the
    // record exists only on the target. Otherwise, as with kDeleteRight on an item present on both
    // sides, the counterpart fields name the target entry.
    const bool ownEntry = !deletion.fromTarget || record.state.IsTargetOnly();
    deletion.path = ownEntry ? record.path() : record.counterpartPath();
    deletion.relativePath = ownEntry ? &record.relativePath : &record.counterpartRelativePath();
    deletion.attributes = ownEntry ? record.attributes : record.counterpartAttributes;
    deletion.size = ownEntry ? record.size : record.counterpartSize;
    deletion.lastWrite = ownEntry ? record.lastWrite : record.counterpartLastWrite;
    return deletion;
}

void RecordDeleted(SyncRunBlock& run, CFileInfo& record, const Deletion& deletion) {
    LogAction(run, L"Delete " + deletion.path, kLogBlack);
    // Only the presence bit of the side the entry was deleted from is cleared.
    record.state.Clear(deletion.fromTarget ? ItemState::kOnTarget : ItemState::kOnSource);
    record.state.Set(ItemState::kDeleted | ItemState::kDone);
    ++run.counters.done;
}

void RecordNotDeleted(SyncRunBlock& run, CFileInfo& record, const Deletion& deletion, DWORD error) {
    MarkActionFailed(run, record, error);
    LogAction(run, WithReason(L"Failed to Delete " + deletion.path, error), kLogRed);
}

// Returns 1 when removed and 0 otherwise, and `counter` is advanced in both cases.
int DeleteFolderAction(SyncRunBlock& run, CFileInfo& record, const Deletion& deletion, DWORD& counter) {
    // Empty by now unless something in it was kept; a link is never removed in its place.
    plat::FileInfo info;
    const std::string path = plat::WideToUtf8(deletion.path);
    bool removed = false;
    DWORD error = ERROR_SUCCESS;
    if (!plat::GetFileInfo(path, info)) {
        error = GetLastError();
    } else if (!info.IsFolder()) {
        error = kErrorChangedSinceCheck;
    } else if (plat::RemoveFolder(path)) {
        removed = true;
    } else {
        error = GetLastError();
    }
    if (removed) {
        RecordDeleted(run, record, deletion);
    } else {
        RecordNotDeleted(run, record, deletion, error);
    }
    ++counter;
    ReportItemDone(run, record);
    ReportProgress(run, counter);
    return removed ? 1 : 0;
}

// A file is deleted for good only once its backup is there. 1 to go on with the delete,
// else the action's result.
int BackUpDeletedFile(SyncRunBlock& run, CFileInfo& record, const Deletion& deletion) {
    // The backup goes to the folder of the side being deleted from.
    const std::wstring& backupFolder = deletion.fromTarget ? run.task->targetBackup : run.task->sourceBackup;
    DWORD error = ERROR_SUCCESS;
    const int backup = BackUpFile(run, deletion.path, *deletion.relativePath, backupFolder, error);
    if (backup == kBackupMade) {
        LogAction(run, L"Backup " + deletion.path, kLogBlack);
        return 1;
    }
    // A backup stopped by the user returns 0 without marking the record as failed.
    if (backup == kBackupStopped) return 0;
    // A delete left undone for want of a backup is a failure of the run.
    record.state.Set(ItemState::kBackupError);
    record.SetFailure(error);
    ++run.counters.errors;
    std::wstring text;
    // This result is passed up to the caller, and a -1 from it makes EndsPassOnDiskFull end the
    // pass as a full disk.
    const int result = ActionErrorText(error, text);
    LogAction(run, L"Failed to Back up " + deletion.path + L" " + text, kLogRed);
    ReportItemDone(run, record);
    return result;
}

int DeleteFileAction(SyncRunBlock& run, CFileInfo& record, const Deletion& deletion, DWORD& counter) {
    // A link is deleted, backed up or trashed itself, never what it names.
    if (!IsEntryAsChecked(deletion.path, deletion.attributes, deletion.size, deletion.lastWrite)) {
        RecordNotDeleted(run, record, deletion, kErrorChangedSinceCheck);
        ++counter;
        ReportProgress(run, counter);
        ReportItemDone(run, record);
        return 0;
    }
    const bool keepBackup = SavesReplacedFiles(run);
    if (keepBackup) {
        if (const int result = BackUpDeletedFile(run, record, deletion); result != 1) return result;
    }
    // With a backup made, the file is deleted outright; without one, it is sent to the trash
    // instead.
    const bool deleted = DeleteFileEx(deletion.path, keepBackup ? 0 : kDeleteToTrash);
    const DWORD error = deleted ? ERROR_SUCCESS : GetLastError();
    ++counter;
    ReportProgress(run, counter);
    if (deleted) {
        RecordDeleted(run, record, deletion);
    } else {
        RecordNotDeleted(run, record, deletion, error);
    }
    ReportItemDone(run, record);
    return deleted ? 1 : 0;
}

// The target row gets `targetOwnFields`: 0 for records reached through the source list, and 1 for
// target-only records.
void QueueRows(const CatalogRowQueues& rows, const CFileInfo& record, DWORD targetOwnFields) {
    if (rows.source) rows.source(record, 1);
    if (rows.target) rows.target(record, targetOwnFields);
}

// Acts on `record`; -1 when the pass must end on a full disk.
bool EndsPassOnDiskFull(SyncRunBlock& run, CFileInfo& record, DWORD& counter) {
    if (ExecuteDeleteAction(run, record, counter) != -1) return false;
    run.SetResult(kRunDiskFull);
    return true;
}

// The delete actions of one folder of the walk, after everything below it: its files,
// then its own records, each side's in turn. -1 when the pass must end.
int DeleteActionsOfFolder(SyncRunBlock& run, FolderPair pair, DWORD& counter, const CatalogRowQueues& rows) {
    FolderTreeNode* const sourceNode = pair.source;
    FolderTreeNode* const targetNode = pair.target;
    if (sourceNode && sourceNode->files) {
        for (CFileInfo& file : *sourceNode->files) {
            // When Stop is pressed, the pass ends before this file's rows are queued.
            if (EndsPassOnDiskFull(run, file, counter) || StopPressedAfterItem(run)) return -1;
            QueueRows(rows, file, 0);
        }
    }
    if (targetNode && targetNode->files) {
        for (CFileInfo& file : *targetNode->files) {
            // A record present on both sides was already handled from the source list through its
            // counterpart fields, so only target-only records are acted on here.
            if (file.state.IsTargetOnly()) {
                if (EndsPassOnDiskFull(run, file, counter)) return -1;
                QueueRows(rows, file, 1);
            }
            // Stop is checked after every target record, including those skipped here.
            if (StopPressedAfterItem(run)) return -1;
        }
    }

    if (sourceNode && sourceNode->folder) {
        CFileInfo& folder = *sourceNode->folder;
        // The folder's own record comes after every file in it, so its removal finds it empty
        // unless a delete failed or a file was kept.
        if (EndsPassOnDiskFull(run, folder, counter) || StopPressedAfterItem(run)) return -1;
        QueueRows(rows, folder, 0);
    }
    if (targetNode && targetNode->folder) {
        CFileInfo& folder = *targetNode->folder;
        if (folder.state.IsTargetOnly()) {
            if (EndsPassOnDiskFull(run, folder, counter)) return -1;
            QueueRows(rows, folder, 1);
        }
        if (StopPressedAfterItem(run)) return -1;
    }
    return 1;
}

}  // namespace

int ExecuteDeleteAction(SyncRunBlock& run, CFileInfo& record, DWORD& counter) {
    // Records that are left alone, or that carry no delete action, count as handled with result 1.
    if (IsLeftAloneByPasses(record.state)) return 1;
    if (!record.state.IsAction(ItemState::kDeleteRight) && !record.state.IsAction(ItemState::kDeleteLeft)) return 1;
    const Deletion deletion = PlanDeletion(record);
    // A folder takes no backup and no check against the Check's size and time; only its kind is
    // compared.
    if (record.state.IsFolder()) return DeleteFolderAction(run, record, deletion, counter);
    return DeleteFileAction(run, record, deletion, counter);
}

int WalkDeleteActions(SyncRunBlock& run, FolderTreeNode* sourceRoot, FolderTreeNode* targetRoot, DWORD& counter,
                      const CatalogRowQueues& rows) {
    // Contents before their folder: a folder is empty by the time its own delete comes.
    const bool walked = WalkFolderPairs(
        {sourceRoot, targetRoot}, [](FolderPair) { return true; },
        [&](FolderPair pair) { return DeleteActionsOfFolder(run, pair, counter, rows) != -1; });
    // The filter accepts every pair, so `walked` is false only when a folder's visit returned -1.
    return walked ? 1 : -1;
}
