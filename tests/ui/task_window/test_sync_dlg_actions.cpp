// What the user does to a task window's items: other actions and Restore, deleting a
// side's copy, emptying the list, the item menu; none of it while a run works on them.
#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <filesystem>
#include <tuple>

#include "controls/text_progress_bar.h"

#include "engine/run/run_log.h"
#include "foundation/program_state.h"
#include "platform/core/file_system.h"
#include "platform/core/text.h"
#include "support/scoped_env.h"
#include "tests/ui/modal_answer.h"
#include "tests/ui/task_window/task_window_test_support.h"

namespace {

using twtest::HandTrees;

enum SetAction : WPARAM { kLeftToRight, kRightToLeft, kTimeToRight, kTimeToLeft, kNoAction, kRestore };

// Fixture that collects every line the window writes to its log control, with trailing CR/LF
// removed, so tests can compare whole lines such as "Delete <path> by user tester".
class ItemActionTest : public twtest::TaskWindowTest {
protected:
    ItemActionTest() {
        // This user name is the one that appears in the delete log lines, for example "... by user
        // tester" and "(by tester)".
        ProgramState().userName = "tester";
        // Routes the window's log lines to log_, whose onMessage handler below records them.
        task_.logControl = log_.Hwnd();
        log_.onMessage = [this](const twtest::Sent& s) {
            if (s.message != WM_SYNC_LOG_LINE) return;
            // For WM_SYNC_LOG_LINE, the w field carries a pointer to a NUL-terminated char string.
            // Building a std::string from it copies the text before the message returns.
            std::string line = reinterpret_cast<const char*>(s.w);
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
            logLines_.push_back(line);
        };
    }
    // Runs ClearItemList before RebuildTaskItems so the rebuild starts from an empty list. Several
    // tests call Show more than once in a row.
    void Show(HandTrees& trees) {
        trees.GiveTo(task_);
        Window().ClearItemList(FALSE);
        Window().RebuildTaskItems();
    }
    // Clears TVIS_SELECTED on every row first, then sets it on the named rows. The selection is
    // then exactly the given names, whatever an earlier Select left behind.
    void Select(const std::vector<std::wstring>& names) {
        for (HTREEITEM row : twtest::Rows(Tree())) Tree().SetItemStateW(row, 0, 0, TVIS_SELECTED);
        for (const std::wstring& name : names)
            Tree().SetItemStateW(twtest::Row(Tree(), name), 0, TVIS_SELECTED, TVIS_SELECTED);
    }
    // Each row's item data is a pointer to its ItemRowData. The reference returned points into the
    // tree's own data, so it shows what the window changes later.
    ItemRowData& RowData(const std::wstring& name) {
        return *reinterpret_cast<ItemRowData*>(Tree().GetItemData(twtest::Row(Tree(), name)));
    }
    // A file whose copies are real files under the test's folder (L and R), made on disk
    // for each side the word says it is on (unswapped: the source is the left); `ownRight` for a record of the right tree.
    CFileInfo& RealFile(FolderTreeNode* node, const std::wstring& name, DWORD state, bool ownRight = false) {
        // The name may hold a subfolder, as "sub/in.txt" does. Its copies then land inside the
        // L/sub and R/sub folders that RealFolder makes.
        const std::string left = dir_.sub("L/" + plat::WideToUtf8(name));
        const std::string right = dir_.sub("R/" + plat::WideToUtf8(name));
        // Writes a file on disk only for the sides whose kOnSource or kOnTarget bit is set in the
        // state. A delete test can then check which copy went.
        if (state & ItemState::kOnSource) qbtest::WriteFileBytes(left, "copy");
        if (state & ItemState::kOnTarget) qbtest::WriteFileBytes(right, "copy");
        CFileInfo record;
        // The record's own path is the left copy, or the right copy when ownRight is set. The
        // counterpart gets the other path. Size 100 and time 1600000000 are the same on both
        // sides.
        record.Set(plat::Utf8ToWide(ownRight ? right : left), 100, 0, 1600000000, name, state);
        record.SetCounterpart(plat::Utf8ToWide(ownRight ? left : right), name, 0, 100, 1600000000);
        // The node's file array is created only on first use.
        if (!node->files) node->files = std::make_unique<CFileInfoArray>();
        // InsertAt returns the index of the stored record. The caller gets a reference to the
        // record held in the array, not to the moved-from local.
        return (*node->files)[node->files->InsertAt(node->files->GetSize(), std::move(record))];
    }
    // Creates both folders on disk, then sets the folder record and its counterpart with
    // FILE_ATTRIBUTE_DIRECTORY. The display name is always "sub".
    static void RealFolder(CFileInfo& folder, const std::string& own, const std::string& other, DWORD state) {
        plat::CreateFolderWithParents(own);
        plat::CreateFolderWithParents(other);
        folder.Set(plat::Utf8ToWide(own), 0, FILE_ATTRIBUTE_DIRECTORY, 1600000000, L"sub", state);
        folder.SetCounterpart(plat::Utf8ToWide(other), L"sub", FILE_ATTRIBUTE_DIRECTORY, 0, 1600000000);
    }

    twtest::StandIn log_;
    std::vector<std::string> logLines_;
};

// Covers three rules: a hand-set action rewrites an item's word once, savedState keeps the Check's
// first word, and Restore brings that word back a single time.
TEST_F(ItemActionTest, ActionsChangeTheWordOnceAndRestoreGivesTheChecksVerdictBack) {
    HandTrees trees;
    CFileInfo& done = HandTrees::File(trees.Source(), L"done.txt", 0x20800C05);
    CFileInfo& rightOnly = HandTrees::File(trees.Target(), L"right-only.txt", 0x02000810);
    CFileInfo& sizes = HandTrees::File(trees.Source(), L"sizes.txt", 0x00800C0D);
    CFileInfo& times = HandTrees::File(trees.Source(), L"times.txt", 0x02000C45);
    CFileInfo& folder = *trees.Folder(L"folder", 0x00800C81)->folder;
    Show(trees);

    Select({L"done.txt", L"right-only.txt", L"folder"});
    // One message applies the action to all three selected rows. Each row gets its own new word,
    // according to the copies it has.
    Window().Message(WM_SYNC_SET_ACTION, kLeftToRight, 0);
    EXPECT_EQ(done.state.Word(), 0x21040C05u);  // results stay, the user's change is marked
    EXPECT_EQ(done.savedState, 0x20800C05u);
    EXPECT_EQ(RowData(L"done.txt").savedState, 0x20800C05u);
    EXPECT_EQ(rightOnly.state.Word(), 0x04040810u);  // no left copy: delete on the right
    EXPECT_EQ(folder.state.Word(), 0x00800C81u);     // a folder with a left copy stays
    // A change made by hand marks the task as needing attention.
    EXPECT_EQ(task_.runFacts.Get().needsAttention, 1u);

    Select({L"sizes.txt", L"times.txt"});
    Window().Message(WM_SYNC_SET_ACTION, kTimeToRight, 0);
    EXPECT_EQ(sizes.state.Word(), 0x00800C0Du);  // the sizes differ too
    EXPECT_EQ(times.state.Word(), 0x00140C45u);

    // Changes on changes keep the first word; Restore goes back to it, once.
    Select({L"times.txt"});
    // Three changes in a row. savedState is written only by the first of them, so it still holds
    // the Check's word afterwards.
    for (WPARAM action : {kNoAction, kLeftToRight, kLeftToRight}) Window().Message(WM_SYNC_SET_ACTION, action, 0);
    EXPECT_EQ(times.state.Word(), 0x01040C45u);
    EXPECT_EQ(times.savedState, 0x02000C45u);
    Window().Message(WM_SYNC_SET_ACTION, kRestore, 0);
    EXPECT_EQ(times.state.Word(), 0x02000C45u);
    EXPECT_EQ(times.savedState, 0u);
    EXPECT_EQ(RowData(L"times.txt").state, 0x02000C45u);
    // Column 6 of the row is emptied once the word is restored.
    EXPECT_EQ(twtest::Cell(Tree(), twtest::Row(Tree(), L"times.txt"), 6).text, L"");
    Window().Message(WM_SYNC_SET_ACTION, kRestore, 0);
    EXPECT_EQ(times.state.Word(), 0x02000C45u);
    // A WPARAM past kRestore leaves the word unchanged.
    Window().Message(WM_SYNC_SET_ACTION, 6, 0);
    EXPECT_EQ(times.state.Word(), 0x02000C45u);

    // With the sides swapped, a source-only item has no left copy.
    HandTrees swappedTrees;
    CFileInfo& sourceOnly = HandTrees::File(swappedTrees.Source(), L"source-only.txt", 0x01000420);
    // With a right-to-left sync type, UpdateSyncKind sets task_.swapped. The ASSERT stops the test
    // if it did not, because the rest depends on the swap.
    task_.syncOptions->type = kSyncRightToLeft;
    task_.UpdateSyncKind();
    ASSERT_TRUE(task_.swapped);
    Show(swappedTrees);
    Select({L"source-only.txt"});
    Window().Message(WM_SYNC_SET_ACTION, kLeftToRight, 0);
    EXPECT_EQ(sourceOnly.state.Word(), 0x08040420u);
}

TEST_F(ItemActionTest, DeletingACopyMarksItsSideAndLogsWhoDidIt) {
    // Points XDG_DATA_HOME under the test folder. Any trash folder made by a delete then stays
    // inside the test's own files.
    const qbtest::ScopedEnv dataHome("XDG_DATA_HOME", dir_.sub("home-data"));
    // Every message box is answered IDYES, and each request is recorded so its text can be
    // checked.
    const plat::ScopedMessageBoxHandler yes(IDYES);
    HandTrees trees;
    CFileInfo& left = RealFile(trees.Source(), L"left.txt", 0x00800C01);
    CFileInfo& right = RealFile(trees.Source(), L"right.txt", 0x00800C01);
    CFileInfo& conflict = RealFile(trees.Source(), L"conflict.txt", 0x00800E05);
    CFileInfo& both = RealFile(trees.Source(), L"both.txt", 0x00800C01);
    Show(trees);

    Select({L"left.txt"});
    // The WPARAM picks the side: 0 is the left, as the asked path shows, and 1 is the right. With
    // LPARAM 2, the selected copy is deleted after the question.
    Window().Message(WM_SYNC_ITEM_COMMAND, 0, 2);
    EXPECT_EQ(yes.Requests().back().text, "Do you want to delete file " + dir_.sub("L/left.txt") + "?");
    EXPECT_EQ(left.state.Word(), 0x20044801u);
    EXPECT_FALSE(plat::PathExists(dir_.sub("L/left.txt")));
    EXPECT_TRUE(plat::PathExists(dir_.sub("R/left.txt")));
    EXPECT_EQ(logLines_.back(), "Delete " + dir_.sub("L/left.txt") + " by user tester");
    // The row forgets the deleted copy's path, so later row actions have no left copy to use.
    EXPECT_EQ(RowData(L"left.txt").leftPath, "");
    EXPECT_EQ(task_.runFacts.Get().needsAttention, 1u);

    Select({L"right.txt"});
    Window().Message(WM_SYNC_ITEM_COMMAND, 1, 2);
    EXPECT_EQ(right.state.Word(), 0x20042401u);
    Select({L"conflict.txt"});
    Window().Message(WM_SYNC_ITEM_COMMAND, 0, 2);
    EXPECT_EQ(conflict.state.Word(), 0x20044805u);

    Select({L"both.txt"});
    // WM_SYNC_BOTH_ITEMS_COMMAND asks one question that names both paths, then removes both
    // copies.
    Window().Message(WM_SYNC_BOTH_ITEMS_COMMAND, 0, 2);
    EXPECT_EQ(yes.Requests().back().text,
              "Do you want to delete " + dir_.sub("L/both.txt") + " and " + dir_.sub("R/both.txt") + "?");
    EXPECT_EQ(both.state.Word(), 0x20046401u);
    EXPECT_FALSE(plat::PathExists(dir_.sub("R/both.txt")));

    // The right copy of a folder: what was below it on the right, in either tree, goes too,
    // each item from its own word; a left-only file keeps its word.
    HandTrees folderTrees;
    // A folder whose left record lives in the source tree and whose counterpart record lives in
    // the right tree. Both get real folders through RealFolder.
    FolderTreeNode* sub = folderTrees.Folder(L"sub", 0x00800C81);
    RealFolder(*sub->folder, dir_.sub("L/sub"), dir_.sub("R/sub"), 0x00800C81);
    RealFolder(*sub->counterpart->folder, dir_.sub("R/sub"), dir_.sub("L/sub"), 0x00800C81);
    CFileInfo& inside = RealFile(sub, L"sub/in.txt", 0x00800C01);
    // The same file recorded in the right tree, with its own path on the right. The folder delete
    // must also reach records in that tree.
    CFileInfo& twin = RealFile(sub->counterpart, L"sub/in.txt", 0x00800C0D, true);
    CFileInfo& leftOnly = RealFile(sub, L"sub/new.txt", 0x01000420);
    Show(folderTrees);
    Select({L"sub"});
    Window().Message(WM_SYNC_ITEM_COMMAND, 1, 2);
    EXPECT_EQ(yes.Requests().back().text, "Do you want to delete folder " + dir_.sub("R/sub") + "?");
    EXPECT_FALSE(plat::PathExists(dir_.sub("R/sub")));
    EXPECT_EQ(sub->folder->state.Word(), 0x20042481u);
    EXPECT_EQ(inside.state.Word(), 0x20042401u);
    EXPECT_EQ(twin.state.Word(), 0x2004240Du);
    EXPECT_EQ(leftOnly.state.Word(), 0x01000420u);
    // The row shows the leaf name "in.txt". Its rightPath is cleared because the file was below
    // the deleted folder.
    EXPECT_EQ(RowData(L"in.txt").rightPath, "");
}

TEST_F(ItemActionTest, SeveralRowsAreAskedOnceAndAFailedDeleteKeepsTheItem) {
    const qbtest::ScopedEnv dataHome("XDG_DATA_HOME", dir_.sub("home-data"));
    const plat::ScopedMessageBoxHandler yes(IDYES);
    HandTrees trees;
    CFileInfo& a = RealFile(trees.Source(), L"a.txt", 0x01000C0D);
    CFileInfo& b = RealFile(trees.Source(), L"b.txt", 0x01000C0D);
    CFileInfo& gone = RealFile(trees.Source(), L"gone.txt", 0x01000C0D);
    CFileInfo& kept = RealFile(trees.Source(), L"kept.txt", 0x01000C0D);
    Show(trees);
    // The left copy is removed from disk after the rows are built, so deleting it fails while the
    // row still lists it.
    std::filesystem::remove(dir_.sub("L/gone.txt"));

    Select({L"a.txt", L"b.txt", L"gone.txt"});
    Window().Message(WM_SYNC_ITEM_COMMAND, 0, 2);
    ASSERT_EQ(yes.Requests().size(), 1u);
    // Three selected rows give one question with a count, instead of one question per file.
    EXPECT_EQ(yes.Requests()[0].text, "Do you want to delete 3 items?");
    EXPECT_EQ(a.state.Word(), 0x2004480Du);
    EXPECT_EQ(b.state.Word(), 0x2004480Du);
    EXPECT_EQ(gone.state.Word(), 0x01000C0Du);
    // Only a.txt and b.txt were deleted and logged.
    EXPECT_EQ(logLines_.size(), 2u);

    // A trash that cannot be made: the file stays, and so does its word.
    qbtest::WriteFileBytes(dir_.sub("plain"), "x");
    const qbtest::ScopedEnv noTrash("XDG_DATA_HOME", dir_.sub("plain/data"));
    Select({L"kept.txt"});
    Window().Message(WM_SYNC_ITEM_COMMAND, 0, 2);
    // A failed delete writes its own line format, with "(by tester)" instead of "by user tester".
    EXPECT_EQ(logLines_.back(), "Failed to Delete " + dir_.sub("L/kept.txt") + " (by tester)");
    EXPECT_TRUE(plat::PathExists(dir_.sub("L/kept.txt")));
    EXPECT_EQ(kept.state.Word(), 0x01000C0Du);
}

TEST_F(ItemActionTest, NothingTouchesTheItemsWhileARunWorksOnThemAndClearEmptiesTheListAfter) {
    // The data folder and both task folders must exist, or the start below would be refused.
    ProgramState().dataFolder = dir_.sub("Data") + "/";
    plat::CreateFolderWithParents(dir_.sub("Data"));
    plat::CreateFolderWithParents(dir_.sub("L"));
    plat::CreateFolderWithParents(dir_.sub("R"));
    task_.leftFolder = plat::Utf8ToWide(dir_.sub("L"));
    task_.rightFolder = plat::Utf8ToWide(dir_.sub("R"));
    HandTrees trees;
    CFileInfo& item = RealFile(trees.Source(), L"item.txt", 0x01000C0D);
    Show(trees);
    // A return of 1 means the run was accepted. The window counts as running until
    // WM_SYNC_AFTER_RUN.
    ASSERT_EQ(Window().Message(WM_SYNC_START, kRunModeSync, 0), 1);

    bool dialogShown = false;
    // Any modal dialog that opens is noted and closed, so the test ends instead of waiting on it.
    // The check afterwards expects none to open.
    uitest::WhenModal(
        [&dialogShown](QWidget* dialog) {
            dialogShown = true;
            dialog->close();
        },
        20);
    Select({L"item.txt"});
    for (const auto& [message, w, l] : std::vector<std::tuple<UINT, WPARAM, LPARAM>>{{WM_SYNC_SET_ACTION, kNoAction, 0},
                                                                                     {WM_SYNC_ITEM_COMMAND, 0, 2},
                                                                                     {WM_SYNC_BOTH_ITEMS_COMMAND, 0, 2},
                                                                                     {WM_SYNC_CLEAR_LIST, 0, 0},
                                                                                     {WM_SYNC_TASK_OPTIONS, 0, 0},
                                                                                     {WM_SYNC_AUTOMATE, 0, 0}}) {
        // Every message must return 0 while the run is active. Streaming the message id names the
        // case that failed.
        EXPECT_EQ(Window().Message(message, w, l), 0) << message;
    }
    EXPECT_FALSE(dialogShown);
    EXPECT_EQ(item.state.Word(), 0x01000C0Du);
    EXPECT_TRUE(plat::PathExists(dir_.sub("L/item.txt")));
    // Two rows remain: the task's root row and item.txt.
    EXPECT_EQ(Tree().GetCount(), 2u);
    EXPECT_EQ(Boxes().size(), 0u);

    // Ends the run. After that, the same Clear that was refused above is accepted.
    Window().Message(WM_SYNC_AFTER_RUN, 1, 0);
    EXPECT_EQ(Window().Message(WM_SYNC_CLEAR_LIST, 0, 0), 1);
    EXPECT_TRUE(Window().IsItemListEmpty());
    EXPECT_FALSE(task_.sourceItems);
    // Clearing the list also drops the needs-attention count that the run facts held.
    EXPECT_EQ(task_.runFacts.Get().needsAttention, 0u);
    EXPECT_EQ(qobject_cast<CTextProgressCtrl*>(Window().GetDlgItem(IDC_STATUS_LINE))->WindowText(),
              QStringLiteral("All items have been removed by user"));
}

TEST_F(ItemActionTest, ClearAsksOnlyBeforeDroppingActionsChangedByHandAndNoKeepsThem) {
    int answer = IDNO;
    // The handler returns the current value of answer, so the test can switch from No to Yes
    // between clears.
    plat::ScopedMessageBoxHandler asked([&answer](const plat::MessageBoxRequest&) { return answer; });
    // Each call builds fresh trees holding one file and shows them, after the previous list was
    // cleared.
    const auto showOne = [this] {
        HandTrees trees;
        HandTrees::File(trees.Source(), L"a.txt", 0x01000C0D);
        Show(trees);
    };
    const auto status = [this] {
        return qobject_cast<CTextProgressCtrl*>(Window().GetDlgItem(IDC_STATUS_LINE))->WindowText();
    };
    // The Check's own verdicts: cleared without a question.
    showOne();
    // The list holds only the Check's own words, so kClearAskingFirst clears it without any
    // question.
    EXPECT_EQ(Window().Message(WM_SYNC_CLEAR_LIST, kClearAskingFirst, 0), 1);
    EXPECT_TRUE(Window().IsItemListEmpty());
    EXPECT_TRUE(asked.Requests().empty());

    // A hand-made action: the user's Clear asks, No (the default) keeps list and action.
    showOne();
    Select({L"a.txt"});
    // Setting No Action by hand is enough to make the next asking Clear ask first.
    Window().Message(WM_SYNC_SET_ACTION, kNoAction, 0);
    EXPECT_EQ(Window().Message(WM_SYNC_CLEAR_LIST, kClearAskingFirst, 0), 0);
    ASSERT_EQ(asked.Requests().size(), 1u);
    EXPECT_EQ(asked.Requests()[0].text,
              "You changed actions in this list by hand. Do you want to clear the list and lose those changes?");
    // Both the Yes/No buttons and the second-button default are required, so pressing Enter keeps
    // the list.
    EXPECT_EQ(asked.Requests()[0].type & (MB_YESNO | MB_DEFBUTTON2), MB_YESNO | MB_DEFBUTTON2);
    EXPECT_EQ(Tree().GetCount(), 2u);
    EXPECT_EQ(RowData(L"a.txt").state & ItemState::kActionMask, ItemState::kNoAction);

    answer = IDYES;
    EXPECT_EQ(Window().Message(WM_SYNC_CLEAR_LIST, kClearAskingFirst, 0), 1);
    EXPECT_TRUE(Window().IsItemListEmpty());
    EXPECT_EQ(status(), QStringLiteral("All items have been removed by user"));

    // A list emptied for new folders or options is not the user's Clear: no question.
    showOne();
    Select({L"a.txt"});
    Window().Message(WM_SYNC_SET_ACTION, kNoAction, 0);
    // WPARAM 0 is the clear used for folder or option changes. It empties the list without a
    // question, so the request count stays at the 2 made earlier.
    EXPECT_EQ(Window().Message(WM_SYNC_CLEAR_LIST, 0, 0), 1);
    EXPECT_EQ(asked.Requests().size(), 2u);
}

TEST_F(ItemActionTest, TheItemMenuOpensOnARowAndLeavesTheSelection) {
    HandTrees trees;
    HandTrees::File(trees.Source(), L"a.txt", 0x01000C0D);
    HandTrees::File(trees.Source(), L"b.txt", 0x01000C0D);
    Show(trees);
    // The window is shown so the row has an on-screen rectangle and the popup menu can become
    // active.
    Window().show();
    Select({L"a.txt", L"b.txt"});
    RECT label{};
    // With TRUE, GetItemRect gives the rectangle of the row's label. Its centre is used as the
    // click point.
    ASSERT_TRUE(Tree().GetItemRect(twtest::Row(Tree(), L"b.txt"), &label, TRUE));

    std::vector<std::string> shown;
    // A zero-delay timer runs inside the menu's event loop. It reads the active popup, records
    // separators as "-" and the non-empty texts, then closes the menu so the click call returns.
    QTimer::singleShot(0, [&shown] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions()) {
                if (action->isSeparator() || !action->text().isEmpty()) {
                    shown.push_back(action->isSeparator() ? "-" : action->text().toStdString());
                }
            }
            menu->close();
        }
    });
    // Right-clicking a row that is already selected opens the menu and returns true.
    EXPECT_TRUE(Window().OnItemListRClick(QPoint((label.left + label.right) / 2, (label.top + label.bottom) / 2)));
    ASSERT_EQ(shown.size(), 17u);  // fourteen commands, three separators
    EXPECT_EQ(shown.front(), "Open &Left Item");
    EXPECT_EQ(shown[4], "-");
    EXPECT_EQ(shown.back(), "&Restore Action");
    int selected = 0;
    // Both rows stay selected: the right-click on b.txt did not reduce the selection to one row.
    for (HTREEITEM row : twtest::Rows(Tree())) selected += Tree().GetItemState(row, TVIS_SELECTED) ? 1 : 0;
    EXPECT_EQ(selected, 2);
    // A point 200 pixels below the label hits no row, so no menu opens and the call returns false.
    EXPECT_FALSE(Window().OnItemListRClick(QPoint(label.left + 20, label.bottom + 200)));
}

}  // namespace
