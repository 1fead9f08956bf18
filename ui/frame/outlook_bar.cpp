/*
 * Builds the docked navigation bar with a Tasks page and a History page, and resizes the bar when
 * the shown page changes. Create must run first, since it records the frame and makes the history
 * view that FitWidthToPage and HistoryWidth read. On each change the leaving page's width is
 * stored, and the entering page gets its stored width back or, for History with none stored, a
 * width fitted to its columns.
 */
#include "ui/frame/outlook_bar.h"

#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>
#include <cstdlib>

#include "platform/qt/frame_window.h"

#include "foundation/resource_strings.h"
#include "foundation/settings_store.h"
#include "resources/control_ids.h"
#include "resources/image_ids.h"
#include "ui/frame/strip_images.h"
#include "ui/history/history_view.h"
#include "ui/task_list/sync_list_view.h"

namespace {

constexpr int kBarWidth = 250;
constexpr int kTasksImage = 7;
constexpr int kHistoryImage = 8;
// What History leaves the task window beside it, and what it gives its last column
// (Comments, which takes any room left over).
constexpr int kTaskWindowRoom = 330;
constexpr int kLastColumnRoom = 240;
// A width this close to the one fitted was not set by the user.
constexpr int kFitSlack = 8;

}  // namespace

COutlookBar::COutlookBar() = default;

bool COutlookBar::Create(plat::FrameWindow* frame) {
    frame_ = frame;
    SetImages(StripImages(res::kRibbonLargeImages, 32));
    if (!NavigationBar::Create(LoadResString(IDS_SHORTCUTS), frame, IDC_NAVIGATION_BAR, kBarWidth,
                               IDC_NAVIGATION_TABS)) {
        return false;
    }
    Tabs()->SetAnimation(ReadUserProfileInt("Program", "OutlookAnimation", 1) != 0);
    taskList_ = new CSyncListView;
    taskList_->setObjectName(QString::number(IDC_TASK_LIST));
    Tabs()->AddPage(LoadResString(IDS_TASKS), kTasksImage, taskList_);
    taskList_->InitialUpdate();
    history_ = new CHistoryView;
    history_->setObjectName(QString::number(IDC_HISTORY_VIEW));
    Tabs()->AddPage(LoadResString(IDS_HISTORY), kHistoryImage, history_);
    history_->InitialUpdate();
    return true;
}

void COutlookBar::FitWidthToPage(int page) {
    // shownPage_ is updated before the floating or no-frame return, so it tracks the page even
    // when nothing is resized.
    if (page == shownPage_ || (page != kTasksPage && page != kHistoryPage)) return;
    const int leaving = shownPage_;
    shownPage_ = page;
    if (!frame_ || !history_ || isFloating()) return;
    const int now = width();
    // Example: History was fitted to 600 and is now 605, which is within 8, so 0 is stored and
    // History is fitted afresh next time.
    const bool fitted = leaving == kHistoryPage && std::abs(now - fittedWidth_) <= kFitSlack;
    pageWidths_[static_cast<std::size_t>(leaving)] = fitted ? 0 : now;

    int wanted = pageWidths_[static_cast<std::size_t>(page)];
    if (page == kHistoryPage && wanted == 0) {
        const int room = frame_->width() - kTaskWindowRoom;
        // Example: a frame 1000 wide leaves room 670; with columns needing 800, min gives 670, and
        // max with the current 250 keeps 670. The bar is never narrowed here.
        wanted = fittedWidth_ = std::max(now, std::min(HistoryWidth(), room));
    }
    if (wanted > 0 && wanted != now) frame_->resizeDocks({this}, {wanted}, Qt::Horizontal);
}

int COutlookBar::HistoryWidth() const {
    const QHeaderView* head = history_->header();
    int columns = 0;
    int last = -1;
    for (int visual = 0; visual < head->count(); ++visual) {
        const int column = head->logicalIndex(visual);
        if (head->isSectionHidden(column)) continue;
        // A column's width is added only once a later visible column is found, so the last visible
        // one gets kLastColumnRoom instead.
        if (last >= 0) columns += head->sectionSize(last);
        last = column;
    }
    if (last >= 0) columns += kLastColumnRoom;
    // Around the columns: the bar's own frame, the list's frame and room for its scroll bar.
    const int chrome =
        width() - history_->width() + 2 * history_->frameWidth() + history_->verticalScrollBar()->sizeHint().width();
    return columns + chrome;
}
