// The file system as the catalogue sees it: folder listings with statx, path queries and the
// structural operations on files and folders. Every path given here is in stored form
// (platform/text.h) and converted to the real name at the system call; every name returned is in
// stored form. Nothing here follows a symbolic link except where it says so.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "store/entry_record.h"

namespace velmor {

// What a listing knows of an entry beyond its record, read by the same statx (no second stat).
// The registration walk opens only regular files for digests, never descends into links, and
// stays on the file system it started on (like find -xdev).
struct EntryKind {
  bool regular = false;      // a regular file (devices, fifos and sockets are not)
  bool link = false;         // a symbolic link, listed as an entry of its own
  bool otherDevice = false;  // lies on another file system than the reader's device (a mount point)
  // The status change time Linux keeps (seconds, low 32 bits; kNoTime when unknown). It moves when
  // a file is rewritten in place, even when its update time is set back afterwards.
  uint32_t timeChange = kNoTime;
};

// A device id as statx reports it (major and minor folded into one number); 0 never names one.
using DeviceId = uint64_t;

// Reads one folder with getdents64 + statx relative to the open folder, in the order the file
// system returns, skipping "." and "..". Links are reported as entries of their own (never
// followed). Times and attribute bits as the entry record defines them; on vfat mounts the real
// DOS bits. One reader may be opened again and again; it keeps its buffer between folders.
class FolderReader {
public:
  FolderReader();
  ~FolderReader();
  FolderReader(const FolderReader&) = delete;
  FolderReader& operator=(const FolderReader&) = delete;

  // Opens the folder (a link given as the folder itself is followed); false when it cannot be
  // read (a caller treats that as an empty folder). EntryKind::otherDevice is then measured
  // against the folder's own device.
  bool open(const std::string& folderPath);
  // As above, measuring EntryKind::otherDevice against `stayOnDevice` (the walk's start device,
  // from FolderReader::device() or deviceOf()).
  bool open(const std::string& folderPath, DeviceId stayOnDevice);
  // Fills the next entry (digest, flags and comment cleared); false at the end or on a read
  // error (failed() tells which). The folder stays open until close(), open() or the destructor.
  bool next(EntryRecord& out);
  bool next(EntryRecord& out, EntryKind& kind);
  void close();

  // The device of the open folder; 0 when none is open.
  DeviceId device() const;
  // True when the last listing ended by a read error rather than at its end.
  bool failed() const;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The facts of one path, not following a final link. false when it does not exist. The name is
// the path's last component.
bool statPath(const std::string& path, EntryRecord& out);
// As above, also telling the kind; otherDevice is always false here.
bool statPath(const std::string& path, EntryRecord& out, EntryKind& kind);
// The device a path lies on, following links; 0 when it cannot be read.
DeviceId deviceOf(const std::string& path);
bool pathExists(const std::string& path);     // does not follow a final link
bool isFolder(const std::string& path);       // follows links: a link to a folder is a folder
bool isRegularFile(const std::string& path);  // follows links
uint64_t fileSize(const std::string& path);   // follows links; 0 when missing

bool createFolder(const std::string& path);  // one level; false when it exists or fails
bool removeFolder(const std::string& path);  // empty folders only
bool removeFile(const std::string& path);    // also removes a link itself, never its target
// Renames; refuses to replace an existing destination when noReplace. Across file systems a
// regular file is copied and the source removed; a folder is refused (lastError() == EXDEV).
bool movePath(const std::string& from, const std::string& to, bool noReplace);
// Copies a regular file's bytes, mode bits, access and write time. With noReplace an existing
// destination is refused (O_EXCL); otherwise the copy is written beside the destination and
// renamed over it, so a failed copy never leaves a half-written destination behind.
bool copyFile(const std::string& from, const std::string& to, bool noReplace);
// Crash-safe replacement: fsyncs the finished file `tempPath`, renames it over `targetPath` and
// fsyncs the folder, so that a killed process leaves either the old or the new file whole.
bool commitReplacement(const std::string& tempPath, const std::string& targetPath);
// fsyncs a file by path (after the writer closed it).
bool syncFile(const std::string& path);

// What tells one file apart from a file put in its place or written to since: an update checks the
// volume file it read is still the one it replaces.
struct FileIdentity {
  DeviceId device = 0;
  uint64_t inode = 0;
  uint64_t size = 0;
  int64_t modifiedNs = 0;
  int64_t changedNs = 0;
  bool operator==(const FileIdentity&) const = default;
};
// Follows links; false when the path cannot be examined.
bool fileIdentity(const std::string& path, FileIdentity& out);

// errno of the last failed call of this module in this thread (for the "dubug" texts).
int lastError();

// The folder holding the running executable (/proc/self/exe), without a trailing slash.
std::string executableFolder();
// The absolute form of a path against the current folder, with "." and ".." components and
// repeated or trailing slashes removed textually (no link resolution); "/" stays "/".
std::string absolutePath(const std::string& path);
// The current time as seconds since 1970 (low 32 bits).
uint32_t nowSeconds();

}  // namespace velmor
