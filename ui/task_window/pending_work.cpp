/*
 * Answers two questions by walking every record of a task's source and target trees: whether any
 * item still has an action waiting, and whether any change the user made by hand is still open.
 * Both go through AnyRecord, which stops at the first record that matches.
 */
#include "ui/task_window/pending_work.h"

#include "engine/model/folder_tree.h"
#include "engine/model/tree_walk.h"
#include "foundation/sync_task.h"

namespace {

// These are all the action bits except "no action", so a word whose only action is kNoAction
// counts as nothing to do.
constexpr DWORD kCarriedOutActions = ItemState::kActionMask & ~ItemState::kNoAction;

// Open means the word has no result bit and is not excluded.
bool IsOpen(DWORD word) { return (word & (ItemState::kResultMask | ItemState::kExcluded)) == 0; }

// True when `wanted` holds for some record of either tree.
template <typename Wanted>
bool AnyRecord(const SyncTask& task, Wanted wanted) {
    for (const FolderTreeNode* tree : {task.sourceItems.get(), task.targetItems.get()}) {
        // A tree that is null adds no records.
        if (!tree) continue;
        // The walk is given the negation of `wanted`, and its result is read as "no record
        // matched".
        const bool none = ForEachRecord(*tree, [&wanted](const CFileInfo& record) { return !wanted(record); });
        if (!none) return true;
    }
    return false;
}

}  // namespace

bool HasWorkForSync(const SyncTask& task) {
    return AnyRecord(task, [](const CFileInfo& record) {
        const DWORD word = record.state.Word();
        return IsOpen(word) && (word & kCarriedOutActions) != 0;
    });
}

bool HasOpenUserChanges(const SyncTask& task) {
    return AnyRecord(task, [](const CFileInfo& record) {
        // A nonzero savedState marks a change made by the user, and no result bit means it has not
        // been carried out.
        return record.savedState != 0 && (record.state.Word() & ItemState::kResultMask) == 0;
    });
}
