// SFV checksum lists: the files of the exported volumes with their CRC-32, one "relative/path
// CRC" line each under a ";" comment header, as SFV checkers read them. Paths are relative to the
// exported node (a volume's root or a folder in it) with "/" between folders. A file the volume
// keeps no digest for (registered without digests, unreadable then, inside an archive) is left
// out and counted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tools/export_output.h"
#include "tools/export_walk.h"

namespace velmor {

class SfvWriter : public ExportRecordSink {
public:
  // exportedNode: the node being exported (real form), so that paths start below it. output must
  // outlive the writer.
  SfvWriter(ExportOutput& output, std::string exportedNode);
  bool volume(std::string_view nodePath, const VolumeDoc& header) override;
  bool entry(std::string_view folder, std::string_view name, const EntryRecord& entry) override;
  // Writes what is still buffered; false when the output refused it.
  bool finish();

  uint64_t written() const { return written_; }
  uint64_t withoutDigest() const { return withoutDigest_; }

private:
  bool flushIfFull();

  ExportOutput& output_;
  std::string exportedNode_;
  std::string block_;
  std::string inside_;         // the exported folder inside the volume ("" at its root)
  std::string archivePrefix_;  // the folder path of a stepped archive whose members are skipped
  bool digests_ = false;
  bool headerWritten_ = false;
  uint64_t written_ = 0, withoutDigest_ = 0;
};

}  // namespace velmor
