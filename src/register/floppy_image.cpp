// STEP 3 (archive), the restore pass and the verify pass. The tail is found from the end of the
// volume file (marker, then ARCHIVE size bytes of image, then 4 bytes of CRC-32), never from the
// offset key: editing the text part later moves the tail.
#include "register/floppy_image.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/block_file.h"
#include "platform/fs.h"
#include "register/digest.h"
#include "register/raw_disk.h"
#include "register/source_messages.h"
#include "store/volume_doc.h"
#include "store/volume_file.h"

namespace velmor {

namespace {

// The terminating NUL that sizeof counts is not part of the marker in the file.
constexpr size_t kMarkerBytes = sizeof(kTailMarker) - 1;
constexpr size_t kOldMarkerBytes = sizeof(kOldTailMarker) - 1;
static_assert(kMarkerBytes == 22 && kOldMarkerBytes == 20);

// Rounds down, and gives 0 for an empty total instead of dividing by it: 737280 of 1474560 is 50.
int percentOf(uint64_t done, uint64_t total) {
  return total ? static_cast<int>(done * 100 / total) : 0;
}

// Where the image of a volume file starts: right after a marker that ends 4 + size bytes before
// the end of the file. false when neither marker is there (a cut or damaged file).
bool findImage(BlockReader& file, uint32_t size, uint64_t& imageStart) {
  const uint64_t length = file.length();
  // The shorter marker sets the minimum, so the subtraction below cannot wrap and end is at least
  // 20. For a size of 1474560 the file needs 1474584 bytes. The longer marker needs the separate
  // test against end.
  if (length < uint64_t(size) + 4 + kOldMarkerBytes) return false;
  const uint64_t end = length - 4 - size;
  char marker[kMarkerBytes];
  if (end >= kMarkerBytes &&
      file.readAt(end - kMarkerBytes, marker, kMarkerBytes) == kMarkerBytes &&
      std::memcmp(marker, kTailMarker, kMarkerBytes) == 0) {
    imageStart = end;
    return true;
  }
  if (file.readAt(end - kOldMarkerBytes, marker, kOldMarkerBytes) == kOldMarkerBytes &&
      std::memcmp(marker, kOldTailMarker, kOldMarkerBytes) == 0) {
    imageStart = end;
    return true;
  }
  return false;
}

// Bytes 78 56 34 12 (hex) give 0x12345678. They are read as unsigned char because a signed char of
// 0x80 or more would smear its sign over the higher bytes. A short read leaves crc as it was.
bool readStoredCrc(BlockReader& file, uint64_t at, uint32_t& crc) {
  unsigned char bytes[4];
  if (file.readAt(at, reinterpret_cast<char*>(bytes), 4) != 4) return false;
  crc = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
        uint32_t(bytes[3]) << 24;
  return true;
}

// The image in the file matches its stored check sum (read once before a medium is overwritten).
bool imageIntact(BlockReader& file, uint64_t imageStart, uint32_t size, char* buffer,
                 size_t bufferSize) {
  uint32_t crc = 0;
  for (uint64_t done = 0; done < size;) {
    // The last piece is cut to what remains, so the check sum after the image is never fed into
    // the CRC: 1474560 bytes through a 1 MiB buffer go as 1048576 and 425984.
    const size_t chunk = static_cast<size_t>(std::min<uint64_t>(bufferSize, size - done));
    if (file.readAt(imageStart + done, buffer, chunk) != static_cast<long long>(chunk))
      return false;
    crc = crc32Update(crc, buffer, chunk);
    done += chunk;
  }
  uint32_t stored = 0;
  return readStoredCrc(file, imageStart + size, stored) && stored == crc;
}

// The archive step ends as a registration does: its codes become the volume's error_type.
Status mediumUnreadable(const char* message) {
  return registrationResult(RegistrationStatus::NotOpenable, message);
}
Status volumeUnwritable(const char* message) {
  return registrationResult(RegistrationStatus::NotWritable, message);
}

}  // namespace

Status archiveDiskImage(const std::string& volumeFile, const std::string& devicePath,
                        ProgressSink& sink, bool stableMode) {
  sink.setPathLine(kMsgArchiving);
  sink.setStepLabel("STEP 3");
  // Taken before anything is appended, so this is where the marker will begin, not the image.
  const uint64_t offset = fileSize(volumeFile);
  BlockWriter out;
  // The result is held back until the medium has been opened: when both fail, the medium is what
  // gets reported.
  const bool opened = out.openAppend(volumeFile);

  RawDisk disk;
  if (!disk.openMedium(devicePath, RawAccess::ReadShared).ok()) {
    return mediumUnreadable(kMsgMediaAccess);
  }
  if (!opened) {
    return volumeUnwritable(kMsgDatabaseWrite);
  }
  // The ARCHIVE size key holds 32 bits: a larger medium could never be restored from its volume.
  if (disk.totalBytes() > 0xffffffffu) {
    return mediumUnreadable(kMsgMediaAccess);
  }
  // The marker goes out only after the medium is open and its size accepted, so those failures
  // append nothing.
  if (!out.write(std::string_view(kTailMarker, kMarkerBytes)) || (stableMode && !out.syncData())) {
    return volumeUnwritable(kMsgDatabaseWrite);
  }

  uint32_t crc = 0;
  uint64_t done = 0;
  sink.setMainPosition(0);
  if (sink.cancelPoll()) {
    return Status::cancelled(kMsgCanceled);
  }
  for (;;) {
    const size_t n = disk.readChunk();
    if (n == 0) break;
    if (!out.write(std::string_view(disk.block(), n))) {
      return volumeUnwritable(kMsgDatabaseWrite);
    }
    crc = crc32Update(crc, disk.block(), n);
    done += n;
    sink.setMainPosition(percentOf(done, disk.totalBytes()));
    if (sink.cancelPoll()) {
      return Status::cancelled(kMsgCanceled);
    }
  }
  // A chunk of 0 ends the loop whatever the cause, so only the byte count tells a complete image
  // from one that stopped early.
  if (done != disk.totalBytes()) {
    return mediumUnreadable(kMsgDatabaseWrite);
  }
  // Least significant byte first, the order readStoredCrc puts together again.
  const char tail[4] = {static_cast<char>(crc), static_cast<char>(crc >> 8),
                        static_cast<char>(crc >> 16), static_cast<char>(crc >> 24)};
  // Closing is part of the test because a write error may surface only then, and the file must be
  // closed before writeArchive changes it.
  if (!out.write(std::string_view(tail, 4)) || !out.close()) {
    return volumeUnwritable(kMsgDatabaseWrite);
  }
  const MediumType mediumType = disk.mediaType();
  disk.closeMedium();
  // The keys come last: every earlier return leaves them unwritten, so they describe only a tail
  // that was appended in full. The size fits 32 bits because larger media were refused above.
  if (!writeArchive(volumeFile, mediumType, static_cast<uint32_t>(offset),
                    static_cast<uint32_t>(done), crc)
           .ok()) {
    return volumeUnwritable(kMsgDatabaseWrite);
  }
  return Status::done();
}

Status restoreImage(const std::string& volumePath, MediumType mediumType, uint32_t size,
                    const std::string& drivePath, bool writeMode, ProgressSink& sink) {
  sink.setPathLine(writeMode ? kMsgRestoring : kMsgVerifying);
  sink.setStepLabel(writeMode ? "STEP 1" : "STEP 2");
  size_t first = 0;
  while (first < drivePath.size() && (drivePath[first] == ' ' || drivePath[first] == '\t')) ++first;
  const std::string path = drivePath.substr(first);
  // Counted after leading blanks are dropped, so an empty path and a lone "/" are both refused.
  if (path.size() < 2) {
    return Status::invalidArgument(kMsgDevicePathInvalid);
  }

  RawDisk disk;
  if (!disk.openMedium(path, RawAccess::ReadWriteExclusive).ok()) {
    return Status::sourceFailed(kMsgMediaAccess);
  }
  // The size must be equal, not merely large enough: the image covers the medium exactly, and both
  // passes count up to size.
  if (disk.mediaType() != mediumType || disk.totalBytes() != size) {
    return Status::sourceFailed(kMsgMediaTypeDiffers);
  }
  BlockReader file;
  uint64_t imageStart = 0;
  const size_t transfer = disk.transferSize();
  // Scratch space beside the disk's own block: the write pass checks the image through it, the
  // verify pass keeps the medium's bytes in it.
  std::vector<char> second(transfer);
  // The order matters: findImage sets imageStart, which imageIntact then reads from. The full
  // check runs only before writing, while the medium is still unchanged; the verify pass relies on
  // the CRC comparison at its end.
  if (!file.open(volumePath) || !findImage(file, size, imageStart) ||
      (writeMode && !imageIntact(file, imageStart, size, second.data(), transfer))) {
    return Status::failed(kMsgVolumeCorrupted);
  }

  uint32_t crc = 0;
  uint64_t done = 0;
  sink.setMainPosition(0);
  if (sink.cancelPoll()) {
    return Status::cancelled(kMsgCanceled);
  }
  while (done < size) {
    size_t fromMedium = 0;
    if (!writeMode) {
      // The medium's bytes are copied aside because the image chunk is read into the same disk
      // block next.
      fromMedium = disk.readChunk();
      std::memcpy(second.data(), disk.block(), fromMedium);
    }
    const size_t chunk = static_cast<size_t>(std::min<uint64_t>(transfer, size - done));
    if (file.readAt(imageStart + done, disk.block(), chunk) != static_cast<long long>(chunk)) {
      return Status::failed(kMsgVolumeCorrupted);
    }
    // From here disk.block() holds the image chunk in both modes: it is either written out or
    // compared with the copy. A short read of the medium fails on the length before any bytes are
    // compared.
    const bool same =
        writeMode ? disk.writeChunk(chunk) == chunk
                  : fromMedium == chunk && std::memcmp(second.data(), disk.block(), chunk) == 0;
    if (!same) {
      return Status::sourceFailed(kMsgMediaWriteFailed);
    }
    crc = crc32Update(crc, disk.block(), chunk);
    done += chunk;
    // Leaves before the progress and Cancel steps: once the last chunk is through, the pass can no
    // longer be cancelled, and 100 is shown only after the flush and the check sum have succeeded.
    if (done >= size) break;
    sink.setMainPosition(percentOf(done, size));
    if (sink.cancelPoll()) {
      return Status::cancelled(kMsgCanceled);
    }
  }
  if (writeMode && !disk.flush()) {
    return Status::sourceFailed(kMsgMediaWriteFailed);
  }
  uint32_t stored = 0;
  // The CRC covers the bytes as this loop read them, so a volume file that gave other bytes than
  // during the earlier check is still caught.
  if (!readStoredCrc(file, imageStart + size, stored) || stored != crc) {
    return Status::failed(kMsgVolumeCorrupted);
  }
  sink.setMainPosition(100);
  return Status::done();
}

bool imageTailIntact(const std::string& volumePath, uint32_t size, uint32_t checksum) {
  BlockReader file;
  uint64_t imageStart = 0;
  uint32_t stored = 0;
  // Comparing the two check sums first settles a mismatch without reading the image. As stored
  // equals checksum afterwards, imageIntact's comparison with the stored value covers both.
  if (!file.open(volumePath) || !findImage(file, size, imageStart) ||
      !readStoredCrc(file, imageStart + size, stored) || stored != checksum)
    return false;
  std::vector<char> buffer(1 << 20);
  return imageIntact(file, imageStart, size, buffer.data(), buffer.size());
}

bool hasRestorableImage(const VolumeDoc& doc) {
  return doc.archiveType == ArchiveType::Raw && doc.archiveSize != 0;
}

Status restoreVolume(const std::string& volumePath, const std::string& drivePath,
                     ProgressSink& sink) {
  std::unique_ptr<VolumeDoc> doc = loadVolume(volumePath);
  if (!doc || !hasRestorableImage(*doc)) return Status::failed(kMsgNotArchived);
  Status status =
      restoreImage(volumePath, doc->mediumType, doc->archiveSize, drivePath, true, sink);
  if (!status.ok()) return status;
  // Runs only after a successful write pass and opens the medium and the volume file anew.
  // Cancelling here answers Cancelled although the image has already been written in full.
  return restoreImage(volumePath, doc->mediumType, doc->archiveSize, drivePath, false, sink);
}

}  // namespace velmor
