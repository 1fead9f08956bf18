/*
 * Tests the filter options page as a user works it: each test seeds the settings store, builds the
 * page's record and page with Open, works the check boxes, preset menus and editable lists, then
 * presses OK or Cancel. It checks the record, the stored settings text and the messages shown. The
 * record lives in the fixture, so it can still be read after the sheet has closed. Folder and file
 * pickers are answered by the scripted pickers, which also keep the title and start folder they
 * were asked with.
 */
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <set>

#include "foundation/quoted_list.h"
#include "foundation/settings_keys.h"
#include "foundation/settings_store.h"
#include "resources/control_ids.h"
#include "tests/ui/pages/page_test_support.h"
#include "tests/ui/pages/scripted_pickers.h"
#include "ui/pages/filter_options_page.h"

namespace {

using Page = CConfigCompressFilterPage;
using Items = std::vector<std::wstring>;
using pagetest::Choose;
using pagetest::Control;

// Each test must call Open before it touches `page` or `record`; both are empty until then.
class FilterPageTest : public pagetest::PageTest {
protected:
    // The record is made first because the page is built over `*record`. `startFolder` is where
    // the folder picker starts, as the presets test reads back from `pickers.start`.
    void Open(bool defaults, const std::wstring& startFolder = L"/home/me/work") {
        record = std::make_unique<Page>(defaults, startFolder);
        page = Show(std::make_unique<FilterOptionsPage>(*record));
    }
    // Any id other than IDC_EXCLUSION_PRESETS is taken as the inclusion button. The menu must be
    // showing after the click, or the test fails here.
    QMenu* OpenMenu(int buttonId) {
        QTest::mouseClick(Control<QToolButton>(page, buttonId), Qt::LeftButton);
        QMenu* menu = buttonId == IDC_EXCLUSION_PRESETS ? page->ExclusionMenu() : page->InclusionMenu();
        EXPECT_TRUE(menu->isVisible());
        return menu;
    }
    // Null when no item is being edited; an open in-place editor is a line edit on the list's
    // viewport.
    static QLineEdit* Editor(EditableList* list) { return list->viewport()->findChild<QLineEdit*>(); }

    // An empty `answer` stands for a cancelled picker.
    pagetest::ScriptedPickers pickers;
    std::unique_ptr<Page> record;
    FilterOptionsPage* page = nullptr;
};

// The quoted path with blanks stays one entry, quotes kept. With `defaults` true the system and
// hidden boxes open ticked.
TEST_F(FilterPageTest, OpensOnTheRecordAndOkWritesTheFiltersInOrder) {
    WriteSetting(settings::kFilterMode, kFilterModeExclusion);
    WriteSettingW(settings::kFilterExclude, L"*.tmp \"/home/me/My Files/*.*\"");
    Open(true);
    EXPECT_EQ(page->ExclusionList()->Items(), (Items{L"*.tmp", L"\"/home/me/My Files/*.*\""}));
    EXPECT_TRUE(Control<QCheckBox>(page, IDC_USE_EXCLUSION)->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(page, IDC_USE_INCLUSION)->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(page, IDC_EXCLUDE_SYSTEM)->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(page, IDC_EXCLUDE_HIDDEN)->isChecked());

    // The padding around "*.doc" is dropped on OK, as `includeText` shows below.
    page->InclusionList()->AppendItem(L"  *.doc  ", false);
    pagetest::ClickBox(Control<QCheckBox>(page, IDC_USE_INCLUSION));
    pagetest::ClickBox(Control<QCheckBox>(page, IDC_EXCLUDE_HIDDEN));
    pagetest::ClickBox(Control<QCheckBox>(page, IDC_EXCLUDE_READONLY));
    EXPECT_TRUE(page->IsModified());
    PressOk();
    EXPECT_FALSE(sheet_->isVisible());
    // 3 with both use boxes ticked; the test with neither ticked gets 0.
    EXPECT_EQ(record->filterMode, 3u);
    EXPECT_EQ(record->AttributeMask(), kExcludeReadonlyBit | kExcludeSystemBit);
    EXPECT_EQ(record->includeText, L"*.doc");
    EXPECT_TRUE(record->changed);
    // Keys come in this order, each ending in CRLF, and Include is written after the four
    // attribute flags.
    EXPECT_EQ(SettingsBytes(),
              "[Configuration - Filters]\r\nFilter Mode=3\r\nExclude=*.tmp \"/home/me/My Files/*.*\"\r\n"
              "Readonly=1\r\nSystem=1\r\nHidden=0\r\nEmpty=0\r\nInclude=*.doc\r\n");
}

// A use box ticked over an empty list makes OK refuse: the sheet stays open, the message names the
// list, and nothing is written.
TEST_F(FilterPageTest, ASwitchedOnListWithoutEntriesKeepsThePageOpenWithItsText) {
    Open(true);
    pagetest::ClickBox(Control<QCheckBox>(page, IDC_USE_INCLUSION));
    pagetest::ClickBox(Control<QCheckBox>(page, IDC_EXCLUDE_SYSTEM));
    PressOk();
    EXPECT_TRUE(sheet_->isVisible());
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              "You selected 'Use inclusion filter'; however, you have not entered any filters"});
    // The system box was unticked, but the refused OK left the record unchanged.
    EXPECT_TRUE(record->system);
    EXPECT_EQ(SettingsBytes(), "");

    // Swapping which box is ticked gives the same refusal, now naming the exclusion list.
    pagetest::ClickBox(Control<QCheckBox>(page, IDC_USE_INCLUSION));
    pagetest::ClickBox(Control<QCheckBox>(page, IDC_USE_EXCLUSION));
    PressOk();
    EXPECT_EQ(Messages().back(), "You selected 'Use exclusion filter'; however, you have not entered any filters");
    EXPECT_TRUE(sheet_->isVisible());
}

// Cancel must put the record back as it was when the page opened, even after an OK-like apply.
TEST_F(FilterPageTest, CancelRestoresTheRecord) {
    WriteSettingW(settings::kFilterExclude, L"*.bak");
    Open(false);
    page->ExclusionList()->AppendItem(L"*.old", false);
    pagetest::ClickBox(Control<QCheckBox>(page, IDC_EXCLUDE_EMPTY));
    // Called directly so that the record holds "*.old" and the empty flag, which Cancel must then
    // undo.
    record->ApplyOk(page->ReadControls());  // as if an earlier OK had taken them
    PressCancel();
    EXPECT_EQ(record->excludeText, L"*.bak");
    EXPECT_FALSE(record->empty);
    // Only the Exclude key the test itself wrote is there, so Cancel wrote nothing.
    EXPECT_EQ(SettingsBytes(), "[Configuration - Filters]\r\nExclude=*.bak\r\n");
}

TEST_F(FilterPageTest, ExclusionPresetsAddAPatternAFolderFilterAndANewEntry) {
    Open(true);
    EXPECT_EQ(pagetest::MenuTexts(OpenMenu(IDC_EXCLUSION_PRESETS)),
              (std::vector<QString>{"*.TMP", "Browse For Folder...", "New"}));
    // The menu reads "*.TMP", but the entry added is "*.tmp", as the list check below shows.
    ASSERT_TRUE(Choose(page->ExclusionMenu(), "*.TMP"));

    // A chosen folder becomes a folder filter: its path with "/*.*", always quoted.
    pickers.answer = L"/home/me/My Pictures";
    ASSERT_TRUE(Choose(OpenMenu(IDC_EXCLUSION_PRESETS), "Browse For Folder..."));
    // The picker is asked with this title and starts at the folder given to Open.
    EXPECT_EQ(pickers.title, L"Browse Folder To Be Excluded");
    EXPECT_EQ(pickers.start, L"/home/me/work");
    pickers.answer = L"/srv/data";
    Choose(OpenMenu(IDC_EXCLUSION_PRESETS), "Browse For Folder...");
    pickers.answer.reset();
    // With no answer set, the list afterwards holds just two folder entries.
    Choose(OpenMenu(IDC_EXCLUSION_PRESETS), "Browse For Folder...");  // cancelled: nothing added

    // New opens an editor on a new entry; Return accepts its default text "New".
    ASSERT_TRUE(Choose(OpenMenu(IDC_EXCLUSION_PRESETS), "New"));
    ASSERT_NE(Editor(page->ExclusionList()), nullptr);
    QTest::keyClick(Editor(page->ExclusionList()), Qt::Key_Return);
    EXPECT_EQ(page->ExclusionList()->Items(),
              (Items{L"*.tmp", L"\"/home/me/My Pictures/*.*\"", L"\"/srv/data/*.*\"", L"New"}));
    EXPECT_TRUE(page->IsModified());

    // Saved and read back, the folder with blanks is still one entry and a folder filter.
    EXPECT_TRUE(Control<QCheckBox>(page, IDC_USE_EXCLUSION)->isChecked()) << "ticked by the first entry";
    PressOk();
    // Built with `defaults` false from the stored settings, this reads back what OK wrote.
    const Page reread(false, L"");
    Items entries;
    SplitQuotedList(reread.excludeText, entries);
    EXPECT_EQ(entries, (Items{L"*.tmp", L"\"/home/me/My Pictures/*.*\"", L"\"/srv/data/*.*\"", L"New"}));
    std::vector<std::wstring> patterns, folders;
    ParseQuotedList(record->excludeText, patterns, &folders);
    EXPECT_EQ(folders, (Items{L"/home/me/my pictures/", L"/srv/data/"}));
}

// Each preset adds a single entry holding all its patterns, joined by blanks; a chosen file adds
// only its name, quoted because it holds a blank.
TEST_F(FilterPageTest, InclusionPresetsAddTheirPatternsAndAChosenFileName) {
    Open(false);
    EXPECT_EQ(pagetest::MenuTexts(OpenMenu(IDC_INCLUSION_PRESETS)),
              (std::vector<QString>{"Picture Extensions", "Document Files", "PDF", "Music Files", "Video Files", "New",
                                    "Browse For File Name..."}));
    // This menu was opened only to read its texts; it is closed so the next OpenMenu click opens
    // it again.
    page->InclusionMenu()->close();
    for (const char* preset : {"Picture Extensions", "Document Files", "PDF", "Music Files", "Video Files"}) {
        ASSERT_TRUE(Choose(OpenMenu(IDC_INCLUSION_PRESETS), preset)) << preset;
    }
    EXPECT_TRUE(Control<QCheckBox>(page, IDC_USE_INCLUSION)->isChecked()) << "ticked by the first entry";
    pickers.answer = L"/home/me/Music/My Song.mp3";
    ASSERT_TRUE(Choose(OpenMenu(IDC_INCLUSION_PRESETS), "Browse For File Name..."));
    EXPECT_EQ(pickers.title, L"Get File Name");
    // The file-name entry is left open for editing.
    EXPECT_NE(Editor(page->InclusionList()), nullptr);  // opened for editing
    EXPECT_EQ(page->InclusionList()->Items(),
              (Items{L"*.bmp *.gif *.jp2 *.jpx *.jpk *.j2k *.jpc *.j2c *.jpg *.jpeg *.jpe *.jif *.jfif *.pict *.psd "
                     L"*.raw *.tif *.tiff *.wmf *.xif *.x3f",
                     L"*.doc *.txt *.rtf", L"*.pdf", L"*.mp3 *.m4p *.wav *.m3u",
                     L"*.mpeg *.mpg *.mpe *.wma *.wmv *.avi *.mov *.rmvb *.asf *.ogm *.ogg *.rm *.divx",
                     L"\"My Song.mp3\""}));
}

// Only an entry added to an empty list ticks that list's box. A box the user unticks afterwards
// stays off, and a list that already held "*.doc" with its box off is not ticked by another entry.
TEST_F(FilterPageTest, TheFirstEntryOfAnEmptyListTicksItsBoxWhichTheUserCanUntick) {
    WriteSettingW(settings::kFilterInclude, L"*.doc");
    Open(false);
    QCheckBox* useExclusion = Control<QCheckBox>(page, IDC_USE_EXCLUSION);
    QCheckBox* useInclusion = Control<QCheckBox>(page, IDC_USE_INCLUSION);
    ASSERT_TRUE(Choose(OpenMenu(IDC_EXCLUSION_PRESETS), "*.TMP"));
    EXPECT_TRUE(useExclusion->isChecked());
    EXPECT_TRUE(page->IsModified());
    pagetest::ClickBox(useExclusion);
    ASSERT_TRUE(Choose(OpenMenu(IDC_EXCLUSION_PRESETS), "New"));
    QTest::keyClick(Editor(page->ExclusionList()), Qt::Key_Return);
    EXPECT_FALSE(useExclusion->isChecked()) << "only the first entry ticks it";
    // A list that already held entries with its box off stays off.
    ASSERT_TRUE(Choose(OpenMenu(IDC_INCLUSION_PRESETS), "PDF"));
    EXPECT_FALSE(useInclusion->isChecked());
    PressOk();
    // Neither use box ticked gives mode 0.
    EXPECT_EQ(record->filterMode, 0u);
    // Entries are joined with single blanks.
    EXPECT_EQ(record->excludeText, L"*.tmp New");
}

// A click on an already selected row opens the in-place editor; the typed text is kept as typed in
// the list and trimmed only on OK.
TEST_F(FilterPageTest, ItemsAreEditedInPlaceByASecondClickAndTakenAsTyped) {
    WriteSettingW(settings::kFilterExclude, L"*.tmp *.bak");
    Open(false);
    EditableList* list = page->ExclusionList();
    // x = 20 lies in the first column; y is the middle of the second row.
    const QPoint second(20, list->visualItemRect(list->topLevelItem(1)).center().y());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(Editor(list), nullptr);  // the first click only selects
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
    // The editor is looked for only after the double-click interval, so the two clicks are not
    // handled as a double click.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QLineEdit* editor = Editor(list);
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, " *.old  ");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();     // the list takes the text once the key is handled
    // Return is taken by the editor, so the sheet's OK does not run.
    EXPECT_TRUE(sheet_->isVisible());  // Return ends the editing, not the sheet
    // The list keeps the typed blanks; the write below trims them.
    EXPECT_EQ(list->Items(), (Items{L"*.tmp", L" *.old  "}));
    EXPECT_TRUE(page->IsModified());
    PressOk();
    EXPECT_EQ(record->excludeText, L"*.tmp *.old");
}

// Remove with nothing selected only shows a message and leaves the page unmodified.
TEST_F(FilterPageTest, RemoveTakesTheSelectedEntriesOrSaysNoneIsSelected) {
    WriteSettingW(settings::kFilterInclude, L"*.a *.b *.c");
    Open(false);
    QTest::mouseClick(Control<QToolButton>(page, IDC_REMOVE_INCLUSION), Qt::LeftButton);
    EXPECT_EQ(Messages(), std::vector<std::string>{"There are no items selected to remove"});
    EXPECT_FALSE(page->IsModified());

    EditableList* list = page->InclusionList();
    list->topLevelItem(0)->setSelected(true);
    // Selecting rows 0 and 2 of three leaves only "*.b".
    list->topLevelItem(2)->setSelected(true);
    QTest::mouseClick(Control<QToolButton>(page, IDC_REMOVE_INCLUSION), Qt::LeftButton);
    EXPECT_EQ(list->Items(), (Items{L"*.b"}));
    EXPECT_TRUE(page->IsModified());
}

// Each of the 12 controls must have non-empty help text of its own.
TEST_F(FilterPageTest, EveryControlShowsHelpOfItsOwn) {
    Open(false);
    std::set<QString> texts;
    for (int id : {IDC_USE_EXCLUSION, IDC_USE_INCLUSION, IDC_EXCLUSION_LIST, IDC_INCLUSION_LIST, IDC_EXCLUSION_PRESETS,
                   IDC_INCLUSION_PRESETS, IDC_REMOVE_EXCLUSION, IDC_REMOVE_INCLUSION, IDC_EXCLUDE_READONLY,
                   IDC_EXCLUDE_SYSTEM, IDC_EXCLUDE_HIDDEN, IDC_EXCLUDE_EMPTY}) {
        const QString text = pagetest::HelpPopupText(page, id);
        EXPECT_FALSE(text.isEmpty()) << id;
        texts.insert(text);
    }
    // 12 distinct texts in the set means no two controls share help.
    EXPECT_EQ(texts.size(), 12u);
    EXPECT_EQ(pagetest::HelpPopupText(page, IDC_REMOVE_EXCLUSION),
              "Removes the selected entries from the exclusion list.");
}

}  // namespace
