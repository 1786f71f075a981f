// RawDevice: whole-medium transfers on a block device or an image file, with the locks that keep a
// restore off a medium somebody else uses. A block device is checked against the mount table (its
// own number and those of its partitions) and opened with O_EXCL, which the kernel refuses while
// a file system or another exclusive opener holds it; an image file is checked against the loop
// devices backed by it and locked with flock.
#include "platform/raw_device.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fd.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/mount_table.h"
#include "platform/text.h"

namespace velmor {

namespace {

// The sysfs folder of a block device number, links resolved; empty when unknown.
std::string sysFolder(dev_t device) {
  char link[64];
  std::snprintf(link, sizeof link, "/sys/dev/block/%u:%u", major(device), minor(device));
  char* resolved = realpath(link, nullptr);
  if (!resolved) return std::string();
  std::string folder = resolved;
  std::free(resolved);
  return folder;
}

// Whether a file system is mounted from the device or from one of its partitions.
bool deviceMounted(dev_t device) {
  const std::string own = sysFolder(device);
  for (const MountEntry& m : readMountTable()) {
    if (m.major == 0) continue;
    const dev_t mounted = makedev(m.major, m.minor);
    if (mounted == device) return true;
    if (own.empty()) continue;
    const std::string folder = sysFolder(mounted);
    if (folder.size() > own.size() && folder.compare(0, own.size(), own) == 0 &&
        folder[own.size()] == '/')
      return true;
  }
  return false;
}

// Flushes every file system mounted from the device (or its partitions) to the medium.
void syncMountsOf(dev_t device) {
  const std::string own = sysFolder(device);
  for (const MountEntry& m : readMountTable()) {
    if (m.major == 0) continue;
    const dev_t mounted = makedev(m.major, m.minor);
    bool ours = mounted == device;
    if (!ours && !own.empty()) {
      const std::string folder = sysFolder(mounted);
      ours = folder.size() > own.size() && folder.compare(0, own.size(), own) == 0 &&
             folder[own.size()] == '/';
    }
    if (!ours) continue;
    const int fd = ::open(m.mountPoint.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
      ::syncfs(fd);
      ::close(fd);
    }
  }
}

// Whether a loop device is backed by the file (a real, resolved path).
bool backsLoopDevice(const std::string& realPath) {
  DIR* dir = ::opendir("/sys/block");
  if (!dir) return false;
  bool found = false;
  while (dirent* e = ::readdir(dir)) {
    if (std::strncmp(e->d_name, "loop", 4) != 0) continue;
    const std::string file = std::string("/sys/block/") + e->d_name + "/loop/backing_file";
    FILE* f = std::fopen(file.c_str(), "re");
    if (!f) continue;
    char line[4096];
    if (std::fgets(line, sizeof line, f)) {
      std::string backing = line;
      while (!backing.empty() && backing.back() == '\n') backing.pop_back();
      if (backing == realPath) found = true;
    }
    std::fclose(f);
    if (found) break;
  }
  ::closedir(dir);
  return found;
}

}  // namespace

RawDevice::~RawDevice() { close(); }

bool RawDevice::fail(int err) {
  error_ = err;
  close();
  return false;
}

bool RawDevice::open(const std::string& path, RawAccess access) {
  close();
  error_ = 0;
  geometry_ = RawGeometry();
  std::string real = toRealName(path);
  struct stat st;
  if (::stat(real.c_str(), &st) != 0) return fail(errno);

  // A medium root stands for the device it is mounted from.
  if (S_ISDIR(st.st_mode)) {
    std::string resolved;
    if (!resolveRealPath(path, resolved)) return fail(errno ? errno : ENOENT);
    const auto table = readMountTable();
    const MountEntry* mount = findMount(table, resolved);
    if (!mount || mount->mountPoint != resolved) return fail(ENOTBLK);
    real = blockDeviceOf(*mount);
    if (real.empty() || ::stat(real.c_str(), &st) != 0) return fail(ENOTBLK);
  }

  const bool exclusive = access == RawAccess::ReadWriteExclusive;
  if (S_ISBLK(st.st_mode)) {
    if (exclusive) {
      if (deviceMounted(st.st_rdev)) return fail(EBUSY);
      fd_ = ::open(real.c_str(), O_RDWR | O_EXCL | O_CLOEXEC);
    } else {
      syncMountsOf(st.st_rdev);
      fd_ = ::open(real.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd_ < 0) return fail(errno);
    geometry_.blockDevice = true;
    geometry_.removable = isRemovableDevice(toStoredName(real));
    floppy_struct floppy{};
    if (::ioctl(fd_, FDGETPRM, &floppy) == 0 && floppy.size > 0) {
      geometry_.fromFloppyDriver = true;
      geometry_.bytesPerSector = FD_SECTSIZE(&floppy);
      geometry_.heads = floppy.head;
      geometry_.cylinders = floppy.track;
      // The driver counts sectors per track in 512-byte units.
      geometry_.sectorsPerTrack =
          static_cast<uint32_t>(uint64_t(floppy.sect) * 512 / geometry_.bytesPerSector);
      geometry_.totalBytes = uint64_t(floppy.size) * 512;
      return true;
    }
    uint64_t bytes = 0;
    int sector = 0;
    if (::ioctl(fd_, BLKGETSIZE64, &bytes) != 0) return fail(errno);
    if (::ioctl(fd_, BLKSSZGET, &sector) != 0 || sector <= 0) sector = 512;
    geometry_.totalBytes = bytes;
    geometry_.bytesPerSector = static_cast<uint32_t>(sector);
    geometry_.heads = 1;
    geometry_.cylinders = bytes / static_cast<uint64_t>(sector);
    return true;
  }

  if (!S_ISREG(st.st_mode)) return fail(ENOTBLK);
  fd_ = ::open(real.c_str(), (exclusive ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (fd_ < 0) return fail(errno);
  if (::flock(fd_, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0)
    return fail(errno == EWOULDBLOCK ? EBUSY : errno);
  if (exclusive) {
    char* resolved = realpath(real.c_str(), nullptr);
    const bool looped = resolved && backsLoopDevice(resolved);
    std::free(resolved);
    if (looped) return fail(EBUSY);
  }
  if (::fstat(fd_, &st) != 0) return fail(errno);
  geometry_.totalBytes = static_cast<uint64_t>(st.st_size);
  geometry_.bytesPerSector = 512;
  geometry_.heads = 1;
  geometry_.cylinders = geometry_.totalBytes / 512;
  return true;
}

long long RawDevice::read(char* buffer, size_t n) {
  size_t done = 0;
  while (done < n) {
    const ssize_t got = ::read(fd_, buffer + done, n - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      return -1;
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<long long>(done);
}

long long RawDevice::write(const char* buffer, size_t n) {
  size_t done = 0;
  while (done < n) {
    const ssize_t put = ::write(fd_, buffer + done, n - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      return -1;
    }
    if (put == 0) break;
    done += static_cast<size_t>(put);
  }
  return static_cast<long long>(done);
}

bool RawDevice::flush() {
  if (fd_ < 0) return false;
  if (::fsync(fd_) != 0) {
    error_ = errno;
    return false;
  }
  // Dropping the cache needs privileges on a block device; without them a verify reads the cache.
  if (geometry_.blockDevice) ::ioctl(fd_, BLKFLSBUF, 0);
  ::posix_fadvise(fd_, 0, 0, POSIX_FADV_DONTNEED);
  return true;
}

void RawDevice::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace velmor
