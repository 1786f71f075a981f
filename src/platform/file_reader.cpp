// FileReader over open/read/lseek. The lstat before the open keeps device nodes closed (opening a
// tape or a serial line can act on it); the fstat after it closes the race with a swapped name.
#include "platform/file_reader.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/text.h"

namespace velmor {

FileReader::~FileReader() { close(); }

bool FileReader::open(const std::string& path, Access access) {
  close();
  const std::string real = isPlainName(path) ? path : toRealName(path);
  struct stat st;
  if (::lstat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // O_NONBLOCK: should the name turn into a fifo meanwhile, the open must not wait for a writer.
  int fd = ::open(real.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  // Back to blocking reads: on a regular file O_NONBLOCK could only add spurious EAGAIN.
  int fl = ::fcntl(fd, F_GETFL);
  if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  if (access == Access::Sequential) ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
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
    ssize_t n = ::read(fd_, out + done, bytes - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return done > 0 ? static_cast<int64_t>(done) : -1;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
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
