// FolderReader: one folder read with getdents64 into a large buffer and statx relative to the
// open folder, so that a folder of a million entries costs no path building and no allocation per
// entry. Also the statx-to-entry-record mapping that statPath shares.
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/fs.h"
#include "platform/fs_detail.h"
#include "platform/text.h"

namespace velmor {

namespace fsdetail {

thread_local int t_lastError = 0;

namespace {

// Seconds before 1970 are stored as 0; later ones keep their low 32 bits (good to 2106).
uint32_t timeField(const struct statx& sx, unsigned bit, const struct statx_timestamp& ts) {
  if (!(sx.stx_mask & bit)) return kNoTime;
  if (ts.tv_sec < 0) return 0;
  return static_cast<uint32_t>(ts.tv_sec);
}

// A file system without birth times (ext3, tmpfs, many overlay and network mounts) either leaves
// STATX_BTIME out or answers zero; both mean no such time.
uint32_t birthTimeField(const struct statx& sx) {
  if ((sx.stx_mask & STATX_BTIME) && sx.stx_btime.tv_sec == 0 && sx.stx_btime.tv_nsec == 0)
    return kNoTime;
  return timeField(sx, STATX_BTIME, sx.stx_btime);
}

}  // namespace

bool fail() { return fail(errno); }

bool fail(int err) {
  t_lastError = err;
  return false;
}

DeviceId deviceOf(const struct statx& sx) { return makedev(sx.stx_dev_major, sx.stx_dev_minor); }

void fillRecord(const struct statx& sx, bool hidden, EntryRecord& out, EntryKind& kind) {
  const mode_t type = sx.stx_mode & S_IFMT;
  uint32_t attributes = 0;
  kind.regular = type == S_IFREG;
  kind.link = type == S_IFLNK;
  if (type == S_IFDIR)
    attributes |= kAttrFolder;
  else if (type == S_IFREG)
    attributes |= kAttrArchive;
  else if (type == S_IFCHR || type == S_IFBLK || type == S_IFIFO || type == S_IFSOCK)
    attributes |= kAttrSystem;
  // A link's own mode is always 0777; its permissions mean nothing.
  if (type != S_IFLNK && (sx.stx_mode & 0222) == 0) attributes |= kAttrReadOnly;
  if (hidden) attributes |= kAttrHidden;
  out.attributes = attributes;
  out.timeCreate = birthTimeField(sx);
  out.timeAccess = timeField(sx, STATX_ATIME, sx.stx_atime);
  out.timeWrite = timeField(sx, STATX_MTIME, sx.stx_mtime);
  kind.timeChange = timeField(sx, STATX_CTIME, sx.stx_ctime);
  out.size = (type == S_IFDIR || !(sx.stx_mask & STATX_SIZE)) ? 0 : sx.stx_size;
}

bool fatAttributes(int dirFd, const char* name, uint32_t& attributes) {
  int fd = openat(dirFd, name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  uint32_t bits = 0;
  bool ok = ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &bits) == 0;
  ::close(fd);
  if (ok) attributes = bits;
  return ok;
}

bool onFatFileSystem(int fd) {
  struct statfs sf;
  return fstatfs(fd, &sf) == 0 && sf.f_type == MSDOS_SUPER_MAGIC;
}

void setStoredName(std::string_view realName, std::string& out) {
  if (isPlainName(realName))
    out.assign(realName);
  else
    out = toStoredName(realName);
}

}  // namespace fsdetail

int lastError() { return fsdetail::t_lastError; }

namespace {

constexpr size_t kDirBufferBytes = 64 * 1024;
constexpr DeviceId kOwnDevice = ~DeviceId{0};

}  // namespace

struct FolderReader::Impl {
  int fd = -1;
  DeviceId device = 0;
  DeviceId stayOn = 0;
  bool fat = false;
  bool failed = false;
  bool atEnd = false;
  size_t length = 0;
  size_t position = 0;
  // Kept across folders: a walk reopens one reader for every folder it lists.
  std::unique_ptr<char[]> buffer;
};

FolderReader::FolderReader() : impl_(std::make_unique<Impl>()) {}

FolderReader::~FolderReader() { close(); }

bool FolderReader::open(const std::string& folderPath) { return open(folderPath, kOwnDevice); }

bool FolderReader::open(const std::string& folderPath, DeviceId stayOnDevice) {
  close();
  Impl& d = *impl_;
  d.failed = false;
  const std::string real = toRealName(folderPath);
  d.fd = ::open(real.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d.fd < 0) return fsdetail::fail();
  struct statx sx;
  if (statx(d.fd, "", AT_EMPTY_PATH, STATX_TYPE, &sx) != 0) {
    fsdetail::fail();
    close();
    return false;
  }
  d.device = fsdetail::deviceOf(sx);
  d.stayOn = stayOnDevice == kOwnDevice ? d.device : stayOnDevice;
  d.fat = fsdetail::onFatFileSystem(d.fd);
  if (!d.buffer) d.buffer = std::make_unique<char[]>(kDirBufferBytes);
  return true;
}

bool FolderReader::next(EntryRecord& out) {
  EntryKind kind;
  return next(out, kind);
}

bool FolderReader::next(EntryRecord& out, EntryKind& kind) {
  Impl& d = *impl_;
  if (d.fd < 0) return false;
  for (;;) {
    if (d.position >= d.length) {
      if (d.atEnd) return false;
      ssize_t n = getdents64(d.fd, d.buffer.get(), kDirBufferBytes);
      if (n < 0) {
        if (errno == EINTR) continue;
        d.failed = true;
        d.atEnd = true;
        return fsdetail::fail();
      }
      if (n == 0) {
        d.atEnd = true;
        return false;
      }
      d.length = static_cast<size_t>(n);
      d.position = 0;
    }
    const auto* entry = reinterpret_cast<const struct dirent64*>(d.buffer.get() + d.position);
    d.position += entry->d_reclen;
    const char* name = entry->d_name;
    if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;

    struct statx sx;
    kind = EntryKind{};
    out.digest = 0;
    out.flags = 0;
    out.comment.clear();
    // AT_NO_AUTOMOUNT: listing a folder must not mount every automount point below it.
    if (statx(d.fd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, fsdetail::kStatxMask, &sx) == 0) {
      fsdetail::fillRecord(sx, name[0] == '.', out, kind);
      const DeviceId device = fsdetail::deviceOf(sx);
      kind.otherDevice = device != d.stayOn;
      if (d.fat && device == d.device) {
        uint32_t bits = 0;
        if (fsdetail::fatAttributes(d.fd, name, bits)) out.attributes = bits;
      }
    } else if (errno == ENOENT) {
      continue;  // removed since the folder was read
    } else {
      // Not examinable (a folder readable but not searchable): list what the folder itself says.
      const unsigned char type = entry->d_type;
      kind.regular = type == DT_REG;
      kind.link = type == DT_LNK;
      out.attributes = (type == DT_DIR   ? kAttrFolder
                        : type == DT_REG ? kAttrArchive
                                         : 0) |
                       (name[0] == '.' ? kAttrHidden : 0);
      if (type == DT_CHR || type == DT_BLK || type == DT_FIFO || type == DT_SOCK)
        out.attributes |= kAttrSystem;
      out.timeCreate = out.timeAccess = out.timeWrite = kNoTime;
      out.size = 0;
    }
    fsdetail::setStoredName(name, out.name);
    return true;
  }
}

void FolderReader::close() {
  Impl& d = *impl_;
  if (d.fd >= 0) ::close(d.fd);
  d.fd = -1;
  d.device = 0;
  d.atEnd = false;
  d.length = 0;
  d.position = 0;
}

DeviceId FolderReader::device() const { return impl_->device; }

bool FolderReader::failed() const { return impl_->failed; }

}  // namespace velmor
