// The volume file format, write side: the writing steps a registration calls in order, and the
// recognition of a volume file. Every line, key and number format is the catalogue's file format;
// files written here are read by VolumeDoc (store/volume_doc.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/block_file.h"
#include "platform/status.h"
#include "store/entry_record.h"

namespace velmor {

enum class DeviceType { Local = 0, LocalArchive = 1, Ftp = 2 };

// How a registration ended, recorded as error_type ("none", "cancel", "device", "database"); the
// numbers are the ones velmor-cli register exits with and info prints.
enum class RegistrationStatus {
  Complete = 0,
  Cancelled = 1,
  WalkFailed = 2,
  NotOpenable = 3,
  NotWritable = 4,
  // What a reader gives a volume whose registration never ended (killed midway): its error_type
  // still holds the "?" of the writing, or its totals were never written. Never written.
  Unfinished = 5,
};

// A registration's Status for a recorded status (Cancelled, SourceFailed, SourceUnavailable,
// WriteFailed), with the message to show, and back: a Status of any other code is NotOpenable.
Status registrationResult(RegistrationStatus status, std::string message = std::string());
RegistrationStatus registrationStatusOf(const Status& status);

// The ARCHIVE type of a volume: whether a floppy image follows the text.
enum class ArchiveType { None = 0, Raw = 1 };
// ARCHIVE compress_type as stored; the program writes uncompressed images only.
enum class CompressType : uint32_t { None = 0 };

// The medium an archived image was taken from, stored by name in ARCHIVE media_type.
enum class MediumType {
  Unknown = 0,
  F5_1200_512,
  F3_1440_512,
  F3_2880_512,
  F3_20800_512,
  F3_720_512,
  F5_360_512,
  F5_320_512,
  F5_320_1024,
  F5_180_512,
  F5_160_512,
  RemovableMedia,
  FixedMedia,
  F3_120M_512,
  F3_640_512,
  F5_640_512,
  F5_720_512,
  F3_1200_512,
  F3_1230_1024,
  F5_1230_1024,
  F3_128M_512,
  F3_230M_512,
  F8_256_128,
};
constexpr int kMediumTypeCount = 23;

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

// The writers below edit through setValues (store/section_engine.h) and fail as it does.

// Writes VOLUME, REGISTER, ARCHIVE and DESCRIPTION keys in their order, in one rewrite.
Status writeHeader(const std::string& path, const VolumeHeader& header);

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
Status writeTotals(const std::string& path, uint32_t files, uint32_t folders, uint64_t bytes,
                   uint32_t finishedTime, RegistrationStatus status);
// Sets error_type alone to the name of the status.
Status writeError(const std::string& path, RegistrationStatus status);
// After the binary tail was appended: ARCHIVE media_type, offset, size, checksum.
Status writeArchive(const std::string& path, MediumType mediumType, uint32_t offset, uint32_t size,
                    uint32_t checksum);
// Replaces storage_location and the description lines 1, 2, 3 ... (surplus keys removed), in one
// rewrite. The description is split at CR LF, a lone CR or a lone LF; a final line break adds no
// empty line.
Status writeDescription(const std::string& path, const std::string& storageLocation,
                        const std::string& description);

// The recognition test used by import: version line, VOLUME, REGISTER and root run header within
// the first 500 lines of text (a volume whose root has no entries is not recognised).
bool isVolumeFile(const std::string& path);
// Whether the file begins with the version line's "#v" (every volume file does from its creation).
bool startsWithVersionLine(const std::string& path);
// Whether a line (its leading blanks removed) opens a section: "[", the name, then `after` ("]"
// for the whole name, a prefix of the rest otherwise), ASCII case ignored.
bool opensSection(std::string_view line, std::string_view name, std::string_view after = "]");

// Escaping of comments (field 15): bytes 0x01-0x1F, ':' and '\\' as '\\' and two hex digits.
std::string escapeComment(std::string_view comment);
std::string unescapeComment(std::string_view field);

// "none", "cancel", "device", "database"; "?" for Unfinished.
const char* errorTypeName(RegistrationStatus status);
// Ignoring case; Complete when not in the table.
RegistrationStatus errorTypeFromName(std::string_view name);
const char* deviceTypeName(DeviceType type);           // "local", "local_archive", "ftp"
const char* mediumTypeName(MediumType mediumType);     // "Unknown" for values outside the table
MediumType mediumTypeFromName(std::string_view name);  // ignoring case; Unknown when not in it

// Written by every registration into REGISTER.
constexpr const char* kAppVersion = "2.11.3";
constexpr const char* kDbVersion = "1.1";

}  // namespace velmor
