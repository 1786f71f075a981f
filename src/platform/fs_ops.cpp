// Path queries and the structural operations on files and folders: create, remove, move, copy
// and the crash-safe replacement of a finished file. Paths arrive in stored form and are turned
// into real names here, at the system call.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>
#include <vector>

#include "platform/fs.h"
#include "platform/fs_detail.h"
#include "platform/text.h"

namespace velmor {

namespace {

using fsdetail::fail;

std::string parentOf(const std::string& realPath) {
  size_t slash = realPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return realPath.substr(0, slash);
}

std::string_view lastComponent(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Closes a descriptor on every way out of a scope.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
};

// Copies every byte of `in` to `out`: copy_file_range where the kernel can (reflinks, server
// side copies), else sendfile, else plain reads and writes.
bool copyBytes(int in, int out) {
  constexpr size_t kChunk = size_t{1} << 30;
  bool first = true;
  for (;;) {
    ssize_t n = copy_file_range(in, nullptr, out, nullptr, kChunk, 0);
    if (n > 0) {
      first = false;
      continue;
    }
    if (n == 0) return true;
    if (errno == EINTR) continue;
    if (!first || (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP &&
                   errno != EPERM && errno != EBADF))
      return fail();
    break;
  }
  first = true;
  for (;;) {
    ssize_t n = sendfile(out, in, nullptr, kChunk);
    if (n > 0) {
      first = false;
      continue;
    }
    if (n == 0) return true;
    if (errno == EINTR) continue;
    if (!first || (errno != EINVAL && errno != ENOSYS)) return fail();
    break;
  }
  std::vector<char> buffer(1 << 20);
  for (;;) {
    ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail();
    }
    for (ssize_t done = 0; done < n;) {
      ssize_t w = ::write(out, buffer.data() + done, static_cast<size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        return fail();
      }
      done += w;
    }
  }
}

// Bytes, mode bits and the two times a copy keeps, from an open source to an open destination.
bool copyContents(int in, const struct stat& st, int out) {
  if (!copyBytes(in, out)) return false;
  if (fchmod(out, st.st_mode & 07777) != 0) return fail();
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  if (futimens(out, times) != 0) return fail();
  return true;
}

bool syncFolderOf(const std::string& realPath) {
  Fd dir(::open(parentOf(realPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.fd < 0) return fail();
  if (fsync(dir.fd) != 0 && errno != EINVAL) return fail();
  return true;
}

// Renames a finished file into place; with noReplace an existing destination is refused.
bool renameInto(const std::string& from, const std::string& to, bool noReplace) {
  if (!noReplace) return ::rename(from.c_str(), to.c_str()) == 0 || fail();
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL) return fail();
  // The file system cannot refuse atomically (some network mounts): check, then rename.
  struct stat st;
  if (fstatat(AT_FDCWD, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return fail(EEXIST);
  return ::rename(from.c_str(), to.c_str()) == 0 || fail();
}

bool copyRealFile(const std::string& from, const std::string& to, bool noReplace) {
  // Non-blocking so that a fifo given as the source is refused instead of waiting for a writer.
  Fd in(::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (in.fd < 0) return fail();
  struct stat st;
  if (fstat(in.fd, &st) != 0) return fail();
  if (!S_ISREG(st.st_mode)) return fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  if (noReplace) {
    struct stat existing;
    if (fstatat(AT_FDCWD, to.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) return fail(EEXIST);
  }

  // Written beside the destination, synced, and renamed into place: a killed copy or a power loss
  // never leaves a half-written or empty volume under the destination's name. The copy is locked
  // while it is written, so that a cleaner of leftovers knows it is alive.
  std::string temp;
  int fd = -1;
  do {
    if (fd >= 0) ::close(fd);
    temp = parentOf(to) + "/.velmor-copy-XXXXXX";
    fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return fail();
  } while (!fsdetail::lockNewFile(fd));
  Fd out(fd);
  bool ok = copyContents(in.fd, st, out.fd) && (fsync(out.fd) == 0 || fail());
  ok = ok && renameInto(temp, to, noReplace);
  int err = lastError();
  if (!ok) {
    ::unlink(temp.c_str());
    return fail(err);
  }
  // The data was synced: a failing close loses nothing.
  ::close(out.fd);
  out.fd = -1;
  return syncFolderOf(to);
}

bool statxPath(const std::string& real, int flags, unsigned mask, struct statx& sx) {
  if (statx(AT_FDCWD, real.c_str(), flags | AT_NO_AUTOMOUNT, mask, &sx) != 0) return fail();
  return true;
}

}  // namespace

bool statPath(const std::string& path, EntryRecord& out) {
  EntryKind kind;
  return statPath(path, out, kind);
}

bool statPath(const std::string& path, EntryRecord& out, EntryKind& kind) {
  std::string real = toRealName(path);
  while (real.size() > 1 && real.back() == '/') real.pop_back();
  struct statx sx;
  if (!statxPath(real, AT_SYMLINK_NOFOLLOW, fsdetail::kStatxMask, sx)) return false;
  const std::string_view name = lastComponent(real);
  kind = EntryKind{};
  fsdetail::fillRecord(sx, !name.empty() && name[0] == '.', out, kind);
  out.digest = 0;
  out.flags = 0;
  out.comment.clear();
  fsdetail::setStoredName(name, out.name);
  if (!kind.link) {
    Fd dir(::open(parentOf(real).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd >= 0 && fsdetail::onFatFileSystem(dir.fd)) {
      uint32_t bits = 0;
      if (fsdetail::fatAttributes(dir.fd, std::string(name).c_str(), bits)) out.attributes = bits;
    }
  }
  return true;
}

DeviceId deviceOf(const std::string& path) {
  struct statx sx;
  if (!statxPath(toRealName(path), 0, STATX_TYPE, sx)) return 0;
  return fsdetail::deviceOf(sx);
}

FileIdentity fsdetail::identityOf(const struct statx& sx) {
  FileIdentity out;
  out.device = deviceOf(sx);
  out.inode = sx.stx_ino;
  out.size = sx.stx_size;
  out.modifiedNs = static_cast<int64_t>(sx.stx_mtime.tv_sec) * 1000000000 + sx.stx_mtime.tv_nsec;
  out.changedNs = static_cast<int64_t>(sx.stx_ctime.tv_sec) * 1000000000 + sx.stx_ctime.tv_nsec;
  return out;
}

bool fileIdentity(const std::string& path, FileIdentity& out) {
  struct statx sx;
  if (!statxPath(toRealName(path), 0, fsdetail::kIdentityMask, sx)) return false;
  out = fsdetail::identityOf(sx);
  return true;
}

bool pathExists(const std::string& path) {
  struct stat st;
  if (fstatat(AT_FDCWD, toRealName(path).c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return fail();
  return true;
}

bool isFolder(const std::string& path) {
  struct stat st;
  if (::stat(toRealName(path).c_str(), &st) != 0) return fail();
  return S_ISDIR(st.st_mode);
}

bool isRegularFile(const std::string& path) {
  struct stat st;
  if (::stat(toRealName(path).c_str(), &st) != 0) return fail();
  return S_ISREG(st.st_mode);
}

uint64_t fileSize(const std::string& path) {
  struct stat st;
  if (::stat(toRealName(path).c_str(), &st) != 0) {
    fail();
    return 0;
  }
  return S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
}

bool createFolder(const std::string& path) {
  if (::mkdir(toRealName(path).c_str(), 0777) != 0) return fail();
  return true;
}

bool removeFolder(const std::string& path) {
  if (::rmdir(toRealName(path).c_str()) != 0) return fail();
  return true;
}

bool removeFile(const std::string& path) {
  if (::unlink(toRealName(path).c_str()) != 0) return fail();
  return true;
}

bool movePath(const std::string& from, const std::string& to, bool noReplace) {
  const std::string realFrom = toRealName(from), realTo = toRealName(to);
  int rc;
  if (noReplace) {
    rc = renameat2(AT_FDCWD, realFrom.c_str(), AT_FDCWD, realTo.c_str(), RENAME_NOREPLACE);
    if (rc != 0 && errno == EINVAL) {
      // The file system cannot refuse atomically (some network mounts): check, then rename.
      struct stat st;
      if (fstatat(AT_FDCWD, realTo.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return fail(EEXIST);
      rc = ::rename(realFrom.c_str(), realTo.c_str());
    }
  } else {
    rc = ::rename(realFrom.c_str(), realTo.c_str());
  }
  if (rc == 0) return true;
  if (errno != EXDEV) return fail();

  // Another file system: a regular file is copied and the source removed; a folder is refused.
  struct stat st;
  if (fstatat(AT_FDCWD, realFrom.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return fail();
  if (!S_ISREG(st.st_mode)) return fail(EXDEV);
  if (!copyRealFile(realFrom, realTo, noReplace)) return false;
  if (::unlink(realFrom.c_str()) != 0) {
    const int err = errno;
    // The destination did not exist before: take the copy back so that nothing changed.
    if (noReplace) ::unlink(realTo.c_str());
    return fail(err);
  }
  return true;
}

bool copyFile(const std::string& from, const std::string& to, bool noReplace) {
  return copyRealFile(toRealName(from), toRealName(to), noReplace);
}

bool commitReplacement(const std::string& tempPath, const std::string& targetPath) {
  const std::string realTemp = toRealName(tempPath), realTarget = toRealName(targetPath);
  struct stat temp, old;
  if (::stat(realTemp.c_str(), &temp) != 0) return fail();
  const bool replacesHeld =
      ::stat(realTarget.c_str(), &old) == 0 && fsdetail::isHeld(old.st_dev, old.st_ino);
  // A held target stays locked across the rename: the new file is locked first, with the
  // descriptor that holds it already when this process does.
  int held = replacesHeld ? fsdetail::heldDescriptor(temp.st_dev, temp.st_ino) : -1;
  Fd file(held >= 0 ? held
                    : ::open(realTemp.c_str(), (replacesHeld ? O_RDWR : O_RDONLY) | O_CLOEXEC));
  if (file.fd < 0) return fail();
  if (replacesHeld && held < 0 && !fsdetail::lockNewFile(file.fd)) return fail(ENOENT);
  if (fsync(file.fd) != 0) return fail();
  if (::rename(realTemp.c_str(), realTarget.c_str()) != 0) return fail();
  if (replacesHeld) fsdetail::takeLockAlong(old.st_dev, old.st_ino, file.fd);
  return syncFolderOf(realTarget);
}

bool syncFile(const std::string& path) {
  Fd file(::open(toRealName(path).c_str(), O_RDONLY | O_CLOEXEC));
  if (file.fd < 0) return fail();
  if (fsync(file.fd) != 0) return fail();
  return true;
}

std::string executableFolder() {
  std::string buffer(PATH_MAX, '\0');
  ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (n <= 0) {
    fail();
    return std::string();
  }
  buffer.resize(static_cast<size_t>(n));
  return toStoredName(parentOf(buffer));
}

std::string absolutePath(const std::string& path) {
  std::string full;
  if (path.empty() || path[0] != '/') {
    std::string cwd(PATH_MAX, '\0');
    if (!getcwd(cwd.data(), cwd.size())) {
      fail();
      return path;
    }
    cwd.resize(cwd.find('\0'));
    full = toStoredName(cwd) + "/" + path;
  } else {
    full = path;
  }
  // Textual clean-up: drop empty and "." components, let ".." take away the one before it.
  std::vector<std::string_view> parts;
  std::string_view rest(full);
  while (!rest.empty()) {
    size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string out;
  for (std::string_view part : parts) {
    out += '/';
    out += part;
  }
  return out.empty() ? std::string("/") : out;
}

uint32_t nowSeconds() { return static_cast<uint32_t>(std::time(nullptr)); }

}  // namespace velmor
