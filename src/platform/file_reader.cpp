// FileReader over open/read/lseek. The no-follow stat before the open keeps device nodes closed
// (opening a tape or a serial line can act on it); the fstat after it closes the race with a
// swapped name. Files are opened relative to a folder when the caller holds one, so that a walk
// reading every file pays no path lookup from the root for each.
#include "platform/file_reader.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/folder_handle.h"
#include "platform/text.h"

namespace velmor {

FileReader::~FileReader() { close(); }

bool FileReader::open(const std::string& path, Access access) {
  close();
  const std::string real = isPlainName(path) ? path : toRealName(path);
  return openAt(AT_FDCWD, real.c_str(), access);
}

bool FileReader::openIn(const FolderHandle& folder, const std::string& name, Access access) {
  close();
  if (!folder.isOpen()) {
    error_ = EBADF;
    return false;
  }
  const std::string real = isPlainName(name) ? name : toRealName(name);
  return openAt(folder.descriptor(), real.c_str(), access);
}

bool FileReader::openAt(int folderFd, const char* realName, Access access) {
  struct stat st;
  error_ = 0;
  if (::fstatat(folderFd, realName, &st, AT_SYMLINK_NOFOLLOW) != 0) {
    error_ = errno;
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    error_ = EINVAL;
    return false;
  }
  // O_NONBLOCK: should the name turn into a fifo meanwhile, the open must not wait for a writer.
  int fd = ::openat(folderFd, realName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error_ = errno;
    return false;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error_ = EINVAL;
    ::close(fd);
    return false;
  }
  // Back to blocking reads: on a regular file O_NONBLOCK could only add spurious EAGAIN. F_SETFL
  // with no flags clears it (the access mode is not among the flags it sets).
  ::fcntl(fd, F_SETFL, 0);
  // A file that fits one block is read at once; read-ahead hints only pay for larger ones.
  constexpr off_t kHintFrom = 1 << 20;
  if (access == Access::Sequential && st.st_size > kHintFrom)
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  fd_ = fd;
  size_ = static_cast<uint64_t>(st.st_size);
  writeTime_ = st.st_mtim.tv_sec < 0 ? 0 : static_cast<uint32_t>(st.st_mtim.tv_sec);
  return true;
}

int64_t FileReader::read(void* buffer, size_t bytes) {
  if (fd_ < 0) return -1;
  auto* out = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < bytes) {
    const size_t want = bytes - done;
    ssize_t n = ::read(fd_, out + done, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      return done > 0 ? static_cast<int64_t>(done) : -1;
    }
    done += static_cast<size_t>(n);
    // Only a regular file is ever open here: a short read is its end, no need to ask again.
    if (static_cast<size_t>(n) < want) break;
  }
  return static_cast<int64_t>(done);
}

int64_t FileReader::seek(int64_t offset, int whence) {
  if (fd_ < 0) return -1;
  int how = whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : SEEK_END;
  off_t pos = ::lseek(fd_, static_cast<off_t>(offset), how);
  return pos < 0 ? -1 : static_cast<int64_t>(pos);
}

void FileReader::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = 0;
  writeTime_ = 0;
}

}  // namespace velmor
