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

// Fills attributes, times and size from statx; the name is set by the caller. `hidden` is whether
// the real name starts with ".".
void fillRecord(const struct statx& sx, bool hidden, EntryRecord& out, EntryKind& kind);

// Reads the DOS attribute bits of `name` inside the open folder `dirFd` (vfat, msdos); false
// when the ioctl is refused. Never blocks: a fifo is opened non-blocking.
bool fatAttributes(int dirFd, const char* name, uint32_t& attributes);

// Whether the file system holding the open descriptor keeps DOS attribute bits.
bool onFatFileSystem(int fd);

// Sets out.name to the stored form of a real name, reusing its buffer when nothing needs escaping.
void setStoredName(std::string_view realName, std::string& out);

}  // namespace velmor::fsdetail
