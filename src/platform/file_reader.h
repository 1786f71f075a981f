// Reading the bytes of one regular file: digests, content comparison and archive listings go
// through here. Only regular files are ever opened (never a fifo, device or socket, so nothing can
// block or have side effects), and a final symbolic link is never followed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace velmor {

class FolderHandle;

class FileReader {
public:
  // How the file will be read; sequential readers let the kernel read ahead further.
  enum class Access { Sequential, Random };

  FileReader() = default;
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  // Opens path (stored form) read-only. false when it does not exist, is a link, is not a regular
  // file or cannot be read; the reader is then closed.
  bool open(const std::string& path, Access access = Access::Sequential);
  // The same for the file `name` (stored form, one component) inside an open folder; the folder
  // must stay open for the call only.
  bool openIn(const FolderHandle& folder, const std::string& name,
              Access access = Access::Sequential);
  bool isOpen() const { return fd_ >= 0; }
  // Size and write time (seconds since 1970, low 32 bits; 0 before 1970) at the time of the open.
  uint64_t size() const { return size_; }
  uint32_t writeTime() const { return writeTime_; }

  // Reads up to `bytes`, filling the buffer completely unless the file ends first (a regular file
  // ends where a read comes back short). Returns the count read (0 at the end) or -1 on a read
  // error.
  int64_t read(void* buffer, size_t bytes);
  // Moves the read position like lseek (whence 0 from the start, 1 from here, 2 from the end).
  // Returns the new position or -1.
  int64_t seek(int64_t offset, int whence);
  void close();
  // errno of the last failed open or read (EACCES, EIO ...); 0 after a successful open.
  int error() const { return error_; }

private:
  bool openAt(int folderFd, const char* realName, Access access);

  int fd_ = -1;
  int error_ = 0;
  uint64_t size_ = 0;
  uint32_t writeTime_ = 0;
};

}  // namespace velmor
