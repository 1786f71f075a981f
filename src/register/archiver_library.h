// The archiver library table and the reader that serves it. Every archive row is read by
// libarchive; the table stays as data because the archiver library list shows every row, and
// because a row is only usable when the installed libarchive can read its format. Also the
// registration's own, shorter extension table behind isArchiveFile, and the self-extracting program
// test.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/file_reader.h"
#include "platform/status.h"

struct archive;  // libarchive's reader

namespace velmor {

struct ArchiverRow {
  std::string_view extension;  // compared without regard to case
  std::string_view library;    // file name of the serving library
  std::string_view prefix;     // the library's reader for the row; empty: never chosen for archives
  bool selectable;             // false: shown in the archiver library list only
};

// The fixed table, in its order: .zip .lzh .cab .rar .tar .Z .gz .tgz, the rows of the further
// formats and filters libarchive reads by itself (.7z, the compressed files and tars of xz, bzip2,
// zstd, lz4, lzma and lzip, .cpio .xar .ar .deb .rpm .iso .warc), and the "..ftp" row last.
std::span<const ArchiverRow> archiverRows();

// What the archiver library list shows for one row of the table.
struct ArchiverRowFacts {
  bool available = false;       // the installed library can read this row's format
  std::string modulePath;       // stored form; empty when unavailable ("not found, unavailable")
  std::string archiverVersion;  // "3.6.2"; empty when unavailable
  bool hasModuleTime = false;
  int64_t moduleTime = 0;   // write time of the library file, seconds since 1970
  std::string fileVersion;  // "3.6.2.0"; empty when unavailable
  std::string productVersion;
};
// Facts for row (index into archiverRows()); an index outside the table gives an unavailable row.
ArchiverRowFacts describeArchiverRow(size_t row);

// One archiver chosen for one archive file: which formats and filters the reader accepts, and the
// open file it reads through. Not copyable or movable: an open reader points back at it.
class ArchiverLibrary {
public:
  ArchiverLibrary();
  ~ArchiverLibrary();
  ArchiverLibrary(const ArchiverLibrary&) = delete;
  ArchiverLibrary& operator=(const ArchiverLibrary&) = delete;

  // The first selectable row whose extension equals path's (from its last dot, any case); -1 when
  // none. A ".exe" path has no row: see loadSelfExtracting.
  static int selectRow(std::string_view path);

  // Prepares the reader for row, loading libarchive on first use. 0 on success; 1 with errorText
  // "Unsupported archive format" (no such selectable row), "Archiver dll not found" (libarchive
  // cannot be loaded, or cannot read that format) or "Archiver dll broken or version invalid. Some
  // entry point not found" (it lacks a function). Does its work once per object: later calls
  // return the first result. A failure is SourceUnavailable with errorText as its message.
  Status load(int row);
  // Prepares the reader for a program that may be a self-extracting archive (zip, lzh, cab, rar or
  // 7-Zip behind a program stub): 0 when the file's contents open as one of them and the first
  // member header reads; else 1 with "Unsupported archive format". Decided on the bytes alone;
  // nothing is run.
  Status loadSelfExtracting(const std::string& path);
  // load(selectRow(path)), or for a ".exe" path loadSelfExtracting(path).
  Status loadFor(const std::string& path);

  // The error text of loading path's archiver (empty when it loads), as the registration's
  // availability refresh and the self-extracting test ask it: a bare extension (".zip") answers for
  // the format; a full ".exe" path answers for that program's contents.
  static std::string probe(const std::string& path);

  bool errorFlag() const { return errorFlag_; }
  const std::string& errorText() const { return errorText_; }
  int row() const { return row_; }  // -1 for a 7-Zip self-extracting program, or when not loaded

  // Opens a libarchive reader over the regular file at path (stored form) with exactly this loaded
  // archiver's formats and filters, ready for archive_read_next_header. null when not loaded, when
  // the file cannot be opened, or when its contents are no archive of those formats. One reader at
  // a time; closeReader frees it and closes the file.
  struct archive* openReader(const std::string& path);
  void closeReader();

private:
  // The answer of a load that has run: ok, or SourceUnavailable with errorText.
  Status outcome() const;
  friend struct ArchiverCallbacks;  // libarchive's read, skip and seek callbacks
  void fail(const char* text);

  bool loaded_ = false;
  bool errorFlag_ = false;
  std::string errorText_;
  int row_ = -1;
  uint32_t readers_ = 0;  // enabled libarchive formats and filters (bits of the .cpp)
  struct archive* reader_ = nullptr;
  FileReader file_;
  std::unique_ptr<unsigned char[]> block_;
};

// The registration's extension table: the archive types a registration steps into, each with an
// "available" mark, all unavailable until the first refresh.
class ArchiveExtensionTable {
public:
  // Every archive row's extension: compressed tars are the everyday archive here, so they are
  // stepped into too. A two-part name (x.tar.xz) is found by its last part.
  static constexpr std::array<std::string_view, 25> kExtensions = {
      ".zip",  ".lzh", ".cab", ".rar",  ".tar", ".Z",    ".gz",  ".tgz",  ".7z",
      ".xz",   ".txz", ".bz2", ".tbz2", ".zst", ".tzst", ".lz4", ".lzma", ".lz",
      ".cpio", ".xar", ".ar",  ".deb",  ".rpm", ".iso",  ".warc"};
  // Sets every mark to whether its archiver loads (ArchiverLibrary::probe of the bare extension).
  void refresh();
  bool available(size_t i) const { return i < available_.size() && available_[i]; }

  // Whether the entry name in folderPath below rootPath is an archive the registration lists as a
  // folder: the available mark of its extension (any case); for a ".exe" name, when selfExtracting
  // is set, whether the program at rootPath/folderPath/name is a self-extracting archive. Paths in
  // stored form; folderPath is empty or starts with a separator.
  bool isArchiveFile(std::string_view name, std::string_view folderPath, std::string_view rootPath,
                     bool selfExtracting) const;

private:
  std::array<bool, kExtensions.size()> available_{};
};

// The extension of a name or path: from its last dot, when that dot lies in the last component;
// empty when there is none.
std::string_view extensionOf(std::string_view path);

}  // namespace velmor
