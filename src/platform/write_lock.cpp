// The write locks of volume files and cabinet folders, and the table of files this process holds,
// which lets nested takes share a lock and lets a replacement carry it over its rename.
#include "platform/write_lock.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/fs_detail.h"
#include "platform/text.h"

namespace velmor {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPollStep = std::chrono::milliseconds(15);

// One file this process holds: its descriptor carries the lock; refs counts the takes sharing it.
struct HeldFile {
  uint64_t id = 0;
  dev_t device = 0;
  ino_t inode = 0;
  int fd = -1;
  int folderFd = -1;  // the shared lock of the folder holding it
  int refs = 0;
};

std::mutex g_mutex;
std::vector<HeldFile> g_held;
uint64_t g_nextId = 1;

HeldFile* findHeld(dev_t device, ino_t inode) {
  for (HeldFile& h : g_held)
    if (h.device == device && h.inode == inode) return &h;
  return nullptr;
}

std::string folderOf(const std::string& real) {
  size_t slash = real.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return real.substr(0, slash);
}

// Tries a lock until it is had or the deadline passes. true when had; false with errno EAGAIN
// when the wait ran out, else the lock's own error.
template <typename Try>
bool waitFor(Try attempt, Clock::time_point deadline) {
  for (;;) {
    if (attempt()) return true;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EACCES && errno != EWOULDBLOCK) return false;
    if (Clock::now() >= deadline) {
      errno = EAGAIN;
      return false;
    }
    std::this_thread::sleep_for(kPollStep);
  }
}

bool ofdLock(int fd, short type, bool wait, Clock::time_point deadline) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  auto attempt = [&] { return fcntl(fd, F_OFD_SETLK, &fl) == 0; };
  if (!wait) return attempt();
  return waitFor(attempt, deadline);
}

// A file system that keeps no such locks (some network mounts) is written without them.
bool noLocksHere(int err) {
  return err == ENOLCK || err == EINVAL || err == EOPNOTSUPP || err == EBADF;
}

// The shared lock of a volume's folder; -1 with errno when it cannot be had in time.
int lockFolderShared(const std::string& realFolder, Clock::time_point deadline) {
  int fd = ::open(realFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (!waitFor([&] { return flock(fd, LOCK_SH | LOCK_NB) == 0; }, deadline) &&
      !noLocksHere(errno)) {
    const int err = errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

}  // namespace

std::string systemErrorText(int err) {
  char buffer[256];
  // The GNU strerror_r gives back its text, which need not be in the buffer.
  return strerror_r(err, buffer, sizeof buffer);
}

int lockWaitMs() {
  static const int wait = [] {
    const char* text = std::getenv("VELMOR_LOCK_WAIT_MS");
    if (text && *text) {
      char* end = nullptr;
      long ms = std::strtol(text, &end, 10);
      if (end && *end == '\0' && ms >= 0 && ms <= 600000) return static_cast<int>(ms);
    }
    return 10000;
  }();
  return wait;
}

LockResult WriteLock::lockFile(const std::string& path, Mode mode, int waitMs) {
  release();
  const std::string real = toRealName(path);
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs);
  const bool write = mode == Mode::Write;
  for (;;) {
    // Only a regular file is opened at all: a device may act on being opened.
    struct stat st;
    if (::stat(real.c_str(), &st) != 0) return fsdetail::fail(), LockResult::Failed;
    if (!S_ISREG(st.st_mode))
      return fsdetail::fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL), LockResult::Failed;
    {
      std::lock_guard<std::mutex> guard(g_mutex);
      if (HeldFile* held = findHeld(st.st_dev, st.st_ino)) {
        ++held->refs;
        file_ = held->id;
        return LockResult::Held;
      }
    }
    const int folderFd = lockFolderShared(folderOf(real), deadline);
    if (folderFd < 0) {
      if (errno == EAGAIN) return fsdetail::fail(kErrorLockBusy), LockResult::Busy;
      return fsdetail::fail(), LockResult::Failed;
    }
    const int fd =
        ::open(real.c_str(), (write ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat locked;
    if (fd < 0 || ::fstat(fd, &locked) != 0 || !S_ISREG(locked.st_mode)) {
      const int err = fd < 0 ? errno : EINVAL;
      if (fd >= 0) ::close(fd);
      ::close(folderFd);
      return fsdetail::fail(err), LockResult::Failed;
    }
    if (!ofdLock(fd, write ? F_WRLCK : F_RDLCK, true, deadline) && !noLocksHere(errno)) {
      const int err = errno;
      ::close(fd);
      ::close(folderFd);
      if (err == EAGAIN) return fsdetail::fail(kErrorLockBusy), LockResult::Busy;
      return fsdetail::fail(err), LockResult::Failed;
    }
    // An edit that held the lock before us replaced the file by a rename: lock the new one.
    struct stat now;
    if (::stat(real.c_str(), &now) != 0 || now.st_dev != locked.st_dev ||
        now.st_ino != locked.st_ino || ::fstat(fd, &locked) != 0 || locked.st_nlink == 0) {
      ::close(fd);
      ::close(folderFd);
      continue;
    }
    std::lock_guard<std::mutex> guard(g_mutex);
    HeldFile held;
    held.id = g_nextId++;
    held.device = locked.st_dev;
    held.inode = locked.st_ino;
    held.fd = fd;
    held.folderFd = folderFd;
    held.refs = 1;
    g_held.push_back(held);
    file_ = held.id;
    return LockResult::Held;
  }
}

LockResult WriteLock::lockFolder(const std::string& path, bool exclusive, int waitMs) {
  release();
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs);
  int fd = ::open(toRealName(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return fsdetail::fail(), LockResult::Failed;
  const int how = (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
  if (!waitFor([&] { return flock(fd, how) == 0; }, deadline) && !noLocksHere(errno)) {
    const int err = errno;
    ::close(fd);
    if (err == EAGAIN) return fsdetail::fail(kErrorLockBusy), LockResult::Busy;
    return fsdetail::fail(err), LockResult::Failed;
  }
  folderFd_ = fd;
  return LockResult::Held;
}

LockResult WriteLock::lockFolderTree(const std::string& path, int waitMs) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs);
  const LockResult top = lockFolder(path, /*exclusive=*/true, waitMs);
  if (top != LockResult::Held) return top;
  std::vector<std::string> pending = {toRealName(path)};
  while (!pending.empty()) {
    const std::string folder = std::move(pending.back());
    pending.pop_back();
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) continue;  // unreadable: nothing inside can be written by us either
    std::vector<std::string> inner;
    while (const dirent* e = ::readdir(dir)) {
      if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
      const std::string sub = folder + "/" + e->d_name;
      struct stat st;
      if (::lstat(sub.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) inner.push_back(sub);
    }
    ::closedir(dir);
    for (std::string& sub : inner) {
      const int fd = ::open(sub.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (fd < 0) continue;
      if (!waitFor([&] { return flock(fd, LOCK_EX | LOCK_NB) == 0; }, deadline) &&
          !noLocksHere(errno)) {
        const int err = errno;
        ::close(fd);
        release();
        if (err == EAGAIN) return fsdetail::fail(kErrorLockBusy), LockResult::Busy;
        return fsdetail::fail(err), LockResult::Failed;
      }
      innerFolderFds_.push_back(fd);
      pending.push_back(std::move(sub));
    }
  }
  return LockResult::Held;
}

void WriteLock::release() {
  for (int fd : innerFolderFds_) ::close(fd);
  innerFolderFds_.clear();
  if (folderFd_ >= 0) ::close(folderFd_);
  folderFd_ = -1;
  if (file_ == 0) return;
  std::lock_guard<std::mutex> guard(g_mutex);
  for (size_t i = 0; i < g_held.size(); ++i) {
    HeldFile& h = g_held[i];
    if (h.id != file_) continue;
    if (--h.refs == 0) {
      ::close(h.fd);
      if (h.folderFd >= 0) ::close(h.folderFd);
      g_held.erase(g_held.begin() + static_cast<std::ptrdiff_t>(i));
    }
    break;
  }
  file_ = 0;
}

bool removeAbandonedFile(const std::string& path) {
  const std::string real = toRealName(path);
  struct stat st;
  if (::lstat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const int fd = ::open(real.c_str(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return fsdetail::fail();
  struct stat locked, now;
  bool removed = false;
  // A living writer holds its file's lock from its creation to its rename.
  if (ofdLock(fd, F_WRLCK, false, Clock::now()) && ::fstat(fd, &locked) == 0 &&
      ::lstat(real.c_str(), &now) == 0 && now.st_dev == locked.st_dev &&
      now.st_ino == locked.st_ino)
    removed = ::unlink(real.c_str()) == 0;
  ::close(fd);
  return removed;
}

namespace fsdetail {

bool lockNewFile(int fd) {
  // Nobody else knows the file yet, except a cleaner that may be testing it this moment.
  if (!ofdLock(fd, F_WRLCK, true, Clock::now() + std::chrono::seconds(2)) && !noLocksHere(errno))
    return false;
  struct stat st;
  // The cleaner removed it before we locked it: it is no longer ours.
  return ::fstat(fd, &st) == 0 && st.st_nlink > 0;
}

int heldDescriptor(dev_t device, ino_t inode) {
  std::lock_guard<std::mutex> guard(g_mutex);
  HeldFile* held = findHeld(device, inode);
  return held ? ::dup(held->fd) : -1;
}

bool isHeld(dev_t device, ino_t inode) {
  std::lock_guard<std::mutex> guard(g_mutex);
  return findHeld(device, inode) != nullptr;
}

void takeLockAlong(dev_t device, ino_t inode, int newFd) {
  struct stat st;
  std::lock_guard<std::mutex> guard(g_mutex);
  HeldFile* held = findHeld(device, inode);
  if (!held || ::fstat(newFd, &st) != 0) return;
  const int fd = ::dup(newFd);
  if (fd < 0) return;
  ::close(held->fd);  // the old file's lock goes; the new one's stays with `fd`
  held->fd = fd;
  held->device = st.st_dev;
  held->inode = st.st_ino;
}

}  // namespace fsdetail

}  // namespace velmor
