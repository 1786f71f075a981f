// The registration's entry sink: computes a regular file's digest when asked, then appends the run
// header (every 100th entry of a folder) and the entry line to the volume file.
#pragma once

#include <string>

#include "platform/file_reader.h"
#include "platform/folder_handle.h"
#include "register/digest.h"
#include "register/volume_source.h"
#include "store/volume_file.h"

namespace velmor {

class EntryWriter : public EntrySink {
public:
  // rootPath is the normalised location the digests read below; all references must outlive the
  // writer.
  EntryWriter(VolumeWriter& writer, ProgressSink& sink, const std::string& rootPath,
              bool computeDigests);

  Status onEntry(ListedEntry& entry, const EntryKind& kind, std::string_view folderPath,
                 uint32_t number) override;

  // True when a line could not be written (a full disk): the walk was stopped for that reason.
  bool writeFailed() const { return writeFailed_; }

protected:
  // The steps of onEntry, for a writer that decides digests its own way (an update reuses them).
  // The walk begins a folder with its entry number 1: run headers and digests then refer to it.
  void enterFolder(std::string_view folderPath);
  // entry.digest from the file's contents in the current folder; Cancelled when Cancel stopped it.
  Status readDigest(ListedEntry& entry);
  // Appends the entry line; WriteFailed when the file could not be written.
  Status writeLine(const ListedEntry& entry, uint32_t number);
  // The current folder as run headers name it ("" for the root, "a\b" below).
  const std::string& runFolder() const { return runFolder_; }
  bool computeDigests() const { return computeDigests_; }

private:
  VolumeWriter& writer_;
  ProgressSink& sink_;
  const std::string& rootPath_;
  bool computeDigests_;
  bool writeFailed_ = false;
  std::string runFolder_;         // the folder as run headers name it, for the folder being written
  std::string folderPath_;        // the folder on disk, for naming a file that cannot be read
  FolderHandle folder_;           // the folder being written, when digests are read in it
  uint32_t digestsInFolder_ = 0;  // digests read in the folder being written
  FileReader file_;
  FileBuffer buffer_;
  ReadProgress progress_;
};

}  // namespace velmor
