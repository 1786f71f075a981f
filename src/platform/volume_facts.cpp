// Volume facts from the mount table, statvfs, the block device (libblkid, BLKSSZGET) and the
// udev links under /dev/disk; host name and kernel version.
#include "platform/volume_facts.h"

#include <blkid/blkid.h>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "platform/text.h"

namespace velmor {

namespace {

// The result of probeDevice. While found is false, readVolumeFacts turns to the udev links for
// label and UUID.
struct DeviceIdentity {
  std::string type;  // as the superblock says ("vfat", "ntfs"); empty when unknown
  std::string label;
  std::string uuid;
  bool found = false;
};

// Reads label, UUID and type straight from the superblock; needs read access to the device.
DeviceIdentity probeDevice(const std::string& device) {
  DeviceIdentity id;
  blkid_probe probe = blkid_new_probe_from_filename(device.c_str());
  // A device that cannot be opened, often for want of rights, ends here with found still false.
  if (!probe) return id;
  blkid_probe_enable_superblocks(probe, 1);
  blkid_probe_set_superblocks_flags(probe,
                                    BLKID_SUBLKS_LABEL | BLKID_SUBLKS_UUID | BLKID_SUBLKS_TYPE);
  // Only 0 means that one clear result was found; no result, an ambiguous one and an error all
  // leave found false. A value missing from the superblock leaves its string empty.
  if (blkid_do_safeprobe(probe) == 0) {
    const char* value = nullptr;
    id.found = true;
    if (blkid_probe_lookup_value(probe, "TYPE", &value, nullptr) == 0 && value) id.type = value;
    if (blkid_probe_lookup_value(probe, "LABEL", &value, nullptr) == 0 && value) id.label = value;
    if (blkid_probe_lookup_value(probe, "UUID", &value, nullptr) == 0 && value) id.uuid = value;
  }
  // The looked-up values belong to the probe, so they had to be copied into the strings before
  // this.
  blkid_free_probe(probe);
  return id;
}

// udev writes unsafe bytes of a link name as \xHH.
std::string unescapeUdevName(const char* name) {
  std::string out;
  for (size_t i = 0; name[i]; ++i) {
    unsigned value;
    // The tests run left to right and stop at the terminating zero, so nothing behind the name is
    // read. Example: "MY\x20DISK" gives "MY DISK"; i += 3 and the loop's own step pass the four
    // characters.
    if (name[i] == '\\' && name[i + 1] == 'x' && name[i + 2] && name[i + 3] &&
        std::sscanf(name + i + 2, "%2x", &value) == 1) {
      out.push_back(static_cast<char>(value));
      i += 3;
    } else {
      out.push_back(name[i]);
    }
  }
  return out;
}

// The name of the link in /dev/disk/<kind> that leads to `device`; empty when none does.
std::string udevLinkName(const char* folder, const std::string& device) {
  // The device path may be a link itself, so both sides are resolved fully before they are
  // compared.
  char* target = realpath(device.c_str(), nullptr);
  if (!target) return std::string();
  std::string want = target;
  std::free(target);
  std::string found;
  if (DIR* dir = opendir(folder)) {
    while (const struct dirent* entry = readdir(dir)) {
      if (entry->d_name[0] == '.') continue;
      std::string link = std::string(folder) + "/" + entry->d_name;
      char* resolved = realpath(link.c_str(), nullptr);
      // A link whose target is gone cannot be resolved and is passed over.
      if (!resolved) continue;
      const bool match = want == resolved;
      std::free(resolved);
      if (match) {
        found = unescapeUdevName(entry->d_name);
        break;
      }
    }
    closedir(dir);
  }
  return found;
}

bool isFatFamily(std::string_view type) {
  return type == "vfat" || type == "msdos" || type == "exfat";
}
// The mount table shows "fuseblk" for a block device mounted through FUSE, as ntfs-3g does, so it
// counts as NTFS when the superblock gives no type.
bool isNtfsFamily(std::string_view type) {
  return type == "ntfs" || type == "ntfs3" || type == "fuseblk";
}

uint32_t sectorSizeOf(const std::string& device) {
  // O_NONBLOCK lets a drive without a medium be opened instead of failing or waiting.
  int fd = ::open(device.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 0;
  int size = 0;
  if (ioctl(fd, BLKSSZGET, &size) != 0 || size < 0) size = 0;
  ::close(fd);
  return static_cast<uint32_t>(size);
}

// Gets the type from the mount table, not the probed one. A path without a mount entry passes an
// empty type and is treated as case-sensitive.
uint32_t flagsFor(const std::string& type, bool readOnly) {
  uint32_t flags = 0;
  const bool foldsCase = isFatFamily(type) || type == "cifs" || type == "smb3" || type == "smbfs";
  if (!foldsCase) flags |= kFsCaseSensitive;
  // msdos keeps only upper-case 8.3 names; every other type keeps names as given.
  if (type != "msdos") flags |= kFsCasePreserved | kFsUnicode;
  if (readOnly) flags |= kFsReadOnly;
  return flags;
}

}  // namespace

// Turns a file system UUID into a 32-bit serial number. FAT: "1234-ABCD" gives 0x1234ABCD. NTFS:
// the last eight of 16 digits count, so "0123456789ABCDEF" gives 0x89ABCDEF. Any other type or
// shape, an empty UUID included, returns false and leaves serial untouched.
bool volumeSerialFromUuid(std::string_view fsType, std::string_view uuid, uint32_t& serial) {
  std::string digits;
  for (char c : uuid) {
    if (c == '-') continue;
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    digits.push_back(c);
  }
  if (isFatFamily(fsType) && digits.size() == 8 && uuid.size() == 9 && uuid[4] == '-') {
    serial = static_cast<uint32_t>(std::strtoul(digits.c_str(), nullptr, 16));
    return true;
  }
  if (isNtfsFamily(fsType) && digits.size() == 16 && uuid.size() == 16) {
    serial = static_cast<uint32_t>(std::strtoul(digits.c_str() + 8, nullptr, 16));
    return true;
  }
  return false;
}

bool readVolumeFacts(const std::string& path, VolumeFacts& out) {
  // Clears facts from an earlier call, so a failure below leaves the defaults.
  out = VolumeFacts{};
  std::string real;
  if (!resolveRealPath(path, real)) return false;
  struct statvfs vfs;
  if (statvfs(real.c_str(), &vfs) != 0) return false;

  const auto table = readMountTable();
  const MountEntry* mount = findMount(table, real);
  if (mount) {
    out.fileSystemName = mount->fsType;
    out.device = mount->source;
    out.isMediumRoot = mount->mountPoint == real;
    out.isNetwork = isNetworkFileSystem(mount->fsType);
  }

  // statvfs counts blocks in units of f_frsize; f_bsize stands in when that is 0.
  const uint64_t unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
  out.capacityTotal = out.isNetwork ? 0 : static_cast<uint64_t>(vfs.f_blocks) * unit;
  // f_bfree also counts the blocks reserved for the superuser, so this can exceed what an ordinary
  // user may fill.
  out.capacityFree = static_cast<uint64_t>(vfs.f_bfree) * unit;
  out.clusterSize = static_cast<uint32_t>(unit);
  out.fileSystemFlags = flagsFor(out.fileSystemName, (vfs.f_flag & ST_RDONLY) != 0);
  // A provisional value, the low 32 bits of the file system id; it stays unless the UUID yields a
  // serial number below.
  out.serialNumber = static_cast<uint32_t>(vfs.f_fsid);

  const std::string device = mount && !out.isNetwork ? blockDeviceOf(*mount) : std::string();
  // Still a success: network and other file systems without a block device keep the default sector
  // size and label.
  if (device.empty()) return true;
  out.sectorSize = sectorSizeOf(device);
  const DeviceIdentity id = probeDevice(device);
  // The superblock's type goes first because it is more exact than the mount's: "ntfs" where the
  // mount table has "fuseblk". It only guides the reading of the UUID; fileSystemName stays as
  // mounted.
  const std::string type = id.found && !id.type.empty() ? id.type : out.fileSystemName;
  std::string uuid;
  if (id.found) {
    out.label = id.label;
    uuid = id.uuid;
  } else {
    out.label = udevLinkName("/dev/disk/by-label", device);
    uuid = udevLinkName("/dev/disk/by-uuid", device);
  }
  uint32_t serial;
  if (volumeSerialFromUuid(type, uuid, serial)) out.serialNumber = serial;
  return true;
}

std::string hostName() {
  // The array is zeroed and its last byte is withheld from gethostname, so the name is terminated
  // even if it was cut.
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return std::string();
  std::string out = name;
  if (out.size() > 15) out.resize(15);
  return out;
}

std::string osVersionText() {
  struct utsname info;
  if (uname(&info) != 0) return std::string();
  int major = 0, minor = 0, build = 0;
  // Reading stops at the first part that does not fit, and the rest stays 0: "6.8-rc1" gives 6, 8
  // and 0. The full release text is appended anyway.
  std::sscanf(info.release, "%d.%d.%d", &major, &minor, &build);
  // The 64 extra bytes hold the 27 fixed characters and three numbers of up to 11 characters each;
  // the terminator is already counted in the size of release.
  char text[sizeof info.release + 64];
  std::snprintf(text, sizeof text, "Linux,major=%d,minor=%d,build=%d,%s", major, minor, build,
                info.release);
  return text;
}

}  // namespace velmor
