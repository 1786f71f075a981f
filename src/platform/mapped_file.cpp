// Files held open by descriptor, read with pread or mapped whole with mmap.
#include "platform/mapped_file.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/text.h"

namespace velmor {

namespace {

FileStamp stampOf(const struct stat& st) {
  FileStamp s;
  s.size = static_cast<uint64_t>(st.st_size);
  // The cast widens the seconds to 64 bits before the multiplication; 2 s and 5 ns give
  // 2000000005.
  s.writeTimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  s.inode = static_cast<uint64_t>(st.st_ino);
  s.device = static_cast<uint64_t>(st.st_dev);
  return s;
}

}  // namespace

bool fileStamp(const std::string& path, FileStamp& out) {
  struct stat st;
  if (::stat(toRealName(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  out = stampOf(st);
  return true;
}

StampedFile::~StampedFile() { close(); }

bool StampedFile::open(const std::string& path) {
  close();
  // O_NONBLOCK keeps the open from waiting for a writer when the path names a FIFO; the S_ISREG
  // test below then turns it down.
  int fd = ::open(toRealName(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  // Asking the descriptor instead of the path ties the stamp to the file really opened, even if
  // the path is replaced in between.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  stamp_ = stampOf(st);
  return true;
}

void StampedFile::close() {
  // munmap needs the mapped length, so stamp_ is cleared last.
  if (map_) ::munmap(const_cast<char*>(map_), stamp_.size);
  map_ = nullptr;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  stamp_ = FileStamp{};
}

bool StampedFile::readAt(uint64_t at, char* out, size_t n) const {
  // Subtracting avoids the wrap that at + n could have: with size 100 and at 90, n = 10 passes and
  // n = 11 fails.
  if (fd_ < 0 || at > stamp_.size || n > stamp_.size - at) return false;
  size_t done = 0;
  while (done < n) {
    ssize_t got = ::pread(fd_, out + done, n - done, static_cast<off_t>(at + done));
    if (got < 0 && errno == EINTR) continue;
    // Zero bytes here means the file has shrunk since open(), as the range was checked against the
    // stamped size.
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

const char* StampedFile::map() {
  if (map_ || fd_ < 0 || stamp_.size == 0) return map_;
  // The pages at once: a file is mapped when most of it is read, and one fault per page costs more.
  void* at = ::mmap(nullptr, stamp_.size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd_, 0);
  map_ = at == MAP_FAILED ? nullptr : static_cast<const char*>(at);
  return map_;
}

std::string processUniqueName(const std::string& prefix) {
  static std::atomic<unsigned> counter{0};
  // The atomic increment gives each call its own number, also across threads.
  return prefix + "." + std::to_string(::getpid()) + "." + std::to_string(counter++);
}

}  // namespace velmor
