// The main window's chrome as a user meets it: the ribbon's Clear and Stop during runs, the
// caption bar's tips and warnings, the tray icon with its menu, closing and minimising to
// the tray, the look and the quick-access toolbar kept across a restart, and the print
// command of the page shown.
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "foundation/history_store.h"
#include "foundation/settings_store.h"
#include "frame_test_support.h"
#include "platform/qt/navigation_bar.h"
#include "platform/qt/notify_icon.h"
#include "platform/qt/visual_style.h"
#include "resources/command_ids.h"
#include "resources/image_ids.h"
#include "ui/frame/caption_bar.h"
#include "ui/frame/cust_ribbon.h"
#include "ui/frame/outlook_bar.h"
#include "ui/history/history_view.h"

namespace frametest {
namespace {

// A notification area that is there (or not) and remembers what it shows.
class FakeTray : public plat::NotifyIconBackend {
public:
    // The flag fixes what IsAvailable reports for the whole life of the fake; with false, the
    // frame keeps closing for real even when the tray option is on, as the test of an absent tray
    // expects.
    explicit FakeTray(bool available) : available_(available) {}
    bool IsAvailable() const override { return available_; }
    // The shown flag is true only when the icon handed over has pixels, and the tip is kept as
    // given; returning true tells the caller that the icon was placed.
    bool Show(HWND, UINT, const QIcon& icon, const QString& shownTip) override {
        shown = !icon.isNull();
        tip = shownTip;
        return true;
    }
    // Clearing the flag lets a test see when the frame takes its icon out of the tray.
    void Remove(HWND, UINT) override { shown = false; }

    bool shown = false;
    QString tip;

private:
    bool available_;
};

// Installs the fake for one test; the desktop's own comes back after it.
struct ScopedTray {
    // The raw pointer is taken before ownership moves to the platform, so the test can read the
    // fake; it stays valid only until the backend is replaced in the destructor.
    explicit ScopedTray(bool available) {
        auto fake = std::make_unique<FakeTray>(available);
        tray = fake.get();
        plat::SetNotifyIconBackend(std::move(fake));
    }
    // After this, tray points at a destroyed object, so nothing may read it once the ScopedTray
    // has gone out of scope.
    ~ScopedTray() { plat::SetNotifyIconBackend(nullptr); }
    FakeTray* tray;
};

// The frame with its own pages: the Tasks placeholder and the history view.
class ChromeTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // Each test starts with a created frame, and tests that change settings call Remake again.
        Remake();
    }
    // A frame made after the test has set up its settings.
    void Remake() {
        // The old frame is destroyed before the new one is made, so the new frame's Create reads
        // the settings as they stand at this point; list_ and history_ are cleared along with it.
        frame_.reset();
        list_ = nullptr;
        history_ = nullptr;
        frame_ = std::make_unique<CMainFrame>();
        // A fatal assertion inside a void helper leaves only Remake, so a failed Create still lets
        // the calling test carry on with a null-checked frame_.
        ASSERT_TRUE(frame_->Create());
    }
    // Putting the black style back keeps a look chosen by one test, such as 218, from carrying
    // over into the next.
    void TearDown() override { plat::ApplyVisualStyle(ID_STYLE_BLACK); }
};

// Runs `inside` on the next pop-up menu once it is open, then closes it.
void WithPopup(std::function<void(QMenu*)> inside) {
    // The timer must be started before the call that opens the menu, because the menu runs its own
    // event loop and the timer fires inside it after 50 ms; if no pop-up is open, inside is
    // skipped, and closing the pop-up ends that loop.
    QTimer::singleShot(50, [inside] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu) inside(menu);
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    });
}

TEST_F(ChromeTest, ARunTurnsClearIntoStopOnceAndTheEndOfRunsTurnsItBack) {
    CCustRibbon* ribbon = frame_->Ribbon();
    const int home = ribbon->HomeCategory();
    const int action = ribbon->ActionPanel();
    // The element at place 7 is replaced on each swap, so it is looked up again each time rather
    // than kept.
    auto place = [&] { return ribbon->ElementAt(home, action, 7); };
    ASSERT_EQ(place()->id, ID_CLEAR_SYNC_LIST);

    // A wParam of 1 marks a run as busy and 0 marks it as ended.
    SendMessage(frame_->GetSafeHwnd(), WM_SYNC_BUSY_STATE, 1, 0);
    EXPECT_EQ(place()->id, ID_STOP);
    EXPECT_EQ(place()->text, "Stop");
    EXPECT_EQ(place()->largeImage, 11);
    QWidget* stop = ribbon->ElementWidgetAt(home, action, 7);
    // A repeated busy state must leave the same widget in place, and this is checked by comparing
    // pointers.
    SendMessage(frame_->GetSafeHwnd(), WM_SYNC_BUSY_STATE, 1, 0);
    EXPECT_EQ(ribbon->ElementWidgetAt(home, action, 7), stop) << "a second run start replaced Stop again";

    SendMessage(frame_->GetSafeHwnd(), WM_SYNC_BUSY_STATE, 0, 0);
    EXPECT_EQ(place()->id, ID_CLEAR_SYNC_LIST);
    EXPECT_EQ(place()->text, "Clear");
    EXPECT_EQ(place()->largeImage, 12);
    QWidget* clear = ribbon->ElementWidgetAt(home, action, 7);
    SendMessage(frame_->GetSafeHwnd(), WM_SYNC_BUSY_STATE, 0, 0);
    EXPECT_EQ(ribbon->ElementWidgetAt(home, action, 7), clear);
    // Only place 7 swaps; its neighbour at place 6 keeps its command.
    EXPECT_EQ(ribbon->ElementAt(home, action, 6)->id, ID_SELECT_ALL) << "the other places stay";
}

TEST_F(ChromeTest, AClickMeantForStopDoesNotClearAndALaterClearAsksFirst) {
    auto* list = new StandInTaskList;
    list->setParent(frame_.get());
    frame_->SetTaskListView(list, list);
    frame_->show();
    CCustRibbon* ribbon = frame_->Ribbon();
    SendMessage(frame_->GetSafeHwnd(), WM_SYNC_BUSY_STATE, 1, 0);
    SendMessage(frame_->GetSafeHwnd(), WM_SYNC_BUSY_STATE, 0, 0);  // the run ended under the mouse
    QWidget* clear = ribbon->ElementWidgetAt(ribbon->HomeCategory(), ribbon->ActionPanel(), 7);
    ASSERT_NE(clear, nullptr);
    // The button is enabled by hand so that the click reaches it whatever the command-UI state is.
    clear->setEnabled(true);
    QTest::mouseClick(clear, Qt::LeftButton);
    // A click within kClearDeafMs of the swap back to Clear is dropped.
    EXPECT_TRUE(list->OfMessage(WM_SYNC_CLEAR_LIST).empty()) << "the click came with the swap";

    // Waiting past the deaf period, with a 50 ms margin, makes the next click count.
    QTest::qWait(CCustRibbon::kClearDeafMs + 50);
    QTest::mouseClick(clear, Qt::LeftButton);
    const std::vector<Received> cleared = list->OfMessage(WM_SYNC_CLEAR_LIST);
    ASSERT_EQ(cleared.size(), 1u);
    EXPECT_EQ(cleared[0].w, kClearAskingFirst) << "the user's Clear asks before it drops changed actions";
}

TEST_F(ChromeTest, TheCaptionBarShowsAWarningInRedAndTheNextTipInBlack) {
    frame_->resize(1000, 600);
    frame_->ShowWindow(plat::SW_SHOWNORMAL);
    CBarraOutLook* caption = frame_->CaptionBar();
    // Events are processed first so that the grab shows the repainted text; a pixel counts as red
    // only with red above 180 and both green and blue below 90.
    auto hasRed = [&] {
        QApplication::processEvents();
        const QImage image = caption->grab(caption->TextRect()).toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 180 && c.green() < 90 && c.blue() < 90) return true;
            }
        return false;
    };
    EXPECT_EQ(caption->Text(), "Create or select a task first...");

    const std::string warning = "Please specify left folder first...";
    // The wParam carries a pointer to the text, and the lParam comes back as TextColour; 255 makes
    // ShowsWarning true, and 0 below makes it false.
    SendMessage(frame_->GetSafeHwnd(), WM_SYNC_LOG_LINE, reinterpret_cast<WPARAM>(warning.c_str()), 255);
    EXPECT_EQ(caption->Text(), warning);
    EXPECT_TRUE(caption->ShowsWarning());
    EXPECT_EQ(caption->TextColour(), 255u);
    EXPECT_TRUE(hasRed());

    const std::string tip = "Click the Browse icons to select folders.";
    SendMessage(frame_->GetSafeHwnd(), WM_SYNC_LOG_LINE, reinterpret_cast<WPARAM>(tip.c_str()), 0);
    EXPECT_EQ(caption->Text(), tip);
    EXPECT_FALSE(caption->ShowsWarning());
    EXPECT_EQ(caption->TextColour(), 0u);
    EXPECT_FALSE(hasRed());

    // The command toggles the caption bar off, and the command UI then reports it as unchecked.
    ASSERT_TRUE(frame_->DispatchCommand(ID_VIEW_CAPTION_BAR));
    EXPECT_FALSE(caption->isVisible());
    plat::CmdUI ui(ID_VIEW_CAPTION_BAR);
    frame_->UpdateCommandUI(ui);
    EXPECT_EQ(ui.Check(), 0);
}

TEST_F(ChromeTest, TheLookAndTheQuickAccessToolbarSurviveARestart) {
    // 218 is a look command; dispatching it writes the command id to ApplicationLook.
    ASSERT_TRUE(frame_->DispatchCommand(218));
    EXPECT_EQ(ReadProfileInt("Program", "ApplicationLook", 0), 218);
    ASSERT_TRUE(frame_->Ribbon()->SetQuickAccessShown(ID_SYNC_CONTAINER, true));
    ASSERT_TRUE(frame_->Ribbon()->SetQuickAccessShown(ID_DELETE_TASK, false));
    const std::vector<UINT> shown = frame_->Ribbon()->QuickAccessShown();
    frame_->Message(WM_CLOSE);
    // Pending messages are handled so that the closing steps save the toolbar before Remake reads
    // it.
    plat::ProcessPendingMessages();

    // The style is reset to black, so a 218 seen after Remake can only come from the saved
    // settings.
    plat::ApplyVisualStyle(ID_STYLE_BLACK);
    Remake();
    EXPECT_EQ(plat::CurrentVisualStyle(), 218u);
    EXPECT_EQ(frame_->Ribbon()->QuickAccessShown(), shown);
    plat::CmdUI ui(218);
    frame_->UpdateCommandUI(ui);
    // Look commands show as radio items.
    EXPECT_TRUE(ui.IsRadio());
}

TEST_F(ChromeTest, WithTheTrayOptionCloseAndMinimiseHideAndExitCloses) {
    ScopedTray tray(true);
    // The option is written before Remake because the frame reads it when it is created.
    WriteProfileInt("Program Options", "Tray Icon", 1);
    Remake();
    EXPECT_TRUE(tray.tray->shown);
    EXPECT_EQ(tray.tray->tip, "Quarrybend Sync");
    frame_->ShowWindow(plat::SW_SHOWNORMAL);
    // The normal geometry is kept so the restore from the tray after a minimise can be compared
    // with it.
    const QRect normal = frame_->geometry();

    // With the option on, close hides the window; IsShown turns false as well.
    frame_->Message(WM_CLOSE);
    EXPECT_FALSE(frame_->isVisible());
    EXPECT_FALSE(frame_->IsShown());
    ASSERT_TRUE(frame_->DispatchCommand(ID_SHOW_HIDE));
    EXPECT_TRUE(frame_->isVisible());

    frame_->showMinimized();
    QApplication::processEvents();
    EXPECT_FALSE(frame_->isVisible()) << "minimised with the tray option: hidden";
    ASSERT_TRUE(frame_->DispatchCommand(ID_SHOW_HIDE));
    EXPECT_TRUE(frame_->isVisible());
    EXPECT_FALSE(frame_->isMinimized());
    EXPECT_EQ(frame_->geometry(), normal);

    // Exit closes even with the option on, leaves the option as it was, and writes the window
    // placement under Frame/WP.
    ASSERT_TRUE(frame_->DispatchCommand(ID_EXIT));
    EXPECT_FALSE(frame_->isVisible());
    EXPECT_EQ(ReadProfileString("Program Options", "Tray Icon", ""), "1");
    EXPECT_NE(ReadProfileString("Frame", "WP", ""), "") << "Exit went through the close steps";
    // Queued messages from the close are handled while the fixture still exists.
    plat::ProcessPendingMessages();
}

TEST_F(ChromeTest, ALaterStartBringsBackAFrameHiddenToTheTrayOrMinimised) {
    {
        ScopedTray tray(true);
        WriteProfileInt("Program Options", "Tray Icon", 1);
        Remake();
        frame_->ShowWindow(plat::SW_SHOWNORMAL);
        const QRect normal = frame_->geometry();
        frame_->Message(WM_CLOSE);
        ASSERT_FALSE(frame_->isVisible());
        // WM_COPYDATA, as a later start sends it, returns TRUE and shows the hidden frame.
        EXPECT_EQ(frame_->Message(WM_COPYDATA), TRUE);
        EXPECT_TRUE(frame_->isVisible());
        EXPECT_TRUE(frame_->IsShown());

        frame_->showMinimized();
        QApplication::processEvents();
        ASSERT_FALSE(frame_->isVisible());
        frame_->Message(WM_COPYDATA);
        EXPECT_TRUE(frame_->isVisible());
        EXPECT_FALSE(frame_->isMinimized());
        EXPECT_EQ(frame_->geometry(), normal);
    }
    WriteProfileInt("Program Options", "Tray Icon", 0);
    Remake();
    frame_->ShowWindow(plat::SW_SHOWMAXIMIZED);
    frame_->showMinimized();
    QApplication::processEvents();
    ASSERT_TRUE(frame_->isMinimized());
    frame_->Message(WM_COPYDATA);
    EXPECT_FALSE(frame_->isMinimized());
    // The frame was maximised before it was minimised, so it must come back maximised.
    EXPECT_TRUE(frame_->isMaximized()) << "restored as it was before the minimise";
}

TEST_F(ChromeTest, WithoutATrayCloseClosesThoughTheOptionIsOn) {
    ScopedTray tray(false);
    WriteProfileInt("Program Options", "Tray Icon", 1);
    Remake();
    frame_->ShowWindow(plat::SW_SHOWNORMAL);
    // An absent tray turns off hiding, even though the option is on.
    EXPECT_FALSE(frame_->HidesToTray());
    frame_->Message(WM_CLOSE);
    EXPECT_FALSE(frame_->isVisible());
    EXPECT_NE(ReadProfileString("Frame", "WP", ""), "") << "the frame closed, not hid";
    plat::ProcessPendingMessages();
}

TEST_F(ChromeTest, TheTrayMenuOpensWithItsDefaultInBoldAndADoubleClickShowsOrHides) {
    ScopedTray tray(true);
    WriteProfileInt("Program Options", "Tray Icon", 1);
    Remake();
    frame_->ShowWindow(plat::SW_SHOWNORMAL);
    const HWND hwnd = frame_->GetSafeHwnd();

    auto firstItem = [&] {
        QString text;
        bool bold = false;
        // WithPopup is scheduled before the click because the context menu blocks inside its own
        // loop. The item counts as bold only when its font is bold and it is also the menu's
        // default action.
        WithPopup([&](QMenu* menu) {
            QAction* first = menu->actions().value(0);
            text = first ? first->text() : QString();
            bold = first && first->font().bold() && menu->defaultAction() == first;
        });
        plat::NotifyIconClicked(hwnd, res::kTrayIcon, plat::NotifyIconBackend::Click::Context);
        plat::ProcessPendingMessages();
        return std::make_pair(text, bold);
    };
    // While the window is visible, the default item hides it.
    EXPECT_EQ(firstItem(), std::make_pair(QString("Hide Window"), true));

    plat::NotifyIconClicked(hwnd, res::kTrayIcon, plat::NotifyIconBackend::Click::DoubleClick);
    plat::ProcessPendingMessages();
    EXPECT_FALSE(frame_->isVisible());
    // While the window is hidden, the first item changes to the application's title entry.
    EXPECT_EQ(firstItem(), std::make_pair(QString("Quarrybend Sync"), true));

    plat::NotifyIconClicked(hwnd, res::kTrayIcon, plat::NotifyIconBackend::Click::DoubleClick);
    plat::ProcessPendingMessages();
    EXPECT_TRUE(frame_->isVisible());
}

TEST_F(ChromeTest, PrintGoesToTheHistoryViewWhileItsPageShowsAndOnlyWithRows) {
    frame_->ShowWindow(plat::SW_SHOWNORMAL);
    auto printable = [&] {
        plat::CmdUI ui(ID_FILE_PRINT);
        frame_->UpdateCommandUI(ui);
        return ui.IsEnabled();
    };
    // The Tasks page's view leaves the print command disabled.
    EXPECT_FALSE(printable()) << "the Tasks page has nothing to print yet";

    QWidget* historyButton = frame_->NavigationBar()->TabControl()->PageButton(kHistoryPage);
    QTest::mouseClick(historyButton, Qt::LeftButton, {}, historyButton->rect().center());
    EXPECT_EQ(frame_->ActivePage(), kHistoryPage);
    // With History active, the print command's UI is routed to the history view.
    EXPECT_EQ(frame_->GetActiveView(), static_cast<plat::View*>(frame_->NavigationBar()->HistoryView()));
    EXPECT_FALSE(printable()) << "no rows";

    SyncTask task;
    task.SetDefaults();
    task.name = "Docs";
    // The test itself sends no change message; once the record is added, the view has a row and
    // Print becomes enabled.
    ASSERT_TRUE(AddHistoryRecord(task, kHistoryTaskCreated, 0, kHistoryEventDone, ""));
    EXPECT_TRUE(printable());
}

}  // namespace
}  // namespace frametest
