// Files read and written in large blocks, for the volume files: positioned block reads for the
// section engine, and a buffered writer that appends entries, creates files or writes a
// replacement beside its target. Paths are in stored form and converted at the system call.
// Every failure is kept (errno) and reported, never dropped: a full disk shows up as false from
// write, flush, sync, commit or close.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace velmor {

struct FileIdentity;

class BlockReader {
public:
  BlockReader() = default;
  ~BlockReader();
  BlockReader(const BlockReader&) = delete;
  BlockReader& operator=(const BlockReader&) = delete;

  // Opens an existing file for reading (a folder is refused). Closes any previous file first.
  bool open(const std::string& path);
  bool isOpen() const { return fd_ >= 0; }
  void close();
  // Reads up to n bytes at offset, retrying short reads; the count read (less than n only at the
  // end of the file), or -1 on a read error.
  long long readAt(uint64_t offset, char* buffer, size_t n);
  // The file's current length; 0 when unknown.
  uint64_t length() const;
  // The identity of the open file (see fileIdentity); false when none is open.
  bool identity(FileIdentity& out) const;

private:
  int fd_ = -1;
};

class BlockWriter {
public:
  explicit BlockWriter(size_t bufferBytes = 1u << 20);
  ~BlockWriter();  // an uncommitted replacement is removed
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

  // Creates the file or truncates it.
  bool create(const std::string& path);
  // Opens an existing file for appending at its end.
  bool openAppend(const std::string& path);
  // Creates a hidden temporary file in the target's folder with the target's mode bits; commit()
  // puts it in place. Refused when the target is missing or not writable by us.
  bool createReplacement(const std::string& targetPath);

  bool isOpen() const { return fd_ >= 0; }
  bool write(std::string_view bytes);
  // Flushes, then writes bytes over the file's contents at offset (a value known only once the
  // rest is written); appending goes on at the end afterwards.
  bool writeAt(uint64_t offset, std::string_view bytes);
  bool flush();
  // Flushes and forces the data to the disk (fdatasync).
  bool syncData();
  // Replacement only: flush, fsync, rename over the target, fsync the folder. The target is then
  // either the old or the new file even when the process is killed part-way.
  bool commit();
  // Replacement only: closes and removes the temporary file.
  void abandon();
  // Flushes and closes; false when any write since opening failed.
  bool close();

  bool failed() const { return error_ != 0; }
  int error() const { return error_; }

private:
  bool drain();
  bool fail(int err);

  int fd_ = -1;
  int error_ = 0;
  size_t capacity_;
  std::unique_ptr<char[]> buffer_;  // allocated at the first write
  size_t used_ = 0;
  std::string tempPath_;    // real name of the replacement being written
  std::string targetPath_;  // real name of its target
};

// Creates an empty file beside targetPath, named as a replacement is (so that a listing of a
// cabinet skips it and a killed process's leftover is known for one), with the target's mode bits;
// tempPath gets its stored path. For a replacement written through other writers and put in place
// with commitReplacement (platform/fs.h). false when the target is missing or the folder not
// writable.
bool createReplacementFile(const std::string& targetPath, std::string& tempPath);

// Creates an empty file beside targetPath (which need not exist) under a replacement's name, for a
// new file written whole and then moved to its name without replacing anything (movePath with
// noReplace). tempPath gets its stored path. false when the folder is not writable.
bool createScratchFile(const std::string& targetPath, std::string& tempPath);

// True for the names of replacement files a killed process may have left in a folder; a listing
// of a cabinet skips them.
bool isReplacementLeftover(std::string_view name);

}  // namespace velmor
