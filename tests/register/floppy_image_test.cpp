// The floppy image archive and restore on real disk images made by mkfs.vfat and filled with
// mtools; where the machine lets us attach loop devices, also on a real block device, mounted and
// not. A restore must never write to a medium that is in use, or from a damaged volume file.
#include <gtest/gtest.h>

#include "platform/raw_device.h"
#include "register/digest.h"
#include "register/floppy_image.h"
#include "register/raw_disk.h"
#include "register/source_messages.h"
#include "store/section_engine.h"
#include "store/volume_doc.h"
#include "store/volume_file.h"
#include "support/test_support.h"

namespace velmor::test {
namespace {

// 80 tracks * 2 sides * 18 sectors * 512 bytes.
constexpr uint32_t k144 = 1474560;

// Cancel is pressed at the poll numbered cancelAt (never when 0).
class CountingSink : public SilentProgressSink {
public:
  int polls = 0;
  int cancelAt = 0;
  std::string step, pathLine;
  // Starts at -1, so that a run which never reports a position cannot pass for one that stopped at
  // 0.
  int lastPosition = -1;
  void setStepLabel(std::string_view label) override { step = label; }
  void setPathLine(std::string_view text) override { pathLine = text; }
  void setMainPosition(int position) override { lastPosition = position; }

protected:
  // Counts before comparing, so the first poll is number 1. Only the one poll that matches answers
  // true, and the code under test has to act on it at once.
  bool takeCancel() override { return ++polls == cancelAt; }
};

// A formatted image of `kilobytes` (1440, 720...) holding a few files.
std::string makeImage(const TempDir& temp, const std::string& name, int kilobytes,
                      bool withFiles = true) {
  // With -C mkfs.vfat creates the file itself and takes the size in units of 1024 bytes: 1440
  // gives 1474560.
  const std::string image = temp / name;
  EXPECT_EQ(runShell("mkfs.vfat -C -n FLOPPY '" + image + "' " + std::to_string(kilobytes) +
                     " >/dev/null"),
            0);
  if (withFiles) {
    // These files are what makes a filled image differ from a blank one of the same size; the
    // restore tests rely on that difference.
    writeFile(temp / "readme.txt", "a floppy of our own\n");
    writeFile(temp / "data.bin", std::string(300000, '\x5a'));
    EXPECT_EQ(runShell("mcopy -i '" + image + "' '" + temp / "readme.txt" + "' '" +
                       temp / "data.bin" + "' ::/ 2>/dev/null"),
              0);
  }
  return image;
}

// A registered volume file (header with the image keys and one entry) ready for STEP 3.
std::string makeVolume(const TempDir& temp, const std::string& device,
                       const std::string& name = "20240131_154502_FLOPPY") {
  // The order matters: header, entries, then totals. The image tail is appended behind all of
  // them, so the catalogue has to be finished before archiveDiskImage is called.
  const std::string volume = temp / name;
  EXPECT_TRUE(createVolumeFile(volume));
  VolumeHeader header;
  header.label = "FLOPPY";
  header.device = device;
  header.deviceType = DeviceType::LocalArchive;
  // Reserves the ARCHIVE keys with placeholders, which archiveDiskImage fills in once the whole
  // image has been written.
  header.imageRequested = true;
  EXPECT_TRUE(writeHeader(volume, header).ok());
  VolumeWriter writer;
  EXPECT_TRUE(writer.open(volume, false));
  EntryRecord entry;
  entry.name = "readme.txt";
  entry.attributes = kAttrArchive;
  EXPECT_TRUE(writer.writeEntry("", entry, 1));
  // The writer is closed before writeTotals opens the same file by its path.
  EXPECT_TRUE(writer.close());
  EXPECT_TRUE(writeTotals(volume, 1, 0, 0, 1, RegistrationStatus::Complete).ok());
  return volume;
}

// Gives a volume with a complete image tail and hands back the source image's path, so that a test
// can compare a restored medium with it.
std::string archived(const TempDir& temp, std::string& image) {
  image = makeImage(temp, "source.img", 1440);
  const std::string volume = makeVolume(temp, image);
  CountingSink sink;
  Status status;
  // The status is assigned inside the macro, so the text streamed after it belongs to the call
  // that was just checked.
  EXPECT_EQ((status = archiveDiskImage(volume, image, sink, false)).code(), StatusCode::Ok)
      << status.message();
  return volume;
}

TEST(RawDisk, TransferSizesAndMediumTypes) {
  // A track is 18 * 512 = 9216 bytes and eight of them make 73728, so a 1.44 MB floppy takes
  // exactly 20 transfers. The 720 KB and 2.88 MB formats below also come to eight tracks and 20
  // transfers.
  EXPECT_EQ(transferSizeFor(k144, 18, 512), 73728u);
  EXPECT_EQ(k144 / transferSizeFor(k144, 18, 512), 20u);
  EXPECT_EQ(transferSizeFor(737280, 9, 512), 36864u);
  EXPECT_EQ(transferSizeFor(2949120, 36, 512), 147456u);
  // 524288 is 512 * 1024; doubling it once more would give 1048576 and pass the limit.
  EXPECT_EQ(transferSizeFor(100u << 20, 0, 512), 524288u);  // never above 1,000,000
  EXPECT_EQ(transferSizeFor(256256, 26, 128), 6656u);       // two tracks of 128-byte sectors
  EXPECT_EQ(transferSizeFor(100, 0, 512), 512u);            // at least one sector

  EXPECT_STREQ(mediumDisplayText(MediumType::F3_1440_512), "1.44MB 512 3.5\" FD");
  EXPECT_STREQ(mediumDisplayText(MediumType::F8_256_128), "256KB 8\"");
  // A number outside the enum must give a text and not read past the known types.
  EXPECT_STREQ(mediumDisplayText(static_cast<MediumType>(99)), "Unknown");
  // Stops the test here if the format is missing, because the next line dereferences the pointer.
  ASSERT_NE(floppyFormatOf(k144, 0), nullptr);
  EXPECT_EQ(floppyFormatOf(k144, 0)->mediumType, MediumType::F3_1440_512);
  // 327680 bytes fit two formats. The sector size decides between them, and 0, for unknown, picks
  // the one with 512 bytes.
  EXPECT_EQ(floppyFormatOf(327680, 0)->mediumType, MediumType::F5_320_512);
  EXPECT_EQ(floppyFormatOf(327680, 1024)->mediumType, MediumType::F5_320_1024);
  EXPECT_EQ(floppyFormatOf(1261568, 0)->mediumType, MediumType::F3_1230_1024);
  // Sizes must match exactly; a single byte more is no floppy format.
  EXPECT_EQ(floppyFormatOf(1474561, 0), nullptr);

  TempDir temp;
  const std::string image = makeImage(temp, "a.img", 1440, false);
  RawDisk disk;
  ASSERT_TRUE(disk.openMedium(image, RawAccess::ReadShared).ok());
  EXPECT_EQ(disk.mediaType(), MediumType::F3_1440_512);
  EXPECT_EQ(disk.totalBytes(), k144);
  int transfers = 0;
  while (disk.readChunk() != 0) ++transfers;
  // The same 20 that the transfer size promises for this medium: 1474560 / 73728.
  EXPECT_EQ(transfers, 20);
  // The same RawDisk is used again for the next image, so the first one is closed before that.
  disk.closeMedium();
  // 5000 bytes match no format. Such a medium still opens, and only its type stays Unknown.
  writeFile(temp / "odd.img", std::string(5000, '\0'));
  ASSERT_TRUE(disk.openMedium(temp / "odd.img", RawAccess::ReadShared).ok());
  EXPECT_EQ(disk.mediaType(), MediumType::Unknown);
}

TEST(FloppyImage, ArchiveAppendsTheTailAndTheArchiveKeys) {
  TempDir temp;
  const std::string image = makeImage(temp, "source.img", 1440);
  const std::string volume = makeVolume(temp, image);
  // The length of the catalogue alone, which is also the position where the tail will begin.
  const uint64_t before = readFile(volume).size();
  CountingSink sink;
  Status status;
  ASSERT_EQ((status = archiveDiskImage(volume, image, sink, true)).code(), StatusCode::Ok)
      << status.message();
  EXPECT_EQ(sink.step, "STEP 3");
  EXPECT_EQ(sink.pathLine, "Archiving the disk image.");
  EXPECT_EQ(sink.lastPosition, 100);

  const std::string bytes = readFile(volume);
  const std::string medium = readFile(image);
  // The subtraction below is unsigned; on a shorter file it would wrap to a huge offset.
  ASSERT_GT(bytes.size(), 22u + k144 + 4u);
  // The tail is 22 bytes of marker, the image and 4 bytes of CRC, so its start can be counted back
  // from the end of the file.
  const size_t tail = bytes.size() - (22 + k144 + 4);
  EXPECT_EQ(bytes.substr(tail, 22), std::string(kTailMarker, 22));
  // Compared through a bool, so a failure does not print two images of 1.4 MB.
  EXPECT_TRUE(bytes.compare(tail + 22, k144, medium) == 0);
  const uint32_t crc = crc32Of(medium.data(), medium.size());
  const std::string crcBytes = bytes.substr(bytes.size() - 4);
  // The CRC is stored with its low byte first and covers the image only, not the marker.
  EXPECT_EQ(static_cast<unsigned char>(crcBytes[0]), crc & 0xff);
  EXPECT_EQ(static_cast<unsigned char>(crcBytes[3]), crc >> 24);

  auto doc = loadVolume(volume);
  EXPECT_EQ(doc->archiveType, ArchiveType::Raw);
  EXPECT_EQ(doc->mediumType, MediumType::F3_1440_512);
  // The offset names the start of the marker; the first image byte lies 22 bytes further on.
  EXPECT_EQ(doc->archiveOffset, before);
  EXPECT_EQ(doc->archiveSize, k144);
  EXPECT_EQ(doc->archiveChecksum, crc);
  std::string name;
  // Reads the key as plain text: the file holds the name of the medium type, not its number.
  SectionEngine().getValue("ARCHIVE", "media_type", "", name, volume);
  EXPECT_EQ(name, "F3_1440_512");
  // The catalogue part still reads: the tail stays out of the text.
  EXPECT_EQ(doc->label, "FLOPPY");
  int entries = 0;
  // The comma expression counts the entry and then answers 0.
  enumerateFolder(volume, "\\", [&](const EntryRecord&, bool) { return ++entries, 0; });
  EXPECT_EQ(entries, 1);
}

TEST(FloppyImage, RestoreWritesAndVerifiesOntoAnImageOfTheSameFormat) {
  TempDir temp;
  std::string image;
  const std::string volume = archived(temp, image);
  const std::string target = makeImage(temp, "target.img", 1440, false);
  // Without this difference the comparison after the restore would pass even if nothing had been
  // written.
  ASSERT_NE(readFile(target), readFile(image));

  CountingSink sink;
  Status status;
  EXPECT_EQ((status = restoreVolume(volume, target, sink)).code(), StatusCode::Ok);
  // The last step seen is the verify pass, so restoreVolume reads the medium back after writing
  // it.
  EXPECT_EQ(sink.step, "STEP 2");
  EXPECT_EQ(sink.pathLine, "Verifing restored image on the medium.");
  EXPECT_EQ(readFile(target), readFile(image));
  // mdir pads the base name to eight characters and adds a blank before the extension, hence three
  // blanks after "readme".
  EXPECT_NE(captureShell("mdir -i '" + target + "' ::/ 2>&1").find("readme   txt"),
            std::string::npos);

  // A verify pass over a medium that differs finds it.
  const std::string other = makeImage(temp, "other.img", 1440, false);
  auto doc = loadVolume(volume);
  // With false restoreImage does not write and only compares. A blank medium of the right format
  // then fails on its contents, with the same message as a failed write.
  EXPECT_EQ(
      (status = restoreImage(volume, doc->mediumType, doc->archiveSize, other, false, sink)).code(),
      StatusCode::SourceFailed);
  EXPECT_EQ(status.message(), kMsgMediaWriteFailed);
}

TEST(FloppyImage, RestoreRefusesWithoutWritingAnything) {
  TempDir temp;
  std::string image;
  const std::string volume = archived(temp, image);
  const std::string target = makeImage(temp, "target.img", 1440, false);
  const std::string small = makeImage(temp, "small.img", 720, false);
  // Taken once and compared at the very end, so one check covers every refusal in between.
  const std::string targetBefore = readFile(target), smallBefore = readFile(small);
  CountingSink sink;
  Status status;

  // The 720 KB image is a usable medium of its own; it is refused only because the volume holds a
  // 1.44 MB one.
  EXPECT_EQ((status = restoreVolume(volume, small, sink)).code(), StatusCode::SourceFailed);
  EXPECT_EQ(
      status.message(),
      "Media type disagree to original one. Mount a media equally formatted to original one.");

  // "A" is turned down as a path, with a code of its own, while a well-formed path that leads to
  // no medium gives SourceFailed below.
  EXPECT_EQ((status = restoreVolume(volume, "A", sink)).code(), StatusCode::InvalidArgument);
  EXPECT_EQ(status.message(), "Device path invalid. Enter correct path.");

  makeDirs(temp / "folder");
  for (const std::string& notAMedium :
       {temp / "folder", temp / "missing", std::string("/dev/null")}) {
    EXPECT_EQ((status = restoreVolume(volume, notAMedium, sink)).code(), StatusCode::SourceFailed)
        << notAMedium;
    EXPECT_EQ(status.message(), kMsgMediaAccess) << notAMedium;
  }

  // A volume file cut by one byte: its tail no longer lines up.
  const std::string bytes = readFile(volume);
  writeFile(temp / "cut", bytes.substr(0, bytes.size() - 1));
  // Failed stands for trouble with the volume file, SourceFailed for trouble with the medium. The
  // target here is fine, so the code has to be Failed.
  EXPECT_EQ((status = restoreVolume(temp / "cut", target, sink)).code(), StatusCode::Failed);
  EXPECT_EQ(status.message(),
            "This database file is corrupted. Cannot restore the original contents of media.");

  // One image byte damaged, length intact: refused before the medium is overwritten.
  std::string damaged = bytes;
  // The last 4 bytes are the CRC, so this byte lies inside the image, 996 bytes before its end.
  // All lengths still agree and only the checksum can find it, which means the whole image is
  // checked before the first write.
  damaged[bytes.size() - 1000] ^= 0x01;
  writeFile(temp / "damaged", damaged);
  EXPECT_EQ((status = restoreVolume(temp / "damaged", target, sink)).code(), StatusCode::Failed);
  EXPECT_EQ(status.message(), kMsgVolumeCorrupted);

  // A volume without an image.
  const std::string plain = temp / "plain";
  ASSERT_TRUE(createVolumeFile(plain));
  ASSERT_TRUE(writeHeader(plain, VolumeHeader()).ok());
  EXPECT_EQ((status = restoreVolume(plain, target, sink)).code(), StatusCode::Failed);
  EXPECT_EQ(status.message(), "This volume is not archived. Cannot restore volume.");

  EXPECT_EQ(readFile(target), targetBefore);
  EXPECT_EQ(readFile(small), smallBefore);
}

TEST(FloppyImage, AVolumeWithTheOlderMarkerRestores) {
  TempDir temp;
  std::string image;
  const std::string volume = archived(temp, image);
  std::string bytes = readFile(volume);
  const size_t tail = bytes.size() - (22 + k144 + 4);
  // Puts 20 bytes in the place of 22, so the file gets two bytes shorter and the image starts at
  // tail + 20. The recorded archive offset still holds, because nothing before the marker moves.
  bytes.replace(tail, 22, std::string(kOldTailMarker, 20));
  writeFile(volume, bytes);
  const std::string target = makeImage(temp, "target.img", 1440, false);
  CountingSink sink;
  Status status;
  EXPECT_EQ((status = restoreVolume(volume, target, sink)).code(), StatusCode::Ok)
      << status.message();
  EXPECT_EQ(readFile(target), readFile(image));
}

TEST(FloppyImage, AMediumInUseIsNeitherWrittenNorArchivedUnderItsUser) {
  TempDir temp;
  std::string image;
  const std::string volume = archived(temp, image);
  const std::string target = makeImage(temp, "target.img", 1440, false);
  const std::string before = readFile(target);
  CountingSink sink;
  Status status;
  {
    RawDevice holder;  // somebody restoring onto it already
    // The exclusive hold keeps out writers and readers alike: neither the restore nor the archive
    // run below may open the target until this block ends.
    ASSERT_TRUE(holder.open(target, RawAccess::ReadWriteExclusive));
    EXPECT_EQ((status = restoreVolume(volume, target, sink)).code(), StatusCode::SourceFailed);
    EXPECT_EQ(status.message(), kMsgMediaAccess);
    // A volume of its own that names the target as its device, so that archiving fails on the busy
    // medium and not on a volume which already has an image.
    const std::string second = makeVolume(temp, target, "second");
    EXPECT_EQ((status = archiveDiskImage(second, target, sink, false)).code(),
              StatusCode::SourceUnavailable);
    EXPECT_EQ(status.message(), kMsgMediaAccess);
  }
  {
    RawDevice reader;  // being archived right now
    // A shared reader is enough to keep a restore out, since a restore needs the medium for
    // itself.
    ASSERT_TRUE(reader.open(target, RawAccess::ReadShared));
    EXPECT_EQ((status = restoreVolume(volume, target, sink)).code(), StatusCode::SourceFailed);
  }
  EXPECT_EQ(readFile(target), before);
  // The same call succeeds once both holders are gone, so the refusals above came from them and
  // not from the image.
  EXPECT_EQ((status = restoreVolume(volume, target, sink)).code(), StatusCode::Ok)
      << status.message();
}

TEST(FloppyImage, CancelDuringArchiveOrVerify) {
  TempDir temp;
  const std::string image = makeImage(temp, "source.img", 1440);
  const std::string volume = makeVolume(temp, image);
  const size_t before = readFile(volume).size();
  CountingSink sink;
  // The fifth poll comes when four chunks have been written, which the file length below relies
  // on.
  sink.cancelAt = 5;
  Status status;
  EXPECT_EQ((status = archiveDiskImage(volume, image, sink, false)).code(), StatusCode::Cancelled);
  EXPECT_EQ(status.message(), "Canceled.");
  // The catalogue part is whole, the keys keep their placeholders, the bytes so far stay.
  std::string value;
  SectionEngine engine;
  engine.getValue("ARCHIVE", "media_type", "", value, volume);
  EXPECT_EQ(value, "00000000");
  engine.getValue("ARCHIVE", "size", "", value, volume);
  EXPECT_EQ(value, "00000000");
  // The marker and four chunks of 73728 bytes, 294934 bytes in all, with no CRC behind them.
  EXPECT_EQ(readFile(volume).size(), before + 22 + 4 * 73728);

  std::string source;
  // archived() uses the same file names as the setup above, so it gets a folder of its own.
  TempDir temp2;
  const std::string good = archived(temp2, source);
  const std::string target = makeImage(temp2, "target.img", 1440, false);
  auto doc = loadVolume(good);
  CountingSink writer;
  ASSERT_EQ(
      (status = restoreImage(good, doc->mediumType, doc->archiveSize, target, true, writer)).code(),
      StatusCode::Ok);
  // Some other bytes on the medium: a cancelled verify must leave them as they are.
  std::string bytes = readFile(target);
  // This byte lies in the last of the 20 chunks. A verify cancelled at its third poll has not come
  // that far, so the result must be Cancelled and not a mismatch.
  bytes[k144 - 10] ^= 0x55;
  writeFile(target, bytes);
  CountingSink verifier;
  verifier.cancelAt = 3;
  EXPECT_EQ(
      (status = restoreImage(good, doc->mediumType, doc->archiveSize, target, false, verifier))
          .code(),
      StatusCode::Cancelled);
  EXPECT_EQ(status.message(), "Canceled.");
  EXPECT_EQ(readFile(target), bytes);
}

// Loop devices need privileges a test machine may not give; these tests skip then.
class LoopDevice {
public:
  explicit LoopDevice(const std::string& image) {
    // -f picks a free device and --show prints its name. Without the privilege nothing is printed,
    // and device_ stays empty.
    device_ = captureShell("losetup -f --show '" + image + "' 2>/dev/null");
    while (!device_.empty() && device_.back() == '\n') device_.pop_back();
  }
  ~LoopDevice() {
    // Unmounts before detaching, because a mounted file system keeps the loop device in use.
    if (!mountPoint_.empty()) runShell("umount '" + mountPoint_ + "' 2>/dev/null");
    if (!device_.empty()) runShell("losetup -d " + device_ + " 2>/dev/null");
  }
  // rfind with position 0 is a prefix test, so empty or unexpected output counts as not attached.
  bool attached() const { return device_.rfind("/dev/loop", 0) == 0; }
  bool mount(const std::string& folder) {
    if (runShell("mount " + device_ + " '" + folder + "' 2>/dev/null") != 0) return false;
    // Set only after mount succeeded, so the destructor never unmounts a folder this object did
    // not mount.
    mountPoint_ = folder;
    return true;
  }
  const std::string& device() const { return device_; }

private:
  std::string device_, mountPoint_;
};

TEST(FloppyImage, BlockDevicesFreeAndMounted) {
  TempDir temp;
  std::string image;
  const std::string volume = archived(temp, image);
  const std::string target = makeImage(temp, "target.img", 1440, false);
  CountingSink sink;
  Status status;
  {
    // Lives in a block of its own, so the device is detached before the target file is read back
    // below.
    LoopDevice loop(target);
    // GTEST_SKIP returns from the test, and the destructors still clean up on the way out.
    if (!loop.attached()) GTEST_SKIP() << "no loop devices here";
    // The image file behind a loop device is in use.
    EXPECT_EQ((status = restoreVolume(volume, target, sink)).code(), StatusCode::SourceFailed);
    EXPECT_EQ(status.message(), kMsgMediaAccess);
    // The free block device itself takes the image (size from BLKGETSIZE64).
    EXPECT_EQ((status = restoreVolume(volume, loop.device(), sink)).code(), StatusCode::Ok)
        << status.message();
    // Declared after loop and so destroyed before it, which closes the device before losetup
    // detaches it.
    RawDisk disk;
    ASSERT_TRUE(disk.openMedium(loop.device(), RawAccess::ReadShared).ok());
    EXPECT_EQ(disk.mediaType(), MediumType::F3_1440_512);
  }
  EXPECT_EQ(readFile(target), readFile(image));

  // A mounted file system on the device: never written under it, but it can be archived.
  const std::string ext2 = temp / "ext2.img";
  // Has the size of a 1.44 MB floppy, so a refusal below cannot come from a wrong format.
  runShell("truncate -s 1474560 '" + ext2 + "' && mkfs.ext2 -q -F '" + ext2 + "' >/dev/null 2>&1");
  // Declared after temp, so it is unmounted and detached before the folder with its image and
  // mount point is removed.
  LoopDevice loop(ext2);
  ASSERT_TRUE(loop.attached());
  makeDirs(temp / "mnt");
  if (!loop.mount(temp / "mnt")) GTEST_SKIP() << "cannot mount here";
  EXPECT_EQ((status = restoreVolume(volume, loop.device(), sink)).code(), StatusCode::SourceFailed);
  EXPECT_EQ(status.message(), kMsgMediaAccess);
  EXPECT_EQ((status = restoreVolume(volume, temp / "mnt", sink)).code(),
            StatusCode::SourceFailed);  // its medium root
  EXPECT_EQ(status.message(), kMsgMediaAccess);
  const std::string second = makeVolume(temp, temp / "mnt", "second");
  // Reading needs no exclusive access, so a mounted medium can be archived, here by way of its
  // mount folder.
  EXPECT_EQ((status = archiveDiskImage(second, temp / "mnt", sink, false)).code(), StatusCode::Ok)
      << status.message();
  // The size is that of the whole device, not of the files in the mounted folder.
  EXPECT_EQ(loadVolume(second)->archiveSize, k144);
}

}  // namespace
}  // namespace velmor::test
