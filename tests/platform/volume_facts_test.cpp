// Volume facts of the real mounts of this machine, checked against util-linux and coreutils, and
// of media mounted for the test where the machine allows it; host name, kernel version, Ctrl+C.
#include <csignal>
#include <cstdlib>
#include <regex>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/fs.h"
#include "platform/interrupt.h"
#include "platform/volume_facts.h"
#include "support/test_support.h"

namespace velmor {
namespace {

using test::captureShell;
using test::runShell;
using test::TempDir;

// Without a line feed, find() gives npos and substr() keeps the whole text, so a command that
// prints nothing yields an empty string rather than an error.
std::string firstLine(const std::string& command) {
  std::string out = captureShell(command);
  return out.substr(0, out.find('\n'));
}

// Single quotes keep blanks and shell signs in the path as they are. The path must not hold a
// single quote itself, which would end the quoting early.
std::string shellQuoted(const std::string& path) { return "'" + path + "'"; }

// A file system mounted for one test and unmounted whatever happens to the test.
class TestMount {
public:
  // `options` and `what` go into the shell command unquoted, so that options can be several words;
  // a caller whose `what` is a path quotes it first. A refused mount, for instance without root
  // rights, is no test failure here: it leaves mounted_ false and the test skips itself.
  TestMount(const std::string& options, const std::string& what, const std::string& where)
      : where_(where) {
    test::makeDirs(where);
    mounted_ =
        runShell("mount " + options + " " + what + " " + shellQuoted(where) + " 2>/dev/null") == 0;
  }
  // Runs before the TempDir is cleaned up, because the tests declare the TempDir first and C++
  // destroys locals in reverse order. Swapped, the folder would be removed while still a mount
  // point.
  ~TestMount() {
    if (mounted_) runShell("umount " + shellQuoted(where_));
  }
  bool mounted() const { return mounted_; }

private:
  std::string where_;
  bool mounted_ = false;
};

TEST(VolumeFacts, AgreeWithTheSystemToolsOnRealMounts) {
  TempDir dir;
  test::makeDirs(dir / "sub");
  for (std::string path :
       {std::string("/"), dir / "sub", std::string("/dev/shm"), std::string("/proc")}) {
    // Some machines and containers lack one of these folders, such as /dev/shm.
    if (!isFolder(path)) continue;
    SCOPED_TRACE(path);
    VolumeFacts facts;
    ASSERT_TRUE(readVolumeFacts(path, facts));
    EXPECT_EQ(facts.fileSystemName, firstLine("findmnt -n -o FSTYPE -T " + shellQuoted(path)));
    EXPECT_EQ(facts.device, firstLine("findmnt -n -o SOURCE -T " + shellQuoted(path)));
    // findmnt -T names the mount that holds the path, so its target equals the path just when the
    // path is a mount point itself: true for "/", false for a plain folder like dir/sub.
    EXPECT_EQ(facts.isMediumRoot,
              firstLine("findmnt -n -o TARGET -T " + shellQuoted(path)) == path);
    EXPECT_EQ(facts.isMediumRoot, isMediumRoot(path));
    // -B1 makes df count in single bytes, and tail -1 drops its header line, leaving one number to
    // parse.
    EXPECT_EQ(facts.capacityTotal,
              std::stoull(firstLine("df -B1 --output=size " + shellQuoted(path) + " | tail -1")));
    EXPECT_LE(facts.capacityFree, facts.capacityTotal);
    EXPECT_GT(facts.clusterSize, 0u);
    EXPECT_TRUE(facts.fileSystemFlags & kFsCasePreserved);
    EXPECT_FALSE(facts.isNetwork);
  }

  VolumeFacts root;
  ASSERT_TRUE(readVolumeFacts("/", root));
  EXPECT_TRUE(root.isMediumRoot);
  EXPECT_GT(root.capacityTotal, 0u);
  // Without a readable FAT or NTFS volume id the serial is the low half of the fs id, which
  // coreutils prints first.
  if (root.fileSystemName != "vfat" && root.fileSystemName != "ntfs") {
    EXPECT_EQ(root.serialNumber,
              std::stoul(firstLine("stat -f -c %i /").substr(0, 8), nullptr, 16));
  }
  // Reading the sector size takes an opened block device. An ordinary user may not open it, and in
  // a container the source may be no device at all; the facts then must say 0 instead of a guess,
  // which the else branch checks.
  const bool deviceReadable =
      access(root.device.c_str(), R_OK) == 0 &&
      runShell("blockdev --getss " + shellQuoted(root.device) + " >/dev/null 2>&1") == 0;
  if (deviceReadable) {
    EXPECT_EQ(root.sectorSize,
              std::stoul(firstLine("blockdev --getss " + shellQuoted(root.device))));
  } else {
    EXPECT_EQ(root.sectorSize, 0u);
  }

  VolumeFacts missing;
  // The stale label shows that a failed read still clears the caller's struct, so facts of an
  // earlier volume cannot linger in it.
  missing.label = "stale";
  EXPECT_FALSE(readVolumeFacts(dir / "missing", missing));
  EXPECT_TRUE(missing.label.empty());
  EXPECT_FALSE(isMediumRoot(dir / "missing"));
  EXPECT_FALSE(isRemovableDeviceOrRoot(dir / "sub"));
  EXPECT_FALSE(isRemovableDeviceOrRoot("/dev/null"));
}

TEST(VolumeFacts, MountPointWithABlankAndReadOnlyFlag) {
  TempDir dir;
  const std::string where = dir / "my disk";
  TestMount mount("-t tmpfs -o size=2m", "velmor-test", where);
  if (!mount.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
  test::makeDirs(where + "/sub");

  VolumeFacts facts;
  ASSERT_TRUE(readVolumeFacts(where, facts));
  EXPECT_EQ(facts.fileSystemName, "tmpfs");
  EXPECT_EQ(facts.device, "velmor-test");
  EXPECT_TRUE(facts.isMediumRoot);
  EXPECT_EQ(facts.capacityTotal, 2u << 20);
  // Compared as a whole, not bit by bit: on this writable mount kFsReadOnly must be absent. It
  // appears after the remount below.
  EXPECT_EQ(facts.fileSystemFlags, kFsCaseSensitive | kFsCasePreserved | kFsUnicode);
  EXPECT_EQ(facts.sectorSize, 0u);  // no block device behind it
  EXPECT_TRUE(facts.label.empty());
  EXPECT_TRUE(isMediumRoot(where));
  EXPECT_TRUE(isMediumRoot(where + "/"));
  EXPECT_FALSE(isMediumRoot(where + "/sub"));

  // Reached through a link, the path still resolves to the mount point.
  ASSERT_EQ(symlink(where.c_str(), (dir / "link").c_str()), 0);
  EXPECT_TRUE(isMediumRoot(dir / "link"));

  ASSERT_EQ(runShell("mount -o remount,ro " + shellQuoted(where)), 0);
  // The same struct is filled a second time, now for a folder inside the mount. isMediumRoot was
  // true before and has to be written again, not just left when it does not apply.
  ASSERT_TRUE(readVolumeFacts(where + "/sub", facts));
  EXPECT_FALSE(facts.isMediumRoot);
  EXPECT_TRUE(facts.fileSystemFlags & kFsReadOnly);
}

TEST(VolumeFacts, LabelAndSectorSizeOfALoopMountedImage) {
  TempDir dir;
  // The block size of 1024 is forced so that the cluster size expected below is known and differs
  // from the 512 byte sector; a mix-up of the two would show.
  if (runShell("mkfs.ext4 -q -b 1024 -L 'VELMOR LBL' " + shellQuoted(dir / "disk.img") +
               " 8M >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "mkfs.ext4 is missing";
  const std::string where = dir / "mnt";
  TestMount mount("-o loop", shellQuoted(dir / "disk.img"), where);
  if (!mount.mounted()) GTEST_SKIP() << "cannot mount a loop device here";

  VolumeFacts facts;
  ASSERT_TRUE(readVolumeFacts(where, facts));
  EXPECT_EQ(facts.fileSystemName, "ext4");
  EXPECT_EQ(facts.label, "VELMOR LBL");
  // rfind with start 0 can match at the front alone, which makes it a prefix test. The number
  // after /dev/loop depends on which loop devices are in use.
  EXPECT_EQ(facts.device.rfind("/dev/loop", 0), 0u) << facts.device;
  EXPECT_EQ(facts.sectorSize, 512u);
  EXPECT_EQ(facts.clusterSize, 1024u);
  EXPECT_TRUE(facts.isMediumRoot);
  // An ext4 UUID is no volume id: the serial is the file system id's first word, which stat prints
  // as the high half of one hex number without leading zeros.
  const uint64_t fsid = std::stoull(firstLine("stat -f -c %i " + shellQuoted(where)), nullptr, 16);
  // The whole number is parsed and shifted because the missing zeros move the digits: an id of
  // 0x0123456789abcdef prints as 123456789abcdef, and its upper half is still 0x01234567.
  EXPECT_EQ(facts.serialNumber, static_cast<uint32_t>(fsid >> 32));
  EXPECT_FALSE(isRemovableDeviceOrRoot(where));  // loop devices are not removable
  EXPECT_FALSE(isRemovableDevice(facts.device));
}

TEST(VolumeFacts, SerialFromAFatOrNtfsVolumeId) {
  struct Case {
    const char* type;
    const char* uuid;
    bool ok;
    uint32_t serial;
  } cases[] = {
      {"vfat", "1234-ABCD", true, 0x1234ABCDu},
      {"exfat", "00ff-0001", true, 0x00FF0001u},
      {"ntfs", "0123456789ABCDEF", true, 0x89ABCDEFu},
      {"ext4", "6d70f8d9-4c37-4c12-b24a-f82e6634ca81", false, 0},
      {"vfat", "12345-ABC", false, 0},
      {"vfat", "12G4-ABCD", false, 0},
      {"ntfs", "1234-ABCD", false, 0},
      {"iso9660", "2003-01-02-03-04-05-00", false, 0},
  };
  // FAT ids are two groups of four hex digits, joined without the dash: 1234-ABCD gives
  // 0x1234ABCD. An NTFS id has sixteen digits, of which the last eight count. A dash in the wrong
  // place, a letter beyond F or the other type's layout is refused.
  for (const auto& c : cases) {
    uint32_t serial = 0;
    EXPECT_EQ(volumeSerialFromUuid(c.type, c.uuid, serial), c.ok) << c.type << " " << c.uuid;
    if (c.ok) {
      EXPECT_EQ(serial, c.serial) << c.uuid;
    }
  }
}

TEST(SystemFacts, HostNameAndKernelVersion) {
  std::string host = firstLine("hostname");
  // hostName() is held to 15 characters, so a longer name of the machine is cut the same way
  // before comparing.
  if (host.size() > 15) host.resize(15);
  EXPECT_EQ(hostName(), host);

  const std::string text = osVersionText();
  std::smatch m;
  ASSERT_TRUE(
      std::regex_match(text, m, std::regex("Linux,major=(\\d+),minor=(\\d+),build=(\\d+),(.+)")))
      << text;
  const std::string release = firstLine("uname -r");
  EXPECT_EQ(m[4].str(), release);
  // The three numbers must be the front of the release text: for a release 6.1.0-18-amd64 they are
  // 6, 1 and 0, and "6.1.0" is found at position 0.
  EXPECT_EQ(release.rfind(m[1].str() + "." + m[2].str() + "." + m[3].str(), 0), 0u) << release;
}

TEST(Interrupt, FirstCtrlCRaisesTheFlagAndTheSecondEndsTheProcess) {
  // The signals are raised in a forked child, since the last one is meant to kill the process and
  // would otherwise take the test runner with it.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Every failed step leaves with its own exit code, 2 to 6, which the parent prints. _exit
    // skips the exit handlers and stream buffers copied from the parent, so nothing of the test
    // output is written twice.
    installInterruptFlag();
    if (interruptRequested()) _exit(2);
    raise(SIGINT);
    if (!interruptRequested()) _exit(3);
    installInterruptFlag();  // re-armed: the flag is down and the next Ctrl+C is caught again
    if (interruptRequested()) _exit(4);
    raise(SIGINT);
    if (!interruptRequested()) _exit(5);
    // The handler caught the signal before and was not installed again, so this one meets the
    // default action and ends the child. Reaching the _exit below means it was swallowed.
    raise(SIGINT);
    _exit(6);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGINT);
}

}  // namespace
}  // namespace velmor
