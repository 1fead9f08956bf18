// A link's text is read from the link, whole however long, and never through it; what is
// no link says so. A new link holds its text as given and is never made over anything.
#include "platform/core/symbolic_links.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "platform/core/errors.h"
#include "support/temp_dir.h"

namespace {

TEST(SymbolicLinks, TheTextAsStoredWholeAndNothingForWhatIsNoLink) {
    qbtest::TempDir dir;
    const std::string longTarget = "../" + std::string(700, 'x') + "/file";  // past the first buffer
    ASSERT_EQ(symlink(longTarget.c_str(), dir.sub("long").c_str()), 0);
    ASSERT_EQ(symlink(dir.path().c_str(), dir.sub("to-folder").c_str()), 0);
    qbtest::WriteFileBytes(dir.sub("plain"), "bytes");

    std::string target = "unchanged";
    ASSERT_TRUE(plat::ReadLinkTarget(dir.sub("long"), target));
    EXPECT_EQ(target, longTarget);
    ASSERT_TRUE(plat::ReadLinkTarget(dir.sub("to-folder"), target));
    EXPECT_EQ(target, dir.path()) << "a link to a folder is read, not entered";

    target = "unchanged";
    EXPECT_FALSE(plat::ReadLinkTarget(dir.sub("plain"), target));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(plat::ReadLinkTarget(dir.sub("missing"), target));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(target, "unchanged");
}

TEST(SymbolicLinks, AMadeLinkHoldsItsTextAndReplacesNothing) {
    qbtest::TempDir dir;
    const std::string text = "../" + std::string(700, 'x') + "/name with spaces";
    ASSERT_TRUE(plat::CreateSymbolicLink(dir.sub("made"), text));
    std::string read;
    ASSERT_TRUE(plat::ReadLinkTarget(dir.sub("made"), read));
    EXPECT_EQ(read, text);

    qbtest::WriteFileBytes(dir.sub("file"), "f");
    for (const char* taken : {"file", "made"}) {
        EXPECT_FALSE(plat::CreateSymbolicLink(dir.sub(taken), "x")) << taken;
        EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS) << taken;
    }
    EXPECT_EQ(qbtest::ReadFileBytes(dir.sub("file")), "f");
}

}  // namespace
