// Files held open for the length of one answer, and the facts that tell one version of a file from
// another: the search index reads a volume file and its index file through descriptors it keeps
// open, so that every hit of an answer comes from the same version even when the file is replaced
// meanwhile. Positioned reads first: mapping and unmapping dozens of files costs more than reading
// the few blocks an answer needs; a mapping where a whole file is read at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace velmor {

// What identifies one version of a file: a replacement (written beside and renamed over) gets a
// new inode; an edit in place changes the time or the size.
struct FileStamp {
  uint64_t size = 0;
  int64_t writeTimeNs = 0;  // modification time in nanoseconds since 1970
  uint64_t inode = 0;
  uint64_t device = 0;
  bool operator==(const FileStamp&) const = default;
};

// The stamp of a regular file (links followed); false when it is missing or not a regular file.
bool fileStamp(const std::string& path, FileStamp& out);

// An open file read by position, with the stamp of the version it opened: every read comes from
// that version even when its path is given another file meanwhile (edits write a new file and
// rename it over the old one).
class StampedFile {
public:
  StampedFile() = default;
  ~StampedFile();
  StampedFile(const StampedFile&) = delete;
  StampedFile& operator=(const StampedFile&) = delete;

  // Opens a regular file (stored form, links followed); false when it cannot be opened.
  bool open(const std::string& path);
  void close();
  bool isOpen() const { return fd_ >= 0; }
  const FileStamp& stamp() const { return stamp_; }
  uint64_t size() const { return stamp_.size; }
  // Reads exactly n bytes at `at`; false on a read error or past the end of the file.
  bool readAt(uint64_t at, char* out, size_t n) const;
  // The whole file mapped read-only, kept until close(); null for an empty file or a failed map.
  const char* map();

private:
  int fd_ = -1;
  FileStamp stamp_;
  const char* map_ = nullptr;
};

// A unique name for a temporary file of this process (no folder): "<prefix>.<pid>.<counter>".
std::string processUniqueName(const std::string& prefix);

}  // namespace velmor
