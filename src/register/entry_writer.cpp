// The entry writer. Run headers name the folder relative to the volume root with backslashes, so
// the walk's folder path loses its leading separator and every slash becomes a backslash.
#include "register/entry_writer.h"

#include <cstring>

#include "platform/write_lock.h"
#include "register/source_messages.h"

namespace velmor {

EntryWriter::EntryWriter(VolumeWriter& writer, ProgressSink& sink, const std::string& rootPath,
                         bool computeDigests)
    : writer_(writer),
      sink_(sink),
      rootPath_(rootPath),
      computeDigests_(computeDigests),
      buffer_(computeDigests ? kDefaultFileBlock : 0) {
  progress_ = [this](uint64_t requested) {
    sink_.setFilePosition(static_cast<uint32_t>(requested));
    return sink_.cancelPoll() ? 1 : 0;
  };
}

void EntryWriter::enterFolder(std::string_view folderPath) {
  std::string_view rest = folderPath;
  if (!rest.empty() && rest.front() == '\\') rest.remove_prefix(1);
  if (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  runFolder_.assign(rest);
  for (char& c : runFolder_)
    if (c == '/') c = '\\';

  // From its second digest on, a folder's files are opened by name inside it: no path lookup
  // from the root for each one. The first is opened by its path: an update reads few files of a
  // folder, often one or none, and holding the folder would cost more than it saves.
  if (computeDigests_) {
    folderPath_ = rootPath_ == "/" && !folderPath.empty() ? std::string() : rootPath_;
    folderPath_ += folderPath;
    folder_.close();
    digestsInFolder_ = 0;
  }
}

Status EntryWriter::readDigest(ListedEntry& entry) {
  sink_.setFileRange(static_cast<uint32_t>(entry.size + 1));
  uint32_t digest = 0;
  if (digestsInFolder_++ == 0) {
    std::string path = folderPath_;
    if (path.empty() || path.back() != '/') path += '/';
    file_.open(path + entry.name);
  } else {
    if (digestsInFolder_ == 2) folder_.open(folderPath_);
    file_.openIn(folder_, entry.name);
  }
  int stop = fileDigest(digest, file_, &buffer_, progress_);
  file_.close();
  if (stop != 0) return Status::cancelled();
  entry.digest = digest;
  // An unreadable file keeps the digest none (0), and the user learns which one it was.
  if (int error = file_.error()) {
    entry.digest = 0;
    std::string path = folderPath_;
    if (path.empty() || path.back() != '/') path += '/';
    sink_.pathSkipped(path + entry.name, kMsgSkippedFile, systemErrorText(error));
  }
  return Status::done();
}

Status EntryWriter::writeLine(const ListedEntry& entry, uint32_t number) {
  if (!writer_.writeEntry(runFolder_, entry, number)) {
    writeFailed_ = true;
    return Status::writeFailed();
  }
  return Status::done();
}

Status EntryWriter::onEntry(ListedEntry& entry, const EntryKind& kind, std::string_view folderPath,
                            uint32_t number) {
  // Numbers restart at 1 in every folder, and a folder is written whole before the next one.
  if (number == 1) enterFolder(folderPath);

  entry.digest = 0;
  if (computeDigests_ && kind.regular) {
    Status read = readDigest(entry);
    if (!read.ok()) return read;
  }
  return writeLine(entry, number);
}

}  // namespace velmor
