// The floppy image of a volume: STEP 3 of a registration appends the medium's raw image to the
// volume file as its binary tail (a 22-byte marker, the image, its CRC-32 least significant byte
// first) and records it in the ARCHIVE keys; the restore writes the image back onto a medium of the
// same type and size, and the verify pass reads the medium again and compares. Every step answers
// a Status whose message is the text to show, in the program's English words.
#pragma once

#include <string>

#include "register/progress_sink.h"
#include "store/volume_file.h"

namespace velmor {

struct VolumeDoc;

inline constexpr char kTailMarker[] = "\x1a\x1a\r\n[ARCHIVE_BINARY]\r\n";  // 22 bytes
inline constexpr char kOldTailMarker[] = "[ARCHIVE_BINARY]\r\n\x1a\x1a";  // 20 bytes, earlier files

// STEP 3: appends the image of devicePath (a block device, the medium root of one, or an image
// file; read while it may stay mounted) to the finished volume file and writes the ARCHIVE keys.
// stableMode forces the marker to disk before the image follows. The sink must outlive the call.
// A failure is a registration's: SourceUnavailable when the medium cannot be read, WriteFailed
// when the volume file cannot be written, Cancelled.
Status archiveDiskImage(const std::string& volumeFile, const std::string& devicePath,
                        ProgressSink& sink, bool stableMode);

// One restore pass (writeMode) or verify pass over drivePath, for the image of the volume file at
// volumePath whose ARCHIVE keys say mediumType and size. The medium must be free: not mounted,
// not open elsewhere. In write mode a volume file whose tail does not match its keys or its check
// sum is refused before anything is written. Fails InvalidArgument for a device path that cannot
// be one, SourceFailed when the medium cannot be opened, is of another type or fails, Failed when
// the volume's image is damaged, or Cancelled.
Status restoreImage(const std::string& volumePath, MediumType mediumType, uint32_t size,
                    const std::string& drivePath, bool writeMode, ProgressSink& sink);

// Whether the tail of the volume file holds an image of `size` bytes after its marker whose bytes
// match both `checksum` (the ARCHIVE key) and the check sum stored after them.
bool imageTailIntact(const std::string& volumePath, uint32_t size, uint32_t checksum);

// Whether the volume carries an image that can be restored.
bool hasRestorableImage(const VolumeDoc& doc);

// The whole restore command without the dialog: checks that the volume holds an image, writes it
// to drivePath, then verifies it. Ok when both passes succeeded (then kMsgRestoreDone is the text
// to show); otherwise the failing pass's Status (Failed when the volume holds no image).
Status restoreVolume(const std::string& volumePath, const std::string& drivePath,
                     ProgressSink& sink);

}  // namespace velmor
