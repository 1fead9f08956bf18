/*
 * Checks ScanFolderPair and ScanTaskFolders against real source and target folders built in a
 * temporary folder. Each check fills the two folders and may set filter patterns, attribute masks,
 * case sensitivity, injected listing faults or a task window. It then runs the scan and walks both
 * result trees, checking each record's state word, counterpart links and skip counts. The ScanCase
 * table drives most state-word checks, and ForEachNode, FindRecord, StateOf and CountUnder look
 * records up by relative path. ScanWindow and WideLines run message windows on their own threads
 * to count progress, stop queries and log lines, with the pace interval set per test.
 */
#include "engine/scan/scan.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/run/message_pace.h"
#include "engine/run/run_block.h"
#include "engine/run/run_log.h"
#include "foundation/options/filter_options.h"
#include "foundation/options/log_options.h"
#include "foundation/options/sync_options.h"
#include "foundation/sync_task.h"
#include "platform/core/file_faults.h"
#include "platform/core/file_info.h"
#include "platform/core/message_test_support.h"
#include "platform/core/text.h"
#include "resources/sync_messages.h"
#include "support/temp_dir.h"

namespace {

// Fixed modification time given to every written file unless a case passes another; cases shift it
// by a few seconds to probe how the scan compares times.
constexpr std::int64_t kTime = 1600000000;
// StateOf returns this when FindRecord finds nothing, so an expectation of kAbsent checks that the
// scan built no record at all for that path.
constexpr DWORD kAbsent = 0xFFFFFFFF;  // no record of that relative path in the tree

// The scan API takes wide paths, while the helpers build UTF-8 paths for the POSIX calls.
std::wstring W(const std::string& s) { return plat::Utf8ToWide(s); }

// A source and a target folder in a temporary folder.
struct FolderPair {
    // dir must stay the first member: source and target are initialized from it in declaration
    // order, so moving it down would make them read a not yet constructed TempDir.
    qbtest::TempDir dir;
    std::string source = dir.sub("src");
    std::string target = dir.sub("dst");

    // Creates both roots with mode 0755; the mkdir results are not checked.
    FolderPair() {
        mkdir(source.c_str(), 0755);
        mkdir(target.c_str(), 0755);
    }

    // Writes the bytes, then sets access time (times[0]) and modification time (times[1]) to
    // `time` seconds with zero nanoseconds, so the scan sees exact whole-second values.
    static void File(const std::string& path, const std::string& bytes, std::int64_t time = kTime) {
        qbtest::WriteFileBytes(path, bytes);
        const timespec times[2] = {{time, 0}, {time, 0}};
        utimensat(AT_FDCWD, path.c_str(), times, 0);
    }
    static void Folder(const std::string& path) { std::filesystem::create_directories(path); }

    // Src and Dst take a path relative to their root, e.g. Src("d/f.txt") writes source +
    // "/d/f.txt" with "abc" and kTime by default.
    void Src(const std::string& rel, const std::string& bytes = "abc", std::int64_t time = kTime) const {
        File(source + "/" + rel, bytes, time);
    }
    void Dst(const std::string& rel, const std::string& bytes = "abc", std::int64_t time = kTime) const {
        File(target + "/" + rel, bytes, time);
    }
    void SrcFolder(const std::string& rel) const { Folder(source + "/" + rel); }
    void DstFolder(const std::string& rel) const { Folder(target + "/" + rel); }

    // Only the two root folders are set; every other field keeps ScanRequest's defaults unless a
    // case's options callback changes it.
    ScanRequest Request() const {
        ScanRequest request;
        request.sourceFolder = sourceWide;
        request.targetFolder = targetWide;
        return request;
    }

    // Declared after source and target because their initializers read those strings.
    std::wstring sourceWide = W(source);
    std::wstring targetWide = W(target);
};

// Calls `visit` on every node of the tree.
void ForEachNode(const FolderTreeNode& root, const std::function<void(const FolderTreeNode&)>& visit) {
    std::vector<const FolderTreeNode*> pending{&root};
    while (!pending.empty()) {
        const FolderTreeNode* node = pending.back();
        pending.pop_back();
        visit(*node);
        for (const auto& child : node->children) pending.push_back(child.get());
    }
}

// Looks through every node's folder record and file list for an exact relative path such as
// "d/f.txt" ('/' separators, no leading slash). If several records match, the last one visited
// wins; nullptr when none does.
const CFileInfo* FindRecord(const FolderTreeNode& root, const std::string& rel) {
    const std::string& key = rel;
    const CFileInfo* found = nullptr;
    ForEachNode(root, [&](const FolderTreeNode& node) {
        if (node.folder && node.folder->relativePath == key) found = node.folder.get();
        if (node.files) {
            for (const CFileInfo& file : *node.files) {
                if (file.relativePath == key) found = &file;
            }
        }
    });
    return found;
}

// Gives the record's state word, or kAbsent when FindRecord returns nullptr.
DWORD StateOf(const FolderTreeNode& root, const std::string& rel) {
    const CFileInfo* record = FindRecord(root, rel);
    return record ? record->state.Word() : kAbsent;
}

// Records whose relative path begins with `prefix` (a folder's contents: "sub/").
int CountUnder(const FolderTreeNode& root, const std::string& prefix) {
    const std::string& key = prefix;
    int count = 0;
    ForEachNode(root, [&](const FolderTreeNode& node) {
        if (node.folder && node.folder->relativePath.starts_with(key)) ++count;
        if (node.files) {
            // The bool from starts_with adds 0 or 1.
            for (const CFileInfo& file : *node.files) count += file.relativePath.starts_with(key);
        }
    });
    return count;
}

// One expected state word for one record; records a case does not list are not checked.
struct Expected {
    bool source;  // which tree
    std::string rel;
    DWORD state;
};

// One table row: build fills the folders, options may be null for the defaults, and expected lists
// the words to check.
struct ScanCase {
    const char* name;
    std::function<void(FolderPair&)> build;
    std::function<void(ScanRequest&, FilterPatterns&)> options;
    std::vector<Expected> expected;
};

// Empty include list, exclude list "*.tmp". The request keeps only the address of `patterns`, so
// the caller's FilterPatterns must outlive the scan.
void ExcludeTmp(ScanRequest& request, FilterPatterns& patterns) {
    ParseFilterPatterns(patterns, L"", L"*.tmp");
    request.patterns = &patterns;
}

// Forty folders deep.
std::string DeepPath() {
    // Yields "level0/level1/.../level39/" with a trailing slash, so callers append a file name
    // directly.
    std::string rel;
    for (int i = 0; i < 40; ++i) rel += "level" + std::to_string(i) + "/";
    return rel;
}

// Function-local static: the table is built once, on first call.
const std::vector<ScanCase>& ScanCases() {
    static const std::vector<ScanCase> cases = {
        {"EqualFiles",
         [](FolderPair& p) {
             p.Src("a.txt");
             p.Dst("a.txt");
         },
         nullptr,
         {{true, "a.txt", 0x800C01}, {false, "a.txt", 0x1}}},
        // The 2-second rule: one and two seconds apart are the same time.
        {"TimesOneAndTwoSecondsApart",
         [](FolderPair& p) {
             // one.txt has the newer source, two.txt the newer target; both still expect the
             // EqualFiles word 0x800C01.
             p.Src("one.txt", "abc", kTime + 1);
             p.Dst("one.txt");
             p.Src("two.txt");
             p.Dst("two.txt", "abc", kTime + 2);
         },
         nullptr,
         {{true, "one.txt", 0x800C01}, {true, "two.txt", 0x800C01}}},
        {"TimesThreeSecondsApart",
         [](FolderPair& p) {
             // Three seconds apart the direction matters: older.txt (target newer) gets 0x1000C45,
             // newer.txt (source newer) 0x1000C05.
             p.Src("older.txt");
             p.Dst("older.txt", "abc", kTime + 3);
             p.Src("newer.txt", "abc", kTime + 3);
             p.Dst("newer.txt");
         },
         nullptr,
         {{true, "older.txt", 0x1000C45}, {true, "newer.txt", 0x1000C05}, {false, "older.txt", 0x1}}},
        {"SizesDiffer",
         [](FolderPair& p) {
             // Same times, sizes 3 and 4 bytes.
             p.Src("a.txt", "abc");
             p.Dst("a.txt", "abcd");
         },
         nullptr,
         {{true, "a.txt", 0x1000C09}, {false, "a.txt", 0x1}}},
        {"OneSideOnly",
         [](FolderPair& p) {
             // The folders sd and td come into being only through their files, so each side has
             // one folder and one file that the other lacks.
             p.Src("s.txt");
             p.Src("sd/f.txt");
             p.Dst("t.txt");
             p.Dst("td/g.txt");
         },
         nullptr,
         {{true, "s.txt", 0x1000420},
          {true, "sd", 0x10004A0},
          {true, "sd/f.txt", 0x1000420},
          {false, "t.txt", 0x810},
          {false, "td", 0x890},
          {false, "td/g.txt", 0x810}}},
        {"MatchedFolders",
         [](FolderPair& p) {
             p.Src("d/f.txt");
             p.Dst("d/f.txt");
         },
         nullptr,
         {{true, "d", 0x800C81}, {false, "d", 0x81}, {true, "d/f.txt", 0x800C01}}},
        // A file against a folder: no action yet, and the folder is not target only.
        {"FileAgainstFolder",
         [](FolderPair& p) {
             // x is a file on the source and a folder on the target; z is the reverse.
             p.Src("x");
             p.Dst("x/y.txt");
             p.Src("z/w.txt");
             p.Dst("z");
         },
         nullptr,
         // Nothing below a folder that clashes with a file takes part, on either side.
         {{true, "x", 0xC03},
          {false, "x", 0x81},
          {false, "x/y.txt", kAbsent},
          {true, "z", 0xC83},
          {true, "z/w.txt", kAbsent},
          {false, "z", 0x1}}},
        {"ExcludedByPattern",
         [](FolderPair& p) {
             // a.tmp on both sides, b.tmp on the source only, c.tmp on the target only; a.tmp1
             // does not match "*.tmp" and keeps the ordinary source-only word 0x1000420.
             p.Src("a.tmp");
             p.Dst("a.tmp");
             p.Src("b.tmp");
             p.Dst("c.tmp");
             p.Src("a.tmp1");
         },
         ExcludeTmp,
         {{true, "a.tmp", 0x800101},
          {false, "a.tmp", 0x800101},
          {true, "b.tmp", 0x800100},
          {false, "c.tmp", 0x800910},
          {true, "a.tmp1", 0x1000420}}},
        // An excluded folder is never entered; its exclusion reaches its counterpart.
        {"ExcludedFolderPattern",
         [](FolderPair& p) {
             // cache and keep hold the same file on both sides, so only the patterns set them
             // apart.
             p.Src("cache/x.txt");
             p.Dst("cache/x.txt");
             p.Src("keep/x.txt");
             p.Dst("keep/x.txt");
         },
         [](ScanRequest& request, FilterPatterns& patterns) {
             // "keep" is excluded on the target side only (an absolute pattern).
             ParseFilterPatterns(patterns, L"", L"cache/*.* \"" + std::wstring(request.targetFolder) + L"/keep/*.*\"");
             request.patterns = &patterns;
         },
         {{true, "cache", 0x800180},
          {false, "cache", 0x800181},
          {true, "cache/x.txt", kAbsent},
          {false, "cache/x.txt", kAbsent},
          {true, "keep", 0x180},
          {false, "keep", 0x800181},
          {true, "keep/x.txt", kAbsent}}},
        {"ExcludedByAttribute",
         [](FolderPair& p) {
             // ro.txt is made read-only with 0444; under the hidden and read-only mask .hidden and
             // ro.txt both get 0x800100, and .git gets the excluded folder word with nothing below
             // it.
             p.Src(".hidden");
             p.Src(".git/config");
             p.Src("ro.txt");
             chmod((p.source + "/ro.txt").c_str(), 0444);
             p.Src("rw.txt");
         },
         [](ScanRequest& request, FilterPatterns&) { request.attributeMask = kExcludeHiddenBit | kExcludeReadonlyBit; },
         {{true, ".hidden", 0x800100},
          {true, ".git", 0x800180},
          {true, ".git/config", kAbsent},
          {true, "ro.txt", 0x800100},
          {true, "rw.txt", 0x1000420}}},
        {"IncludeFilter",
         [](FolderPair& p) {
             p.Src("a.txt");
             p.Src("b.dat");
         },
         [](ScanRequest& request, FilterPatterns& patterns) {
             // Include list "*.txt" only: b.dat gets the same excluded word as an excluded *.tmp
             // file.
             ParseFilterPatterns(patterns, L"*.txt", L"");
             request.patterns = &patterns;
         },
         {{true, "a.txt", 0x1000420}, {true, "b.dat", 0x800100}}},
        {"EmptyFoldersExcluded",
         [](FolderPair& p) {
             // e is empty, f holds only an excluded file, g/h holds a kept file, n/m is nested
             // emptiness, t is an empty target-only folder and both is empty on both sides. As
             // expected, f is treated like e: a folder holding only excluded items counts as
             // empty, while g and g/h keep the source-only folder word.
             p.SrcFolder("e");
             p.Src("f/only.tmp");
             p.Src("g/h/kept.txt");
             p.SrcFolder("n/m");
             p.DstFolder("t");
             p.SrcFolder("both");
             p.DstFolder("both");
         },
         [](ScanRequest& request, FilterPatterns& patterns) {
             ExcludeTmp(request, patterns);
             request.excludeEmpty = true;
         },
         {{true, "e", 0x8005A0},
          {true, "f", 0x8005A0},
          {true, "g", 0x10004A0},
          {true, "g/h", 0x10004A0},
          {true, "n", 0x8005A0},
          {true, "n/m", 0x8005A0},
          {false, "t", 0x800990},
          {true, "both", 0x800D81},
          {false, "both", 0x81}}},
        {"DeepTree",
         [](FolderPair& p) {
             // DeepPath returns the same string on each call, so source and target paths match.
             p.Src(DeepPath() + "f.txt");
             p.Dst(DeepPath() + "f.txt");
         },
         nullptr,
         {{true, "level0", 0x800C81}, {true, DeepPath() + "f.txt", 0x800C01}}},
        {"CatalogFolderNeverScanned",
         [](FolderPair& p) {
             // The folder _qb_sync on the source and _QB_SYNC on the target both stay out of the
             // trees, while the file _qb_sync.txt is an ordinary source-only item.
             p.Src("_qb_sync/catalog");
             p.Dst("_QB_SYNC/catalog");
             p.Src("_qb_sync.txt");
         },
         nullptr,
         {{true, "_qb_sync", kAbsent},
          {true, "_qb_sync/catalog", kAbsent},
          {false, "_QB_SYNC", kAbsent},
          {true, "_qb_sync.txt", 0x1000420}}},
    };
    return cases;
}

// Each case gets a fresh FolderPair. ASSERT_EQ returns from the whole test, so a case whose scan
// does not finish stops the remaining cases too.
TEST(Scan, StateWordsOfSmallFolderPairs) {
    for (const ScanCase& c : ScanCases()) {
        SCOPED_TRACE(c.name);
        FolderPair pair;
        c.build(pair);
        ScanRequest request = pair.Request();
        FilterPatterns patterns;
        // options is null for cases that use the default request.
        if (c.options) c.options(request, patterns);
        const FolderPairScan scan = ScanFolderPair(request);
        ASSERT_EQ(scan.result, kScanDone);
        for (const Expected& e : c.expected) {
            // Dereferences both roots, which assumes a kScanDone result always has them.
            const FolderTreeNode& tree = e.source ? *scan.sourceRoot : *scan.targetRoot;
            EXPECT_EQ(StateOf(tree, e.rel), e.state) << (e.source ? "source " : "target ") << e.rel << std::hex;
        }
    }
}

// The source file is 3 bytes at kTime and the target 6 bytes at kTime + 10, so each side's
// counterpart fields can be told apart from its own.
TEST(Scan, PairedRecordsHoldEachOthersValues) {
    FolderPair pair;
    pair.Src("d/a.txt", "abc", kTime);
    pair.Dst("d/a.txt", "abcdef", kTime + 10);
    ScanRequest request = pair.Request();
    const std::wstring slashed = pair.sourceWide + L"//";  // trailing slashes change no path
    request.sourceFolder = slashed;
    const FolderPairScan scan = ScanFolderPair(request);
    const CFileInfo* source = FindRecord(*scan.sourceRoot, "d/a.txt");
    const CFileInfo* target = FindRecord(*scan.targetRoot, "d/a.txt");
    ASSERT_TRUE(source && target);
    // path() joins the root without its trailing slashes: the expected value has a single '/'
    // although the request had "//".
    EXPECT_EQ(source->path(), pair.sourceWide + L"/d/a.txt");
    EXPECT_EQ(source->counterpartPath(), target->path());
    EXPECT_EQ(source->counterpartRelativePath(), "d/a.txt");
    EXPECT_EQ(source->counterpartSize, 6u);
    EXPECT_EQ(source->counterpartLastWrite, kTime + 10);
    EXPECT_EQ(target->counterpartPath(), source->path());
    EXPECT_EQ(target->counterpartSize, 3u);
    // The two d nodes are each other's counterpart.
    const FolderTreeNode& sourceD = *scan.sourceRoot->children.at(0);
    EXPECT_EQ(sourceD.counterpart, scan.targetRoot->children.at(0).get());
    EXPECT_EQ(sourceD.counterpart->counterpart, &sourceD);
}

// Folder and file names hold bytes such as 0x80 and 0xFF that are not valid UTF-8.
TEST(Scan, NameThatIsNotUtf8SurvivesAndMatches) {
    FolderPair pair;
    const std::string name = "caf\xE9 \xFF.txt";  // Latin-1 bytes, not UTF-8
    pair.Src("d\x80/" + name);
    pair.Dst("d\x80/" + name);
    const FolderPairScan scan = ScanFolderPair(pair.Request());
    const CFileInfo* source = FindRecord(*scan.sourceRoot, "d\x80/" + name);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->state.Word(), 0x800C01u);
    // Converting the wide path back must give the exact original bytes, so later stages can open
    // the same file again.
    EXPECT_EQ(plat::WideToUtf8(source->path()), pair.source + "/d\x80/" + name);
    EXPECT_EQ(plat::WideToUtf8(source->counterpartPath()), pair.target + "/d\x80/" + name);
    EXPECT_EQ(StateOf(*scan.targetRoot, "d\x80/" + name), 0x1u);
}

// A folder that cannot be listed is not empty: it and its counterpart are excluded, with
// nothing below them, so no later stage can copy or delete there.
TEST(Scan, UnreadableFolderIsExcludedWithItsCounterpart) {
    // One fault placement: which side's sub folder fails and after how many entries its listing
    // fails.
    struct Case {
        const char* name;
        bool sourceSide;       // which side's folder fails
        ULONGLONG failsAfter;  // 0: at the start
        DWORD sourceState;
        DWORD targetState;
    };
    // At the start or halfway, the words are the same, so a partly read listing is thrown away. A
    // source failure gives source sub 0x800D81, a target failure 0x800180; target sub is 0x800181
    // in all four.
    const Case cases[] = {
        {"SourceAtStart", true, 0, 0x800D81, 0x800181},
        {"SourceHalfWay", true, 2, 0x800D81, 0x800181},
        {"TargetAtStart", false, 0, 0x800180, 0x800181},
        {"TargetHalfWay", false, 2, 0x800180, 0x800181},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FolderPair pair;
        // Every shared file differs in content and each side has one file of its own, so a
        // readable sub would yield copies and deletions; the expectations show none survive.
        for (const char* file : {"sub/a", "sub/b", "sub/c", "sub/d", "sub/inner/e"}) {
            pair.Src(file);
            pair.Dst(file, "changed");
        }
        pair.Src("sub/new-on-source");
        pair.Dst("sub/deleted-on-source");
        plat::FileFaults faults;
        // SamePath builds a predicate that matches the given folder path.
        faults.unlistableFolder = plat::FileFaults::SamePath((c.sourceSide ? pair.source : pair.target) + "/sub");
        faults.listFailsAfter = c.failsAfter;
        // The faults apply while `scoped` lives, which covers the scan below.
        const plat::ScopedFileFaults scoped(faults);
        const FolderPairScan scan = ScanFolderPair(pair.Request());
        ASSERT_EQ(scan.result, kScanDone);
        EXPECT_EQ(StateOf(*scan.sourceRoot, "sub"), c.sourceState) << std::hex;
        EXPECT_EQ(StateOf(*scan.targetRoot, "sub"), c.targetState) << std::hex;
        EXPECT_EQ(CountUnder(*scan.sourceRoot, "sub/"), 0);
        EXPECT_EQ(CountUnder(*scan.targetRoot, "sub/"), 0);
        const FolderTreeNode& failedSide = c.sourceSide ? *scan.sourceRoot : *scan.targetRoot;
        const FolderTreeNode& otherSide = c.sourceSide ? *scan.targetRoot : *scan.sourceRoot;
        // skippedFolders counts only on the side whose listing failed.
        EXPECT_EQ(failedSide.skippedFolders, 1u);
        EXPECT_EQ(otherSide.skippedFolders, 0u);
    }
}

// x is a folder on the source against a file on the target, and gone is a target-only folder; both
// folders are made unlistable.
TEST(Scan, UnreadableFolderAgainstFileOrAlone) {
    FolderPair pair;
    pair.Src("x/inner.txt");
    pair.Dst("x");
    pair.Dst("gone/old.txt");
    plat::FileFaults faults;
    const std::string failing[] = {pair.source + "/x", pair.target + "/gone"};
    // Captures `failing` by reference; the array outlives both `scoped` and the scan.
    faults.unlistableFolder = [&](const std::string& path) {
        return plat::FileFaults::SamePath(failing[0])(path) || plat::FileFaults::SamePath(failing[1])(path);
    };
    const plat::ScopedFileFaults scoped(faults);
    const FolderPairScan scan = ScanFolderPair(pair.Request());
    // A folder against a file is not read at all: the pair is left to the user.
    EXPECT_EQ(StateOf(*scan.sourceRoot, "x"), 0xC83u);
    EXPECT_EQ(StateOf(*scan.targetRoot, "x"), 0x1u);
    EXPECT_EQ(StateOf(*scan.sourceRoot, "x/inner.txt"), kAbsent);
    // Only on the target, and unreadable: excluded, never a target-only item to delete.
    EXPECT_EQ(StateOf(*scan.targetRoot, "gone"), 0x800990u);
    EXPECT_EQ(CountUnder(*scan.targetRoot, "gone/"), 0);
}

// A root that cannot be listed stops the scan with the root and its error reported, unlike an
// unlistable subfolder.
TEST(Scan, RootThatCannotBeListedEndsTheScan) {
    struct Case {
        const char* name;
        bool sourceSide;
        ULONGLONG failsAfter;
    };
    // SourceHalfWay lets one entry of the source root be read before listing fails.
    for (const Case& c : {Case{"TargetAtStart", false, 0}, Case{"SourceHalfWay", true, 1}}) {
        SCOPED_TRACE(c.name);
        FolderPair pair;
        pair.Src("a");
        pair.Src("b");
        pair.Dst("a");
        plat::FileFaults faults;
        faults.unlistableFolder = plat::FileFaults::SamePath(c.sourceSide ? pair.source : pair.target);
        faults.listFailsAfter = c.failsAfter;
        const plat::ScopedFileFaults scoped(faults);
        const FolderPairScan scan = ScanFolderPair(pair.Request());
        EXPECT_EQ(scan.result, kScanRootUnreadable);
        EXPECT_EQ(scan.unreadableRoot, c.sourceSide ? pair.sourceWide : pair.targetWide);
        // The injected listing fault reports ERROR_ACCESS_DENIED.
        EXPECT_EQ(scan.rootError, ERROR_ACCESS_DENIED);
    }

    FolderPair pair;
    pair.Src("a");
    // A target root that exists as a regular file is also unreadable, unlike the missing root in
    // the next test.
    FolderPair::File(pair.dir.sub("file"), "not a folder");
    ScanRequest request = pair.Request();
    const std::wstring fileRoot = W(pair.dir.sub("file"));
    request.targetFolder = fileRoot;
    EXPECT_EQ(ScanFolderPair(request).result, kScanRootUnreadable);
}

// A missing target root is read as an empty folder, so the source file gets the plain source-only
// word.
TEST(Scan, RootNotMadeYetReadsAsEmpty) {
    FolderPair pair;
    pair.Src("a.txt");
    ScanRequest request = pair.Request();
    const std::wstring missing = W(pair.dir.sub("new-target"));
    request.targetFolder = missing;
    const FolderPairScan scan = ScanFolderPair(request);
    EXPECT_EQ(scan.result, kScanDone);
    EXPECT_EQ(StateOf(*scan.sourceRoot, "a.txt"), 0x1000420u);
}

// A link is an item of its own (a file record with the reparse bit, its size the length
// of its target text), never followed; a folder behind one is never entered. Two links
// are compared as files and by their texts; a link against a file or folder is a clash.
TEST(Scan, SymbolicLinksAreReadAsThemselves) {
    FolderPair pair;
    // ASSERT_EQ inside the lambda returns only from the lambda, not from the test.
    const auto link = [](const std::string& path, const std::string& text) {
        ASSERT_EQ(symlink(text.c_str(), path.c_str()), 0);
        const timespec times[2] = {{kTime, 0}, {kTime, 0}};
        // AT_SYMLINK_NOFOLLOW sets the link's own time, not its target's, so lastWrite reads
        // kTime.
        utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
    };
    pair.Src("real.txt");
    pair.Src("dir/inside.txt");
    // Link text "dir" has 3 characters, hence the expected size 3.
    link(pair.source + "/folder-link", "dir");
    link(pair.source + "/dangling", "nowhere");
    link(pair.source + "/same", "real.txt");
    link(pair.target + "/same", "real.txt");
    // Same-length texts "aaaa" and "bbbb" still yield the sizes-differ word 0x1000C09.
    link(pair.source + "/retargeted", "aaaa");
    link(pair.target + "/retargeted", "bbbb");
    link(pair.source + "/vs-file", "real.txt");
    pair.Dst("vs-file");
    // A target link against a source folder, whose subfolder deep must never be entered.
    link(pair.target + "/vs-folder", "/");
    pair.SrcFolder("vs-folder/deep");
    // A FIFO is neither file, folder nor link, so it is skipped and counted.
    ASSERT_EQ(mkfifo((pair.source + "/pipe").c_str(), 0644), 0);
    const FolderPairScan scan = ScanFolderPair(pair.Request());

    const CFileInfo* folderLink = FindRecord(*scan.sourceRoot, "folder-link");
    ASSERT_NE(folderLink, nullptr);
    EXPECT_EQ(folderLink->attributes, FILE_ATTRIBUTE_REPARSE_POINT);
    EXPECT_EQ(folderLink->size, 3u);
    EXPECT_EQ(folderLink->lastWrite, kTime);
    EXPECT_EQ(folderLink->state.Word(), 0x1000420u);
    EXPECT_EQ(StateOf(*scan.sourceRoot, "folder-link/inside.txt"), kAbsent);
    EXPECT_EQ(StateOf(*scan.sourceRoot, "dangling"), 0x1000420u);
    EXPECT_EQ(StateOf(*scan.sourceRoot, "same"), 0x800C01u);
    EXPECT_EQ(StateOf(*scan.sourceRoot, "retargeted"), 0x1000C09u);  // texts differ: as sizes differ
    EXPECT_EQ(StateOf(*scan.sourceRoot, "vs-file"), 0xC03u);
    EXPECT_EQ(StateOf(*scan.sourceRoot, "vs-folder"), 0xC83u);
    EXPECT_EQ(StateOf(*scan.sourceRoot, "vs-folder/deep"), kAbsent);  // a clashing folder is not entered
    EXPECT_EQ(StateOf(*scan.sourceRoot, "pipe"), kAbsent);
    EXPECT_EQ(scan.sourceRoot->skippedFiles, 1u);  // only the pipe
    EXPECT_EQ(scan.sourceRoot->skippedFolders, 0u);
    EXPECT_EQ(scan.skipped.size(), 1u);
}

// With case-blind names, two names that differ only in case are both left out, with
// what they would match, instead of one pairing picked at random.
TEST(Scan, CaseOnlyDuplicatesAreExcludedWhenCaseBlind) {
    // d has two case variants on the source, e two on the target, Docs is a source folder against
    // a source file docs, and plain.txt differs from its target only in case.
    FolderPair pair;
    pair.Src("d/Foo.txt");
    pair.Src("d/foo.txt");
    pair.Dst("d/FOO.TXT");
    pair.Src("e/a.txt");
    pair.Dst("e/a.txt");
    pair.Dst("e/A.TXT");
    pair.Src("Docs/x.txt");
    pair.Src("docs");
    pair.Dst("Docs/x.txt");
    pair.Src("plain.txt");
    pair.Dst("PLAIN.TXT");

    ScanRequest request = pair.Request();
    // Names that differ only in case now match.
    request.caseSensitive = false;
    const FolderPairScan scan = ScanFolderPair(request);
    ASSERT_EQ(scan.result, kScanDone);
    const FolderTreeNode& src = *scan.sourceRoot;
    const FolderTreeNode& dst = *scan.targetRoot;
    // Two names on the source side: both excluded, and the target file they match.
    EXPECT_EQ(StateOf(src, "d/Foo.txt"), 0x800101u);
    EXPECT_EQ(StateOf(src, "d/foo.txt"), 0x800101u);
    EXPECT_EQ(StateOf(dst, "d/FOO.TXT"), 0x800101u);
    // Two names on the target side: both excluded, and the source file matching them.
    EXPECT_EQ(StateOf(src, "e/a.txt"), 0x800D01u);
    EXPECT_TRUE(ItemState(StateOf(dst, "e/a.txt")).IsExcluded());
    EXPECT_TRUE(ItemState(StateOf(dst, "e/A.TXT")).IsExcluded());
    // A folder and a file: both excluded, and the folder is not entered.
    EXPECT_TRUE(ItemState(StateOf(src, "Docs")).IsExcluded());
    EXPECT_TRUE(ItemState(StateOf(src, "docs")).IsExcluded());
    EXPECT_TRUE(ItemState(StateOf(dst, "Docs")).IsExcluded());
    EXPECT_EQ(CountUnder(src, "Docs/"), 0);
    // A single name in other case still matches.
    EXPECT_EQ(StateOf(src, "plain.txt"), 0x800C01u);

    // The order of caseConflicts is not checked, so both lists are sorted before comparing.
    std::vector<std::wstring> conflicts = scan.caseConflicts;
    std::sort(conflicts.begin(), conflicts.end());
    std::vector<std::wstring> expected = {
        pair.sourceWide + L"/Docs", pair.sourceWide + L"/d/Foo.txt", pair.sourceWide + L"/d/foo.txt",
        pair.sourceWide + L"/docs", pair.targetWide + L"/e/A.TXT",   pair.targetWide + L"/e/a.txt",
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(conflicts, expected);

    // With case the same names are all distinct items.
    const FolderPairScan withCase = ScanFolderPair(pair.Request());
    EXPECT_TRUE(withCase.caseConflicts.empty());
    EXPECT_EQ(StateOf(*withCase.sourceRoot, "d/Foo.txt"), 0x1000420u);
    EXPECT_EQ(StateOf(*withCase.targetRoot, "d/FOO.TXT"), 0x810u);
}

// A task window on its own thread, as the GUI thread would own it: it counts what the scan
// sends and answers the stop query with `stopAtQuery` (1-based; 0 never stops), taking
// `firstAnswerMs` over its first answer.
class ScanWindow {
public:
    // The handler runs on the window's own thread, and the mutex guards the counters that the test
    // thread reads through the getters.
    explicit ScanWindow(int stopAtQuery = 0, DWORD firstAnswerMs = 0)
        : stopAtQuery_(stopAtQuery), thread_([this, firstAnswerMs](HWND, UINT message, WPARAM w, LPARAM l) -> LRESULT {
              std::lock_guard guard(mutex_);
              // Sleeps before the first stop answer only, while holding the mutex, so the getters
              // also wait until it has answered.
              if (message == WM_SYNC_QUERY_STOP && queries_ == 0 && firstAnswerMs > 0) Sleep(firstAnswerMs);
              // Answers 1 (stop) only on query number stopAtQuery_; as queries_ counts from 1, a
              // stopAtQuery_ of 0 never matches.
              if (message == WM_SYNC_QUERY_STOP) return ++queries_ == stopAtQuery_ ? 1 : 0;
              // Counts only progress-text messages whose parameters are both zero.
              if (message == WM_SYNC_PROGRESS_TEXT && w == 0 && l == 0) ++progressTexts_;
              if (message == WM_SYNC_PROGRESS)
                  events_.push_back("progress " + std::to_string(w) + " " + std::to_string(l));
              // w points to the line's text and l is appended as a number, e.g. "Scanning target
              // folder... 2".
              if (message == WM_SYNC_LOG_LINE)
                  events_.push_back(reinterpret_cast<const char*>(w) + (" " + std::to_string(l)));
              return 0;
          }) {}

    HWND Hwnd() const { return thread_.Hwnd(); }
    int Queries() {
        std::lock_guard guard(mutex_);
        return queries_;
    }
    int ProgressTexts() {
        std::lock_guard guard(mutex_);
        return progressTexts_;
    }
    std::vector<std::string> Events() {
        std::lock_guard guard(mutex_);
        return events_;
    }

private:
    // Guards queries_, progressTexts_ and events_, which the window thread writes and the test
    // thread reads.
    std::mutex mutex_;
    const int stopAtQuery_;
    int queries_ = 0;
    int progressTexts_ = 0;
    std::vector<std::string> events_;
    // Declared last, so the handler's thread starts after the mutex and counters exist, and is
    // destroyed before them.
    msgtest::WindowThread thread_;
};

// Per side: three folders (the root, d and d/e) and five entries (a.txt, d, b.txt, e, c.txt), of
// which three are files.
void BuildSmallPair(const FolderPair& pair) {
    for (const char* file : {"a.txt", "d/b.txt", "d/e/c.txt"}) {
        pair.Src(file);
        pair.Dst(file);
    }
}

TEST(Scan, MessagesToTheTaskWindow) {
    // Interval 0 sends a message for every item.
    const ScopedMessagePaceInterval everyItem(0);
    FolderPair pair;
    BuildSmallPair(pair);
    ScanWindow window;
    ScanRequest request = pair.Request();
    request.taskWindow = window.Hwnd();
    ASSERT_EQ(ScanFolderPair(request).result, kScanDone);
    // Progress first, then the target side, then the source side; the trailing 2 is the log line's
    // LPARAM.
    const std::vector<std::string> events = {"progress 100 20", "Scanning target folder... 2",
                                             "Scanning source folder... 2"};
    EXPECT_EQ(window.Events(), events);
    // Per side: 5 entries read (a.txt, d, b.txt, e, c.txt) and 3 files added.
    EXPECT_EQ(window.ProgressTexts(), 2 * (5 + 3));
    // Per side: before each of its 3 folders and after each entry; 3 between the stages.
    EXPECT_EQ(window.Queries(), 2 * (3 + 5) + 3);
}

// Stop answered at any query ends the scan at once, whatever stage it is in.
TEST(Scan, StopDuringTheScan) {
    const ScopedMessagePaceInterval everyItem(0);
    // 19 queries for BuildSmallPair: 2 × (3 + 5) + 3.
    const int total = 2 * (3 + 5) + 3;
    // Stops at the first query, inside each side, between stages and on the last two queries.
    for (const int stopAt : {1, 4, 9, 12, total - 1, total}) {
        SCOPED_TRACE(stopAt);
        FolderPair pair;
        BuildSmallPair(pair);
        ScanWindow window(stopAt);
        ScanRequest request = pair.Request();
        request.taskWindow = window.Hwnd();
        EXPECT_EQ(ScanFolderPair(request).result, kScanStopped);
        // Exactly stopAt queries were asked, so none follows a stop.
        EXPECT_EQ(window.Queries(), stopAt);
    }
}

// Every record of both trees with its state word, in the trees' order.
std::vector<std::pair<std::wstring, DWORD>> Records(const FolderPairScan& scan) {
    std::vector<std::pair<std::wstring, DWORD>> records;
    for (const FolderTreeNode* root : {scan.sourceRoot.get(), scan.targetRoot.get()}) {
        ForEachNode(*root, [&](const FolderTreeNode& node) {
            if (node.folder) records.emplace_back(node.folder->path(), node.folder->state.Word());
            if (node.files) {
                for (const CFileInfo& file : *node.files) records.emplace_back(file.path(), file.state.Word());
            }
        });
    }
    return records;
}

// Adds a new source file, a changed file and a target-only folder, so the trees hold more than one
// kind of state.
TEST(Scan, PacedMessagesLeaveTheTreesAsTheyWere) {
    FolderPair pair;
    BuildSmallPair(pair);
    pair.Src("d/new.txt");
    pair.Dst("d/e/c.txt", "changed");
    pair.Dst("only/there.txt");
    const auto scanWith = [&](DWORD interval, ScanWindow& window) {
        // The interval holds only for this call, since `pace` ends with the lambda.
        const ScopedMessagePaceInterval pace(interval);
        ScanRequest request = pair.Request();
        request.taskWindow = window.Hwnd();
        const FolderPairScan scan = ScanFolderPair(request);
        EXPECT_EQ(scan.result, kScanDone);
        return Records(scan);
    };
    ScanWindow everyItem;
    ScanWindow paced;
    // With a one-minute interval only the first messages get out during this short scan, yet the
    // trees and logged events must equal an unpaced scan's.
    EXPECT_EQ(scanWith(60'000, paced), scanWith(0, everyItem));
    EXPECT_EQ(paced.Events(), everyItem.Events());
    // Per side its first folder's question and first progress text; 3 between the stages.
    EXPECT_EQ(paced.Queries(), 2 + 3);
    EXPECT_EQ(paced.ProgressTexts(), 2);
    // Unpaced, the same scan asks over twenty times.
    EXPECT_GT(everyItem.Queries(), 20);
}

// Stop pressed while the first answer is on its way is asked about again at the first
// entry once the interval has passed, and the target side ends there.
TEST(Scan, StopIsNoticedWithinOneIntervalWhenPaced) {
    // A 5 ms interval, and a window that answers its first query 20 ms late and stops on the
    // second.
    const ScopedMessagePaceInterval pace(5);
    FolderPair pair;
    BuildSmallPair(pair);
    ScanWindow window(2, 20);
    ScanRequest request = pair.Request();
    request.taskWindow = window.Hwnd();
    const FolderPairScan scan = ScanFolderPair(request);
    EXPECT_EQ(scan.result, kScanStopped);
    // The source side never starts: one progress text and only the target's log line.
    EXPECT_EQ(window.Queries(), 2);
    EXPECT_EQ(window.Events(), (std::vector<std::string>{"progress 100 20", "Scanning target folder... 2"}));
    EXPECT_EQ(window.ProgressTexts(), 1);
}

// The run's scan step with the task's options and the run log.
struct ScanRun {
    FolderPair pair;
    SyncTask task;
    SyncRunBlock run;

    ScanRun() {
        task.sourceFolder = pair.sourceWide;
        task.targetFolder = pair.targetWide;
        task.syncOptions = std::make_unique<CConfigSyncPage>(false);
        task.filterOptions = std::make_unique<CConfigCompressFilterPage>(false, L"");
        task.logOptions = std::make_unique<CConfigLogPage>(false);
        // Clears the attribute mask and the empty flag on the filter page, so only what each test
        // sets applies.
        task.filterOptions->SetAttributeMask(0);
        task.filterOptions->empty = false;
        run.task = &task;
        run.syncOptions = task.syncOptions.get();
        run.filterOptions = task.filterOptions.get();
        run.logOptions = task.logOptions.get();
    }
    ~ScanRun() { run.task = nullptr; }
};

// The wide lines that a log control on its own thread receives while `scan` runs.
std::vector<std::pair<std::string, LPARAM>> WideLines(ScanRun& r, const std::function<void()>& scan) {
    std::vector<std::pair<std::string, LPARAM>> lines;
    std::mutex mutex;
    msgtest::WindowThread control([&](HWND, UINT message, WPARAM w, LPARAM l) -> LRESULT {
        if (message == WM_SYNC_LOG_LINE_W) {
            std::lock_guard guard(mutex);
            lines.emplace_back(plat::WideToUtf8(reinterpret_cast<const wchar_t*>(w)), l);
        }
        return 0;
    });
    r.task.logControl = control.Hwnd();
    scan();
    // Locks because the control's thread writes `lines` and may still be running.
    std::lock_guard guard(mutex);
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST(ScanTaskFolders, TreesGoToTheRunWithCaseLinesInTheLog) {
    ScanRun r;
    r.pair.Src("Foo.txt");
    r.pair.Src("foo.txt");
    r.pair.Src("sub/x.tmp");
    r.task.syncOptions->caseSensitive = 0;
    r.task.logOptions->log = 1;
    // The exclude pattern goes straight into the run block's patterns, not through the filter
    // page.
    ParseFilterPatterns(r.run.patterns, L"", L"*.tmp");
    int result = 0;
    const auto lines = WideLines(r, [&] { result = ScanTaskFolders(r.run); });
    EXPECT_EQ(result, kScanDone);
    ASSERT_TRUE(r.run.sourceTree && r.run.targetTree);
    // The excluded file gets the same word as an excluded *.tmp file in ExcludedByPattern.
    EXPECT_EQ(StateOf(*r.run.sourceTree, "sub/x.tmp"), 0x800100u);
    // One red line is expected for each of Foo.txt and foo.txt, both on the source.
    const std::string tail = "': another name in its folder differs from it only in case.\r\n";
    const std::vector<std::pair<std::string, LPARAM>> expected = {
        {"Excluded '" + r.pair.source + "/Foo.txt" + tail, kLogRed},
        {"Excluded '" + r.pair.source + "/foo.txt" + tail, kLogRed},
    };
    EXPECT_EQ(lines, expected);

    // With the log option off the lines are not written.
    ScanRun quiet;
    quiet.pair.Src("A");
    quiet.pair.Src("a");
    quiet.task.syncOptions->caseSensitive = 0;
    quiet.task.logOptions->log = 0;
    EXPECT_TRUE(WideLines(quiet, [&] { ScanTaskFolders(quiet.run); }).empty());
}

TEST(ScanTaskFolders, UnreadableRootGetsARedLineEvenWithoutLogging) {
    ScanRun r;
    // Logging is off, yet the root failure must still produce its line.
    r.task.logOptions->log = 0;
    plat::FileFaults faults;
    faults.unlistableFolder = plat::FileFaults::SamePath(r.pair.source);
    const plat::ScopedFileFaults scoped(faults);
    int result = 1;
    const auto lines = WideLines(r, [&] { result = ScanTaskFolders(r.run); });
    EXPECT_EQ(result, kScanRootUnreadable);
    ASSERT_EQ(lines.size(), 1u);
    // The error text in parentheses comes from the ERROR_ACCESS_DENIED that the fault reports.
    EXPECT_EQ(lines[0].first, "Cannot read the folder '" + r.pair.source +
                                  "' (Access Denied). The Check ends here and nothing is synced.\r\n");
    EXPECT_EQ(lines[0].second, kLogRed);
}

}  // namespace

namespace {

// Only the temporary files the program noted are its own (removed before a run's scan);
// a file that merely looks like one is the user's, an item like any other.
TEST(ScanTempFiles, AFileNamedLikeTheCopiersTemporaryIsAnItem) {
    qbtest::TempDir dir;
    qbtest::WriteFileBytes(dir.sub("src/a.txt"), "a");
    qbtest::WriteFileBytes(dir.sub("src/.~qbcopy-0123456789abcdef.tmp"), "the user's");
    qbtest::WriteFileBytes(dir.sub("dst/.~qbcopy-fedcba9876543210.tmp"), "the user's");
    const std::wstring source = plat::Utf8ToWide(dir.sub("src"));
    const std::wstring target = plat::Utf8ToWide(dir.sub("dst"));
    // Positional initialization in ScanRequest's member order.
    ScanRequest request{source, target, nullptr, 0, true, false, nullptr};
    const FolderPairScan scan = ScanFolderPair(request);
    ASSERT_EQ(scan.result, kScanDone);
    ASSERT_TRUE(scan.sourceRoot && scan.sourceRoot->files && scan.targetRoot->files);
    // Both source files count, the temporary-looking one included; the target holds one.
    EXPECT_EQ(scan.sourceRoot->files->GetSize(), 2);
    EXPECT_EQ(scan.targetRoot->files->GetSize(), 1);
    // The scan leaves the user's file in place on disk.
    EXPECT_TRUE(plat::PathExists(dir.sub("dst/.~qbcopy-fedcba9876543210.tmp")));
}

}  // namespace
