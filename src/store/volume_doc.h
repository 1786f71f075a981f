// VolumeDoc: the read side of one volume file and its user notes. A VolumeDoc lives for one use
// (a property pane, an export, a search hit) and holds nothing of the entries: every listing reads
// the file again, one line per entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/status.h"
#include "store/entry_record.h"
#include "store/volume_file.h"

namespace velmor {

class SectionEngine;

// The longest comment an entry holds, in stored bytes; the Windows program refuses longer ones too.
inline constexpr size_t kMaxCommentBytes = 500;

// Receives each entry; onDisk is true for entries found on disk, false for entries of a volume
// file. A non-zero answer stops the listing and becomes its result.
using EntryCallback = std::function<int(const EntryRecord& entry, bool onDisk)>;

struct VolumeDoc {
  std::string path;
  std::string label;
  std::string serial;  // eight hex digits as stored
  std::string fileSystem;
  std::string fileSystemFlags;  // eight hex digits as stored
  uint64_t capacityTotal = 0, capacityFree = 0;
  uint32_t numberOfFiles = 0, numberOfFolders = 0;
  std::string totalText, freeText, usedText, filesText, foldersText;  // with thousands separators
  uint32_t sectorSize = 0, clusterSize = 0;
  uint32_t registeredTime = 0;
  bool hasRegistrationTime = false;  // a REGISTER date_time with a value; damaged files have none
  std::string registered;            // local time "%04d-%02d-%02d %02d:%02d:%02d"
  uint32_t finishedTime = 0;
  std::string computer, device, deviceType;
  uint32_t subFolders = 0, digestType = 0;
  uint64_t usedBytes = 0;
  uint32_t usedFiles = 0, usedFolders = 0;
  RegistrationStatus errorType = RegistrationStatus::Complete;  // or Unfinished
  ArchiveType archiveType = ArchiveType::None;
  CompressType compressType = CompressType::None;
  MediumType mediumType = MediumType::Unknown;
  uint32_t archiveOffset = 0, archiveSize = 0, archiveChecksum = 0;
  std::string storageLocation;
  std::string description;  // lines each followed by CR LF
  std::string lastError;

  // Fills every field from the file; a missing or unreadable file gives zeros and empty texts.
  void readHeader(const std::string& volumePath);
  // Writes storageLocation and description back to the file; WriteFailed (or Busy) when it could
  // not, the file then unchanged.
  Status writeDescription() const;
};

// Creates a VolumeDoc and reads its header when a path is given. The caller owns it.
std::unique_ptr<VolumeDoc> loadVolume(const std::string& volumePath);

// True when the path exists and is not a folder.
bool isVolumePath(const std::string& path);

// Lists one folder of a volume in stored order. folderPath begins with a backslash ("\" is the
// root). Result 1 when the callback stopped the listing, else 0. The engine keeps the file and
// what it learnt of it for the caller's next listing; it must not be used by another listing
// until this one returns (a listing from the callback takes an engine of its own).
int enumerateFolder(SectionEngine& engine, const std::string& volumePath,
                    const std::string& folderPath, const EntryCallback& callback);
// The same with an engine of its own, for one listing of the volume.
int enumerateFolder(const std::string& volumePath, const std::string& folderPath,
                    const EntryCallback& callback);

// Stores a comment in field 15 of an entry. entryPath is "\folder\name" inside the volume.
// Refused over 500 bytes or when the line would grow past its limit; NotFound without such an
// entry or volume; Busy or WriteFailed when the file could not be written (it is then unchanged).
Status setEntryComment(const std::string& volumePath, const std::string& entryPath,
                       const std::string& comment);
// Stores several comments ({entry path, comment}) with one rewrite of the file; an entry that is
// not found or a comment that does not fit is left out, and `stored` counts the others. Busy or
// WriteFailed when the file could not be written (it is then unchanged, and stored 0).
Status setEntryComments(const std::string& volumePath,
                        const std::vector<std::pair<std::string, std::string>>& comments,
                        size_t& stored);

// Parses one entry value (the text after "N=") into a record; never fails.
void parseEntryValue(std::string_view value, EntryRecord& out);
// The same without the numbers a keyword test never looks at: name, attributes, flags and comment
// are read; size, times and digest are left as "none" (0, kNoTime).
void parseEntryText(std::string_view value, EntryRecord& out);

// An unsigned number in decimal with a comma before every group of three digits.
std::string formatThousands(uint64_t value);

}  // namespace velmor
