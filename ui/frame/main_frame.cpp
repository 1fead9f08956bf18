/*
 * Top-level window of the program: on WM_CREATE it builds the ribbon, status bar, navigation bar
 * with the task list and history views, caption bar and log pane, then registers itself as the
 * main window. It reaches the views by their window handles and checks them each time, so a
 * destroyed view reads as null. Window messages are mapped to handlers in the constructor and
 * commands in MapCommands. The flags shown_, minimisedToTray_, trayOption_, realExit_, loggingOff_
 * and closing_ are shared by the tray, show/hide and closing paths. OnClose may ask about running
 * tasks, stop them and wait, then save state before quitting.
 */
#include "ui/frame/main_frame.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "engine/run/run_threads.h"
#include "foundation/file_utils.h"
#include "foundation/history_message.h"
#include "foundation/main_window.h"
#include "foundation/program_state.h"
#include "foundation/registry_utils.h"
#include "foundation/resource_strings.h"
#include "foundation/script_table.h"
#include "foundation/settings_keys.h"
#include "foundation/settings_store.h"
#include "foundation/sync_task.h"
#include "platform/core/ini_file.h"
#include "platform/core/message_box.h"
#include "platform/core/text.h"
#include "platform/core/window.h"
#include "platform/qt/accelerator_table.h"
#include "platform/qt/navigation_bar.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/resource_images.h"
#include "platform/qt/status_bar.h"
#include "platform/qt/view.h"
#include "platform/qt/visual_style.h"
#include "resources/accelerators.h"
#include "resources/command_ids.h"
#include "resources/control_ids.h"
#include "resources/image_ids.h"
#include "resources/menu_ids.h"
#include "resources/string_table.h"
#include "resources/sync_messages.h"
#include "ui/app/single_instance.h"
#include "ui/app/sync_app.h"
#include "ui/compare/compare_command.h"
#include "ui/frame/caption_bar.h"
#include "ui/frame/cust_ribbon.h"
#include "ui/frame/outlook_bar.h"
#include "ui/frame/placement_text.h"
#include "ui/frame/snag_wait.h"
#include "ui/frame/task_list_link.h"
#include "ui/history/history_view.h"
#include "ui/log_pane/log_bar.h"
#include "ui/task_list/sync_list_view.h"

namespace {

// Interval at which WaitForTasks checks the running task count while closing.
constexpr UINT kWaitPollMs = 500;
// Passed as each status pane's sizing text.
constexpr char kStatusSizingText[] = "This is the Maximum of the text allowed in the statusbar.";
// Largest size for the first placement; PlaceAtFirstStart also caps it at nine tenths of the
// screen's free area.
constexpr QSize kFirstStartSize(1180, 760);
constexpr char kLogWindowTitle[] = "Log Window";
// Per-user registry key whose values Windows runs at logon; SetRunAtLogon writes here.
constexpr char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// Runs `call` on the main frame's thread with the frame, when there is one.
void OnFrameThread(const std::function<void(CMainFrame&)>& call) {
    // No main window, or a window without an owning thread, means nothing runs.
    const HWND main = GetMainWindow();
    const DWORD owner = main ? plat::GetWindowThreadId(main) : 0;
    if (owner == 0) return;
    plat::CallOnThread(owner, [main, &call]() -> LRESULT {
        // The frame is looked up again on the owner thread, so the call is skipped if the window
        // no longer maps to a CMainFrame.
        if (auto* frame = dynamic_cast<CMainFrame*>(plat::MessageWindow::FromHwnd(main))) call(*frame);
        return 0;
    });
}

// Default runStarter_: reduces StartRunThread's result to whether a thread was started.
bool StartRunThreads(SyncTask& task, LPARAM mode) { return static_cast<bool>(StartRunThread(task, mode)); }

}  // namespace

CMainFrame* MainFrame() {
    const HWND main = GetMainWindow();
    // Gives the frame only to code on the frame's own thread; other threads get nullptr and must
    // go through OnFrameThread.
    if (!main || plat::GetWindowThreadId(main) != GetCurrentThreadId()) return nullptr;
    return dynamic_cast<CMainFrame*>(plat::MessageWindow::FromHwnd(main));
}

// Maps each window message to its handler; command handlers and update rules come from
// MapCommands.
CMainFrame::CMainFrame() : runStarter_(StartRunThreads) {
    setObjectName(QString::fromLatin1(kFrameWindowClass));
    setWindowIcon(plat::LoadIconResource(res::kProgramIcon));
    setWindowTitle(plat::ToQString(LoadResString(IDS_APP_TITLE)));
    MapMessage(WM_CREATE, &CMainFrame::OnCreate);
    MapMessage(WM_SYNC_FIRST_SHOW, &CMainFrame::OnFirstShow);
    MapMessage(WM_SYNC_RUN_TASK, &CMainFrame::OnRunTask);
    MapMessage(WM_SYNC_TASK_CHANGED, &CMainFrame::OnTaskChanged);
    MapMessage(WM_SYNC_HISTORY_CHANGED, &CMainFrame::OnHistoryChanged);
    MapMessage(WM_COPYDATA, &CMainFrame::OnCopyData);
    MapMessage(WM_SIZE, &CMainFrame::OnSize);
    MapMessage(WM_TIMER, &CMainFrame::OnTimer);
    MapMessage(WM_CLOSE, &CMainFrame::OnClose);
    MapMessage(WM_ENDSESSION, &CMainFrame::OnEndSession);
    MapMessage(WM_SYNC_BUSY_STATE, &CMainFrame::OnBusyState);
    MapMessage(WM_SYNC_LOG_LINE, &CMainFrame::OnCaptionMessage);
    MapMessage(WM_SYNC_TRAY_NOTIFY, &CMainFrame::OnTrayNotify);
    MapMessage(plat::kTabChangedMessage, &CMainFrame::OnTabChanged);
    MapCommands();
}

CMainFrame::~CMainFrame() {
    // Global hooks are cleared only if this frame is still the registered main window, so
    // destroying a frame that never registered leaves another frame's hooks in place.
    if (GetMainWindow() == GetSafeHwnd()) {
        SetMainWindow(nullptr);
        SetAutoStartTimerHandler({});
        ProgramScripts().SetDueHandler({});
    }
}

// --- Views ------------------------------------------------------------------------------------

void CMainFrame::SetTaskListView(plat::View* view, TaskListLink* list) {
    // The list pointer is kept only together with a view. FollowActivePage is called again because
    // the active view may now point elsewhere.
    taskList_ = view ? list : nullptr;
    taskListWindow_ = view ? view->GetSafeHwnd() : nullptr;
    FollowActivePage();
}

void CMainFrame::SetHistoryView(plat::View* view) {
    historyWindow_ = view ? view->GetSafeHwnd() : nullptr;
    FollowActivePage();
}

// The views are found by their windows, so one that went is never reached.
plat::View* CMainFrame::ViewOf(HWND window) { return dynamic_cast<plat::View*>(plat::MessageWindow::FromHwnd(window)); }

// taskList_ is returned only while its window still maps to a View, so a destroyed list never
// hands out a stale pointer.
TaskListLink* CMainFrame::TaskList() const { return ViewOf(taskListWindow_) ? taskList_ : nullptr; }

void CMainFrame::FollowActivePage() {
    // The history page selects the history view; any other page selects the task list.
    SetActiveView(ViewOf(activePage_ == kHistoryPage ? historyWindow_ : taskListWindow_));
}

void CMainFrame::SetTaskWindowPane(plat::View* pane) {
    taskWindowPane_ = pane ? pane->GetSafeHwnd() : nullptr;
    // The pane becomes the frame's central widget, or none when pane is null, and the layout is
    // redone for it.
    SetClientWidget(pane ? pane->Widget() : nullptr);
    RecalcLayout();
}

// IsWindow turns a handle of a destroyed window into nullptr for callers.
HWND CMainFrame::TaskListWindow() const { return IsWindow(taskListWindow_) ? taskListWindow_ : nullptr; }

HWND CMainFrame::HistoryViewWindow() const { return IsWindow(historyWindow_) ? historyWindow_ : nullptr; }

HWND CMainFrame::TaskWindowPane() const { return IsWindow(taskWindowPane_) ? taskWindowPane_ : nullptr; }

bool CMainFrame::OnCmdMsg(UINT id, Call call, plat::CmdUI* ui) {
    // The active view, the frame's own table, then the task list, then the application.
    if (GetActiveView() && GetActiveView()->OnCmdMsg(id, call, ui)) return true;
    // The frame's own command table from MapCommands.
    if (CommandTarget::OnCmdMsg(id, call, ui)) return true;
    plat::View* list = ViewOf(taskListWindow_);
    // The task list is skipped when it is the active view, because it was already asked above.
    if (list && list != GetActiveView() && list->OnCmdMsg(id, call, ui)) return true;
    CommandTarget* app = ApplicationTarget();
    // The application is skipped when it is this frame, which would send the command back into
    // this method.
    return app && app != this && app->OnCmdMsg(id, call, ui);
}

// --- Creation and first show ----------------------------------------------------------------

LRESULT CMainFrame::OnCreate(WPARAM, LPARAM) {
    // The tray option is read from the settings, with its default when no value is stored.
    trayOption_ =
        ReadProfileInt(settings::kTrayIcon.section, settings::kTrayIcon.key, settings::kTrayIcon.defaultValue) != 0;
    // The notification window is set even with the option off, so OnToggleTrayOption only has to
    // set the icon.
    tray_.SetNotificationWnd(GetSafeHwnd(), WM_SYNC_TRAY_NOTIFY);
    if (trayOption_) tray_.SetIconById(res::kTrayIcon);
    shown_ = true;
    realExit_ = false;

    // An id that cannot be applied falls back to the default style (see ApplyVisualStyle).
    ApplyVisualStyle(static_cast<UINT>(ReadProfileInt(
        settings::kApplicationLook.section, settings::kApplicationLook.key, settings::kApplicationLook.defaultValue)));
    // The ribbon is built before the status bar and the bars below.
    ribbon_ = new CCustRibbon(this);
    ribbon_->Build();
    CreateStatusBar();
    EnableDocking(Qt::AllDockWidgetAreas);

    navigationBar_ = new COutlookBar;
    // Returning -1 from WM_CREATE stops the window from being created.
    if (!navigationBar_->Create(this)) return -1;
    // The navigation bar's task list object serves both as the view and as the list link.
    SetTaskListView(navigationBar_->TaskListView(), navigationBar_->TaskListView());
    SetHistoryView(navigationBar_->HistoryView());
    captionBar_ = new CBarraOutLook;
    AddTopBar(captionBar_);

    logPane_ = new CLogBar;
    // The log pane starts at 150 by 150 and is docked at the bottom; failure also stops creation.
    if (!logPane_->Create(kLogWindowTitle, this, IDC_LOG_PANE, QSize(150, 150), Qt::BottomDockWidgetArea)) {
        return -1;
    }
    SetAccelerators(plat::AcceleratorTable(res::FindAccelerators(IDR_MAIN_FRAME)));

    // A default geometry only: OnFirstShow replaces it with any saved placement.
    PlaceAtFirstStart();
    // From here MainFrame, OnFrameThread and ArmTaskTimer can find this frame, so the hooks below
    // can reach it.
    SetMainWindow(GetSafeHwnd());
    SetAutoStartTimerHandler(&CMainFrame::ArmTaskTimer);
    ProgramScripts().SetDueHandler(&CMainFrame::ArmTaskTimer);
    // Starts from the tab control's current page so the active view matches what is shown.
    activePage_ = navigationBar_->TabControl()->ActivePage();
    FollowActivePage();
    RecalcLayout();
    // Ribbon state is loaded after the ribbon and layout exist; OnClose saves it to the same
    // settings file.
    ribbon_->LoadState(plat::IniFile(ProgramState().settingsFile));
    return 0;
}

void CMainFrame::ApplyVisualStyle(UINT id) {
    // Falls back to the default look when id cannot be applied.
    if (!plat::ApplyVisualStyle(id)) plat::ApplyVisualStyle(static_cast<UINT>(settings::kApplicationLook.defaultValue));
}

void CMainFrame::CreateStatusBar() {
    auto* bar = new plat::StatusBar;
    bar->AddPane(IDC_STATUS_PANE_MAIN, "Ready", kStatusSizingText, plat::StatusBar::Side::Main);
    bar->AddPane(IDC_STATUS_PANE_EXTENDED, LoadResString(IDS_NO_ACTION), kStatusSizingText,
                 plat::StatusBar::Side::Extended);
    SetStatusBar(bar);
}

void CMainFrame::PlaceAtFirstStart() {
    // Where no placement was saved yet: most of the screen, centred.
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    // Without any screen the geometry stays as it is.
    if (!shown) return;
    const QRect area = shown->availableGeometry();
    // Example: a free area of 1280 by 720 gives width min(1180, 1152) = 1152 and height min(760,
    // 648) = 648, placed with its centre on the area's centre.
    const QSize size(std::min(kFirstStartSize.width(), area.width() * 9 / 10),
                     std::min(kFirstStartSize.height(), area.height() * 9 / 10));
    setGeometry(QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size));
}

void CMainFrame::OnFirstShow(WPARAM showCommand, LPARAM) {
    // The placement is restored first. Loading the tasks is posted, so it runs after the window is
    // placed and shown.
    RestorePlacement(static_cast<int>(showCommand));
    if (const HWND list = TaskListWindow()) PostMessage(list, WM_SYNC_LOAD_TASKS, 0, 0);
}

void CMainFrame::RestorePlacement(int showCommand) {
    // For the minimised-without-activation and maximised show commands the saved placement is
    // ignored and the command itself is used.
    if (showCommand != plat::SW_SHOWMINNOACTIVE && showCommand != plat::SW_SHOWMAXIMIZED) {
        const auto placement = ParsePlacement(ReadProfileString("Frame", "WP", ""));
        // A saved placement that parses and applies ends the work here. A missing or unreadable
        // one falls through to ActivateFrame.
        if (placement && SetWindowPlacement(*placement)) return;
    }
    ActivateFrame(showCommand);
}

void CMainFrame::ActivateFrame(int showCommand) {
    // The three show commands that minimise.
    const bool minimise = showCommand == plat::SW_SHOWMINIMIZED || showCommand == plat::SW_MINIMIZE ||
                          showCommand == plat::SW_SHOWMINNOACTIVE;
    // With the tray in use, minimising hides the window instead. minimisedToTray_ makes
    // ShowInTray(TRUE) restore it to normal size later.
    if (minimise && HidesToTray()) {
        minimisedToTray_ = true;
        ShowInTray(FALSE);
        return;
    }
    ShowWindow(showCommand);
}

void CMainFrame::SavePlacement() const {
    plat::WINDOWPLACEMENT placement;
    // Written under the same section and key that RestorePlacement reads.
    if (GetWindowPlacement(&placement)) WriteProfileString("Frame", "WP", FormatPlacement(placement));
}

// --- Messages ---------------------------------------------------------------------------------

LRESULT CMainFrame::OnRunTask(WPARAM w, LPARAM mode) {
    // w carries the task to run and mode the kind of run.
    auto* task = reinterpret_cast<SyncTask*>(w);
    if (!task) return 0;
    const auto busyCode = static_cast<LPARAM>(BusyCodeOfRun(static_cast<DWORD>(mode)));
    // The task list marks the task busy first; an answer of 0 means it refused, and nothing is
    // started.
    if (SendMessage(TaskListWindow(), WM_SYNC_TASK_BUSY, w, busyCode) == 0) return 0;
    // The task records the frame's window in startThread before the thread starts.
    task->startThread = GetSafeHwnd();
    // 1 tells the sender a run thread was started.
    if (runStarter_ && runStarter_(*task, mode)) return 1;
    // No thread: the task must not stay busy for good. The task list's end of the busy
    // state also tells the task window that the run is over.
    SendMessage(TaskListWindow(), WM_SYNC_TASK_DONE, w, busyCode);
    return 0;
}

LRESULT CMainFrame::OnTaskChanged(WPARAM w, LPARAM l) {
    // Posted, so the sender does not wait for the task list; the frame always answers 1.
    if (const HWND list = TaskListWindow()) PostMessage(list, WM_SYNC_TASK_CHANGED, w, l);
    return 1;
}

LRESULT CMainFrame::OnHistoryChanged(WPARAM w, LPARAM l) {
    // Sent, not posted, so the view has finished with w before TakeHistoryPathParam frees what is
    // left.
    if (const HWND history = HistoryViewWindow()) SendMessage(history, WM_SYNC_HISTORY_CHANGED, w, l);
    // The view takes the path when it handles the message; what it left is freed here.
    TakeHistoryPathParam(w);
    return 1;
}

LRESULT CMainFrame::OnCopyData(WPARAM, LPARAM) {
    // A second start means the user wants this copy: a frame hidden to the tray or
    // minimised comes back, and comes to the front.
    if (closing_) return TRUE;
    if (!isVisible()) {
        // A hidden frame is shown again through the tray path, which also clears a tray minimise.
        ShowInTray(TRUE);
    } else if (isMinimized()) {
        minimisedToTray_ = false;
        // Clears only the minimised state and keeps any maximised state.
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        shown_ = true;
    }
    BringWindowToTop();
    SetForegroundWindow();
    return TRUE;
}

void CMainFrame::OnSize(WPARAM type, LPARAM) {
    // Acts only on minimising, and only while the tray is in use.
    if (type != plat::SIZE_MINIMIZED || !HidesToTray()) return;
    minimisedToTray_ = true;
    // Hidden once the minimising is over: whoever minimised may show the window yet.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Re-checked when the queued call runs: a restore in between clears the flag or the
            // minimised state, and the window then stays shown.
            if (minimisedToTray_ && isMinimized()) ShowInTray(FALSE);
        },
        Qt::QueuedConnection);
}

void CMainFrame::OnTimer(WPARAM id, LPARAM) {
    // Other timer ids are ignored here.
    if (id != kScriptTimer) return;
    KillTimer(GetSafeHwnd(), kScriptTimer);
    // The timer is killed first so each tick runs once. It is set again only while CheckAllScripts
    // returns non-zero; zero leaves it stopped until ArmScriptTimer.
    if (CheckAllScripts() != 0) SetTimer(GetSafeHwnd(), kScriptTimer, kTimerPeriodMs);
}

void CMainFrame::OnBusyState(WPARAM running, LPARAM) {
    // Ignored until OnCreate has made the ribbon.
    if (ribbon_) ribbon_->OnBusyState(running);
}

void CMainFrame::OnCaptionMessage(WPARAM text, LPARAM colour) {
    // w carries the text as a char pointer and l the colour; a null text is ignored.
    if (captionBar_ && text)
        captionBar_->ShowMessage(reinterpret_cast<const char*>(text), static_cast<COLORREF>(colour));
}

void CMainFrame::OnTrayNotify(WPARAM id, LPARAM mouse) { tray_.OnTrayNotification(id, mouse); }

void CMainFrame::OnTabChanged(WPARAM page, LPARAM control) {
    // Only the navigation bar's tab control changes the page.
    if (control != IDC_NAVIGATION_TABS) return;
    activePage_ = static_cast<int>(page);
    FollowActivePage();
    if (navigationBar_) navigationBar_->FitWidthToPage(activePage_);
}

void CMainFrame::OnEndSession(WPARAM ending, LPARAM) {
    // A zero ending means the session goes on, and nothing happens.
    if (!ending) return;
    // realExit_ stops OnClose from hiding to the tray, and loggingOff_ skips its question and its
    // window teardown.
    realExit_ = true;
    loggingOff_ = true;
    OnClose(0, 0);
}

// --- Operations -------------------------------------------------------------------------------

void CMainFrame::ArmTaskTimer() {
    // Goes through OnFrameThread so any thread can call it. The timer is set on the task list
    // window, not on the frame.
    OnFrameThread([](CMainFrame& frame) {
        if (const HWND list = frame.TaskListWindow()) SetTimer(list, kTaskListTimer, kTimerPeriodMs);
    });
}

void CMainFrame::ArmScriptTimer() {
    // With no scheduled scripts there is nothing to time.
    if (ScheduledScriptCount() <= 0) return;
    OnFrameThread([](CMainFrame& frame) { SetTimer(frame.GetSafeHwnd(), kScriptTimer, kTimerPeriodMs); });
}

void CMainFrame::KillScriptTimer() {
    // Same guard as ArmScriptTimer.
    if (ScheduledScriptCount() <= 0) return;
    OnFrameThread([](CMainFrame& frame) { KillTimer(frame.GetSafeHwnd(), kScriptTimer); });
}

void CMainFrame::SetStatusText(int pane, std::string_view text) {
    if (plat::StatusBar* bar = GetStatusBar()) {
        // Pane 0 is the main pane; any other value means the extended pane.
        bar->SetPaneText(pane == 0 ? IDC_STATUS_PANE_MAIN : IDC_STATUS_PANE_EXTENDED, text);
    }
}

// The option alone is not enough: the tray icon must also be shown, or a hidden window could not
// be reached again.
bool CMainFrame::HidesToTray() const { return trayOption_ && tray_.IsShown(); }

void CMainFrame::ShowInTray(BOOL show) {
    if (!show) {
        // FALSE always hides the window.
        ShowWindow(plat::SW_HIDE);
    } else if (!minimisedToTray_) {
        // A window hidden by hand comes back as it was and comes to the front.
        ShowWindow(plat::SW_SHOW);
        SetForegroundWindow();
        BringWindowToTop();
    } else {
        minimisedToTray_ = false;
        // A window hidden on minimise is restored through its placement with SW_SHOWNORMAL, so it
        // comes back at normal size and not minimised.
        plat::WINDOWPLACEMENT placement;
        GetWindowPlacement(&placement);
        placement.flags = 0;
        placement.showCmd = plat::SW_SHOWNORMAL;
        SetWindowPlacement(placement);
    }
    // shown_ always follows the request, whichever branch ran.
    shown_ = show != FALSE;
}

void CMainFrame::CompareFiles(const std::wstring& left, const std::wstring& right) {
    // The two paths and this frame as owner go to CompareTwoFiles.
    CompareTwoFiles(left, right, this);
}

// The scheduler is looked for in the program folder under the name "brelvane".
std::string CMainFrame::GetSchedulerPath() { return ProgramState().programFolder + "brelvane"; }

bool CMainFrame::SetRunAtLogon() {
    const std::string scheduler = GetSchedulerPath();
    // No scheduler ships with the program yet: an entry would start nothing.
    if (GetPathKind(scheduler) != kPathFile) return false;
    // The path is written in quotes so one with spaces stays one argument, followed by the -s
    // switch.
    return RegWriteStringValue(plat::RegRoot::CurrentUser, kRunKey, "QBSync",
                               plat::Format("\"%s\" -s", scheduler.c_str()));
}

// --- Closing ----------------------------------------------------------------------------------

void CMainFrame::OnClose(WPARAM, LPARAM) {
    // A second close while one is running does nothing, such as one arriving from the wait loop
    // below.
    if (closing_) return;
    // Without a real exit, closing only hides the frame while the tray is in use.
    if (HidesToTray() && !realExit_) {
        ShowInTray(FALSE);
        return;
    }
    closing_ = true;
    // Stopped first, so no scheduled script starts while closing.
    KillScriptTimer();
    if (!loggingOff_) {
        // During a logoff there is no question and no wait.
        const int running = RunningTaskCount().load();
        if (running > 0) {
            // Example: 3 running tasks format IDS_TASKS_ACTIVE with 3; a single task uses
            // IDS_ONE_TASK_ACTIVE.
            const std::string question = running == 1 ? LoadResString(IDS_ONE_TASK_ACTIVE)
                                                      : plat::Format(LoadResString(IDS_TASKS_ACTIVE).c_str(),
                                                                     static_cast<unsigned long>(running));
            if (MessageBox(GetSafeHwnd(), question, LoadResString(IDS_APP_TITLE), MB_YESNO | MB_ICONQUESTION) !=
                IDYES) {
                // Declining undoes the close: both flags are reset and the script timer stopped
                // above is armed again.
                closing_ = false;
                realExit_ = false;
                ArmScriptTimer();
                return;
            }
            // All runs are told to stop before the wait.
            DispatchCommand(ID_STOP_ALL);
            CSnagWait wait(LoadResString(IDS_PLEASE_WAIT), LoadResString(IDS_APP_TITLE), this);
            // pleaseWait_ points at this local dialog only while WaitForTasks runs, and is cleared
            // before the dialog goes out of scope.
            pleaseWait_ = &wait;
            wait.ShowNow();
            WaitForTasks();
            pleaseWait_ = nullptr;
        }
    }
    // Done before saving, when a SyncApp exists.
    if (SyncApp* app = SyncApp::Current()) app->CloseInstanceEvent();
    // Saved before any window is destroyed.
    SavePlacement();
    // While every task window is still there: the task list takes them with it.
    if (const HWND pane = TaskWindowPane()) SendMessage(pane, WM_SYNC_SAVE_COLUMNS, 0, 0);
    if (ribbon_) {
        plat::IniFile settings(ProgramState().settingsFile);
        ribbon_->SaveState(settings);
    }
    // A logoff also skips writing the tray option and destroying the windows.
    if (loggingOff_) {
        // Nothing ends this process for the session: it ends its own loop.
        PostQuitMessage(0);
        return;
    }
    // The tray option is stored here, so OnToggleTrayOption's change lasts only once the program
    // closes this way.
    WriteProfileInt(settings::kTrayIcon.section, settings::kTrayIcon.key, trayOption_ ? 1 : 0);
    // The task list window is destroyed before the frame.
    if (const HWND list = TaskListWindow()) DestroyWindow(list);
    DestroyFrame();
    PostQuitMessage(0);
}

bool CMainFrame::WaitForTasks() {
    // Returns at once with nothing to wait for.
    if (RunningTaskCount().load() <= 0) return true;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(static_cast<int>(kWaitPollMs));
    QObject::connect(&poll, &QTimer::timeout, &loop, [&loop] {
        // The poll ends the loop with 0 once no task is left running.
        if (RunningTaskCount().load() <= 0) loop.exit(0);
    });
    poll.start();
    // The program's quit ends every loop of this thread, this one with it.
    const int code = loop.exec();
    // True only when the loop ended with 0 and the count is still zero on this last check.
    return code == 0 && RunningTaskCount().load() <= 0;
}
