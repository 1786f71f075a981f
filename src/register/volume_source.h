// VolumeSource: a location a registration reads (a local folder, mount, archive file, or an FTP
// location), one folder at a time, and the walk over it. The walk lists a folder completely,
// handing every entry to the entry sink, before it descends into the subfolders it collected, in
// listing order; archive files can be stepped into as folders through ArchiveListing.
// Paths are in stored form. Folder paths inside the source are relative to rootPath: empty for
// the root, else the separator and a name for each level.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs.h"
#include "platform/status.h"
#include "register/archiver_library.h"
#include "register/progress_sink.h"
#include "store/entry_record.h"

namespace velmor {

class ArchiveListing;

// The medium facts a source reports after open; all zero or empty when not available.
struct VolumeInfo {
  std::string label;           // the volume label as text (not a name: no stored form)
  std::string fileSystemName;  // vfat, ext4, iso9660 ...
  uint32_t fileSystemFlags = 0;
  uint32_t serialNumber = 0;
  uint64_t capacityTotal = 0;  // 0 for network mounts and FTP locations
  uint64_t capacityFree = 0;
  uint32_t sectorSize = 0;
  uint32_t clusterSize = 0;
};

// One listed entry: the entry record (flags bit 0 set by the walk for an archive stepped into).
using ListedEntry = EntryRecord;

// Receives every entry of a writing walk. kind.regular is true only for a regular file on disk
// (never for archive members or FTP entries), which is what may be opened for a digest.
class EntrySink {
public:
  virtual ~EntrySink() = default;
  // folderPath as the walk names it (relative to the root); number counts from 1 in each folder.
  // The sink may fill entry.digest. An answer that is not ok stops the walk (Cancel, a full disk).
  virtual Status onEntry(ListedEntry& entry, const EntryKind& kind, std::string_view folderPath,
                         uint32_t number) = 0;
};

class VolumeSource {
public:
  virtual ~VolumeSource();

  // Opens the location. path may be rewritten to its normalised form (a LocalSource writes back
  // rootPath). Fails SourceUnavailable when the location cannot be reached, SourceFailed when it
  // answered but refused, Cancelled; the message is errorText (which may be empty).
  virtual Status open(std::string& path, const std::string& user, const std::string& password) = 0;
  virtual void close() = 0;
  // Prepares the listing of one folder (rootPath + folder path); listing is set when the folder
  // lies inside an archive file. SourceFailed with errorText set on failure, or Cancelled when
  // Cancel stopped a slow network call.
  virtual Status beginListing(const std::string& folderPath, ArchiveListing* listing) = 0;
  virtual void endListing() = 0;
  // The next entry of the folder; false at its end or on a failure (errorText then set).
  virtual bool nextEntry(ListedEntry& out, EntryKind& kind) = 0;

  // Gives the source its progress sink (kept alive by the caller for the source's life) and
  // resets the progress counters.
  void init(ProgressSink& sink);

  // One whole walk: without an entry sink a counting walk ("STEP 1") that leaves the total bytes
  // in progressTotal; with one the writing walk ("STEP 2"). Cancelled when Cancel or the sink's
  // answer stopped it, SourceFailed with errorText when a listing failed.
  Status scan(EntrySink* entries, bool includeSubfolders, bool stepIntoArchives,
              bool selfExtracting);

  const VolumeInfo& info() const { return info_; }
  VolumeInfo& info() { return info_; }
  const std::string& errorText() const { return errorText_; }
  const std::string& rootPath() const { return rootPath_; }
  char separator() const { return separator_; }
  uint64_t progressTotal() const { return progressTotal_; }
  // After a writing walk: the archive members it listed whose contents are encrypted.
  uint64_t encryptedMembers() const { return encryptedMembers_; }
  // The bytes a writing walk measures its bar against when no counting walk ran (an update takes
  // the old volume's used bytes).
  void setProgressTotal(uint64_t total) { progressTotal_ = total ? total : 1; }
  ProgressSink& sink() { return sink_ ? *sink_ : silent_; }

protected:
  // Tells the sink of a path the writing walk leaves out (the counting walk stays silent, so that
  // each is named once). reason is a kMsgSkipped text.
  void reportSkipped(std::string path, const char* reason, std::string detail);

  VolumeInfo info_;
  std::string errorText_;
  char separator_ = '/';
  bool local_ = false;  // archives are stepped into only on local sources
  std::string rootPath_;
  std::string displayPrefix_;
  uint64_t progressTotal_ = 1;
  uint64_t bytesSoFar_ = 0;

private:
  int walkFolder(const std::string& folderPath, ArchiveListing* listing);
  // rootPath + folderPath, without doubling the slash of a root "/".
  std::string fullPath(std::string_view folderPath) const;

  ProgressSink* sink_ = nullptr;
  SilentProgressSink silent_;
  EntrySink* entries_ = nullptr;
  bool includeSubfolders_ = true;
  bool stepIntoArchives_ = false;
  bool selfExtracting_ = false;
  uint64_t encryptedMembers_ = 0;
  ArchiveExtensionTable archiveTypes_;
  std::string pathLine_;  // reused for every entry's path line
};

}  // namespace velmor
