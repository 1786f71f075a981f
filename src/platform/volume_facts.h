// What a registration records about the medium a path lies on: label, serial number, file
// system, capacities (the Linux answer to the volume information and free-space queries), and the
// computer it was registered on. Mount-table questions (medium roots, removable media, the default
// drive) live in platform/mount_table.h, included here for the callers' convenience.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/mount_table.h"

namespace velmor {

// File system flag bits, as the volume file records them.
constexpr uint32_t kFsCaseSensitive = 0x1;
constexpr uint32_t kFsCasePreserved = 0x2;
constexpr uint32_t kFsUnicode = 0x4;
constexpr uint32_t kFsReadOnly = 0x80000;

struct VolumeFacts {
  std::string label;           // plain text, empty when the medium has none
  std::string fileSystemName;  // the mount's type as Linux names it: "ext4", "vfat", "iso9660"
  uint32_t fileSystemFlags = 0;
  uint32_t serialNumber = 0;   // the FAT/NTFS volume id, else the low 32 bits of the fs id
  uint64_t capacityTotal = 0;  // 0 for network mounts
  uint64_t capacityFree = 0;
  uint32_t sectorSize = 0;  // 0 when the device cannot be read
  uint32_t clusterSize = 0;
  bool isNetwork = false;
  bool isMediumRoot = false;  // the path is the mount point itself
  std::string device;         // the mount's source ("/dev/sdb1", "server:/export")
};

// Fills `out` for the medium holding `path` (stored form; links resolved). false, with `out`
// reset, when the path cannot be read.
bool readVolumeFacts(const std::string& path, VolumeFacts& out);

// The volume id a file system keeps in its UUID: a FAT one reads "ABCD-1234" (0xABCD1234), an
// NTFS one sixteen hex digits of which the low 32 bits are the serial. false for other types.
bool volumeSerialFromUuid(std::string_view fsType, std::string_view uuid, uint32_t& serial);

// The computer's name, cut to the 15 bytes a registration records.
std::string hostName();
// "Linux,major=%d,minor=%d,build=%d,%s" from the kernel release, the release text last.
std::string osVersionText();

}  // namespace velmor
