// Pieces the file-system layer shares between its source files: turning a statx result into an
// entry record and the thread's last error. Not for use outside src/platform.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/stat.h>

#include "platform/fs.h"

namespace velmor::fsdetail {

// The statx fields a listing asks for.
constexpr unsigned kStatxMask =
    STATX_TYPE | STATX_MODE | STATX_ATIME | STATX_MTIME | STATX_CTIME | STATX_BTIME | STATX_SIZE;

// Records errno (or `err`) as the module's last error and returns false, for `return fail();`.
bool fail();
bool fail(int err);

DeviceId deviceOf(const struct statx& sx);

// The statx fields a file identity holds, and the identity they give.
constexpr unsigned kIdentityMask = STATX_INO | STATX_SIZE | STATX_MTIME | STATX_CTIME;
FileIdentity identityOf(const struct statx& sx);

// Fills attributes, times and size from statx; the name is set by the caller. `hidden` is whether
// the real name starts with ".".
void fillRecord(const struct statx& sx, bool hidden, EntryRecord& out, EntryKind& kind);

// Reads the DOS attribute bits of `name` inside the open folder `dirFd` (vfat, msdos); false
// when the ioctl is refused. Never blocks: a fifo is opened non-blocking.
bool fatAttributes(int dirFd, const char* name, uint32_t& attributes);

// Whether the file system holding the open descriptor keeps DOS attribute bits.
bool onFatFileSystem(int fd);

// Locks a temporary file just made (a replacement or copy being written), so that a cleaner of
// leftovers tells it from a dead writer's; false when a cleaner removed it first.
bool lockNewFile(int fd);
// Whether this process holds the lock of the file (write_lock.h).
bool isHeld(dev_t device, ino_t inode);
// A duplicate descriptor of a file this process holds (it carries the lock), or -1.
int heldDescriptor(dev_t device, ino_t inode);
// After the file open as newFd was renamed over a file this process held (device, inode from before
// the rename), the held lock moves to the new file.
void takeLockAlong(dev_t device, ino_t inode, int newFd);

// Sets out.name to the stored form of a real name, reusing its buffer when nothing needs escaping.
void setStoredName(std::string_view realName, std::string& out);

}  // namespace velmor::fsdetail
