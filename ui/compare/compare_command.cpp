/*
 * Compares two files for the user and opens a window on their differences. A link on either side
 * is refused with a message naming what each side is; otherwise the comparer runs on this thread
 * under a wait cursor. Identical files or a comparer error are reported in a message box, and null
 * is returned. Only when the files differ is a frame created, sized to the main window, shown and
 * handed to the caller, who then owns it.
 */
#include "ui/compare/compare_command.h"

#include <QApplication>
#include <memory>

#include "foundation/resource_strings.h"
#include "foundation/text_utils.h"
#include "platform/core/message_box.h"
#include "platform/core/symbolic_links.h"
#include "platform/core/text.h"
#include "platform/qt/message_window.h"
#include "ui/compare/detail_frame.h"
#include "ui/compare/diff_runner.h"

namespace {

// The comparer is waited for on this thread; the cursor says so meanwhile.
class WaitCursor {
public:
    // Pairs the override with its restore, so the cursor is put back on every exit from the
    // enclosing scope; copying is deleted so no restore runs twice.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

CDetailFrame* CompareTwoFiles(const std::wstring& left, const std::wstring& right, QWidget* mainWindow,
                              const std::string& toolFolder) {
    const std::string leftFile = plat::WideToUtf8(left);
    const std::string rightFile = plat::WideToUtf8(right);
    const auto* owner = plat::MessageWindow::FromWidget(mainWindow);
    // Without a main window, or one with no message window, the boxes have no owner.
    const HWND boxOwner = owner ? owner->GetSafeHwnd() : nullptr;
    // A link has no contents of its own, and the comparer would read its target's: the
    // user is shown what each side is instead.
    std::string leftTarget;
    std::string rightTarget;
    const bool leftIsLink = plat::ReadLinkTarget(leftFile, leftTarget);
    const bool rightIsLink = plat::ReadLinkTarget(rightFile, rightTarget);
    if (leftIsLink || rightIsLink) {
        const auto shown = [](bool isLink, const std::string& target, const std::string& file) {
            return isLink ? FormatString(LoadResString(IDS_LINK_TARGET_CELL).c_str(), target.c_str()) : file;
        };
        const std::string text =
            FormatString(LoadResString(IDS_LINKS_NOT_COMPARED).c_str(), shown(leftIsLink, leftTarget, leftFile).c_str(),
                         shown(rightIsLink, rightTarget, rightFile).c_str());
        MessageBox(boxOwner, text, LoadResString(IDS_APP_TITLE), MB_OK | MB_ICONINFORMATION);
        return nullptr;
    }
    DiffHunks hunks;
    std::string errorText;
    int result = kDiffError;
    {
        WaitCursor wait;
        result = CompareFiles(toolFolder, leftFile, rightFile, hunks, errorText);
    }
    if (result == kDiffSame) {
        MessageBox(boxOwner, LoadResString(IDS_FILES_IDENTICAL), LoadResString(IDS_APP_TITLE),
                   MB_OK | MB_ICONINFORMATION);
        return nullptr;
    }
    // Any result other than same or different counts as an error, shown with the comparer's own
    // text.
    if (result != kDiffDifferent) {
        MessageBox(boxOwner, errorText, LoadResString(IDS_APP_TITLE), MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    auto frame = std::make_unique<CDetailFrame>(leftFile, rightFile, std::move(hunks), mainWindow);
    // If creation fails, the unique_ptr deletes the frame.
    if (!frame->Create()) return nullptr;
    if (mainWindow) frame->setGeometry(mainWindow->geometry());
    frame->ShowWindow(plat::SW_SHOWNORMAL);
    frame->RedrawAll();
    // Ownership passes to the caller here.
    return frame.release();
}
