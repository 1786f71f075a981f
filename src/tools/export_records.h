// Export records for other tools: an SQLite database and JSON lines, each written from the export
// walk's records (ExportRecordSink) as they come, so that memory stays flat however large the node.
//
// Both carry the same fields. Volumes: id, node_path, label, serial, file_system, capacity_total,
// capacity_free, registered, device, storage_location, description. Entries: id, volume_id, folder,
// name, size, mtime, ctime, atime, attributes, crc, comment, is_folder. Times are ISO 8601 UTC text
// ("2024-01-31T14:25:02Z") or null when the catalogue has none; crc is null unless the volume was
// registered with digests (and for folders); an empty comment is null. Names and texts are the
// real ones. In JSON every line is one object with "type" "volume" or "entry"; a volume's line
// comes before its entries' lines. Bytes of a name that are not UTF-8 are written as the escapes
// "\udc80" to "\udcff" (the byte plus 0xdc00), the form Python gives file names it cannot decode,
// so that a reader can restore the bytes exactly.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "tools/export_output.h"
#include "tools/export_walk.h"

namespace velmor {

// Writes an ISO 8601 UTC time ("2024-01-31T14:25:02Z", 20 bytes) at out; returns its length.
size_t formatUtcTime(uint32_t seconds, char* out);

// Appends text as a JSON string (with its quotes) to out: control bytes, quotes and backslashes
// escaped; bytes that are not part of a UTF-8 character as "\udcXX".
void appendJsonString(std::string& out, std::string_view text);

// JSON lines into an export output (a file, standard output, the clipboard).
class JsonLinesWriter : public ExportRecordSink {
public:
  explicit JsonLinesWriter(ExportOutput& output) : output_(output) {}
  bool volume(std::string_view nodePath, const VolumeDoc& header) override;
  bool entry(std::string_view folder, std::string_view name, const EntryRecord& entry) override;
  // Writes what is still buffered; false when the output refused it.
  bool finish();

private:
  bool flushIfFull();

  ExportOutput& output_;
  std::string block_;
  uint64_t volumeId_ = 0, entryId_ = 0;
  bool digests_ = false;
};

// An SQLite database file with the tables "volumes" and "entries", indexed on entries(name) and
// entries(size, crc). Every value goes in through bound parameters. The rows are written by a
// thread of the writer's own while the walk goes on; its calls all come from one thread.
class SqliteWriter : public ExportRecordSink {
public:
  SqliteWriter();
  ~SqliteWriter() override;
  // Creates the database at path (stored form), replacing a file that is there. false with
  // errorText set when the library cannot be loaded or the file cannot be made.
  bool create(const std::string& path);
  // Both queue the row; false once a write has failed (finish tells why).
  bool volume(std::string_view nodePath, const VolumeDoc& header) override;
  bool entry(std::string_view folder, std::string_view name, const EntryRecord& entry) override;
  // Waits for the queued rows, commits them and builds the indexes; false with errorText set on
  // a failure.
  bool finish();
  const std::string& errorText() const { return errorText_; }

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string errorText_;
};

}  // namespace velmor
