// Structural file operations on real files: create, remove, move, copy, the crash-safe
// replacement, and the path helpers.
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/fs.h"
#include "support/test_support.h"

namespace velmor {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

// Whole seconds, following links; -1 stands for a path that stat cannot reach.
int64_t writeTimeOf(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_mtime) : -1;
}

// Sets the access time to the same value as well. Unlike a call with AT_SYMLINK_NOFOLLOW, this
// changes the target of a link.
void setWriteTime(const std::string& path, int64_t seconds) {
  struct timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Counts a single level. A folder that cannot be opened gives 0, the same as an empty one.
size_t countEntries(const std::string& folder) {
  FolderReader reader;
  EntryRecord record;
  size_t n = 0;
  if (reader.open(folder))
    while (reader.next(record)) ++n;
  return n;
}

TEST(FsOps, CreateAndRemoveFoldersOneLevelAtATime) {
  TempDir dir;
  EXPECT_TRUE(createFolder(dir / "a"));
  EXPECT_FALSE(createFolder(dir / "a"));
  EXPECT_EQ(lastError(), EEXIST);
  // The missing parent is not created on the way; the call fails with ENOENT.
  EXPECT_FALSE(createFolder(dir / "missing/b"));
  EXPECT_EQ(lastError(), ENOENT);
  writeFile(dir / "a/f", "x");
  EXPECT_FALSE(removeFolder(dir / "a"));  // not empty
  EXPECT_FALSE(removeFile(dir / "a"));    // not a file
  EXPECT_TRUE(removeFile(dir / "a/f"));
  EXPECT_TRUE(removeFolder(dir / "a"));
  EXPECT_FALSE(pathExists(dir / "a"));

  // Removing a link removes the link, never what it points to.
  writeFile(dir / "target", "keep");
  ASSERT_EQ(symlink("target", (dir / "link").c_str()), 0);
  EXPECT_TRUE(removeFile(dir / "link"));
  EXPECT_EQ(readFile(dir / "target"), "keep");

  ASSERT_EQ(symlink("nowhere", (dir / "dangling").c_str()), 0);
  // pathExists looks at the link itself, while isFolder and fileSize look for its target and
  // answer false and 0 when there is none.
  EXPECT_TRUE(pathExists(dir / "dangling"));
  EXPECT_FALSE(isFolder(dir / "dangling"));
  EXPECT_EQ(fileSize(dir / "dangling"), 0u);
}

TEST(FsOps, MoveRefusesToReplaceOnlyWhenAsked) {
  TempDir dir;
  writeFile(dir / "a", "A");
  writeFile(dir / "b", "B");
  // The last argument is noReplace: with true an existing target gives EEXIST and both files stay
  // as they were; with false the target is replaced.
  EXPECT_FALSE(movePath(dir / "a", dir / "b", true));
  EXPECT_EQ(lastError(), EEXIST);
  EXPECT_EQ(readFile(dir / "a"), "A");
  EXPECT_EQ(readFile(dir / "b"), "B");

  EXPECT_TRUE(movePath(dir / "a", dir / "b", false));
  EXPECT_FALSE(pathExists(dir / "a"));
  EXPECT_EQ(readFile(dir / "b"), "A");

  // Within one file system a folder moves with everything below it.
  test::makeDirs(dir / "cab/inner");
  writeFile(dir / "cab/inner/v", "V");
  EXPECT_TRUE(movePath(dir / "cab", dir / "moved", true));
  EXPECT_EQ(readFile(dir / "moved/inner/v"), "V");
  EXPECT_FALSE(movePath(dir / "missing", dir / "x", true));
  EXPECT_EQ(lastError(), ENOENT);
}

TEST(FsOps, MoveAcrossFileSystemsCopiesFilesAndRefusesFolders) {
  TempDir here;
  // On a single device the move would be a plain rename, and the copying path would go untested.
  if (!isFolder("/dev/shm") || deviceOf("/dev/shm") == deviceOf(here.path()))
    GTEST_SKIP() << "no second file system beside the temporary folder";
  // An array and not a string literal, because mkdtemp writes the chosen name over the X
  // characters.
  char pattern[] = "/dev/shm/velmor-test-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string there = pattern;

  writeFile(here / "file", "contents");
  // A time far in the past, so that a copy stamped with the current time would be noticed below.
  setWriteTime(here / "file", 1000000000);
  EXPECT_TRUE(movePath(here / "file", there + "/file", true));
  EXPECT_FALSE(pathExists(here / "file"));
  EXPECT_EQ(readFile(there + "/file"), "contents");
  EXPECT_EQ(writeTimeOf(there + "/file"), 1000000000);

  // noReplace holds across file systems too.
  writeFile(here / "other", "new");
  EXPECT_FALSE(movePath(here / "other", there + "/file", true));
  EXPECT_EQ(readFile(there + "/file"), "contents");
  EXPECT_EQ(readFile(here / "other"), "new");

  // A folder is not copied across: the caller gets EXDEV, the source stays and nothing appears at
  // the target.
  test::makeDirs(here / "folder");
  EXPECT_FALSE(movePath(here / "folder", there + "/folder", true));
  EXPECT_EQ(lastError(), EXDEV);
  EXPECT_TRUE(isFolder(here / "folder"));
  EXPECT_FALSE(pathExists(there + "/folder"));

  // This folder is not a TempDir, so it has to be removed by hand.
  test::runShell("rm -rf '" + there + "'");
}

TEST(FsOps, CopyKeepsBytesAndTimesAndHonoursNoReplace) {
  TempDir dir;
  std::string bytes(3 << 20, '\0');
  // The product repeats every 256 bytes, so the shifted term adds one per 4096-byte block: byte 0
  // is 0 and byte 4096 is 1. Blocks swapped or repeated within one MiB therefore change the
  // contents.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + (i >> 12));
  writeFile(dir / "src", bytes);
  ASSERT_EQ(chmod((dir / "src").c_str(), 0640), 0);
  setWriteTime(dir / "src", 1234567890);

  ASSERT_TRUE(copyFile(dir / "src", dir / "dst", true));
  EXPECT_EQ(readFile(dir / "dst"), bytes);
  EXPECT_EQ(writeTimeOf(dir / "dst"), 1234567890);
  struct stat st;
  ASSERT_EQ(::stat((dir / "dst").c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions to compare.
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  writeFile(dir / "small", "small");
  EXPECT_FALSE(copyFile(dir / "small", dir / "dst", true));
  EXPECT_EQ(lastError(), EEXIST);
  EXPECT_EQ(readFile(dir / "dst"), bytes);

  // Replacing 3 MiB by 5 bytes also shows that no tail of the old contents remains.
  EXPECT_TRUE(copyFile(dir / "small", dir / "dst", false));
  EXPECT_EQ(readFile(dir / "dst"), "small");

  // Neither a folder nor a fifo is copied, and a refused copy leaves nothing behind.
  test::makeDirs(dir / "folder");
  EXPECT_FALSE(copyFile(dir / "folder", dir / "folder2", true));
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
  // Opening a fifo for reading normally waits for a writer, so a copy that tried it that way would
  // hang the test.
  EXPECT_FALSE(copyFile(dir / "fifo", dir / "fifo2", false));
  // Replacement is allowed here, yet a missing source must leave the existing target untouched.
  EXPECT_FALSE(copyFile(dir / "missing", dir / "dst", false));
  EXPECT_EQ(readFile(dir / "dst"), "small");
  // src, dst, small, folder, fifo: no temporary copies left beside them.
  EXPECT_EQ(countEntries(dir.path()), 5u);
}

TEST(FsOps, CommitReplacementSwapsInTheFinishedFile) {
  TempDir dir;
  writeFile(dir / "volume", "old");
  writeFile(dir / "volume.tmp", "new");
  ASSERT_TRUE(commitReplacement(dir / "volume.tmp", dir / "volume"));
  EXPECT_EQ(readFile(dir / "volume"), "new");
  EXPECT_FALSE(pathExists(dir / "volume.tmp"));

  // The first commit used up the temporary file, so this one has no source and must fail without
  // harming the volume.
  EXPECT_FALSE(commitReplacement(dir / "volume.tmp", dir / "volume"));
  EXPECT_EQ(lastError(), ENOENT);
  EXPECT_EQ(readFile(dir / "volume"), "new");

  EXPECT_TRUE(syncFile(dir / "volume"));
  EXPECT_FALSE(syncFile(dir / "missing"));
}

TEST(FsOps, PathHelpers) {
  // ".." at the root stays at the root, a trailing slash is dropped, and a stored-form name such
  // as "n|3am" is passed through without decoding.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"/", "/"},    {"/a/./b//c/", "/a/b/c"}, {"/a/../..", "/"}, {"/a/b/../c", "/a/c"},
      {"//x", "/x"}, {"/n|3am", "/n|3am"},
  };
  for (const auto& c : cases) EXPECT_EQ(absolutePath(c.in), c.out) << c.in;

  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // Both sides go through absolutePath, so the comparison holds even if the working directory's
  // own text would be normalised.
  EXPECT_EQ(absolutePath("x/y"), absolutePath(std::string(cwd) + "/x/y"));
  EXPECT_EQ(absolutePath("."), absolutePath(cwd));

  const std::string exeFolder = executableFolder();
  ASSERT_FALSE(exeFolder.empty());
  // Depends on the test program being built under the name platform_tests; renaming it means
  // changing this line.
  EXPECT_TRUE(isRegularFile(exeFolder + "/platform_tests"));
}

}  // namespace
}  // namespace velmor
