// The entry record: one folder or file as every listing delivers it, on disk or inside a volume.
#pragma once

#include <cstdint>
#include <string>

namespace velmor {

// Times are the low 32 bits of seconds since 1970 UTC, read back as unsigned (good to 2106).
constexpr uint32_t kNoTime = 0xffffffffu;

constexpr uint32_t kAttrReadOnly = 0x01;
constexpr uint32_t kAttrHidden = 0x02;
constexpr uint32_t kAttrSystem = 0x04;
constexpr uint32_t kAttrFolder = 0x10;
constexpr uint32_t kAttrArchive = 0x20;

// flags bit 0: an archive file whose members were registered below it as a folder.
constexpr uint32_t kEntryFlagArchiveStepped = 0x1;

constexpr size_t kMaxNameBytes = 259;

struct EntryRecord {
  uint32_t attributes = 0;
  uint32_t timeCreate = kNoTime;
  uint32_t timeAccess = kNoTime;
  uint32_t timeWrite = kNoTime;
  uint64_t size = 0;
  std::string name;     // stored form (see platform/text.h)
  uint32_t digest = 0;  // CRC-32 of the contents, 0 when none
  uint32_t flags = 0;
  std::string comment;  // plain text (unescaped); only entries inside volumes have one

  bool isFolder() const { return (attributes & kAttrFolder) != 0; }
};

}  // namespace velmor
