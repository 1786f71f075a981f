// Block reads and buffered writes over plain descriptors; see block_file.h.
#include "platform/block_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fs_detail.h"
#include "platform/text.h"

namespace velmor {

namespace {

constexpr char kReplacementPrefix[] = ".velmor-save-";
constexpr char kCopyPrefix[] = ".velmor-copy-";  // fs_ops.cpp's copies in progress

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool syncFolder(const std::string& realFolder) {
  int fd = ::open(realFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // Some file systems refuse fsync on a folder (EINVAL); the rename itself has happened then.
  bool ok = ::fsync(fd) == 0 || errno == EINVAL;
  ::close(fd);
  return ok;
}

}  // namespace

bool isReplacementLeftover(std::string_view name) {
  return name.substr(0, sizeof kReplacementPrefix - 1) == kReplacementPrefix ||
         name.substr(0, sizeof kCopyPrefix - 1) == kCopyPrefix;
}

bool createScratchFile(const std::string& targetPath, std::string& tempPath) {
  std::string temp = folderOf(toRealName(targetPath)) + "/" + kReplacementPrefix + "XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  // mkostemp makes 0600; a volume file is as readable as the ones the registration writes.
  ::fchmod(fd, 0644);
  ::close(fd);
  tempPath = toStoredName(temp);
  return true;
}

bool createReplacementFile(const std::string& targetPath, std::string& tempPath) {
  const std::string target = toRealName(targetPath);
  struct stat st;
  if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::string temp = folderOf(target) + "/" + kReplacementPrefix + "XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return fsdetail::fail();
  bool ok = ::fchmod(fd, st.st_mode & 07777) == 0;
  ::close(fd);
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  tempPath = toStoredName(temp);
  return true;
}

// ---- BlockReader

BlockReader::~BlockReader() { close(); }

bool BlockReader::open(const std::string& path) {
  close();
  // Only a regular file is opened (a device may act on being opened), and non-blocking, so that a
  // fifo put in its place meanwhile is refused, not waited on.
  struct stat named;
  if (::stat(toRealName(path).c_str(), &named) != 0) return fsdetail::fail();
  if (!S_ISREG(named.st_mode)) return fsdetail::fail(EINVAL);
  int fd = ::open(toRealName(path).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return fsdetail::fail();
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fsdetail::fail(EINVAL);
  }
  fd_ = fd;
  return true;
}

void BlockReader::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

long long BlockReader::readAt(uint64_t offset, char* buffer, size_t n) {
  if (fd_ < 0) return -1;
  size_t done = 0;
  while (done < n) {
    ssize_t got = ::pread(fd_, buffer + done, n - done, static_cast<off_t>(offset + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<long long>(done);
}

uint64_t BlockReader::length() const {
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
  return static_cast<uint64_t>(st.st_size);
}

bool BlockReader::identity(FileIdentity& out) const {
  struct statx sx;
  if (fd_ < 0 || ::statx(fd_, "", AT_EMPTY_PATH, fsdetail::kIdentityMask, &sx) != 0) return false;
  out = fsdetail::identityOf(sx);
  return true;
}

// ---- BlockWriter

BlockWriter::BlockWriter(size_t bufferBytes) : capacity_(bufferBytes < 4096 ? 4096 : bufferBytes) {}

BlockWriter::~BlockWriter() {
  if (!tempPath_.empty())
    abandon();
  else
    close();
}

bool BlockWriter::fail(int err) {
  if (error_ == 0) error_ = err ? err : EIO;
  return fsdetail::fail(error_);  // lastError() tells the caller's message why
}

bool BlockWriter::create(const std::string& path) {
  close();
  error_ = 0;
  fd_ = ::open(toRealName(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  return fd_ >= 0 || fail(errno);
}

bool BlockWriter::openAppend(const std::string& path) {
  close();
  error_ = 0;
  fd_ = ::open(toRealName(path).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  return fd_ >= 0 || fail(errno);
}

bool BlockWriter::createReplacement(const std::string& targetPath) {
  close();
  error_ = 0;
  std::string target = toRealName(targetPath);
  struct stat st;
  if (::lstat(target.c_str(), &st) != 0) return fail(errno);
  if (S_ISLNK(st.st_mode)) {
    // Replace the file the link points to, and keep the link.
    char resolved[PATH_MAX];
    if (!::realpath(target.c_str(), resolved) || ::stat(resolved, &st) != 0) return fail(errno);
    target = resolved;
  }
  if (!S_ISREG(st.st_mode)) return fail(EINVAL);
  // The file is edited only when we may write it, as an in-place edit would require.
  if (::access(target.c_str(), W_OK) != 0) return fail(errno);

  std::string temp;
  int fd = -1;
  do {
    if (fd >= 0) ::close(fd);  // a cleaner took it before it was locked
    temp = folderOf(target) + "/" + kReplacementPrefix + "XXXXXX";
    fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return fail(errno);
  } while (!fsdetail::lockNewFile(fd));
  if (::fchmod(fd, st.st_mode & 07777) != 0) {
    int err = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return fail(err);
  }
  fd_ = fd;
  tempPath_ = temp;
  targetPath_ = target;
  return true;
}

bool BlockWriter::drain() {
  size_t done = 0;
  while (done < used_) {
    ssize_t put = ::write(fd_, buffer_.get() + done, used_ - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      used_ = 0;
      return fail(errno);
    }
    done += static_cast<size_t>(put);
  }
  used_ = 0;
  return true;
}

bool BlockWriter::write(std::string_view bytes) {
  if (fd_ < 0) return fail(EBADF);
  if (error_) return false;
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
  if (used_ + bytes.size() <= capacity_) {
    std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
    return true;
  }
  if (!drain()) return false;
  if (bytes.size() >= capacity_) {
    // A large block goes straight to the file.
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t put = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (put < 0) {
        if (errno == EINTR) continue;
        return fail(errno);
      }
      done += static_cast<size_t>(put);
    }
    return true;
  }
  std::memcpy(buffer_.get(), bytes.data(), bytes.size());
  used_ = bytes.size();
  return true;
}

bool BlockWriter::writeAt(uint64_t offset, std::string_view bytes) {
  if (!flush()) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t put =
        ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (put < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    done += static_cast<size_t>(put);
  }
  return true;
}

bool BlockWriter::flush() {
  if (fd_ < 0) return fail(EBADF);
  if (error_) return false;
  return drain();
}

bool BlockWriter::syncData() {
  if (!flush()) return false;
  return ::fdatasync(fd_) == 0 || fail(errno);
}

bool BlockWriter::commit() {
  if (tempPath_.empty() || fd_ < 0) return fail(EBADF);
  bool ok = flush() && (::fsync(fd_) == 0 || fail(errno));
  struct stat old;
  const bool known = ::stat(targetPath_.c_str(), &old) == 0;
  // The file stays open (and locked) until it has its name, so no cleaner can take it.
  if (ok && ::rename(tempPath_.c_str(), targetPath_.c_str()) != 0) ok = fail(errno);
  if (ok && known) fsdetail::takeLockAlong(old.st_dev, old.st_ino, fd_);
  const int fd = fd_;
  fd_ = -1;
  ::close(fd);  // the data is on the disk already (fsync above)
  if (!ok) {
    ::unlink(tempPath_.c_str());
    tempPath_.clear();
    return false;
  }
  tempPath_.clear();
  if (!syncFolder(folderOf(targetPath_))) return fail(errno);
  return true;
}

void BlockWriter::abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  used_ = 0;
  if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
  tempPath_.clear();
}

bool BlockWriter::close() {
  if (fd_ < 0) return error_ == 0;
  if (!tempPath_.empty()) {
    abandon();
    return false;
  }
  bool ok = flush();
  if (::close(fd_) != 0 && ok) ok = fail(errno);
  fd_ = -1;
  used_ = 0;
  if (error_ != 0) return fail(error_);  // lastError() tells the first failure again
  return ok;
}

}  // namespace velmor
