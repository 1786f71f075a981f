// Export outputs and the output path check.
#include "tools/export_output.h"

#include <algorithm>

#include "platform/fs.h"

namespace velmor {

// Gives message numbers their texts, checks a path before a file export, and passes lines on to a
// file writer, a stream or a text kept in memory. The path check creates nothing; the file comes
// into being through create, which precedes the first writeLine, and close ends it.
const char* exportMessageText(int message) {
  switch (message) {
    case kMsgExportPathInvalid:
      return kTextExportPathInvalid;
    case kMsgExportOverwrite:
      return kTextExportOverwrite;
    case kMsgExportStopped:
      return kTextExportStopped;
    case kMsgExportFinished:
      return kTextExportFinished;
    case kMsgExportTooBig:
      return kTextExportTooBig;
    case kMsgClipboardFailed:
      return kTextClipboardFailed;
    case kMsgCannotCreateFile:
      return kTextCannotCreateFile;
    default:
      return "";
  }
}

Status checkExportPath(const std::string& path, bool& exists) {
  exists = false;
  if (path.empty() || path.back() == '/') return Status::refused(kTextExportPathInvalid);
  std::string absolute = absolutePath(path);
  size_t slash = absolute.rfind('/');
  // For "/list.csv" the last slash is at 0 and the part before it is empty, so the root is named
  // outright.
  std::string folder = slash == 0 ? "/" : absolute.substr(0, slash);
  if (!isFolder(folder) || isFolder(absolute)) return Status::refused(kTextExportPathInvalid);
  exists = pathExists(absolute);
  return Status::done();
}

bool FileExportOutput::create(const std::string& path) { return writer_.create(path); }

bool FileExportOutput::writeLine(std::string_view line) { return writer_.write(line); }

bool FileExportOutput::close() { return writer_.close(); }

bool StreamExportOutput::writeLine(std::string_view line) {
  return std::fwrite(line.data(), 1, line.size(), stream_) == line.size();
}

bool ClipboardExportOutput::writeLine(std::string_view line) {
  // The extra 1 is the terminating zero byte, so the text holds at most 9,999,999 bytes. A refused
  // line leaves the text as it was.
  while (text_.size() + line.size() + 1 > block_) {
    if (block_ >= kLimitBytes) {
      limitReached_ = true;
      return false;
    }
    block_ = std::min(block_ + kStepBytes, kLimitBytes);
  }
  text_.append(line);
  return true;
}

}  // namespace velmor
