// A folder held open so that the files in it are opened by their name alone: a walk that reads
// every file of a folder (digests) then pays no path lookup from the root for each file.
#pragma once

#include <string>

namespace velmor {

class FolderHandle {
public:
  FolderHandle() = default;
  ~FolderHandle();
  FolderHandle(const FolderHandle&) = delete;
  FolderHandle& operator=(const FolderHandle&) = delete;

  // Opens the folder at path (stored form; a final link is followed like any folder path). false
  // when it is no folder or cannot be opened; the handle is then closed.
  bool open(const std::string& path);
  void close();
  bool isOpen() const { return fd_ >= 0; }
  // The descriptor, for the platform layer's *at() calls.
  int descriptor() const { return fd_; }

private:
  int fd_ = -1;
};

}  // namespace velmor
