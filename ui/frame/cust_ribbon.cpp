/*
 * Builds the main window's ribbon and keeps its Action panel in step with runs. Build fills the
 * image sets, the application button and menu, the Home and Tools categories, the tab row and the
 * quick-access list, in that order, and stores the Home category and Action panel indices in home_
 * and action_. OnBusyState later replaces the element at kClearPlace in that panel with Stop or
 * Clear. eventFilter then drops clicks and keys on the returned Clear button for kClearDeafMs.
 * Build must run before OnBusyState, or the indices it uses are still -1.
 */
#include "ui/frame/cust_ribbon.h"

#include <QEvent>

#include "foundation/resource_strings.h"
#include "platform/qt/resource_images.h"
#include "resources/command_ids.h"
#include "resources/image_ids.h"
#include "resources/menu_ids.h"
#include "resources/menus.h"
#include "ui/frame/strip_images.h"

namespace {

using E = plat::RibbonElement;
using M = plat::RibbonMenuEntry;
using Item = res::MenuItem;

// Image numbers of the two buttons that take turns at kClearPlace; BuildHome also uses kClearImage
// for the first Clear, so both versions of the button look the same.
constexpr int kClearImage = 12;
constexpr int kStopImage = 11;
constexpr int kClearPlace = 7;  // Clear is the Action panel's eighth element

// Entries of the application menu's Task Templates submenu: one command per template, then a
// separator and an entry that opens the template import dialog.
constexpr Item kTemplateItems[] = {
    Item::Command("Photos", ID_TEMPLATE_PHOTOS),
    Item::Command("Documents", ID_TEMPLATE_DOCUMENTS),
    Item::Command("Favorites", ID_TEMPLATE_FAVORITES),
    Item::Command("Videos", ID_TEMPLATE_VIDEOS),
    Item::Command("Music", ID_TEMPLATE_MUSIC),
    Item::Command("WinMail", ID_TEMPLATE_WINDOWS_MAIL),
    Item::Command("Outlook", ID_TEMPLATE_OUTLOOK),
    Item::Command("Registry", ID_TEMPLATE_REGISTRY),
    Item::Separator(),
    Item::Command("More...", ID_IMPORT_TEMPLATE),
};

// Loads a bitmap resource as a QImage and turns it into the QPixmap that the application button
// setters take.
QPixmap Bitmap(int id) { return QPixmap::fromImage(plat::LoadBitmapResource(id)); }

// Items of the first popup of menu resource id. An unknown id gives an empty span, so the ribbon
// menu built from it has no entries instead of failing.
std::span<const Item> Menu(UINT id) {
    const res::MenuResource* menu = res::FindMenu(id);
    return menu ? menu->SubMenu(0) : std::span<const Item>();
}

}  // namespace

CCustRibbon::CCustRibbon(plat::FrameWindow* frame) : plat::RibbonBar(frame) {}

void CCustRibbon::Build() {
    // The small and large image sets come from their own strips, with 16 and 32 passed for each.
    // The number each element gives after its command id is used with these sets.
    SetImages(StripImages(res::kRibbonSmallImages, 16), StripImages(res::kRibbonLargeImages, 32));
    SetApplicationButton(Bitmap(res::kApplicationButtonImage), Bitmap(res::kApplicationButtonHotImage),
                         Bitmap(res::kApplicationButtonPressedImage), LoadResString(IDS_APP_BUTTON_TIP));
    // Home must be built here because it sets home_ and action_, which OnBusyState relies on.
    BuildApplicationMenu();
    BuildHome();
    BuildTools();
    BuildTabRow();
    // Each entry gives a command id, a label, an image number and a flag; the command ids match
    // elements of the menus and panels built above.
    SetQuickAccessCommands({{ID_NEW_TASK, "New Task", 1, true},
                            {ID_COPY_TASK, "Copy", 14, false},
                            {ID_RENAME_TASK, "Rename", 17, false},
                            {ID_DELETE_TASK, "Delete Task", 10, true},
                            {ID_RESET_TASK, "Reset", 24, false},
                            {ID_SWITCH_FOLDERS, "Switch Folders", 21, false},
                            {ID_TASK_OPTIONS, "Task Options", 19, false},
                            {ID_CHECK, "Check", 3, true},
                            {ID_SYNC, "Sync", 2, true},
                            {ID_AUTOMATE, "Auto", 9, false},
                            {ID_CLEAR_SYNC_LIST, "Clear", 12, false},
                            {ID_SYNC_CONTAINER, "Sync Container", 20, false}});
    // BuildHome put Clear at kClearPlace, so the flag starts out matching what is shown.
    showsClear_ = true;
}

void CCustRibbon::BuildApplicationMenu() {
    SetApplicationMenu({
        M::Command("&New", ID_NEW_TASK, 1),
        M::SubMenu("Task Templates", ID_TASK_TEMPLATES_BUTTON, 16, "Task Templates  ", kTemplateItems),
        M::Separator(),
        M::Command("&Copy", ID_COPY_TASK, 14),
        M::Command("&Rename", ID_RENAME_TASK, 17),
        M::Command("R&emove", ID_DELETE_TASK, 10),
        M::Command("Re&set", ID_RESET_TASK, 24),
        M::Separator(),
        M::Command("&Switch Folders", ID_SWITCH_FOLDERS, 21),
        M::Command("Task &Options", ID_TASK_OPTIONS, 19),
        M::Separator(),
        M::SubMenu("&Log", ID_LOG_BUTTON, 16, "Show or delete log files", res::LogMenuItems()),
        M::SubMenu("C&atalog", ID_CATALOG_BUTTON, -1, "Delete catalog files or backup folders on both sides",
                   res::CatalogMenuItems()),
        M::Separator(),
        M::Command("&Exit", ID_EXIT, 10),
    });
}

void CCustRibbon::BuildHome() {
    // Kept in a member: OnBusyState and HomeCategory need the category index later.
    home_ = AddCategory(LoadResString(IDS_HOME));
    const int view = AddPanel(home_, LoadResString(IDS_VIEW_PANEL));
    AddElement(home_, view, E::CheckBox("All", ID_DISPLAY_ALL));
    AddElement(home_, view, E::CheckBox("Changes", ID_DISPLAY_CHANGED));
    AddElement(home_, view, E::CheckBox("Conflicts", ID_DISPLAY_CONFLICTS));
    AddElement(home_, view, E::CheckBox("Errors", ID_DISPLAY_ERRORS));
    AddElement(home_, view, E::CheckBox("New", ID_DISPLAY_NEW));
    AddElement(home_, view, E::CheckBox("Delete", ID_DISPLAY_DELETE));
    // The More button opens the More Views menu resource; an unknown resource gives it an empty
    // menu.
    AddElement(home_, view, E::Menu("More", ID_MORE_VIEWS_BUTTON, 26, Menu(IDR_MORE_VIEWS_MENU), false));
    AddElement(home_, view, E::CheckBox("Status Bar", ID_VIEW_STATUS_BAR));
    AddElement(home_, view, E::CheckBox("Caption Bar", ID_VIEW_CAPTION_BAR));

    // Order matters in this panel: Clear must stay the element at index kClearPlace (Check 0, Sync
    // 1, Check & Sync 2, Auto 3, File Action 4, Sync Action 5, Select All 6, Clear 7). Inserting
    // an element before it moves Clear and breaks the swap.
    action_ = AddPanel(home_, LoadResString(IDS_ACTION_PANEL));
    AddElement(home_, action_, E::Button("Check", ID_CHECK, 3));
    AddElement(home_, action_, E::Button("Sync", ID_SYNC, 2));
    // The doubled ampersand shows one literal ampersand in the label instead of marking an access
    // key.
    AddElement(home_, action_, E::Button("Check && Sync", ID_CHECK_AND_SYNC, 27));
    AddElement(home_, action_, E::Button("Auto", ID_AUTOMATE, 9));
    AddElement(home_, action_, E::Menu("File Action", ID_FILE_ACTION_BUTTON, 18, Menu(IDR_FILE_ACTION_MENU)));
    AddElement(home_, action_, E::Menu("Sync Action", ID_SYNC_ACTION_BUTTON, 25, Menu(IDR_SYNC_ACTION_MENU)));
    AddElement(home_, action_, E::Button("Select A&ll", ID_SELECT_ALL, 28));
    AddElement(home_, action_, E::Button(LoadResString(IDS_CLEAR), ID_CLEAR_SYNC_LIST, kClearImage));
}

void CCustRibbon::BuildTools() {
    const int tools = AddCategory(LoadResString(IDS_TOOLS_CATEGORY));
    const int group = AddPanel(tools, LoadResString(IDS_GROUP_ACTION_PANEL));
    AddElement(tools, group, E::Button("Sync Container", ID_SYNC_CONTAINER, 20));
    AddElement(tools, group, E::Button("Stop All", ID_STOP_ALL, 11));
    AddElement(tools, group, E::Button("Clear All", ID_CLEAR_ALL, 12));
    const int panel = AddPanel(tools, LoadResString(IDS_TOOLS_PANEL));
    AddElement(tools, panel, E::Button("Delete History", ID_DELETE_HISTORY, 22));
    AddElement(tools, panel, E::Button("Export", ID_EXPORT_TASK_LIST, 15));
    AddElement(tools, panel, E::Button("Import", ID_IMPORT_TASK_LIST, 13));
    AddElement(tools, panel, E::Button("Default options", ID_DEFAULT_OPTIONS, 4));
    // The way to print the list of the page that is shown.
    AddElement(tools, panel, E::Button("Print", ID_FILE_PRINT, 29));
}

void CCustRibbon::BuildTabRow() {
    // The Styles menu has command id 0 and image -1. Its tooltip and description are set on the
    // element before it is added, because AddTabRowElement takes the element as it is at that
    // point.
    E styles = E::Menu(LoadResString(IDS_STYLES), 0, -1, Menu(IDR_STYLES_MENU), false);
    styles.tooltip = "Change Style";
    styles.description = "Choose Style";
    AddTabRowElement(styles);
    AddTabRowElement(E::Button("Check Update", ID_CHECK_UPDATE, 23, false));
    AddTabRowElement(E::Button("About", ID_APP_ABOUT, 6, false));
    AddTabRowElement(E::Button("Help", ID_HELP_CONTENTS, 5, false));
}

void CCustRibbon::OnBusyState(WPARAM running) {
    // A value of 1 swaps in Stop only while Clear is shown, and 0 swaps Clear back only while Stop
    // is shown. A repeated value, or any other value, leaves the panel as it is.
    if (running == 1 && showsClear_) {
        showsClear_ = false;
        ReplaceElement(home_, action_, kClearPlace, E::Button(LoadResString(IDS_STOP), ID_STOP, kStopImage));
    } else if (running == 0 && !showsClear_) {
        showsClear_ = true;
        ReplaceElement(home_, action_, kClearPlace,
                       E::Button(LoadResString(IDS_CLEAR), ID_CLEAR_SYNC_LIST, kClearImage));
        // Looks up the new Clear button's widget so its input can be held back; newClear_ is a
        // QPointer, so it reads null if that widget is later destroyed.
        newClear_ = ElementWidgetAt(home_, action_, kClearPlace);
        if (newClear_) {
            newClear_->installEventFilter(this);
            // Starts the window of ignored input; eventFilter compares elapsed time against
            // kClearDeafMs.
            sinceSwap_.start();
        }
    }
    // Runs on every call, including ones that changed nothing.
    RecalcLayout();
}

bool CCustRibbon::eventFilter(QObject* watched, QEvent* event) {
    // Only the Clear button that replaced Stop is watched, and only while the timer is valid;
    // other objects and events go straight to the base filter.
    if (newClear_ && watched == newClear_ && sinceSwap_.isValid()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // Returning true drops the press or key while it is under kClearDeafMs old. The first
            // input after the window invalidates the timer, so later events skip the check and
            // reach the button.
            if (sinceSwap_.elapsed() < kClearDeafMs) return true;
            sinceSwap_.invalidate();
            break;
        default: break;
        }
    }
    return plat::RibbonBar::eventFilter(watched, event);
}
