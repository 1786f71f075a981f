// The mount table parser and the lookup of the mount that holds a path, on a fixture text.
#include <gtest/gtest.h>

#include "platform/mount_table.h"

namespace velmor {
namespace {

// A good line reads: mount id, parent id, major:minor, root inside the file system, mount point,
// mount options, any number of optional fields, a lone dash, type, source, super options. The
// tests index the parsed table by position and a broken line takes no slot, so the line with id 34
// becomes table[5] and the last one table[6]. A line put in between moves the indexes after it.
const char kMountInfo[] =
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw,errors=remount-ro\n"
    "30 22 8:17 / /media/user/My\\040Disk rw,nosuid shared:5 - vfat /dev/sdb1 rw,fmask=0022\n"
    "31 22 0:45 / /mnt/share rw - cifs //server/share rw,vers=3.0\n"
    "32 22 0:46 /sub /mnt/tab\\011and\\134back rw master:1 propagation_from:2 - nfs4 "
    "server:/export rw\n"
    "33 30 0:47 / /media/user/My\\040Disk/inner rw - tmpfs tmpfs rw\n"
    "not a mount line\n"
    "36 22 0:50 / /mnt/cut rw shared:9\n"
    "34 22 0:48 / /mnt/over rw - tmpfs first rw\n"
    "35 22 0:49 / /mnt/over rw - tmpfs second rw";  // no final line feed

TEST(MountTable, ParsesFieldsAndUndoesEscapes) {
  const auto table = parseMountInfo(kMountInfo);
  ASSERT_EQ(table.size(), 7u);  // the two broken lines are skipped
  EXPECT_EQ(table[0].mountPoint, "/");
  EXPECT_EQ(table[0].fsType, "ext4");
  EXPECT_EQ(table[0].source, "/dev/sda1");
  EXPECT_EQ(table[0].superOptions, "rw,errors=remount-ro");
  EXPECT_EQ(table[1].mountPoint, "/media/user/My Disk");
  EXPECT_EQ(table[1].major, 8u);
  EXPECT_EQ(table[1].minor, 17u);
  EXPECT_EQ(table[1].mountOptions, "rw,nosuid");
  // The escapes are octal byte values: \011 is 9, a tab, and \134 is 92, the backslash itself.
  EXPECT_EQ(table[3].mountPoint, "/mnt/tab\tand\\back");
  EXPECT_EQ(table[3].root, "/sub");
  EXPECT_EQ(table[3].fsType, "nfs4");  // after two optional fields
  EXPECT_EQ(table[3].source, "server:/export");
  EXPECT_EQ(table[6].source, "second");
  EXPECT_TRUE(parseMountInfo("").empty());
}

TEST(MountTable, FindsTheLongestMountAtAFolderBoundary) {
  const auto table = parseMountInfo(kMountInfo);
  struct Case {
    const char* path;
    const char* source;
  } cases[] = {
      {"/", "/dev/sda1"},
      {"/home/user", "/dev/sda1"},
      {"/media/user/My Disk", "/dev/sdb1"},
      {"/media/user/My Disk/photos/2003", "/dev/sdb1"},
      {"/media/user/My Diskette", "/dev/sda1"},  // a longer name is not inside the mount
      {"/media/user/My Disk/inner/x", "tmpfs"},
      {"/mnt/tab\tand\\back/f", "server:/export"},
      {"/mnt/over/x", "second"},  // the later mount covers the earlier
  };
  for (const auto& c : cases) {
    const MountEntry* mount = findMount(table, c.path);
    ASSERT_NE(mount, nullptr) << c.path;
    EXPECT_EQ(mount->source, c.source) << c.path;
  }
  // With no entry to match, not even "/", the lookup answers null, so a caller has to check the
  // pointer before reading the mount.
  EXPECT_EQ(findMount({}, "/"), nullptr);
}

TEST(MountTable, KnowsNetworkFileSystems) {
  for (const char* type : {"nfs", "nfs4", "cifs", "smb3", "sshfs", "fuse.sshfs", "9p", "davfs"})
    EXPECT_TRUE(isNetworkFileSystem(type)) << type;
  // The bare type "fuse" says nothing of a network and counts as local, while "fuse.sshfs" above
  // does not. An empty type is local too.
  for (const char* type : {"ext4", "vfat", "tmpfs", "fuse", "iso9660", ""})
    EXPECT_FALSE(isNetworkFileSystem(type)) << type;
}

}  // namespace
}  // namespace velmor
