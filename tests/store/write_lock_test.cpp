// The write lock of a volume follows the volume through the replacements its own writer makes,
// nested takes of one process share it, and only leftovers nobody holds are removed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/block_file.h"
#include "platform/fs.h"
#include "platform/write_lock.h"
#include "store/section_engine.h"
#include "store/volume_doc.h"
#include "store/volume_fixture.h"
#include "support/test_support.h"

namespace velmor {
namespace {

using test::TempDir;
using test::VolumeFixture;

// Whether another open file description would find the file at `path` locked (as another program
// would).
bool lockedForOthers(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  const bool locked = fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
  ::close(fd);
  return locked;
}

TEST(WriteLockTest, TheLockFollowsTheVolumeThroughItsWritersReplacements) {
  TempDir tmp;
  const std::string volume = tmp / "Disk";
  VolumeFixture().file("", "a.txt", 1).write(volume);

  WriteLock run;
  ASSERT_EQ(run.lockFile(volume), LockResult::Held);
  EXPECT_TRUE(lockedForOthers(volume));
  // The run's own edits nest inside its lock and replace the file by a rename.
  ASSERT_TRUE(setValue("DESCRIPTION", "storage_location", std::string("shelf"), volume).ok());
  ASSERT_TRUE(setEntryComment(volume, "\\a.txt", "note").ok());
  EXPECT_TRUE(lockedForOthers(volume)) << "the new file must be locked as the old one was";

  // A replacement put in place by path carries the lock too (an update's new volume).
  std::string temp;
  ASSERT_TRUE(createReplacementFile(volume, temp));
  {
    WriteLock fresh;
    ASSERT_EQ(fresh.lockFile(temp), LockResult::Held);
    test::writeFile(temp, test::readFile(volume));
    ASSERT_TRUE(commitReplacement(temp, volume));
  }
  EXPECT_TRUE(lockedForOthers(volume));
  run.release();
  EXPECT_FALSE(lockedForOthers(volume));
  EXPECT_EQ(test::readFile(volume).find(".velmor"), std::string::npos);
}

TEST(WriteLockTest, OnlyLeftoversNobodyHoldsAreRemoved) {
  TempDir tmp;
  test::writeFile(tmp / ".velmor-save-dead01", "x");
  test::writeFile(tmp / ".velmor-save-live01", "x");
  WriteLock living;
  ASSERT_EQ(living.lockFile(tmp / ".velmor-save-live01"), LockResult::Held);
  EXPECT_TRUE(removeAbandonedFile(tmp / ".velmor-save-dead01"));
  EXPECT_FALSE(test::pathExists(tmp / ".velmor-save-dead01"));
  EXPECT_FALSE(removeAbandonedFile(tmp / ".velmor-save-live01"));
  EXPECT_TRUE(test::pathExists(tmp / ".velmor-save-live01"));
}

TEST(WriteLockTest, NoLockIsTakenOnWhatIsNoRegularFile) {
  TempDir tmp;
  ASSERT_EQ(mkfifo((tmp / "pipe").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/zero", (tmp / "zero").c_str()), 0);
  for (const char* name : {"pipe", "zero", "missing"}) {
    WriteLock lock;
    EXPECT_EQ(lock.lockFile(tmp / name), LockResult::Failed) << name;
    EXPECT_FALSE(lock.held());
  }
  // Nothing reads them either: a reader refuses without waiting.
  std::string value;
  SectionEngine().getValue("VOLUME", "label", "none", value, tmp / "pipe");
  EXPECT_EQ(value, "none");
  EXPECT_FALSE(setValue("VOLUME", "label", std::string("x"), tmp / "pipe").ok());
}

}  // namespace
}  // namespace velmor
