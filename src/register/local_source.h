// LocalSource: a folder, a mount point, a network mount or a single archive file on this
// computer. The walk stays on the file system it starts on (like find -xdev), never follows a
// link, and never opens a fifo, device or socket; a folder that cannot be read lists as empty.
#pragma once

#include <string>

#include "platform/fs.h"
#include "register/volume_source.h"

namespace velmor {

class LocalSource : public VolumeSource {
public:
  LocalSource();

  // Normalises path (absolute, trailing "/" removed, a lone "/" kept) into rootPath and writes it
  // back; reads the medium facts. 0, or 3 when the path's medium cannot be read. A medium root
  // measures progress against its used bytes.
  Status open(std::string& path, const std::string& user, const std::string& password) override;
  void close() override {}
  // Always 0: a folder that cannot be read lists nothing (and is reported as skipped).
  Status beginListing(const std::string& folderPath, ArchiveListing* listing) override;
  void endListing() override;
  bool nextEntry(ListedEntry& out, EntryKind& kind) override;

private:
  FolderReader reader_;
  DeviceId device_ = 0;                // the file system the walk stays on
  ArchiveListing* listing_ = nullptr;  // set while a folder inside an archive is listed
  std::string folderPath_;             // the folder being listed, to name it when it fails
};

// The form a local path is registered under: absolute, without trailing "/" (a lone "/" stays).
std::string normaliseLocalPath(const std::string& path);

}  // namespace velmor
