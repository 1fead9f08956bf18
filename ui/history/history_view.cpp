/*
 * Shows history records as report rows and keeps them in step with the history file through sync
 * messages. shown_ counts the records from the file's start already handled, unreadable ones
 * included. A change message appends records from shown_ on when the file grew, and reloads
 * everything when it shrank. Clearing and the delete-all command empty the list and read it again.
 */
#include "ui/history/history_view.h"

#include <algorithm>

#include "controls/image_list.h"
#include "controls/window_theme.h"
#include "foundation/file_utils.h"
#include "foundation/history_message.h"
#include "foundation/history_store.h"
#include "foundation/program_state.h"
#include "foundation/settings_keys.h"
#include "resources/command_ids.h"
#include "resources/string_ids.h"
#include "resources/sync_messages.h"
#include "ui/history/history_row.h"

namespace {

constexpr ReportColumn kHistoryColumns[CHistoryView::kColumnCount] = {
    {IDS_HISTORY_COLUMN_TASK, settings::kHistoryColumnDefaultWidths[0]},
    {IDS_HISTORY_COLUMN_COMMAND, settings::kHistoryColumnDefaultWidths[1]},
    {IDS_HISTORY_COLUMN_START, settings::kHistoryColumnDefaultWidths[2], true},
    {IDS_HISTORY_COLUMN_FINISH, settings::kHistoryColumnDefaultWidths[3], true},
    {IDS_HISTORY_COLUMN_FROM, settings::kHistoryColumnDefaultWidths[4]},
    {IDS_HISTORY_COLUMN_STATUS, settings::kHistoryColumnDefaultWidths[5]},
    {IDS_HISTORY_COLUMN_COMMENTS, settings::kHistoryColumnDefaultWidths[6]},
};

}  // namespace

CHistoryView::CHistoryView(QWidget* parent) : ReportList(parent, settings::kHistorySection, kHistoryColumns) {
    // Every column starts ascending (1); clicking the current sort column again negates its entry.
    directions_.fill(1);
    SetPrintTitle(PrintedListTitle(IDS_HISTORY));
    MapMessage(WM_SYNC_HISTORY_CHANGED, &CHistoryView::OnHistoryChanged);
    MapMessage(WM_SYNC_CLEAR_HISTORY, &CHistoryView::OnClearHistory);
    MapMessage(WM_SYNC_TASK_CHANGED, &CHistoryView::OnTaskChanged);
    MapCommand(ID_FILE_PRINT, &CHistoryView::OnFilePrint);
    MapUpdate(ID_FILE_PRINT, &CHistoryView::OnUpdateFilePrint);
    MapCommand(ID_DELETE_ALL_ROWS, &CHistoryView::OnDeleteAllRows);

    SetSmallImages(LoadListImages());
    ApplyWindowTheme(this, L"Explorer", nullptr, ProgramState().windowsVersionClass);
}

CHistoryView::~CHistoryView() = default;

void CHistoryView::OnInitialUpdate() {
    InsertColumns();
    LoadRows();
}

void CHistoryView::LoadRows() {
    // LoadRows adds nothing while rows exist, so repeated calls cannot duplicate rows; callers
    // wanting fresh rows call DeleteAllRows first.
    if (RowCount() != 0) return;
    const std::optional<HistoryRecordList> records = ReadHistoryRecords(0);
    shown_ = 0;
    if (records) AddRecords(0, *records);
}

void CHistoryView::ReloadRows() {
    const std::optional<HistoryRecordList> records = ReadHistoryRecords(0);
    // When the read fails and GetPathKind of the history path is nonzero, the rows shown are kept;
    // otherwise the list is emptied.
    if (!records && GetPathKind(GetHistoryFilePath()) != 0) return;
    DeleteAllRows();
    shown_ = 0;
    if (records) AddRecords(0, *records);
}

void CHistoryView::AddRecords(DWORD first, const HistoryRecordList& list) {
    // The batch holds back painting and adds its rows when it goes out of scope at the end of this
    // method.
    Batch batch(*this);
    batch.Reserve(list.records.size());
    auto skipped = list.skipped.begin();
    for (std::size_t i = 0; i < list.records.size(); ++i) {
        const DWORD number = first + static_cast<DWORD>(i);
        // A member that could not be read has no row but counts as shown, so the count
        // stays the number of members and the next change adds only the new ones.
        if (skipped != list.skipped.end() && *skipped == number) {
            ++skipped;
            continue;
        }
        batch.Add(std::make_unique<HistoryRow>(list.records[i]));
    }
    shown_ = first + static_cast<DWORD>(list.records.size());
}

LRESULT CHistoryView::OnHistoryChanged(WPARAM w, LPARAM) {
    const std::optional<std::string> path = TakeHistoryPathParam(w);
    // Messages naming another history file are ignored, and 1 is returned either way.
    if (!path || *path != GetHistoryFilePath()) return 1;
    const DWORD count = CountHistoryRecords();
    // Example: shown_ 5 with count 8 reads from record 5 and adds three; count 3 reloads; count 5
    // does nothing.
    if (count > shown_) {
        if (const std::optional<HistoryRecordList> records = ReadHistoryRecords(shown_)) AddRecords(shown_, *records);
    } else if (count < shown_) {
        ReloadRows();
    }
    return 1;
}

LRESULT CHistoryView::OnClearHistory(WPARAM w, LPARAM) {
    const std::optional<std::string> path = TakeHistoryPathParam(w);
    if (!path || *path != GetHistoryFilePath()) return 1;
    DeleteAllRows();
    LoadRows();
    return 1;
}

LRESULT CHistoryView::OnTaskChanged(WPARAM, LPARAM) {
    if (RowCount() == 0) LoadRows();
    return 1;
}

void CHistoryView::OnColumnClick(int column) {
    if (column < 0 || column >= kColumnCount) return;
    int& direction = directions_[static_cast<std::size_t>(column)];
    // Switching to another column clears the old arrow and keeps that column's stored direction.
    if (column == SortColumn()) {
        direction = -direction;
    } else {
        SetHeaderArrow(SortColumn(), Arrow::None);
        SetSortColumn(column);
    }
    SetHeaderArrow(column, direction > 0 ? Arrow::Up : Arrow::Down);
    // The direction is copied so that the comparison uses its value at the time of this click.
    const int sign = direction;
    SortRows([column, sign](const ReportRow& a, const ReportRow& b) {
        return sign * CompareHistoryRows(static_cast<const HistoryRow&>(a), static_cast<const HistoryRow&>(b), column);
    });
}

void CHistoryView::OnFilePrint() { PrintList(directPrint_); }

void CHistoryView::OnUpdateFilePrint(plat::CmdUI& ui) { ui.Enable(RowCount() > 0); }

void CHistoryView::OnDeleteAllRows() {
    DeleteAllRows();
    LoadRows();
}
