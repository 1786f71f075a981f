// The volume file format, write side: the writing steps a registration calls in order, and the
// recognition of a volume file. Every line, key and number format is the catalogue's file format;
// files written here are read by VolumeDoc (store/volume_doc.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/block_file.h"
#include "store/entry_record.h"

namespace velmor {

enum class DeviceType { Local = 0, LocalArchive = 1, Ftp = 2 };

// Registration status codes, also recorded as error_type.
enum RegistrationStatus {
  kStatusComplete = 0,
  kStatusCancelled = 1,
  kStatusWalkFailed = 2,
  kStatusNotOpenable = 3,
  kStatusNotWritable = 4
};
// The error type a reader gives a volume whose registration never ended (killed midway): its
// error_type still holds the "?" of the writing, or its totals were never written. Never written.
constexpr int kErrorTypeUnfinished = 5;

// What WriteHeader writes: the medium facts and the registration options.
struct VolumeHeader {
  std::string label;
  uint32_t serialNumber = 0;
  std::string fileSystemType;
  uint32_t fileSystemFlags = 0;
  uint64_t capacityTotal = 0;
  uint64_t capacityFree = 0;  // with capacityTotal 0: two's complement of the used bytes
  uint32_t sectorSize = 0;
  uint32_t clusterSize = 0;
  uint32_t dateTime = 0;  // registration start
  std::string computer;
  std::string device;  // the normalised source path
  DeviceType deviceType = DeviceType::Local;
  bool subDirectory = true;
  bool digest = false;
  bool imageRequested = false;
  std::string osVersion;
};

// Creates or truncates the file and writes the version line and the empty line. false on failure.
bool createVolumeFile(const std::string& path);

// Writes VOLUME, REGISTER, ARCHIVE and DESCRIPTION keys in their order, in one rewrite.
bool writeHeader(const std::string& path, const VolumeHeader& header);

// Appends run headers and entry lines while a registration walks; counts files, folders and bytes.
// The file stays open from open() to close().
class VolumeWriter {
public:
  VolumeWriter();
  ~VolumeWriter();
  // Opens for appending at the end. stableMode flushes and syncs to disk after every line.
  bool open(const std::string& path, bool stableMode);
  // Writes the run header when number % 100 == 1, then the entry line. folderPath is relative to
  // the volume root with backslashes, without leading or trailing separator ("" for the root; a
  // "/" is written as a backslash). entry.name is in stored form.
  // false when the write failed (disk full): the registration then ends with the database error;
  // every later call fails too.
  bool writeEntry(std::string_view folderPath, const EntryRecord& entry, uint32_t number);
  bool close();  // flushes and syncs; false when any write since open() failed

  uint32_t fileCount() const { return files_; }
  uint32_t folderCount() const { return folders_; }
  uint64_t byteCount() const { return bytes_; }

private:
  bool put(std::string_view bytes);

  BlockWriter out_;
  std::string line_;  // reused for every line
  bool stable_ = false;
  bool failed_ = false;
  uint32_t files_ = 0, folders_ = 0;
  uint64_t bytes_ = 0;
};

// Sets numberOf_files/directories, date_time_finished, capacity_used_* and error_type in one
// rewrite.
bool writeTotals(const std::string& path, uint32_t files, uint32_t folders, uint64_t bytes,
                 uint32_t finishedTime, int status);
// Sets error_type alone to the name of the status.
bool writeError(const std::string& path, int status);
// After the binary tail was appended: ARCHIVE media_type, offset, size, checksum.
bool writeArchive(const std::string& path, int mediumType, uint32_t offset, uint32_t size,
                  uint32_t checksum);
// Replaces storage_location and the description lines 1, 2, 3 ... (surplus keys removed), in one
// rewrite. The description is split at CR LF, a lone CR or a lone LF; a final line break adds no
// empty line.
bool writeDescription(const std::string& path, const std::string& storageLocation,
                      const std::string& description);

// The recognition test used by import: version line, VOLUME, REGISTER and root run header within
// the first 500 lines of text (a volume whose root has no entries is not recognised).
bool isVolumeFile(const std::string& path);
// Whether the file begins with the version line's "#v" (every volume file does from its creation).
bool startsWithVersionLine(const std::string& path);

// Escaping of comments (field 15): bytes 0x01-0x1F, ':' and '\\' as '\\' and two hex digits.
std::string escapeComment(std::string_view comment);
std::string unescapeComment(std::string_view field);

const char* errorTypeName(int status);  // "none", "cancel", "device", "database"; "?" otherwise
int errorTypeFromName(std::string_view name);   // ignoring case; 0 when not in the table
const char* deviceTypeName(DeviceType type);    // "local", "local_archive", "ftp"
const char* mediumTypeName(int mediumType);     // "Unknown" for values outside the table
int mediumTypeFromName(std::string_view name);  // ignoring case; 0 when not in the table

// Written by every registration into REGISTER.
constexpr const char* kAppVersion = "2.11.3";
constexpr const char* kDbVersion = "1.1";

}  // namespace velmor
