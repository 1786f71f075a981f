// The names inside a volume file: the version line, the header sections and their keys, and the
// runs that hold the entries. The writer (volume_file.cpp) and every reader (VolumeDoc,
// VolumeReader, the check, the update, the Windows import) spell them from here, so that the two
// sides cannot drift apart. They are the catalogue's file format, shared with the Windows program:
// not a byte of them may change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velmor {

// The first line of every volume file, and the empty line after it.
inline constexpr char kVersionLine[] = "#v1.1.0...........\r\n\r\n";
// What a reader knows the version line by (ASCII case ignored).
inline constexpr std::string_view kVersionMark = "#v";

// The header sections, in the order a registration writes them.
inline constexpr char kSectionVolume[] = "VOLUME";
inline constexpr char kSectionRegister[] = "REGISTER";
inline constexpr char kSectionArchive[] = "ARCHIVE";
inline constexpr char kSectionDescription[] = "DESCRIPTION";

// [VOLUME]: the medium's facts; the totals are written when the walk has ended.
inline constexpr char kKeyLabel[] = "label";
inline constexpr char kKeySerialNumber[] = "serial_number";
inline constexpr char kKeyFileSystemType[] = "file_system_type";
inline constexpr char kKeyFileSystemFlags[] = "file_system_flags";
inline constexpr char kKeyCapacityTotal[] = "capacity_total";
inline constexpr char kKeyCapacityFree[] = "capacity_free";
inline constexpr char kKeySectorSize[] = "sector_size_byte";
inline constexpr char kKeyClusterSize[] = "cluster_size_byte";
inline constexpr char kKeyNumberOfFiles[] = "numberOf_files";
inline constexpr char kKeyNumberOfFolders[] = "numberOf_directories";

// [REGISTER]: the registration run and its options.
inline constexpr char kKeyDateTime[] = "date_time";
inline constexpr char kKeyDateTimeFinished[] = "date_time_finished";
inline constexpr char kKeyComputer[] = "computer";
inline constexpr char kKeyDevice[] = "device";
inline constexpr char kKeyDeviceType[] = "device_type";
inline constexpr char kKeySubDirectory[] = "subDirectory_yes";
inline constexpr char kKeyDigestType[] = "digest_type";
inline constexpr char kKeyUsedBytes[] = "capacity_used_byte";
inline constexpr char kKeyUsedFiles[] = "capacity_used_file";
inline constexpr char kKeyUsedFolders[] = "capacity_used_folder";
inline constexpr char kKeyDbVersion[] = "db_version";
inline constexpr char kKeyAppVersion[] = "app_version";
inline constexpr char kKeyOsVersion[] = "os_version";
inline constexpr char kKeyErrorType[] = "error_type";
// The error type from the header's writing until the totals: still there, the run never ended.
inline constexpr char kErrorTypeRunning[] = "?";

// [ARCHIVE]: the floppy image kept after the text, when one was made.
inline constexpr char kKeyArchiveType[] = "type";
inline constexpr char kArchiveTypeRaw[] = "raw";
inline constexpr char kKeyCompressType[] = "compress_type";
inline constexpr char kKeyMediaType[] = "media_type";
inline constexpr char kKeyOffset[] = "offset";
inline constexpr char kKeySize[] = "size";
inline constexpr char kKeyChecksum[] = "checksum";

// [DESCRIPTION]: the user's notes; the description's lines are the keys "1", "2", "3" ...
inline constexpr char kKeyStorageLocation[] = "storage_location";

// The entries of one folder stand in runs of up to kRunEntries keys ("1", "2" ...), each run a
// section named kRunPrefix, the folder inside the volume ("\" for the root, "\a\b" below), ":"
// and the run's first key: "dir:\a\b:101".
inline constexpr std::string_view kRunPrefix = "dir:";
inline constexpr uint32_t kRunEntries = 100;
// An entry's value as every reader takes it: its buffer's bytes, terminator included. A longer
// value is cut.
inline constexpr size_t kEntryValueBytes = 3623;

}  // namespace velmor
