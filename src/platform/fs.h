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

// Reads one folder with readdir + statx, in the order the file system returns, skipping "." and
// "..". Links are reported as entries of their own (never followed). Times and attribute bits as
// the entry record defines them; on vfat mounts the real DOS bits.
class FolderReader {
public:
  FolderReader();
  ~FolderReader();
  FolderReader(const FolderReader&) = delete;
  FolderReader& operator=(const FolderReader&) = delete;

  // Opens the folder; false when it cannot be read (a caller treats that as an empty folder).
  bool open(const std::string& folderPath);
  // Fills the next entry; false at the end or on a read error. The folder stays open until close()
  // or the destructor.
  bool next(EntryRecord& out);
  void close();

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The facts of one path, not following a final link. false when it does not exist.
bool statPath(const std::string& path, EntryRecord& out);
bool pathExists(const std::string& path);    // does not follow a final link
bool isFolder(const std::string& path);      // follows links: a link to a folder is a folder
bool isRegularFile(const std::string& path); // follows links
uint64_t fileSize(const std::string& path);  // 0 when missing

bool createFolder(const std::string& path);  // one level; false when it exists or fails
bool removeFolder(const std::string& path);  // empty folders only
bool removeFile(const std::string& path);
// Renames within one file system; refuses to replace an existing destination when noReplace.
bool movePath(const std::string& from, const std::string& to, bool noReplace);
// Copies a regular file's bytes and times; refuses an existing destination when noReplace.
bool copyFile(const std::string& from, const std::string& to, bool noReplace);
// Crash-safe replacement: fsyncs the finished file `tempPath`, renames it over `targetPath` and
// fsyncs the folder, so that a killed process leaves either the old or the new file whole.
bool commitReplacement(const std::string& tempPath, const std::string& targetPath);
// fsyncs a file by path (after the writer closed it).
bool syncFile(const std::string& path);

// errno of the last failed call of this module in this thread (for the "dubug" texts).
int lastError();

// The folder holding the running executable (/proc/self/exe), without a trailing slash.
std::string executableFolder();
// The absolute form of a path against the current folder (no link resolution).
std::string absolutePath(const std::string& path);
// The current time as seconds since 1970 (low 32 bits).
uint32_t nowSeconds();

}  // namespace velmor
