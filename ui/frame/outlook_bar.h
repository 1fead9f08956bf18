#pragma once
// The navigation bar on the left of the main window, "Shortcuts", with its two pages:
// "Tasks" (the task list, IDC_TASK_LIST) and "History" (the history view, IDC_HISTORY_VIEW).
// Its tab control tells the frame of every page change (plat::kTabChangedMessage, l IDC_NAVIGATION_TABS).

#include <array>

#include "platform/qt/navigation_bar.h"

class CHistoryView;
class CSyncListView;

// The bar's tab control is the framework's own.
using CControlOutLook = plat::NavigationTabs;

inline constexpr int kTasksPage = 0;
inline constexpr int kHistoryPage = 1;

class COutlookBar : public plat::NavigationBar {
public:
    COutlookBar();

    // Docks the bar in `frame` and makes both pages.
    bool Create(plat::FrameWindow* frame);

    CControlOutLook* TabControl() const { return Tabs(); }
    CSyncListView* TaskListView() const { return taskList_; }
    CHistoryView* HistoryView() const { return history_; }

    // The frame calls it when the page shown changes. History is widened to what its columns
    // need, as far as the task window keeps room; Tasks gets its own width back. A width the
    // user gives a page is that page's from then on.
    void FitWidthToPage(int page);

private:
    // The bar's width that shows every History column but the last at its width, and the
    // last with room for its text.
    int HistoryWidth() const;

    plat::FrameWindow* frame_ = nullptr;
    CSyncListView* taskList_ = nullptr;
    CHistoryView* history_ = nullptr;
    int shownPage_ = kTasksPage;
    std::array<int, 2> pageWidths_{};  // 0: none of the user's yet
    int fittedWidth_ = 0;              // what History was last given
};
