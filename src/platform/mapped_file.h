// Whole files mapped read-only, and the facts that tell one version of a file from another: the
// search index maps a volume file and its index file for the length of one answer, so that every
// hit of that answer comes from the same version even when the file is replaced meanwhile.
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

class MappedFile {
public:
  MappedFile() = default;
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // Maps a regular file (stored form, links followed) whole; false when it cannot be opened or
  // mapped. An empty file maps to no bytes. The stamp is the opened file's own.
  bool open(const std::string& path);
  void close();
  bool isOpen() const { return open_; }
  const char* data() const { return data_; }
  size_t size() const { return size_; }
  const FileStamp& stamp() const { return stamp_; }

private:
  const char* data_ = nullptr;
  size_t size_ = 0;
  bool open_ = false;
  FileStamp stamp_;
};

// A unique name for a temporary file of this process (no folder): "<prefix>.<pid>.<counter>".
std::string processUniqueName(const std::string& prefix);

}  // namespace velmor
