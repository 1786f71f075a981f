// Where export lines go: a file, the clipboard (through a text block the window hands on), or a
// stream (velmor-cli's standard output); and the checks and messages around an export run.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "platform/block_file.h"
#include "platform/status.h"

namespace velmor {

// The export's messages in the program's English words (the window translates them).
inline constexpr int kMsgExportPathInvalid = 20039;
inline constexpr char kTextExportPathInvalid[] =
    "Cannot write to the output file.\n\nInput correct file path. Or the file is write protected.";
inline constexpr int kMsgExportOverwrite = 20038;
inline constexpr char kTextExportOverwrite[] =
    "The output file already exists.\n\nDo you want to overwrite it ?";
inline constexpr int kMsgExportStopped = 20040;
inline constexpr char kTextExportStopped[] = "Stopped.";
inline constexpr int kMsgExportFinished = 20041;
inline constexpr char kTextExportFinished[] = "Successfully finished.";
inline constexpr int kMsgExportTooBig = 20052;
inline constexpr char kTextExportTooBig[] =
    "The data is growing too big. So cut all the follwing data after this point.";
inline constexpr int kMsgClipboardFailed = 20053;
inline constexpr char kTextClipboardFailed[] = "Failed to put the data to the clipboard.";
inline constexpr int kMsgCannotCreateFile = 20054;
inline constexpr char kTextCannotCreateFile[] =
    "Cannot to create the file. Fill a correct file path.";

// The English text of one of the messages above; empty for another number.
const char* exportMessageText(int message);
// The message of a run's result: kMsgExportFinished when it is ok, else kMsgExportStopped.
inline int exportMessageOf(const Status& result) {
  return result.ok() ? kMsgExportFinished : kMsgExportStopped;
}

// The check before a file export: Refused (kTextExportPathInvalid) when the path is empty, its
// folder does not exist or is not a folder, or the path itself is a folder; else Ok, with `exists`
// telling whether a file is there already (the caller asks kMsgExportOverwrite). Stored form.
Status checkExportPath(const std::string& path, bool& exists);

// Receives the lines of one run, each with its CR LF.
class ExportOutput {
public:
  virtual ~ExportOutput() = default;
  // false stops the run: the output cannot take more (clipboard limit, a failed write).
  virtual bool writeLine(std::string_view line) = 0;
  // Whether writeLine may be handed many lines at once (a file, a stream); the clipboard weighs
  // each line against its limit.
  virtual bool takesBlocks() const { return false; }
};

// A file written in large blocks; the bytes go out as they are.
class FileExportOutput : public ExportOutput {
public:
  bool create(const std::string& path);  // false: kMsgCannotCreateFile
  bool writeLine(std::string_view line) override;
  bool takesBlocks() const override { return true; }
  bool close();  // false when any write failed (a full disk)
  bool failed() const { return writer_.failed(); }

private:
  BlockWriter writer_{1u << 20};
};

// A stream such as standard output.
class StreamExportOutput : public ExportOutput {
public:
  explicit StreamExportOutput(std::FILE* stream) : stream_(stream) {}
  bool writeLine(std::string_view line) override;
  bool takesBlocks() const override { return true; }

private:
  std::FILE* stream_;
};

// The text block that goes to the clipboard: it starts at 500,000 bytes and grows in steps of
// 500,000 up to 10,000,000, always keeping room for a terminating zero byte. A line that would
// pass the limit is not taken; the run then stops with kMsgExportTooBig, shown once.
class ClipboardExportOutput : public ExportOutput {
public:
  static constexpr size_t kStartBytes = 500000;
  static constexpr size_t kStepBytes = 500000;
  static constexpr size_t kLimitBytes = 10000000;

  ClipboardExportOutput() { text_.reserve(kStartBytes); }
  bool writeLine(std::string_view line) override;
  const std::string& text() const { return text_; }
  bool limitReached() const { return limitReached_; }
  size_t blockBytes() const { return block_; }

private:
  std::string text_;
  size_t block_ = kStartBytes;
  bool limitReached_ = false;
};

}  // namespace velmor
