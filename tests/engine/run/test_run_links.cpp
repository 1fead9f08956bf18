// Whole runs over trees holding symbolic links: each link is carried as a link with its
// target text verbatim, never followed, so nothing outside the two trees is read or
// written; a kind that changed since the last run is a conflict that deletes nothing.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/file_faults.h"
#include "tests/engine/support/disk_moment.h"
#include "tests/engine/support/run_harness.h"

namespace {

namespace fs = std::filesystem;
using runtest::CheckedItem;
using runtest::EngineHarness;
using runtest::kTime;
using runtest::TaskSetup;
using runtest::Tree;
using runtest::WriteFileAt;
using Names = std::vector<std::string>;

void MakeLink(const std::string& path, const std::string& text, std::int64_t time = kTime + 1) {
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_EQ(symlink(text.c_str(), path.c_str()), 0) << path;
    const timespec times[2] = {{time, 0}, {time, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// The link's text, or "" when `path` is not a link.
std::string LinkText(const std::string& path) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error))) return {};
    return fs::read_symlink(path, error).string();
}

std::int64_t LinkTime(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 ? st.st_mtim.tv_sec : -1;
}

std::string NextCheckChanges(EngineHarness& harness, SyncTask& task) {
    harness.Run(task, kRunModeCheck);
    for (const std::string& line : harness.WindowsOf(task).Lines()) {
        if (line.rfind("Changes: ", 0) == 0) return line;
    }
    return {};
}

// Links to a file and a folder, relative and absolute, dangling, out of the tree, to
// themselves and to their own folder.
struct LinkTree {
    std::vector<std::pair<std::string, std::string>> links;

    LinkTree(const std::string& side, const std::string& outside) {
        WriteFileAt(side + "/file.txt", "f");
        WriteFileAt(side + "/dir/inner.txt", "i");
        links = {{"to-file", "file.txt"},
                 {"to-dir", "dir"},
                 {"absolute", outside + "/o.txt"},
                 {"out-of-tree", "../outside"},
                 {"dangling", "nowhere/at/all"},
                 {"loop", "loop"},
                 {"dir/up", ".."}};
        for (const auto& [name, text] : links) MakeLink(side + "/" + name, text);
    }
};

TEST(RunLinks, LinksAreCarriedAsLinksEveryWayAndTheNextRunFindsNothing) {
    struct Case {
        DWORD type;
        const char* from;
        const char* to;
    };
    for (const Case& c : {Case{kSyncMirror, "left", "right"}, Case{kSyncLeftToRight, "left", "right"},
                          Case{kSyncRightToLeft, "right", "left"}, Case{kBackupLeftToRight, "left", "right"}}) {
        SCOPED_TRACE(kSyncTypeTexts[c.type]);
        EngineHarness harness;
        TaskSetup setup;
        setup.type = c.type;
        SyncTask& task = harness.AddTask("left", "right", setup);
        const std::string from = harness.Folder(c.from);
        const std::string to = harness.Folder(c.to);
        const std::string outside = harness.Folder("outside");
        WriteFileAt(outside + "/o.txt", "o");
        const LinkTree tree(from, outside);

        EXPECT_EQ(harness.Run(task, kRunModeCheckAndSync), kRunSucceeded);
        EXPECT_EQ(harness.WindowsOf(task).LastStatus(), "Sync has finished Successfully");
        EXPECT_EQ(Tree(to), Tree(from));
        for (const auto& [name, text] : tree.links) {
            EXPECT_EQ(LinkText(to + "/" + name), text) << name;
            EXPECT_EQ(LinkTime(to + "/" + name), kTime + 1) << name;
        }
        EXPECT_EQ(qbtest::ReadFileBytes(to + "/file.txt"), "f");
        EXPECT_EQ(Tree(outside), Names{"o.txt"});
        EXPECT_EQ(NextCheckChanges(harness, task), "Changes: 0 (Conflicts: 0) Warning: 0");
    }
}

// A retargeted link replaces the old one (never written through), whose copy stays in
// "_backup" as a link; a deleted link goes (into "_backup", or the trash), and what it
// named stays.
TEST(RunLinks, ARetargetedOrDeletedLinkIsCarriedOverWithTheOldLinkKept) {
    for (const DWORD saveDelete : {1u, 0u}) {
        SCOPED_TRACE(saveDelete ? "backups" : "trash");
        EngineHarness harness;
        TaskSetup setup;
        setup.saveDelete = saveDelete;
        SyncTask& task = harness.AddTask("left", "right", setup);
        const std::string left = harness.Folder("left");
        const std::string right = harness.Folder("right");
        WriteFileAt(left + "/a.txt", "a");
        WriteFileAt(left + "/b.txt", "b");
        MakeLink(left + "/ln", "a.txt");
        MakeLink(left + "/gone", "b.txt");
        ASSERT_EQ(harness.Run(task, kRunModeCheckAndSync), kRunSucceeded);
        fs::remove(left + "/ln");
        MakeLink(left + "/ln", "b.txt", kTime + 601);  // the same length: only the text tells
        fs::remove(left + "/gone");

        EXPECT_EQ(harness.Run(task, kRunModeCheckAndSync), kRunSucceeded);
        EXPECT_EQ(LinkText(right + "/ln"), "b.txt");
        EXPECT_EQ(qbtest::ReadFileBytes(right + "/a.txt"), "a");
        EXPECT_EQ(qbtest::ReadFileBytes(right + "/b.txt"), "b");
        EXPECT_FALSE(fs::exists(fs::symlink_status(right + "/gone")));
        const std::string kept =
            saveDelete ? plat::WideToUtf8(task.targetBackup) : harness.Folder("home-data") + "/Trash/files";
        EXPECT_EQ(LinkText(kept + "/ln"), saveDelete ? "a.txt" : "");  // an overwrite goes to no trash
        EXPECT_EQ(LinkText(kept + "/gone"), "b.txt");
        EXPECT_EQ(NextCheckChanges(harness, task), "Changes: 0 (Conflicts: 0) Warning: 0");

        // The same length and time with another text: the texts are compared too.
        fs::remove(left + "/ln");
        MakeLink(left + "/ln", "a.txt", kTime + 601);
        EXPECT_EQ(NextCheckChanges(harness, task), "Changes: 1 (Conflicts: 0) Warning: 0");
    }
}

// A folder replaced by a link, a link replaced by a folder, and a folder replaced by a
// link on one side while the other side deleted it: each a conflict on that item, with
// nothing the catalog lists below the folder deleted on either side.
TEST(RunLinks, AKindChangedSinceTheLastRunIsAConflictThatDeletesNothing) {
    EngineHarness harness;
    SyncTask& task = harness.AddTask("left", "right");
    const std::string left = harness.Folder("left");
    const std::string right = harness.Folder("right");
    const std::string outside = harness.Folder("outside");
    fs::create_directories(outside);
    WriteFileAt(left + "/sub/a", "a");
    WriteFileAt(left + "/sub/deep/b", "b");
    WriteFileAt(left + "/gone/c", "c");
    MakeLink(left + "/ln", "sub");
    ASSERT_EQ(harness.Run(task, kRunModeCheckAndSync), kRunSucceeded);
    fs::remove_all(left + "/sub");
    MakeLink(left + "/sub", outside);
    fs::remove(left + "/ln");
    WriteFileAt(left + "/ln/new", "n");
    fs::remove_all(left + "/gone");
    MakeLink(left + "/gone", outside);
    fs::remove_all(right + "/gone");
    const Names leftBefore = Tree(left);
    const Names rightBefore = Tree(right);

    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(harness.Run(task, kRunModeCheckAndSync), kRunConflictsLeft);
        EXPECT_EQ(Tree(left), leftBefore);
        EXPECT_EQ(Tree(right), rightBefore);
        EXPECT_EQ(Tree(outside), Names{});
    }
    EXPECT_EQ(NextCheckChanges(harness, task), "Changes: 3 (Conflicts: 3) Warning: 0");
}

// A link replaced by a file on one side, and a file by a link, are conflicts the user
// settles by choosing a direction: the file replaces the link itself (never written
// through it), the old link kept in "_backup", and the link replaces the file.
TEST(RunLinks, AChosenDirectionSettlesALinkAndFileConflictEitherWay) {
    EngineHarness harness;
    TaskSetup setup;
    setup.type = kSyncLeftToRight;
    setup.saveDelete = 1;
    SyncTask& task = harness.AddTask("left", "right", setup);
    const std::string left = harness.Folder("left");
    const std::string right = harness.Folder("right");
    WriteFileAt(left + "/named.txt", "named");
    WriteFileAt(left + "/was-file", "old file");
    MakeLink(left + "/was-link", "named.txt");
    ASSERT_EQ(harness.Run(task, kRunModeCheckAndSync), kRunSucceeded);
    fs::remove(left + "/was-link");
    WriteFileAt(left + "/was-link", "a file now", kTime + 601);
    fs::remove(left + "/was-file");
    MakeLink(left + "/was-file", "named.txt", kTime + 601);
    ASSERT_EQ(harness.Run(task, kRunModeCheckAndSync), kRunConflictsLeft);

    harness.Run(task, kRunModeCheck);
    for (const char* name : {"was-link", "was-file"})
        CheckedItem(task, name)->ChangeActionByUser(ItemState::kCopyToRight);
    EXPECT_EQ(harness.Run(task, kRunModeSync), kRunSucceeded);
    EXPECT_TRUE(plat::IsFilePath(right + "/was-link"));
    EXPECT_EQ(qbtest::ReadFileBytes(right + "/was-link"), "a file now");
    EXPECT_EQ(qbtest::ReadFileBytes(right + "/named.txt"), "named");
    EXPECT_EQ(LinkText(right + "/was-file"), "named.txt");
    const std::string backup = plat::WideToUtf8(task.targetBackup);
    EXPECT_EQ(LinkText(backup + "/was-link"), "named.txt");
    EXPECT_EQ(qbtest::ReadFileBytes(backup + "/was-file"), "old file");
    EXPECT_EQ(NextCheckChanges(harness, task), "Changes: 0 (Conflicts: 0) Warning: 0");
}

// "_backup" keeps a deleted link as a link. When the side later holds a folder of that
// name, the backups of its files must not go through the old link to where it points:
// they fail, the files stay as they were, and nothing outside the trees is written.
TEST(RunLinks, ABackupNeverGoesThroughAnOlderBackupOfALink) {
    EngineHarness harness;
    TaskSetup setup;
    setup.type = kSyncLeftToRight;
    setup.saveDelete = 1;
    SyncTask& task = harness.AddTask("left", "right", setup);
    const std::string left = harness.Folder("left");
    const std::string right = harness.Folder("right");
    const std::string outside = harness.Folder("outside");
    fs::create_directories(outside);
    WriteFileAt(left + "/keep.txt", "k");  // a side left empty would look unmounted
    MakeLink(left + "/sub", outside);
    ASSERT_EQ(harness.Run(task, kRunModeCheckAndSync), kRunSucceeded);
    fs::remove(left + "/sub");
    ASSERT_EQ(harness.Run(task, kRunModeCheckAndSync), kRunSucceeded);
    const std::string backup = plat::WideToUtf8(task.targetBackup);
    ASSERT_EQ(LinkText(backup + "/sub"), outside);
    WriteFileAt(left + "/sub/a.txt", "old");
    ASSERT_EQ(harness.Run(task, kRunModeCheckAndSync), kRunSucceeded);
    WriteFileAt(left + "/sub/a.txt", "new", kTime + 601);

    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(harness.Run(task, kRunModeCheckAndSync), kRunCopiesFailed);
        EXPECT_EQ(Tree(outside), Names{});
        EXPECT_EQ(qbtest::ReadFileBytes(right + "/sub/a.txt"), "old");
        EXPECT_EQ(LinkText(backup + "/sub"), outside);
    }
}

// A kill once the new link is made, before its rename, leaves the old link under its name
// and the new one under a noted temporary name; the next run removes that and finishes.
TEST(RunLinks, AKillDuringALinksCreationLeavesTheOldLinkAndTheNextRunFinishes) {
    EngineHarness harness;
    SyncTask& task = harness.AddTask("left", "right");
    const std::string left = harness.Folder("left");
    const std::string right = harness.Folder("right");
    MakeLink(left + "/ln", "old");
    ASSERT_EQ(harness.Run(task, kRunModeCheckAndSync), kRunSucceeded);
    fs::remove(left + "/ln");
    MakeLink(left + "/ln", "new-text", kTime + 601);

    runtest::DiskMoment moment;
    plat::FileFaults faults;
    faults.afterLinkMade = [&](const std::string&) {
        if (!moment.Taken()) moment.Take({left, right, harness.Folder("Data")});
    };
    {
        const plat::ScopedFileFaults killed(std::move(faults));
        ASSERT_EQ(harness.Run(task, kRunModeCheckAndSync), kRunSucceeded);
    }
    ASSERT_TRUE(moment.Taken());
    moment.PutBack();
    EXPECT_EQ(LinkText(right + "/ln"), "old");
    EXPECT_EQ(Tree(right).size(), 2u);  // and the new link under its temporary name

    EXPECT_EQ(harness.Run(task, kRunModeCheckAndSync), kRunSucceeded);
    EXPECT_EQ(Tree(right), Names{"ln"});
    EXPECT_EQ(LinkText(right + "/ln"), "new-text");
    EXPECT_EQ(NextCheckChanges(harness, task), "Changes: 0 (Conflicts: 0) Warning: 0");
}

}  // namespace
