// The navigation bar's width follows its page at the default window size: History is
// given the room its columns need, Tasks gets its own width back, and a width the user
// drags a page to stays that page's.
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

#include "frame_test_support.h"
#include "platform/qt/navigation_bar.h"
#include "ui/frame/outlook_bar.h"
#include "ui/history/history_row.h"
#include "ui/history/history_view.h"

namespace frametest {
namespace {

class NavigationWidthTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // The frame with its own pages, at the size it first starts at.
        frame_.reset();
        frame_ = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame_->Create());
        frame_->resize(1180, 760);
        frame_->ShowWindow(plat::SW_SHOWNORMAL);
        QApplication::processEvents();
        bar_ = frame_->NavigationBar();
    }
    void Show(int page) {
        QWidget* button = bar_->TabControl()->PageButton(page);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QApplication::processEvents();
    }
    // As a drag of the bar's edge does.
    void Drag(int width) {
        frame_->resizeDocks({bar_}, {width}, Qt::Horizontal);
        QApplication::processEvents();
    }

    COutlookBar* bar_ = nullptr;
};

TEST_F(NavigationWidthTest, HistoryShowsEveryColumnWithoutSidewaysScrollingAndTasksGetsItsWidthBack) {
    const int tasksWidth = bar_->width();
    Show(kHistoryPage);
    const CHistoryView* history = bar_->HistoryView();
    const QHeaderView* head = history->header();
    EXPECT_EQ(history->horizontalScrollBar()->maximum(), 0);
    for (const int column : {HistoryRow::kStatus, HistoryRow::kComments}) {
        EXPECT_LE(head->sectionViewportPosition(column) + head->sectionSize(column), history->viewport()->width())
            << column;
    }
    EXPECT_GE(head->sectionSize(HistoryRow::kComments), 100);
    const int historyWidth = bar_->width();
    EXPECT_GE(frame_->width() - historyWidth, 330) << "the task window keeps room";

    Show(kTasksPage);
    EXPECT_EQ(bar_->width(), tasksWidth);

    // Widths the user set are kept, each for its page.
    Drag(900);
    Show(kHistoryPage);
    EXPECT_EQ(bar_->width(), 900) << "History needs no more than that";
    Drag(600);
    Show(kTasksPage);
    EXPECT_EQ(bar_->width(), 900);
    Drag(300);
    Show(kHistoryPage);
    EXPECT_EQ(bar_->width(), 600);
    Show(kTasksPage);
    EXPECT_EQ(bar_->width(), 300);
}

}  // namespace
}  // namespace frametest
