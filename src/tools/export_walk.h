// The export walk: the listing of a node (database, cabinet, volume or a folder inside a volume,
// with or without everything below it) as one line per entry. Each folder's entries are collected
// and sorted (files before folders, then by name ignoring case) before they are written; a volume
// file listed at cabinet level gets its header's fields. The Export dialog and velmor-cli export
// run the same walk into their own output.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/engine_options.h"
#include "platform/drain_throttle.h"
#include "platform/status.h"
#include "store/entry_record.h"
#include "store/main_doc.h"
#include "store/volume_doc.h"
#include "tools/export_fields.h"
#include "tools/export_output.h"
#include "tools/volume_reader.h"

namespace velmor {

// What an export shows while it runs; the window draws it, velmor-cli shows nothing.
class ExportSink {
public:
  virtual ~ExportSink() = default;

  // Called for each collected and each written entry. When a drain is due (30 ms or more since
  // the last one; the clock is read every 16 entries) it shows the entry's node path and drains.
  void step(std::string_view folderPath, std::string_view name) {
    if ((++steps_ & 15) || !throttle_.take()) return;
    path_.assign(folderPath).append("\\").append(name);
    showPath(path_);
    drain();
  }
  // 0 to 100, for each written entry when the exported node is a volume (its used bytes at
  // registration are the total). Cheap setter: shown at the next drain.
  virtual void showPercent(int percent) {}

protected:
  // The node path of the entry being collected or written (stored form).
  virtual void showPath(std::string_view nodePath) {}
  // Processes pending window events (repaint, the Stop button).
  virtual void drain() {}

private:
  uint32_t steps_ = 0;
  DrainThrottle throttle_;
  std::string path_;
};

// Receives an export as records for other tools (SQLite, JSON lines) in place of lines: each
// volume once, before its entries, and each entry inside a volume with its folder. The walk is
// the lines' walk (same order, same options for subfolders and folders only); cabinets give no
// record. Texts are real names, not stored forms. A false answer stops the run.
class ExportRecordSink {
public:
  virtual ~ExportRecordSink() = default;
  // nodePath: the volume's node path; header: its header (empty fields when it cannot be read).
  virtual bool volume(std::string_view nodePath, const VolumeDoc& header) = 0;
  // folder: the entry's folder inside its volume, "\" for the root.
  virtual bool entry(std::string_view folder, std::string_view name, const EntryRecord& entry) = 0;
};

class ExportWalk {
public:
  // The document must outlive the walk.
  explicit ExportWalk(const MainDoc& doc);
  ~ExportWalk();

  // Writes the lines of `nodePath` to `output`. Ok when finished; Cancelled (kTextExportStopped)
  // when Stop was pressed or the output refused a line (the clipboard's limit; a failed write,
  // which the caller tells apart by asking its output).
  Status run(const std::string& nodePath, const OutputOptions& options, ExportOutput& output,
             ExportSink& sink);
  // The same walk into records; the options' widths, delimiter and quoting do not apply.
  Status run(const std::string& nodePath, const OutputOptions& options, ExportRecordSink& records,
             ExportSink& sink);

  // Sets the stop flag (Stop, Escape or Close while running): the run ends at the next entry.
  void requestStop() { stop_ = true; }
  bool running() const { return running_; }

private:
  struct Collected;
  struct SortItem;
  struct Level;

  bool folderPass();
  bool entryPass(Level& level, size_t index);
  int collect(Level& level, const EntryRecord& entry, bool onDisk);
  void collectDisk(Level& level);
  void collectVolume(Level& level);
  void levelFields(Level& level);
  void composeEntry(const Level& level, const Collected& c, bool volumeFile,
                    const VolumeDoc* header);
  void sortLevel(Level& level);
  void flushBlock();
  Status runWalk(const std::string& nodePath, const OutputOptions& options, ExportSink& sink);
  bool recordVolume(const std::string& nodePath, const VolumeDoc* header);
  void recordEntry(const Level& level, const Collected& c);

  const MainDoc& doc_;
  VolumeReader reader_;
  ExportOutput* output_ = nullptr;
  ExportRecordSink* records_ = nullptr;
  ExportSink* sink_ = nullptr;
  OutputOptions options_;
  LineComposer composer_;
  FieldValues values_{};
  uint64_t serial_ = 0, fixedSerial_ = 0;
  // Lines for an output that takes blocks go out a megabyte at a time.
  static constexpr size_t kBlockBytes = 1u << 20;
  TextBlock block_;
  bool blocks_ = false;
  bool stop_ = false;
  bool running_ = false;

  bool startedInVolume_ = false;
  size_t startVolumeLength_ = 0;  // node path length of the volume the export started at or in
  size_t volumeLength_ = 0;       // of the volume that holds the folder being walked
  bool inVolume_ = false;
  std::string path_;    // node path of the folder being walked (stored form)
  std::string folder_;  // inside a volume: its folder path
  uint64_t bytesTotal_ = 0, bytesDone_ = 0;

  std::vector<std::unique_ptr<Level>> levels_;
  size_t depth_ = 0;
  std::string nodeText_, text_[8];
  LocalTimeText times_;
};

}  // namespace velmor
