// Reading /proc/self/mountinfo and the sysfs facts of block devices: medium roots, removable and
// optical drives.
#include "platform/mount_table.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <vector>

#include "platform/text.h"

namespace velmor {

namespace {

bool isOctal(char c) { return c >= '0' && c <= '7'; }

// The kernel writes space, tab, line feed and backslash of a mount field as \ooo.
std::string unescapeField(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (size_t i = 0; i < field.size(); ++i) {
    // A backslash without three octal digits after it is copied as it stands. For \040 the sum is
    // 0 * 64 + 4 * 8 + 0 = 32, a space.
    if (field[i] == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) &&
        isOctal(field[i + 2]) && isOctal(field[i + 3])) {
      out.push_back(static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                      (field[i + 3] - '0')));
      i += 3;
    } else {
      out.push_back(field[i]);
    }
  }
  return out;
}

// Accepts decimal digits only, with no sign or blanks, and leaves out untouched on failure.
bool parseUnsigned(std::string_view text, unsigned& out) {
  if (text.empty()) return false;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  out = value;
  return true;
}

bool parseLine(std::string_view line, MountEntry& out) {
  // Fields are separated by single spaces; an empty field (an empty source) stays a field.
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    size_t space = line.find(' ', start);
    if (space == std::string_view::npos) {
      fields.push_back(line.substr(start));
      break;
    }
    fields.push_back(line.substr(start, space - start));
    start = space + 1;
  }
  // id parent major:minor root mount-point options [optional...] - type source super-options
  size_t dash = 6;
  while (dash < fields.size() && fields[dash] != "-") ++dash;
  // Type and source must follow the dash. This also catches a line without a dash, where dash ends
  // at or beyond the field count, and it guarantees that fields 2 to 5 exist, since dash starts at
  // 6.
  if (dash + 2 >= fields.size()) return false;
  std::string_view device = fields[2];
  size_t colon = device.find(':');
  if (colon == std::string_view::npos || !parseUnsigned(device.substr(0, colon), out.major) ||
      !parseUnsigned(device.substr(colon + 1), out.minor))
    return false;
  out.root = unescapeField(fields[3]);
  out.mountPoint = unescapeField(fields[4]);
  out.mountOptions = unescapeField(fields[5]);
  out.fsType = unescapeField(fields[dash + 1]);
  out.source = unescapeField(fields[dash + 2]);
  // The super options may be missing; the line is still accepted.
  out.superOptions = dash + 3 < fields.size() ? unescapeField(fields[dash + 3]) : std::string();
  return true;
}

// Reads in pieces up to the end instead of asking for the size first, because proc files report a
// size of 0. A file that cannot be opened gives the same empty text as an empty one.
std::string readSmallFile(const char* path) {
  std::string text;
  FILE* file = std::fopen(path, "re");
  if (!file) return text;
  char buffer[16384];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  std::fclose(file);
  return text;
}

// The sysfs folder of the whole disk behind a block device number ("/sys/devices/.../sdb"); a
// partition is mapped to its disk. Empty when sysfs does not know the device.
std::string sysDiskFolder(dev_t device) {
  char link[64];
  std::snprintf(link, sizeof link, "/sys/dev/block/%u:%u", major(device), minor(device));
  char* resolved = realpath(link, nullptr);
  if (!resolved) return std::string();
  std::string folder = resolved;
  std::free(resolved);
  // Only a partition's folder has a "partition" entry, and it lies inside the folder of its disk:
  // cutting the last part turns ".../sdb/sdb1" into ".../sdb".
  if (access((folder + "/partition").c_str(), F_OK) == 0) folder.resize(folder.find_last_of('/'));
  return folder;
}

bool isRemovableDeviceNumber(dev_t device) {
  const std::string disk = sysDiskFolder(device);
  if (disk.empty()) return false;
  const std::string name = disk.substr(disk.find_last_of('/') + 1);
  // Optical and floppy drives are recognised by kernel name, whatever their removable flag says.
  if (name.compare(0, 2, "sr") == 0 || name.compare(0, 2, "fd") == 0) return true;
  // The sysfs value ends in a line feed, so it is trimmed before the comparison.
  return trimBlanks(readSmallFile((disk + "/removable").c_str())) == "1";
}

bool blockDeviceNumber(const std::string& realPath, dev_t& out) {
  struct stat st;
  if (::stat(realPath.c_str(), &st) != 0 || !S_ISBLK(st.st_mode)) return false;
  // st_rdev is the device the node stands for; st_dev would be the file system that holds the
  // node.
  out = st.st_rdev;
  return true;
}

}  // namespace

std::vector<MountEntry> parseMountInfo(std::string_view text) {
  std::vector<MountEntry> table;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    // A fresh entry for each line, since parseLine may have filled part of it before it fails.
    MountEntry entry;
    if (parseLine(text.substr(start, end - start), entry)) table.push_back(std::move(entry));
    start = end + 1;
  }
  return table;
}

std::vector<MountEntry> readMountTable() {
  return parseMountInfo(readSmallFile("/proc/self/mountinfo"));
}

// For "/mnt/usb/a" both "/" and "/mnt/usb" match and the longer wins; "/mnt/us" does not, because
// the character after it is no slash. The root needs its own case, as its slash is already part of
// the mount point.
const MountEntry* findMount(const std::vector<MountEntry>& table, std::string_view realPath) {
  const MountEntry* best = nullptr;
  for (const MountEntry& m : table) {
    std::string_view point = m.mountPoint;
    bool holds;
    if (point == "/")
      holds = !realPath.empty() && realPath[0] == '/';
    else
      holds = realPath.substr(0, point.size()) == point &&
              (realPath.size() == point.size() || realPath[point.size()] == '/');
    // With >= a later mount on the same point replaces the earlier one.
    if (holds && (!best || point.size() >= best->mountPoint.size())) best = &m;
  }
  return best;
}

// Compares whole names, so a type outside the list counts as local.
bool isNetworkFileSystem(std::string_view fsType) {
  static const char* const kTypes[] = {"nfs",   "nfs4",       "cifs", "smb3",
                                       "sshfs", "fuse.sshfs", "9p",   "davfs"};
  for (const char* type : kTypes)
    if (fsType == type) return true;
  return false;
}

bool resolveRealPath(const std::string& path, std::string& realOut) {
  char* resolved = realpath(toRealName(path).c_str(), nullptr);
  if (!resolved) return false;
  realOut = resolved;
  std::free(resolved);
  return true;
}

bool isMediumRoot(const std::string& path) {
  std::string real;
  if (!resolveRealPath(path, real)) return false;
  // The table stays in a local variable because findMount returns a pointer into it.
  const auto table = readMountTable();
  const MountEntry* mount = findMount(table, real);
  return mount && mount->mountPoint == real;
}

bool isRemovableDevice(const std::string& devicePath) {
  dev_t device;
  return blockDeviceNumber(toRealName(devicePath), device) && isRemovableDeviceNumber(device);
}

std::string blockDeviceOf(const MountEntry& mount) {
  dev_t device;
  // The source is used only when it is an absolute path to a block device; otherwise the device
  // number leads to the name through sysfs.
  if (!mount.source.empty() && mount.source[0] == '/' && blockDeviceNumber(mount.source, device))
    return mount.source;
  if (mount.major == 0) return std::string();  // anonymous: tmpfs, proc, network mounts
  char uevent[64];
  std::snprintf(uevent, sizeof uevent, "/sys/dev/block/%u:%u/uevent", mount.major, mount.minor);
  const std::string text = readSmallFile(uevent);
  const size_t at = text.find("DEVNAME=");
  if (at == std::string::npos) return std::string();
  const size_t end = text.find('\n', at);
  std::string path =
      "/dev/" + text.substr(at + 8, end == std::string::npos ? std::string::npos : end - at - 8);
  // The name comes from the kernel, so the node is checked to exist under /dev before it is
  // returned.
  return blockDeviceNumber(path, device) ? path : std::string();
}

std::string defaultDrivePath() {
  for (const MountEntry& mount : readMountTable()) {
    const std::string device = blockDeviceOf(mount);
    dev_t number;
    // Mounts without a device, or on a fixed disk, are passed over, and the first match ends the
    // search.
    if (!device.empty() && blockDeviceNumber(device, number) && isRemovableDeviceNumber(number))
      return toStoredName(mount.mountPoint);
  }
  return std::string();
}

bool isRemovableDeviceOrRoot(const std::string& path) {
  const std::string real = toRealName(path);
  dev_t number;
  // A device node is judged by its own number, mounted or not; other paths go through the mount
  // table.
  if (blockDeviceNumber(real, number)) return isRemovableDeviceNumber(number);
  std::string resolved;
  if (!resolveRealPath(path, resolved)) return false;
  const auto table = readMountTable();
  const MountEntry* mount = findMount(table, resolved);
  // A folder below the mount point does not count, only the root itself.
  if (!mount || mount->mountPoint != resolved) return false;
  const std::string device = blockDeviceOf(*mount);
  return !device.empty() && blockDeviceNumber(device, number) && isRemovableDeviceNumber(number);
}

}  // namespace velmor
