/*
 * Checks the writing side of a volume file byte by byte, plus the test for whether a file is a
 * volume at all and the name tables and escapes the format uses. createVolumeFile leaves the
 * version line, writeHeader adds the sections, and VolumeWriter appends entries until close. Later
 * calls such as writeTotals, writeArchive and writeDescription then change keys inside the
 * finished text. Most tests compare the raw file with literal text, so any change to the format
 * shows up here first.
 */
#include "store/volume_file.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "store/section_engine.h"
#include "support/test_support.h"

namespace velmor {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

// Exactly what writeHeader must produce from sampleHeader() on a new file. Capacities are hex
// without padding, while the other numbers are padded to eight digits, so they can later be
// replaced without changing the length. error_type stays "?" until the totals or an error are
// written.
const char kHeaderText[] =
    "#v1.1.0...........\r\n\r\n"
    "[VOLUME]\r\n"
    " label=MY DISK\r\n"
    " serial_number=1234abcd\r\n"
    " file_system_type=vfat\r\n"
    " file_system_flags=00000006\r\n"
    " capacity_total=140000000\r\n"
    " capacity_free=40000000\r\n"
    " sector_size_byte=00000200\r\n"
    " cluster_size_byte=00001000\r\n"
    "[REGISTER]\r\n"
    " date_time=5f5e1000\r\n"
    " date_time_finished=00000000\r\n"
    " computer=host\r\n"
    " device=/media/disk\r\n"
    " device_type=local\r\n"
    " subDirectory_yes=00000001\r\n"
    " digest_type=00000000\r\n"
    " capacity_used_byte=0\r\n"
    " capacity_used_file=00000000\r\n"
    " capacity_used_folder=00000000\r\n"
    " db_version=1.1\r\n"
    " app_version=2.11.3\r\n"
    " os_version=Linux,major=6,minor=1,build=0,6.1.0-13-amd64\r\n"
    " error_type=?\r\n"
    "[ARCHIVE]\r\n"
    " type=raw\r\n"
    " media_type=00000000\r\n"
    " offset=00000000\r\n"
    " size=00000000\r\n"
    " checksum=00000000\r\n"
    "[DESCRIPTION]\r\n"
    " storage_location=\r\n"
    " 1=\r\n";

VolumeHeader sampleHeader() {
  VolumeHeader h;
  // The label is cut at its first line break, which leaves "MY DISK" in kHeaderText.
  h.label = "MY DISK\r\n[EVIL]\r\n x=1";  // a label from outside never adds a line
  h.serialNumber = 0x1234abcd;
  h.fileSystemType = "vfat";
  h.fileSystemFlags = 6;
  // 5 << 30 is 0x140000000 and needs 33 bits, hence the 64-bit literal.
  h.capacityTotal = 5ull << 30;
  h.capacityFree = 1ull << 30;
  h.sectorSize = 512;
  h.clusterSize = 4096;
  h.dateTime = 0x5f5e1000;
  h.computer = "host";
  h.device = "/media/disk";
  h.subDirectory = true;
  h.imageRequested = true;
  h.osVersion = "Linux,major=6,minor=1,build=0,6.1.0-13-amd64";
  return h;
}

// Builds an entry with fixed times, so that every line ends in a known pattern: 3e8, then ffffffff
// for kNoTime, then 0. Digest and flags keep their defaults, which are written as 0.
EntryRecord entry(const std::string& name, uint64_t size, uint32_t attributes = kAttrArchive) {
  EntryRecord e;
  e.name = name;
  e.size = size;
  e.timeWrite = 0x3e8;
  e.timeCreate = kNoTime;
  e.timeAccess = 0;
  e.attributes = attributes;
  return e;
}

class VolumeFileTest : public ::testing::Test {
protected:
  TempDir dir;
  std::string path = dir / "20240101-MYDISK";
};

TEST_F(VolumeFileTest, HeaderEntriesAndTotalsAreWrittenByteForByte) {
  ASSERT_TRUE(createVolumeFile(path));
  EXPECT_EQ(readFile(path), "#v1.1.0...........\r\n\r\n");
  ASSERT_TRUE(writeHeader(path, sampleHeader()).ok());
  // ASSERT rather than EXPECT, because the text expected at the end is derived from this one.
  ASSERT_EQ(readFile(path), kHeaderText);

  VolumeWriter writer;
  ASSERT_TRUE(writer.open(path, false));
  EntryRecord photos = entry("Photos", 0, kAttrFolder);
  photos.digest = 0;
  EntryRecord file = entry("a.txt", 0x1234);
  file.digest = 0xcbf43926;
  file.flags = kEntryFlagArchiveStepped;
  ASSERT_TRUE(writer.writeEntry("", photos, 1));
  ASSERT_TRUE(writer.writeEntry("", file, 2));
  // A change of folder starts a new heading, and numbering begins again at 1.
  ASSERT_TRUE(writer.writeEntry("Photos", entry("b.jpg", 5), 1));
  ASSERT_TRUE(writer.close());
  // Files are counted across folders and the folder entry is counted apart. The bytes are 0x1234 +
  // 5 = 0x1239.
  EXPECT_EQ(writer.fileCount(), 2u);
  EXPECT_EQ(writer.folderCount(), 1u);
  EXPECT_EQ(writer.byteCount(), 0x1239u);

  ASSERT_TRUE(writeTotals(path, writer.fileCount(), writer.folderCount(), writer.byteCount(),
                          0x5f5e1010, RegistrationStatus::Complete)
                  .ok());
  // The expected file is the header text with only the keys changed that writeTotals may touch, so
  // any other changed byte fails the comparison.
  std::string want = kHeaderText;
  auto replace = [&](const std::string& from, const std::string& to) {
    size_t at = want.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    want.replace(at, from.size(), to);
  };
  // These two keys are not in the header yet, so they are added at the end of [VOLUME]. The other
  // keys already exist and are replaced in place.
  replace(" cluster_size_byte=00001000\r\n",
          " cluster_size_byte=00001000\r\n numberOf_files=00000002\r\n "
          "numberOf_directories=00000001\r\n");
  replace(" date_time_finished=00000000", " date_time_finished=5f5e1010");
  replace(" capacity_used_byte=0\r\n", " capacity_used_byte=1239\r\n");
  replace(" capacity_used_file=00000000", " capacity_used_file=00000002");
  replace(" capacity_used_folder=00000000", " capacity_used_folder=00000001");
  replace(" error_type=?", " error_type=none");
  want +=
      "[dir:\\:1]\r\n"
      " 1=Photos:0:3e8:ffffffff:0:10:0:0\r\n"
      " 2=a.txt:1234:3e8:ffffffff:0:20:cbf43926:1\r\n"
      "[dir:\\Photos:1]\r\n"
      " 1=b.jpg:5:3e8:ffffffff:0:20:0:0\r\n";
  EXPECT_EQ(readFile(path), want);
  EXPECT_TRUE(isVolumeFile(path));

  // A later error overwrites the "none" that the totals left.
  ASSERT_TRUE(writeError(path, RegistrationStatus::NotWritable).ok());
  std::string out;
  SectionEngine().getValue("REGISTER", "error_type", "", out, path);
  EXPECT_EQ(out, "database");
}

TEST_F(VolumeFileTest, HeaderWithoutImageAndWithoutCapacity) {
  ASSERT_TRUE(createVolumeFile(path));
  VolumeHeader h = sampleHeader();
  // Without an image the [ARCHIVE] section holds just an empty type, with none of the media,
  // offset, size and checksum keys.
  h.imageRequested = false;
  h.capacityTotal = 0;
  // 300 is 0x12c, so the wrapped value is written as fffffffffffffed4.
  h.capacityFree = 0 - uint64_t{300};  // two's complement of the bytes in use
  h.deviceType = DeviceType::Ftp;
  h.digest = true;
  ASSERT_TRUE(writeHeader(path, h).ok());
  std::string text = readFile(path);
  EXPECT_NE(text.find(" capacity_total=0\r\n capacity_free=fffffffffffffed4\r\n"),
            std::string::npos);
  EXPECT_NE(text.find(" device_type=ftp\r\n"), std::string::npos);
  EXPECT_NE(text.find(" digest_type=00000001\r\n"), std::string::npos);
  EXPECT_NE(text.find("[ARCHIVE]\r\n type=\r\n[DESCRIPTION]\r\n"), std::string::npos);
  // Written again after the walk: every key is replaced in place, none is added.
  h.dateTime = 0x60000000;
  ASSERT_TRUE(writeHeader(path, h).ok());
  std::string again = readFile(path);
  // The new date has the same eight digits, so an equal file size means that no key was added a
  // second time.
  EXPECT_EQ(again.size(), text.size());
  EXPECT_NE(again.find(" date_time=60000000\r\n"), std::string::npos);
}

// Headings appear at entries 1, 101 and 201 and carry that number. Entry numbers are decimal but
// sizes are hex: entry 100 has size 64 and entry 250 has size fa.
TEST_F(VolumeFileTest, RunsOfAHundredEntries) {
  ASSERT_TRUE(createVolumeFile(path));
  VolumeWriter writer;
  ASSERT_TRUE(writer.open(path, false));
  for (uint32_t n = 1; n <= 250; ++n)
    ASSERT_TRUE(writer.writeEntry("", entry("f" + std::to_string(n), n), n));
  // Forward slashes in the folder argument become backslashes in the heading.
  for (uint32_t n = 1; n <= 2; ++n) ASSERT_TRUE(writer.writeEntry("/pub/linux", entry("g", 1), n));
  ASSERT_TRUE(writer.close());
  std::string text = readFile(path);
  EXPECT_NE(text.find("\r\n 100=f100:64:"), std::string::npos);
  EXPECT_NE(text.find("\r\n[dir:\\:101]\r\n 101=f101:65:"), std::string::npos);
  EXPECT_NE(text.find("\r\n[dir:\\:201]\r\n 201=f201:c9:"), std::string::npos);
  EXPECT_NE(text.find(" 250=f250:fa:"), std::string::npos);
  // No heading is written ahead for a run that has no entries.
  EXPECT_EQ(text.find("[dir:\\:251]"), std::string::npos);
  EXPECT_NE(text.find("[dir:\\pub\\linux:1]\r\n 1=g:1:"), std::string::npos);
  EXPECT_EQ(writer.fileCount(), 252u);
}

// The writer escapes these bytes itself even when the caller skipped toStoredName. Left as they
// are, the line break and "[dir:\:1]" in the name would start a false heading.
TEST_F(VolumeFileTest, NamesThatAreNotInStoredFormNeverBreakTheLine) {
  ASSERT_TRUE(createVolumeFile(path));
  VolumeWriter writer;
  ASSERT_TRUE(writer.open(path, false));
  ASSERT_TRUE(writer.writeEntry("a\nb", entry("x:y\r\n[dir:\\:1]", 1), 1));
  ASSERT_TRUE(writer.close());
  // In the heading "a|0ab", the escape is |0a and the b belongs to the name. The square brackets
  // stay plain, since they do no harm inside a line.
  EXPECT_EQ(readFile(path),
            "#v1.1.0...........\r\n\r\n[dir:\\a|0ab:1]\r\n "
            "1=x|3ay|0d|0a[dir|3a|5c|3a1]:1:3e8:ffffffff:0:20:0:0\r\n");
}

// The second argument of open selects this mode. The file is read while the writer is still open,
// so the lines must already have left its buffer.
TEST_F(VolumeFileTest, StableModePutsEveryLineOnDiskAtOnce) {
  ASSERT_TRUE(createVolumeFile(path));
  VolumeWriter writer;
  ASSERT_TRUE(writer.open(path, true));
  ASSERT_TRUE(writer.writeEntry("", entry("a", 1), 1));
  EXPECT_NE(readFile(path).find(" 1=a:1:"), std::string::npos);  // before close
  ASSERT_TRUE(writer.writeEntry("", entry("b", 2), 2));
  EXPECT_NE(readFile(path).find(" 2=b:2:"), std::string::npos);
  EXPECT_TRUE(writer.close());
}

TEST_F(VolumeFileTest, AFullDiskIsReportedNeverSwallowed) {
  // /dev/full refuses every write with ENOSPC, as a full disk does.
  VolumeWriter buffered;
  ASSERT_TRUE(buffered.open("/dev/full", false));
  // Success here only means that the line was taken into the buffer. The failure comes out at
  // close, so a caller must check that result as well.
  EXPECT_TRUE(buffered.writeEntry("", entry("a", 1), 1));  // still in the buffer
  EXPECT_FALSE(buffered.close());

  VolumeWriter stable;
  ASSERT_TRUE(stable.open("/dev/full", true));
  // Stable mode writes at once, so the first entry already fails. The writer then stays failed
  // through the next entry and close.
  EXPECT_FALSE(stable.writeEntry("", entry("a", 1), 1));
  EXPECT_FALSE(stable.writeEntry("", entry("b", 1), 2));
  EXPECT_FALSE(stable.close());

  VolumeWriter missing;
  // open does not create a file: only createVolumeFile does, and entries written after a failed
  // open are refused.
  EXPECT_FALSE(missing.open(dir / "missing", false));
  EXPECT_FALSE(missing.writeEntry("", entry("a", 1), 1));
  EXPECT_FALSE(test::pathExists(dir / "missing"));
}

// The description is stored as one numbered key per line, so a shorter text must also remove the
// higher numbers left by a longer one.
TEST_F(VolumeFileTest, DescriptionRewriteDropsSurplusLines) {
  ASSERT_TRUE(createVolumeFile(path));
  ASSERT_TRUE(writeHeader(path, sampleHeader()).ok());
  ASSERT_TRUE(writeDescription(path, "Shelf 3", "one\r\ntwo\r\nthree").ok());
  std::string text = readFile(path);
  EXPECT_NE(
      text.find("[DESCRIPTION]\r\n storage_location=Shelf 3\r\n 1=one\r\n 2=two\r\n 3=three\r\n"),
      std::string::npos);
  struct Case {
    const char* description;
    const char* lines;
  } cases[] = {
      {"solo", " 1=solo\r\n"},
      {"lf\nonly\n", " 1=lf\r\n 2=only\r\n"},
      {"cr\ronly", " 1=cr\r\n 2=only\r\n"},
      {"gap\r\n\r\nafter", " 1=gap\r\n 2=\r\n 3=after\r\n"},
      {"", ""},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(writeDescription(path, "", c.description).ok());
    std::string now = readFile(path);
    // No entries were written, so [DESCRIPTION] is the last section, and comparing up to the end
    // of the file would show any surplus line.
    EXPECT_EQ(now.substr(now.find("[DESCRIPTION]")),
              std::string("[DESCRIPTION]\r\n storage_location=\r\n") + c.lines)
        << c.description;
  }
  EXPECT_FALSE(writeDescription(dir / "missing", "x", "y").ok());
  EXPECT_FALSE(test::pathExists(dir / "missing"));
}

// The image data sits behind the text, so changing keys in the text must carry 1.4 MB of arbitrary
// bytes along unchanged.
TEST_F(VolumeFileTest, ArchiveKeysAreSetWithTheImageTailKept) {
  ASSERT_TRUE(createVolumeFile(path));
  ASSERT_TRUE(writeHeader(path, sampleHeader()).ok());
  VolumeWriter writer;
  ASSERT_TRUE(writer.open(path, false));
  ASSERT_TRUE(writer.writeEntry("", entry("a", 1), 1));
  ASSERT_TRUE(writer.close());
  std::string text = readFile(path);
  std::string tail = std::string("\x1A\x1A\r\n[ARCHIVE_BINARY]\r\n", 22);
  // i * 31 alone repeats every 256 bytes and would make all 512-byte blocks alike. Adding i >> 9
  // makes neighbouring blocks differ, so a swapped or doubled block is noticed.
  for (int i = 0; i < 1474560; ++i) tail.push_back(static_cast<char>(i * 31 + (i >> 9)));
  tail += std::string("\x01\x02\x03\x04", 4);
  writeFile(path, text + tail);

  ASSERT_TRUE(writeArchive(path, MediumType::F3_1440_512, static_cast<uint32_t>(text.size()),
                           1474560, 0xdeadbeef)
                  .ok());
  std::string now = readFile(path);
  ASSERT_GE(now.size(), tail.size());
  // The tail is compared from the end of the file because media_type grows from eight to eleven
  // characters, which moves everything behind it.
  EXPECT_EQ(now.substr(now.size() - tail.size()), tail);
  char offset[16];
  std::snprintf(offset, sizeof offset, "%08zx", text.size());
  EXPECT_NE(now.find(std::string(" media_type=F3_1440_512\r\n offset=") + offset + "\r\n"),
            std::string::npos);
  // 1474560 is 0x168000, padded to eight digits.
  EXPECT_NE(now.find(" size=00168000\r\n checksum=deadbeef\r\n"), std::string::npos);
  EXPECT_TRUE(isVolumeFile(path));
}

// A volume needs the version line, [VOLUME], [REGISTER] and a root heading within the first 500
// lines.
TEST_F(VolumeFileTest, RecognisesVolumeFilesOnly) {
  std::string binary(3000, '\0');
  for (size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i * 7);
  const std::string head =
      "#v1.1.0...........\r\n\r\n[VOLUME]\r\n label=x\r\n[REGISTER]\r\n date_time=0\r\n";
  // The second case shows that letter case and leading blanks do not matter, and that a root
  // heading counts even with no entry below it. A heading for a subfolder does not. The image
  // marker and binary data behind the text do no harm, in either order.
  struct Case {
    std::string text;
    bool volume;
  } cases[] = {
      {head + "[dir:\\:1]\r\n 1=a:0:0:0:0:20:0:0\r\n", true},
      {"#V1.1.0\r\n  [volume]\r\n\t[register]\r\n [DIR:\\:1]\r\n", true},
      {head + "[dir:\\:1]\r\n" + std::string("\x1A\x1A\r\n[ARCHIVE_BINARY]\r\n", 22) + binary,
       true},
      {head + "[dir:\\:1]\r\n[ARCHIVE_BINARY]\r\n\x1A\x1A" + binary, true},
      {head, false},  // the root has no entries
      {head + "[dir:\\sub:1]\r\n 1=a:0:0:0:0:20:0:0\r\n", false},
      {"[VOLUME]\r\n[REGISTER]\r\n[dir:\\:1]\r\n", false},        // no version line
      {std::string(500, '\n') + head + "[dir:\\:1]\r\n", false},  // past the first 500 lines
      {binary, false},
      {"", false},
  };
  int i = 0;
  for (const auto& c : cases) {
    std::string file = dir / ("f" + std::to_string(i++));
    writeFile(file, c.text);
    // i was already raised when the file was named, so i - 1 gives the number in the name of the
    // failing file.
    EXPECT_EQ(isVolumeFile(file), c.volume) << i - 1;
  }
  EXPECT_FALSE(isVolumeFile(dir / "missing"));
  EXPECT_FALSE(isVolumeFile(dir.path()));
}

TEST(CommentEscape, EscapesLineAndFieldBreakers) {
  // A colon would end the comment field and a line break would end the entry. Each becomes a
  // backslash and two hex digits.
  EXPECT_EQ(escapeComment("a:b\r\n"), "a\\3ab\\0d\\0a");
  // The backslash itself is escaped, or text such as "\3a" would not survive reading. "|" stays
  // plain because it starts escapes only in stored names, and bytes of UTF-8 letters are kept.
  EXPECT_EQ(escapeComment("c:\\dir\t日本|x"), "c\\3a\\5cdir\\09日本|x");
  for (const char* text : {"a:b\r\n", "c:\\dir\t日本|x", "", "\x1A\x1F"})
    EXPECT_EQ(unescapeComment(escapeComment(text)), text);
  EXPECT_EQ(unescapeComment("bad\\zz\\4"), "bad\\zz\\4");  // not an escape: kept
  // \41 becomes "A", but \00 is left as written, so unescaping never puts a zero byte into the
  // text.
  EXPECT_EQ(unescapeComment("\\41\\00"), "A\\00");
}

TEST(VolumeNames, TablesReadBackIgnoringCase) {
  EXPECT_STREQ(mediumTypeName(MediumType::F3_1440_512), "F3_1440_512");
  EXPECT_STREQ(mediumTypeName(MediumType::F8_256_128), "F8_256_128");
  // A value outside the table gets a name as well, so callers need no range check of their own.
  EXPECT_STREQ(mediumTypeName(static_cast<MediumType>(99)), "Unknown");
  EXPECT_EQ(mediumTypeFromName("f3_1440_512"), MediumType::F3_1440_512);
  // This is the placeholder writeHeader leaves in media_type, so a volume whose archive keys were
  // never set reads as Unknown.
  EXPECT_EQ(mediumTypeFromName("00000000"), MediumType::Unknown);
  // Two statuses share "device", so the text in the file does not always lead back to the status
  // that was written.
  const char* names[] = {"none", "cancel", "device", "device", "database"};
  for (int s = 0; s <= 4; ++s)
    EXPECT_STREQ(errorTypeName(static_cast<RegistrationStatus>(s)), names[s]);
  EXPECT_STREQ(errorTypeName(RegistrationStatus::Unfinished), "?");
  EXPECT_EQ(errorTypeFromName("Cancel"), RegistrationStatus::Cancelled);
  // "?" is not in this table and falls back to Complete. VolumeDoc::readHeader reports Unfinished
  // for the same text, so that result cannot come from this lookup alone.
  EXPECT_EQ(errorTypeFromName("?"), RegistrationStatus::Complete);
  EXPECT_STREQ(deviceTypeName(DeviceType::LocalArchive), "local_archive");
}

}  // namespace
}  // namespace velmor
