/*
 * Builds an options page for exclusion and inclusion filters: two editable pattern lists, each
 * with a use box and two buttons (one opens a preset menu, one removes entries), plus four
 * attribute boxes. The constructor lays out the controls and wires the buttons to the menus that
 * BuildMenus makes and to RemoveSelected. OnInitDialog fills the controls from the record's OnOpen
 * values through ShowValues, and ReadControls gathers them back into a FilterPageControls.
 * OnQueryApply and OnApply check those values before handing them to the record, and OnCancel
 * passes straight to it. Edits, presets and removals mark the page modified only for ids that
 * Page::MarksModified accepts, while the use boxes always do.
 */
#include "ui/pages/filter_options_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/file_api.h"
#include "foundation/path_utils.h"
#include "resources/control_ids.h"
#include "resources/dialog_ids.h"
#include "ui/pages/list_button_icons.h"

namespace {

using Page = CConfigCompressFilterPage;

// One attribute box: its control id, its label, and the FilterPageControls flag it shows and sets
// through a pointer to member. This lets ShowValues and ReadControls handle every box in one loop.
struct AttributeBox {
    int id;
    const char* text;
    bool FilterPageControls::*field;
};

// The table's order is the layout's order: entry i goes to grid row i / 2, column i % 2. For
// example, IDC_EXCLUDE_HIDDEN, at index 2, lands at row 1, column 0.
constexpr AttributeBox kAttributeBoxes[] = {
    {IDC_EXCLUDE_SYSTEM, "Exclude System files and folders", &FilterPageControls::system},
    {IDC_EXCLUDE_READONLY, "Exclude Read Only files", &FilterPageControls::readonly},
    {IDC_EXCLUDE_HIDDEN, "Exclude Hidden files and folders", &FilterPageControls::hidden},
    {IDC_EXCLUDE_EMPTY, "Exclude empty folders", &FilterPageControls::empty},
};

// A pattern with blanks is one entry only in double quotes.
std::wstring AsOneEntry(const std::wstring& text) {
    // For example, my file.txt becomes "my file.txt" with the quotes added, while *.txt stays as
    // it is.
    return text.find(L' ') == std::wstring::npos ? text : L"\"" + text + L"\"";
}

}  // namespace

// Unlike AsOneEntry, the entry is always quoted, whether or not the folder's path has blanks.
std::wstring ExcludedFolderEntry(const std::wstring& folder) {
    // The folder alone would be a file pattern that matches nothing; "/*.*" after it is
    // what makes it a folder filter.
    return L"\"" + PathJoinW(folder, L"*.*") + L"\"";
}

// The two lists are made before the layout because addListRow places them. The preset and remove
// buttons are only looked up by id in the connects at the end, after addListRow has made them.
FilterOptionsPage::FilterOptionsPage(CConfigCompressFilterPage& record)
    : COptionPage(IDD_FILTERS_PAGE, "Filters"), record_(record) {
    exclusionList_ = new EditableList(IDC_EXCLUSION_LIST, this);
    inclusionList_ = new EditableList(IDC_INCLUSION_LIST, this);

    auto* layout = new QVBoxLayout(this);
    // Each call lays out one filter: a row with the use box, a stretch and the two buttons, then
    // the list under it. The list's id is captured by value for the edit handler.
    const auto addListRow = [&](int checkId, const char* text, int presetsId, int removeId, EditableList* list) {
        auto* row = new QHBoxLayout;
        QCheckBox* use = MakeCheckBox(checkId, text);
        row->addWidget(use);
        row->addStretch();
        row->addWidget(MakeListButton(presetsId, AddEntryIcon()));
        row->addWidget(MakeListButton(removeId, RemoveEntryIcon()));
        layout->addLayout(row);
        layout->addWidget(list);
        MarkModifiedOnClick(use);
        const int listId = ControlId(list);
        // An edit inside a list marks the page modified only when the record counts that list's
        // id.
        connect(list, &EditableList::ItemEdited, this, [this, listId] {
            if (Page::MarksModified(listId)) SetModified(TRUE);
        });
    };
    addListRow(IDC_USE_EXCLUSION, "&Exclusion filter", IDC_EXCLUSION_PRESETS, IDC_REMOVE_EXCLUSION, exclusionList_);
    addListRow(IDC_USE_INCLUSION, "&Inclusion filter", IDC_INCLUSION_PRESETS, IDC_REMOVE_INCLUSION, inclusionList_);

    auto* boxes = new QGridLayout;
    // Same loop over kAttributeBoxes that ShowValues and ReadControls use, so the boxes' ids,
    // labels and fields stay in step.
    for (size_t i = 0; i < std::size(kAttributeBoxes); ++i) {
        QCheckBox* box = MakeCheckBox(kAttributeBoxes[i].id, kAttributeBoxes[i].text);
        boxes->addWidget(box, static_cast<int>(i / 2), static_cast<int>(i % 2));
        // A box whose id is not counted is still read on apply, but clicking it does not mark the
        // page modified on its own.
        if (Page::MarksModified(kAttributeBoxes[i].id)) MarkModifiedOnClick(box);
    }
    layout->addLayout(boxes);
    layout->addWidget(new QLabel(QStringLiteral("* Click item twice in the list box to change."), this));
    // Folder filters are written with this system's separator.
    layout->addWidget(new QLabel(
        QStringLiteral(
            "* For example, abc/*.* is a folder filter for abc folder; *.tmp is a file filter for tmp files."),
        this));

    BuildMenus();
    connect(static_cast<QToolButton*>(GetDlgItem(IDC_EXCLUSION_PRESETS)), &QToolButton::clicked, this,
            [this] { ShowMenu(exclusionMenu_, IDC_EXCLUSION_PRESETS); });
    connect(static_cast<QToolButton*>(GetDlgItem(IDC_INCLUSION_PRESETS)), &QToolButton::clicked, this,
            [this] { ShowMenu(inclusionMenu_, IDC_INCLUSION_PRESETS); });
    connect(static_cast<QToolButton*>(GetDlgItem(IDC_REMOVE_EXCLUSION)), &QToolButton::clicked, this,
            [this] { RemoveSelected(exclusionList_, IDC_REMOVE_EXCLUSION); });
    connect(static_cast<QToolButton*>(GetDlgItem(IDC_REMOVE_INCLUSION)), &QToolButton::clicked, this,
            [this] { RemoveSelected(inclusionList_, IDC_REMOVE_INCLUSION); });
}

QToolButton* FilterOptionsPage::MakeListButton(int id, const QIcon& icon) {
    auto* button = new QToolButton(this);
    button->setObjectName(QString::number(id));
    button->setIcon(icon);
    return button;
}

void FilterOptionsPage::BuildMenus() {
    // "New" appends a placeholder entry and opens it for editing (edit is true); the fixed pattern
    // is appended as it stands.
    exclusionMenu_ = new QMenu(this);
    exclusionMenu_->addAction(QStringLiteral("*.TMP"), this,
                              [this] { AddEntry(exclusionList_, IDC_EXCLUSION_PRESETS, L"*.tmp", false); });
    exclusionMenu_->addAction(QStringLiteral("Browse For Folder..."), this, [this] { AddExcludedFolder(); });
    exclusionMenu_->addAction(QStringLiteral("New"), this,
                              [this] { AddEntry(exclusionList_, IDC_EXCLUSION_PRESETS, L"New", true); });

    inclusionMenu_ = new QMenu(this);
    // Each preset's pattern string is converted from UTF-8 once, and every action's lambda holds
    // its own copy of the converted entry.
    const std::pair<const char*, const char*> presets[] = {{"Picture Extensions", kPicturePatterns},
                                                           {"Document Files", kDocumentPatterns},
                                                           {"PDF", kPdfPatterns},
                                                           {"Music Files", kMusicPatterns},
                                                           {"Video Files", kVideoPatterns}};
    for (const auto& [text, patterns] : presets) {
        const std::wstring entry = QString::fromUtf8(patterns).toStdWString();
        inclusionMenu_->addAction(QString::fromUtf8(text), this,
                                  [this, entry] { AddEntry(inclusionList_, IDC_INCLUSION_PRESETS, entry, false); });
    }
    inclusionMenu_->addAction(QStringLiteral("New"), this,
                              [this] { AddEntry(inclusionList_, IDC_INCLUSION_PRESETS, L"New", true); });
    inclusionMenu_->addAction(QStringLiteral("Browse For File Name..."), this, [this] { AddIncludedFileName(); });
}

void FilterOptionsPage::ShowMenu(QMenu* menu, int buttonId) {
    const QWidget* button = GetDlgItem(buttonId);
    // The menu opens at the button's bottom-left corner, mapped to screen coordinates, so it drops
    // down under the button.
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

// Whether the list was empty is taken before the append. For example, the first pattern put into
// an empty exclusion list ticks Use exclusion and marks the page modified, even when the preset
// button's id is not counted.
void FilterOptionsPage::AddEntry(EditableList* list, int presetButtonId, const std::wstring& text, bool edit) {
    const bool first = list->topLevelItemCount() == 0;
    list->AppendItem(text, edit);
    if (Page::MarksModified(presetButtonId)) SetModified(TRUE);
    // A list the user starts filling is one meant to be used; the box can still be unticked.
    if (first) {
        auto* use = static_cast<QCheckBox*>(GetDlgItem(list == exclusionList_ ? IDC_USE_EXCLUSION : IDC_USE_INCLUSION));
        if (!use->isChecked()) {
            use->setChecked(true);
            SetModified(TRUE);
        }
    }
}

void FilterOptionsPage::AddExcludedFolder() {
    std::wstring folder;
    // The browse starts at the record's start folder; when the dialog is cancelled, nothing is
    // added.
    if (!BrowseForFolder(GetSafeHwnd(), L"Browse Folder To Be Excluded", record_.startFolder, folder)) return;
    AddEntry(exclusionList_, IDC_EXCLUSION_PRESETS, ExcludedFolderEntry(folder), false);
}

void FilterOptionsPage::AddIncludedFileName() {
    std::wstring chosen;
    // Only the chosen file's name goes into the list, without its folder; an empty name adds
    // nothing. The entry opens for editing, so it can be turned into a pattern.
    if (!MyGetOpenFileName(GetSafeHwnd(), L"Get File Name", record_.startFolder, L"All Files", chosen)) return;
    const std::wstring name = GetFileNameFromPathW(chosen);
    if (name.empty()) return;
    AddEntry(inclusionList_, IDC_INCLUSION_PRESETS, AsOneEntry(name), true);
}

void FilterOptionsPage::RemoveSelected(EditableList* list, int removeButtonId) {
    // RemoveSelected returns how many entries it removed; with none, the user gets a message and
    // the page stays unmodified.
    if (list->RemoveSelected() == 0) {
        ShowMessage(kNothingSelectedToRemoveText);
        return;
    }
    if (Page::MarksModified(removeButtonId)) SetModified(TRUE);
}

BOOL FilterOptionsPage::OnInitDialog() {
    // The record's OnOpen supplies the values the page starts from.
    ShowValues(record_.OnOpen());
    return TRUE;
}

void FilterOptionsPage::ShowValues(const FilterPageControls& controls) {
    static_cast<QCheckBox*>(GetDlgItem(IDC_USE_EXCLUSION))->setChecked(controls.useExclusion);
    static_cast<QCheckBox*>(GetDlgItem(IDC_USE_INCLUSION))->setChecked(controls.useInclusion);
    for (const AttributeBox& box : kAttributeBoxes) {
        static_cast<QCheckBox*>(GetDlgItem(box.id))->setChecked(controls.*box.field);
    }
    exclusionList_->SetItems(controls.exclusionItems);
    inclusionList_->SetItems(controls.inclusionItems);
}

FilterPageControls FilterOptionsPage::ReadControls() const {
    FilterPageControls controls;
    controls.useExclusion = static_cast<const QCheckBox*>(GetDlgItem(IDC_USE_EXCLUSION))->isChecked();
    controls.useInclusion = static_cast<const QCheckBox*>(GetDlgItem(IDC_USE_INCLUSION))->isChecked();
    for (const AttributeBox& box : kAttributeBoxes) {
        controls.*box.field = static_cast<const QCheckBox*>(GetDlgItem(box.id))->isChecked();
    }
    controls.exclusionItems = exclusionList_->Items();
    controls.inclusionItems = inclusionList_->Items();
    return controls;
}

// An empty string means acceptable. The exclusion check comes first, so only one message is shown
// at a time.
std::string FilterOptionsPage::Refusal(const FilterPageControls& controls) const {
    if (controls.useExclusion && controls.exclusionItems.empty()) return kNoExclusionFiltersText;
    if (controls.useInclusion && controls.inclusionItems.empty()) return kNoInclusionFiltersText;
    return {};
}

BOOL FilterOptionsPage::OnQueryApply() {
    // A ticked filter with an empty list blocks the apply here, before anything reaches the
    // record.
    const std::string refusal = Refusal(ReadControls());
    if (refusal.empty()) return TRUE;
    ShowMessage(refusal);
    return FALSE;
}

BOOL FilterOptionsPage::OnApply() {
    // The record can still refuse in ApplyOk. When it accepts the values but could not write the
    // settings, the user is told, yet the apply succeeds.
    const FilterOkResult result = record_.ApplyOk(ReadControls());
    if (!result.accepted) {
        ShowMessage(result.refusal);
        return FALSE;
    }
    if (!result.settingsWritten) ReportSettingsNotWritten();
    return TRUE;
}

void FilterOptionsPage::OnCancel() { record_.OnCancel(); }
