// What the user does to the items between a Check and a Sync: other actions, deletions of
// a side's copy, opening and showing an item's copy, comparing the two, emptying the list,
// and the item tree's right-click menu.
#include <QCursor>
#include <QTimer>
#include <QWidget>

#include "controls/text_progress_bar.h"
#include "controls/treelist/treelist_defs.h"
#include "engine/model/folder_tree.h"
#include "engine/model/tree_walk.h"
#include "engine/run/run_log.h"
#include "foundation/file_utils.h"
#include "foundation/program_state.h"
#include "foundation/resource_strings.h"
#include "foundation/shell_utils.h"
#include "foundation/sync_task.h"
#include "foundation/text_utils.h"
#include "platform/core/message_box.h"
#include "platform/core/shell_open.h"
#include "platform/core/text.h"
#include "platform/qt/popup_menu.h"
#include "resources/menu_ids.h"
#include "resources/menus.h"
#include "resources/sync_messages.h"
#include "ui/compare/compare_command.h"
#include "ui/dialogs/properties_dlg.h"
#include "ui/frame/main_frame.h"
#include "ui/task_window/pending_work.h"
#include "ui/task_window/sync_dlg.h"

namespace {

// The WM_SYNC_SET_ACTION value that puts the selected rows back to their saved words;
// OnChangeAction refuses any value above it.
constexpr int kSetActionRestore = 5;
// The bits of an item's old word that survive a new action; the others are cleared before the
// action and kUserChange are or-ed in.
constexpr DWORD kKeepOutsideAction = 0xF00FFFFF;
// What a deleted copy makes of an item that still had an action: it is done, and done by the user.
constexpr DWORD kFinishedByUser = ItemState::kDone | ItemState::kUserChange;

// True only when the user answers Yes; any other answer counts as No.
bool AskYesNo(HWND owner, const std::string& text) {
    return MessageBox(owner, text, LoadResString(IDS_APP_TITLE), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// The word of an item whose copy on one side the user deleted. An item still to be carried
// out becomes a finished user action without that copy; one with a result keeps it and
// only gains the side's mark.
DWORD DeletedWord(DWORD word, bool sourceSide) {
    // The side's mark follows the tree that lost its copy (source or target), not the Left or
    // Right box.
    const DWORD sideMark = sourceSide ? ItemState::kSourceDeletedByUser : ItemState::kTargetDeletedByUser;
    // A word at or above kError already has a result, so it keeps its action bits and only gains
    // the mark.
    if (word >= ItemState::kError) return word | sideMark;
    // Clearing the action and conflict bits means no Sync will act on the item any more.
    word = (word & ~(ItemState::kActionMask | ItemState::kConflict)) | kFinishedByUser;
    // The side that lost its copy no longer holds the item.
    word &= ~(sourceSide ? ItemState::kOnSource : ItemState::kOnTarget);
    return word | sideMark;
}

}  // namespace

// ---------------------------------------------------------------- rows and records

void CSyncDlg::NoteRowRecord(HTREEITEM row, CFileInfo& record, FolderTreeNode* node) {
    // The row is kept in the record as an int, so that MarkItemDeleted can find and refresh the
    // row of any record below a folder; 0 there means the record has no row.
    record.treeItem = static_cast<int>(row);
    // A second note for the same row replaces the first.
    rowRecords_[row] = RowRecord{&record, node};
}

// An unknown row gives an empty RowRecord with null record and node, which every caller checks.
CSyncDlg::RowRecord CSyncDlg::RecordOfRow(HTREEITEM row) const {
    const auto found = rowRecords_.find(row);
    return found == rowRecords_.end() ? RowRecord{} : found->second;
}

// A null row gives null; otherwise the row's item data is read as its ItemRowData.
ItemRowData* CSyncDlg::RowDataOf(HTREEITEM row) const {
    return row ? reinterpret_cast<ItemRowData*>(itemTree_.GetItemData(row)) : nullptr;
}

std::vector<HTREEITEM> CSyncDlg::SelectedRows() const {
    std::vector<HTREEITEM> rows;
    // GetNextSelectedItem from TVI_ROOT yields the first selected row, and each call from a row
    // the next, until it returns 0.
    for (HTREEITEM row = itemTree_.GetNextSelectedItem(TVI_ROOT); row; row = itemTree_.GetNextSelectedItem(row)) {
        rows.push_back(row);
    }
    return rows;
}

void CSyncDlg::RefreshRow(HTREEITEM row) {
    const RowRecord behind = RecordOfRow(row);
    ItemRowData* data = RowDataOf(row);
    // A row with no record behind it, or no row data, is left as it is.
    if (!behind.record || !data) return;
    // A refill reads the record; the row keeps the word it would be restored to.
    const DWORD rowSaved = data->savedState;
    // FALSE refills the existing row instead of inserting a new one.
    SetItemRow(*behind.record, row, FALSE);
    data->savedState = rowSaved;
}

void CSyncDlg::MarkListChanged() {
    // The task's run facts are told the list needs attention, so the Sync pending flag follows a
    // change made by hand.
    if (task_) task_->runFacts.Update([](TaskRunFacts& facts) { facts.needsAttention = 1; });
    listChanged_ = 1;
    // A change may give a Sync work or take its last away; the hint follows once the
    // command (over any number of rows) is over.
    if (!hintDue_) {
        hintDue_ = true;
        // A zero timer runs only after the current command returns, and hintDue_ lets just one be
        // queued: changing 20 rows shows the hint once, not 20 times.
        QTimer::singleShot(0, this, [this] {
            hintDue_ = false;
            ShowCurrentHint();
        });
    }
}

// ---------------------------------------------------------------- actions

LRESULT CSyncDlg::OnChangeAction(WPARAM value, LPARAM) {
    // Refused (0) without a task, during a run, or for a value above kSetActionRestore.
    if (!task_ || running_ || value > kSetActionRestore) return 0;
    // With the task swapped, Left is the target, so every left/right action below is flipped.
    const bool swapped = task_->swapped != 0;
    for (const HTREEITEM row : SelectedRows()) {
        ItemRowData* data = RowDataOf(row);
        CFileInfo* record = RecordOfRow(row).record;
        if (!data || !record) continue;
        if (value == kSetActionRestore) {
            // A row never changed by hand has nothing to go back to.
            if (data->savedState == 0) continue;
            // The record returns to the word the Check gave it, when it kept one.
            if (record->savedState != 0) record->state = ItemState(record->savedState);
            record->savedState = 0;
            // The row shows its saved word again, without the user's mark.
            data->state = data->savedState & ~ItemState::kUserChange;
            data->savedState = 0;
            RefreshRow(row);
            continue;
        }
        DWORD action = 0;
        const bool hasLeft = !data->leftPath.empty();
        const bool hasRight = !data->rightPath.empty();
        switch (value) {
        case 0:  // Left to Right
            // A folder that exists on the Left is skipped: for a folder only a missing Left copy,
            // that is deleting the Right one, is offered.
            if (data->folder && hasLeft) continue;
            // Left present: copy it over; Left missing: delete the Right copy. Unswapped Left to
            // Right with a Left copy gives kCopyToRight; swapped, kCopyToLeft.
            action = hasLeft ? (swapped ? ItemState::kCopyToLeft : ItemState::kCopyToRight)
                             : (swapped ? ItemState::kDeleteLeft : ItemState::kDeleteRight);
            break;
        case 1:  // Right to Left
            if (data->folder && hasRight) continue;
            action = hasRight ? (swapped ? ItemState::kCopyToRight : ItemState::kCopyToLeft)
                              : (swapped ? ItemState::kDeleteRight : ItemState::kDeleteLeft);
            break;
        case 2:  // Copy Time to Right
        case 3:  // Copy Time to Left
            // Copying only the time is offered just for items whose compare result is time only.
            if ((record->state.Word() & ItemState::kCompareMask) != ItemState::kCompareTimeOnly) continue;
            // Worked through: value 2 unswapped gives true != false, kCopyTimeToRight; value 2
            // swapped gives true != true, kCopyTimeToLeft; value 3 swapped gives kCopyTimeToRight.
            action = (value == 2) != swapped ? ItemState::kCopyTimeToRight : ItemState::kCopyTimeToLeft;
            break;
        // Value 4 is the only one that reaches here: 5 was handled above and larger values were
        // refused.
        default: action = ItemState::kNoAction; break;
        }
        const DWORD old = record->state.Word();
        // Choosing the action the item already has changes nothing, saves no word and asks for no
        // hint.
        if ((old & ItemState::kActionMask) == action) continue;
        const DWORD word = (old & kKeepOutsideAction) | action | ItemState::kUserChange;
        // Only the first change saves the word, so Restore goes back to the Check's word, not to
        // an earlier choice made by hand.
        if (record->savedState == 0) record->savedState = old;
        record->state = ItemState(word);
        if (data->savedState == 0) data->savedState = data->state;
        data->state = word;
        RefreshRow(row);
        MarkListChanged();
    }
    // 1 even when no selected row changed.
    return 1;
}

// ---------------------------------------------------------------- deletions

void CSyncDlg::MarkItemDeleted(int side, DWORD state, HTREEITEM row, int folder) {
    const bool swapped = task_ && task_->swapped;
    // Side 0 is Left; e.g. Left with the task swapped is the target, so sourceSide is false.
    const bool sourceSide = (side == 0) != swapped;
    const RowRecord behind = RecordOfRow(row);
    ItemRowData* data = RowDataOf(row);
    if (!behind.record || !data) return;

    const auto mark = [sourceSide](CFileInfo& record, DWORD word) {
        // The first word is kept so that Restore can undo the deletion's marks.
        if (record.savedState == 0) record.savedState = record.state.Word();
        record.state = ItemState(DeletedWord(word, sourceSide));
    };
    mark(*behind.record, state);
    if (folder && behind.node) {
        // Every copy below the folder on that side went with it: each record of either tree
        // that had one is marked from its own word.
        const DWORD onSide = sourceSide ? ItemState::kOnSource : ItemState::kOnTarget;
        // The folder's node and its counterpart in the other tree are both walked, since records
        // with a copy on that side may sit in either.
        FolderTreeNode* trees[2] = {behind.node, behind.node->counterpart};
        for (FolderTreeNode* tree : trees) {
            if (!tree) continue;
            ForEachRecord(*tree, [&](CFileInfo& record) {
                // The folder's own record was marked above and is skipped; records without a copy
                // on that side are left alone.
                if (&record != behind.record && record.state.Has(onSide)) {
                    mark(record, record.state.Word());
                    // Only records that got a row (treeItem above 0) are refreshed.
                    if (record.treeItem > 0) RefreshRow(static_cast<HTREEITEM>(record.treeItem));
                }
                return true;
            });
        }
    }
    RefreshRow(row);
    MarkListChanged();
}

BOOL CSyncDlg::DeleteItemFile(const std::wstring& path, int folder, bool noQuestion) {
    const std::string shown = plat::WideToUtf8(path);
    if (!noQuestion) {
        // The question names a folder or a file by the item's kind.
        const UINT question = folder ? IDS_ASK_DELETE_FOLDER : IDS_ASK_DELETE_FILE;
        // No returns FALSE with nothing deleted and nothing logged.
        if (!AskYesNo(GetSafeHwnd(), FormatString(LoadResString(question).c_str(), shown.c_str()))) return FALSE;
    }
    // Both kinds go to the trash.
    const bool deleted = folder ? DeleteFolderTree(path, kDeleteToTrash) : DeleteFileEx(path, kDeleteToTrash);
    const std::string& user = ProgramState().userName;
    // Success or failure is logged, with the path and the program's user name.
    const std::string line = FormatString(
        LoadResString(deleted ? IDS_ITEM_DELETED_BY_USER : IDS_ITEM_NOT_DELETED).c_str(), shown.c_str(), user.c_str());
    if (task_) AddDialogLogLine(*task_, line, kLogBlack);
    return deleted ? TRUE : FALSE;
}

void CSyncDlg::DeleteSideOfRow(int side, HTREEITEM row, bool noQuestion) {
    const ItemRowData* data = RowDataOf(row);
    if (!data) return;
    const std::wstring path = plat::Utf8ToWide(side == 0 ? data->leftPath : data->rightPath);
    if (path.empty()) return;
    // An unattended deletion skips a copy that is already gone, so it logs no failure.
    if (noQuestion && GetPathKindW(path) == kPathMissing) return;
    // The row is marked only when the copy was deleted, from the word the row shows now.
    if (DeleteItemFile(path, data->folder, noQuestion)) MarkItemDeleted(side, data->state, row, data->folder);
}

LRESULT CSyncDlg::OnItemOperation(WPARAM side, LPARAM operation) {
    // side is 0 (Left) or 1 (Right); operation 0 opens the copy, 1 shows its properties, 2 deletes
    // it.
    if (!task_ || side > 1) return 0;
    const std::vector<HTREEITEM> rows = SelectedRows();
    if (rows.empty()) return 0;
    const int which = static_cast<int>(side);
    // Opening and properties act on the first selected row only.
    const ItemRowData* first = RowDataOf(rows.front());
    switch (operation) {
    case 0:
    case 1: {
        if (!first) return 0;
        const std::wstring path = plat::Utf8ToWide(which == 0 ? first->leftPath : first->rightPath);
        if (path.empty()) return 0;
        if (operation == 1) {
            ShowShellProperties(this, path);
        } else if (first->folder) {
            plat::OpenWithDefaultHandler(plat::WideToUtf8(path));
        } else {
            OpenFileShell(path);
        }
        return 1;
    }
    case 2:
        if (running_) return 0;  // the run works on these records
        // One row gets a question naming its path; several rows get one question with their count
        // and are then deleted without asking.
        if (rows.size() == 1) {
            DeleteSideOfRow(which, rows.front(), false);
            return 1;
        }
        if (!AskYesNo(GetSafeHwnd(),
                      FormatString(LoadResString(IDS_ASK_DELETE_ITEMS).c_str(), static_cast<unsigned>(rows.size())))) {
            return 0;
        }
        for (const HTREEITEM row : rows) DeleteSideOfRow(which, row, true);
        return 1;
    default: return 0;
    }
}

DWORD CSyncDlg::DeleteBothItemFiles(HTREEITEM row, bool noQuestion) {
    const ItemRowData* data = RowDataOf(row);
    // Both copies must exist for the row; otherwise nothing is done and 0 returned.
    if (!data || data->leftPath.empty() || data->rightPath.empty()) return 0;
    const std::wstring left = plat::Utf8ToWide(data->leftPath);
    const std::wstring right = plat::Utf8ToWide(data->rightPath);
    const int folder = data->folder;
    // An unattended deletion skips a row when either copy is already gone.
    if (noQuestion && (GetPathKindW(left) == kPathMissing || GetPathKindW(right) == kPathMissing)) return 0;
    if (!noQuestion) {
        const std::string question = FormatString(LoadResString(IDS_ASK_DELETE_BOTH_ITEMS).c_str(),
                                                  plat::WideToUtf8(left).c_str(), plat::WideToUtf8(right).c_str());
        if (!AskYesNo(GetSafeHwnd(), question)) return 0;
    }
    // The one question above, or none, covers both deletions.
    const BOOL leftDeleted = DeleteItemFile(left, folder, true);
    const BOOL rightDeleted = DeleteItemFile(right, folder, true);
    // The right copy is marked first; the left's marking then finds a result and only adds
    // its side's mark.
    if (rightDeleted) MarkItemDeleted(1, RowDataOf(row)->state, row, folder);
    if (leftDeleted) MarkItemDeleted(0, RowDataOf(row)->state, row, folder);
    // E.g. Left deleted and Right failed gives 0x00000001; both deleted give 0x00010001.
    return MAKELONG(leftDeleted, rightDeleted);
}

LRESULT CSyncDlg::OnBothItemsOperation(WPARAM, LPARAM operation) {
    if (!task_) return 0;
    const std::vector<HTREEITEM> rows = SelectedRows();
    const ItemRowData* first = rows.empty() ? nullptr : RowDataOf(rows.front());
    // Operation 0 compares the two copies, operation 2 deletes both; each needs the first row to
    // have both paths.
    if (!first || first->leftPath.empty() || first->rightPath.empty()) return 0;
    if (operation == 0) {
        // When mainFrame_ is a CMainFrame, the frame runs the comparison; otherwise it is started
        // here with this window as owner.
        if (auto* frame = dynamic_cast<CMainFrame*>(plat::MessageWindow::FromHwnd(mainFrame_))) {
            frame->CompareFiles(plat::Utf8ToWide(first->leftPath), plat::Utf8ToWide(first->rightPath));
        } else {
            CompareTwoFiles(plat::Utf8ToWide(first->leftPath), plat::Utf8ToWide(first->rightPath), window());
        }
        return 1;
    }
    if (operation != 2 || running_) return 0;
    // The single-row question is the one in DeleteBothItemFiles; the reply is 1 when either copy
    // was deleted.
    if (rows.size() == 1) return DeleteBothItemFiles(rows.front(), false) != 0 ? 1 : 0;
    if (!AskYesNo(GetSafeHwnd(),
                  FormatString(LoadResString(IDS_ASK_DELETE_ITEMS).c_str(), static_cast<unsigned>(rows.size())))) {
        return 0;
    }
    for (const HTREEITEM row : rows) DeleteBothItemFiles(row, true);
    return 1;
}

// ---------------------------------------------------------------- the list

LRESULT CSyncDlg::OnClearList(WPARAM askFirst, LPARAM) {
    // The run works on the trees.
    if (running_ || IsItemListEmpty()) return 0;
    // The user's Clear must not throw away actions chosen by hand without a word; No is
    // the default, so a stray Enter keeps them.
    if (askFirst == kClearAskingFirst && task_ && HasOpenUserChanges(*task_) &&
        MessageBox(GetSafeHwnd(), LoadResString(IDS_ASK_CLEAR_CHANGED_LIST), LoadResString(IDS_APP_TITLE),
                   MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
        return 0;
    }
    // TRUE also frees the task's item trees and clears its Sync pending flag.
    ClearItemList(TRUE);
    SetStatusLine(LoadResString(IDS_CLEARED_BY_USER));
    // With the list empty, the hint moves on from Sync.
    ShowCurrentHint();
    return 1;
}

bool CSyncDlg::OnItemListRClick(const QPoint& treePos) {
    UINT flags = 0;
    // The hit test takes item tree coordinates, as OnItemListRClick receives them.
    const HTREEITEM row = itemTree_.HitTest(POINT{treePos.x(), treePos.y()}, &flags);
    // TVHT_ONITEM is set only on a row's icon or label, so a click beside them shows no menu.
    if (!row || (flags & TVHT_ONITEM) == 0) return false;
    const res::MenuResource* menu = res::FindMenu(IDR_ITEM_TREE_MENU);
    // Without the menu resource the click is reported as not handled.
    if (!menu) return false;
    // Owned by the frame, so the commands take the frame's road and its update rules.
    plat::TrackPopupMenu(menu->SubMenu(0), QCursor::pos(), mainFrame_);
    return true;
}

// The folder and option handlers are mapped here too, next to the item messages.
void CSyncDlg::MapItemCommands() {
    MapMessage(WM_SYNC_SET_ACTION, &CSyncDlg::OnChangeAction);
    MapMessage(WM_SYNC_ITEM_COMMAND, &CSyncDlg::OnItemOperation);
    MapMessage(WM_SYNC_BOTH_ITEMS_COMMAND, &CSyncDlg::OnBothItemsOperation);
    MapMessage(WM_SYNC_CLEAR_LIST, &CSyncDlg::OnClearList);
    MapMessage(WM_SYNC_STORE_FOLDERS, &CSyncDlg::OnStoreFolders);
    MapMessage(WM_SYNC_TASK_OPTIONS, &CSyncDlg::OnTaskOptions);
    MapMessage(WM_SYNC_AUTOMATE, &CSyncDlg::OnAutomate);
    MapCommand(IDC_BROWSE_LEFT, &CSyncDlg::OnBrowseLeft);
    MapCommand(IDC_BROWSE_RIGHT, &CSyncDlg::OnBrowseRight);
    MapCommand(IDC_SYNC_OPTIONS_BUTTON, &CSyncDlg::OnOptionsButton);
}
