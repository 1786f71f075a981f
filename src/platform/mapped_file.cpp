// Read-only mappings with mmap over a descriptor closed right after mapping.
#include "platform/mapped_file.h"

#include <atomic>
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

MappedFile::~MappedFile() { close(); }

bool MappedFile::open(const std::string& path) {
  close();
  int fd = ::open(toRealName(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  stamp_ = stampOf(st);
  size_ = static_cast<size_t>(st.st_size);
  if (size_ > 0) {
    void* at = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
    if (at == MAP_FAILED) {
      ::close(fd);
      size_ = 0;
      return false;
    }
    data_ = static_cast<const char*>(at);
  }
  ::close(fd);
  open_ = true;
  return true;
}

void MappedFile::close() {
  if (data_) ::munmap(const_cast<char*>(data_), size_);
  data_ = nullptr;
  size_ = 0;
  open_ = false;
  stamp_ = FileStamp{};
}

std::string processUniqueName(const std::string& prefix) {
  static std::atomic<unsigned> counter{0};
  return prefix + "." + std::to_string(::getpid()) + "." + std::to_string(counter++);
}

}  // namespace velmor
