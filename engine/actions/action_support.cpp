/*
 * Helpers that every action pass shares. They decide which items a pass skips, and they mark a
 * failure on the record and in the run's error count. They reach the task window for item-done and
 * progress messages and for Stop questions, and they filter log lines by level. They also turn
 * error codes into the bracketed text that ends a log line. When the run has no task, there is no
 * window: the item-done and progress reports then send nothing.
 */
#include "engine/actions/action_support.h"

#include "engine/actions/file_as_checked.h"
#include "engine/actions/link_copy.h"
#include "engine/actions/target_names.h"
#include "engine/model/file_info.h"
#include "engine/run/run_block.h"
#include "engine/run/run_log.h"
#include "engine/run/run_messages.h"
#include "foundation/options/log_options.h"
#include "foundation/options/sync_options.h"
#include "foundation/sync_task.h"
#include "platform/core/text.h"
#include "platform/core/window.h"
#include "resources/sync_messages.h"

// A pass returns at once for an excluded item, one with any result or deleted flag already set, or
// one with no action.
bool IsLeftAloneByPasses(const ItemState& state) {
    return state.IsExcluded() || state.Has(ItemState::kResultMask | ItemState::kDeleted) || state.IsNoAction();
}

// The caller still writes its own log line and reports the item.
void MarkActionFailed(SyncRunBlock& run, CFileInfo& record, DWORD error) {
    record.state.Set(ItemState::kError);
    record.SetFailure(error);
    ++run.counters.errors;
}

HWND TaskWindowOf(const SyncRunBlock& run) { return run.task ? run.task->taskWindow : nullptr; }

DWORD CopySpeedOf(const SyncRunBlock& run) { return run.syncOptions ? run.syncOptions->speed : 0; }

// Only a `saveDelete` of exactly 1 turns backups on.
bool SavesReplacedFiles(const SyncRunBlock& run) { return run.syncOptions && run.syncOptions->saveDelete == 1; }

void LogAction(SyncRunBlock& run, std::wstring_view text, COLORREF colour) {
    if (!run.logOptions || !run.logOptions->log) return;
    // A summary must still name what failed and why.
    if (colour != kLogRed && run.logOptions->logLevel != kLogDetailed) return;
    AddRunLogLineW(run, text, colour);
}

// A `treeItem` of -1 means the item has no row to update. `SendMessage` waits for the window to
// handle the message, so the record's address is used only while the record is still in place.
void ReportItemDone(const SyncRunBlock& run, CFileInfo& record) {
    const HWND window = TaskWindowOf(run);
    if (!window || record.treeItem == -1) return;
    SendMessage(window, WM_SYNC_ITEM_DONE, reinterpret_cast<WPARAM>(&record), static_cast<LPARAM>(record.treeItem));
}

void ReportProgress(const SyncRunBlock& run, DWORD counter) {
    if (const HWND window = TaskWindowOf(run)) SendMessage(window, WM_SYNC_PROGRESS_POS, counter, 0);
}

bool StopPressed(const SyncRunBlock& run) { return StopPressedIn(TaskWindowOf(run)); }

// Most items of a Sync need nothing done, and each question is a round trip to the GUI
// thread: unpaced, a Sync of a large tree in step would spend seconds asking.
bool StopPressedAfterItem(SyncRunBlock& run) { return TaskWindowOf(run) && run.passStopPace.Due() && StopPressed(run); }

// Known codes give fixed text and return 0. Any other code gets the formatter's text and returns
// its result. `FailCopy` hands that result back as the action's result, and `ActThenAskStop` ends
// the pass as a full disk on -1.
int ActionErrorText(DWORD error, std::wstring& text) {
    switch (error) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: text = L"(Error: Already Exists)"; return 0;
    case kErrorChangedSinceCheck: text = L"(Error: Changed since the Check)"; return 0;
    case kErrorNameNotHeld: text = L"(Error: The target cannot hold this name)"; return 0;
    case kErrorNameInOtherCase: text = L"(Error: The target holds this name in other case)"; return 0;
    case kErrorLinkNotHeld: text = L"(Error: The target cannot hold symbolic links)"; return 0;
    case ERROR_FILE_TOO_LARGE: text = L"(Error: File too large for the target)"; return 0;
    case kErrorFileLocked: text = L"(File Locked)"; return 0;
    // What the file system says most often, in words rather than a number.
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: text = L"(Error: Not Found)"; return 0;
    case ERROR_DIR_NOT_EMPTY: text = L"(Error: Folder not empty)"; return 0;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: text = L"(Error: File in use)"; return 0;
    case ERROR_FILENAME_EXCED_RANGE: text = L"(Error: Name too long)"; return 0;
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT: text = L"(Error: Input/output error)"; return 0;
    default: {
        std::string narrow;
        const int result = FormatCopyError(error, narrow);
        text = plat::Utf8ToWide(narrow);
        return result;
    }
    }
}

// The formatter's result is dropped here, so this form only suits a log line.
std::wstring ActionErrorText(DWORD error) {
    std::wstring text;
    ActionErrorText(error, text);
    return text;
}

// For example, "Failed to Create New X" with ERROR_DIR_NOT_EMPTY becomes "Failed to Create New X
// (Error: Folder not empty)". ERROR_SUCCESS leaves the line as it is.
std::wstring WithReason(std::wstring line, DWORD error) {
    if (error != ERROR_SUCCESS) line.append(L" ").append(ActionErrorText(error));
    return line;
}
