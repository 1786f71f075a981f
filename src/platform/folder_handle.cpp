// FolderHandle over an O_PATH descriptor: nothing is read through it, it only anchors openat().
#include "platform/folder_handle.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/text.h"

namespace velmor {

FolderHandle::~FolderHandle() { close(); }

bool FolderHandle::open(const std::string& path) {
  close();
  const std::string real = isPlainName(path) ? path : toRealName(path);
  fd_ = ::open(real.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  return fd_ >= 0;
}

void FolderHandle::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace velmor
