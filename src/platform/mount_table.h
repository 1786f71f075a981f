// The mount table of this process (/proc/self/mountinfo) and what it tells about media: which
// mount holds a path, whether a path is a medium root (the Linux counterpart of a drive root), and
// which block devices are removable or optical. Paths taken and returned are in stored form,
// except inside MountEntry, which keeps the table's own (real) text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmor {

// One line of the mount table, with its octal escapes (\040 for a space...) undone.
struct MountEntry {
  unsigned major = 0;  // device numbers as the table gives them (0 for anonymous devices)
  unsigned minor = 0;
  std::string root;          // the folder of the file system that is mounted here
  std::string mountPoint;    // where it is mounted, real form
  std::string mountOptions;  // per-mount options ("rw,relatime")
  std::string fsType;        // "ext4", "vfat", "fuse.sshfs"
  std::string source;        // "/dev/sdb1", "server:/export", "tmpfs"
  std::string superOptions;  // per-file-system options
};

// Parses the text of a mountinfo file; lines that do not parse are skipped.
std::vector<MountEntry> parseMountInfo(std::string_view text);
// The mount table of this process; empty when it cannot be read.
std::vector<MountEntry> readMountTable();
// The mount holding an absolute real path whose links the caller already resolved: the longest
// mount point that is the path or a folder above it; of equal ones the later, which covers the
// earlier. nullptr when none matches (an empty table). The pointer lives as long as the table.
const MountEntry* findMount(const std::vector<MountEntry>& table, std::string_view realPath);
// File system types that live on another computer: their capacity is not reported.
bool isNetworkFileSystem(std::string_view fsType);

// Resolves links of a stored-form path to its real location (realpath); false when it cannot.
bool resolveRealPath(const std::string& path, std::string& realOut);
// Whether the path, once resolved, is the mount point of a file system (a "medium root").
bool isMediumRoot(const std::string& path);
// Whether a block device (a /dev path, links followed) is a floppy, an optical drive, or a disk
// the kernel marks removable; a partition counts as its disk.
bool isRemovableDevice(const std::string& devicePath);
// The block device a mount reads from ("/dev/sdb1"), or empty for one without a device
// (tmpfs, network mounts).
std::string blockDeviceOf(const MountEntry& mount);
// The mount point of the first mounted removable or optical medium in mount-table order; empty
// when none.
std::string defaultDrivePath();
// A floppy or removable block device, or the medium root of one (mapped through the mount table).
// Disk image files are the caller's question (their size decides).
bool isRemovableDeviceOrRoot(const std::string& path);

}  // namespace velmor
