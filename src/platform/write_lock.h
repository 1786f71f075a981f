// Advisory locks between programs that write one database: an open-file-description lock (fcntl
// F_OFD_SETLK, which NFS honours too) over a whole volume file, and a flock on a cabinet folder.
// There is no lock file: a cabinet holds nothing but volumes. Readers take no lock and never wait.
// Within one process the locks of one file are shared, so that a run's own steps (a registration's
// totals, an update's notes) nest inside its lock; a replacement renamed over a held file takes the
// lock along (BlockWriter::commit, commitReplacement), so that the path stays locked throughout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmor {

enum class LockResult { Held, Busy, Failed };

// lastError() after a lock that another program kept past the wait.
constexpr int kErrorLockBusy = 11;  // EAGAIN

// The system's text for an error number ("No space left on device").
std::string systemErrorText(int err);

// How long a writer waits for another program's lock: ten seconds. The environment variable
// VELMOR_LOCK_WAIT_MS sets it, for tests.
int lockWaitMs();

class WriteLock {
public:
  enum class Mode {
    Write,  // an edit, a registration, a copy's destination
    Read,   // the source of a copy or move: waits for writers, shares with other sources
  };

  WriteLock() = default;
  ~WriteLock() { release(); }
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;

  // Locks the regular file at path (stored form; a final link is followed), waiting up to waitMs
  // while another program holds it. When the lock is had, checks that the path still names the
  // file locked and starts over when an edit replaced it meanwhile. Failed, with lastError() set,
  // when the file is missing, is no regular file or cannot be opened for the mode (a write lock
  // needs a writable file); Busy (lastError() == kErrorLockBusy) when the wait ran out.
  LockResult lockFile(const std::string& path, Mode mode = Mode::Write, int waitMs = lockWaitMs());
  // Locks a cabinet folder: exclusive for its own rename, move or removal, shared for a volume
  // written inside it. A file system without folder locks is taken as locked.
  LockResult lockFolder(const std::string& path, bool exclusive, int waitMs = lockWaitMs());
  // Locks a cabinet folder and every folder below it exclusively: its rename, move or removal
  // carries the cabinets inside along, so it waits for their writers too. Links are not followed.
  LockResult lockFolderTree(const std::string& path, int waitMs = lockWaitMs());
  // Releases the lock (the file's lock when no other take of this process shares it).
  void release();
  bool held() const { return file_ != 0 || folderFd_ >= 0; }

private:
  uint64_t file_ = 0;  // the shared entry of this process's held files, 0 when none
  int folderFd_ = -1;
  std::vector<int> innerFolderFds_;  // the folders below folderFd_'s, for lockFolderTree
};

// Removes a replacement or copy leftover (full path, stored form) when no living writer holds its
// lock; false when it is held, is gone or cannot be removed.
bool removeAbandonedFile(const std::string& path);

}  // namespace velmor
