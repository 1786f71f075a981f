/*
 * Checks the reading side of a volume file: header values turned into text and numbers, folders
 * listed entry by entry, and entry comments edited in place. A test fills its temp file either
 * through the writer functions or with hand-written text, so normal and damaged input both reach
 * the reader. With the writer the order is createVolumeFile, writeHeader where a header is wanted,
 * VolumeWriter from open to close, then the totals. Header values come back through loadVolume or
 * readHeader, entries through enumerateFolder. Sizes and times are stored in hex while entry
 * numbers are decimal, which explains many expected values.
 */
#include "store/volume_doc.h"

#include <gtest/gtest.h>

#include <regex>
#include <vector>

#include "platform/text.h"
#include "store/volume_file.h"
#include "support/test_support.h"

namespace velmor {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

// Collects one folder by copying each record the callback gets. The optional result receives what
// enumerateFolder returned, so a test can tell a full run from a stopped one.
std::vector<EntryRecord> list(const std::string& volume, const std::string& folder,
                              int* result = nullptr) {
  std::vector<EntryRecord> out;
  int r = enumerateFolder(volume, folder, [&](const EntryRecord& e, bool onDisk) {
    EXPECT_FALSE(onDisk);
    out.push_back(e);
    // Zero means go on; any other value would end the listing early and shorten the vector.
    return 0;
  });
  if (result) *result = r;
  return out;
}

// Entry lines of one folder written the way a registration writes them.
std::string runs(const std::string& folder, int count, int skip = 0) {
  std::string text;
  for (int n = 1; n <= count; ++n) {
    // A heading starts each run of a hundred and carries the number of its first entry: a count of
    // 150 gives headings at 1 and 101.
    if (n % 100 == 1) text += "[dir:\\" + folder + ":" + std::to_string(n) + "]\r\n";
    // The test comes after the heading, so a skipped entry leaves its run's heading in place. The
    // default 0 skips nothing because n starts at 1.
    if (n == skip) continue;
    // The size is written in decimal digits but read as hex, so entry 150 comes back with size
    // 0x150, which is 336.
    text += " " + std::to_string(n) + "=f" + std::to_string(n) + ":" + std::to_string(n) +
            ":0:0:0:20:0:0\r\n";
  }
  return text;
}

// GoogleTest builds a new fixture for each test, so no file carries over between tests. path is
// initialised from dir and must stay declared after it. The file itself does not exist until a
// test creates it.
class VolumeDocTest : public ::testing::Test {
protected:
  TempDir dir;
  std::string path = dir / "vol";
};

TEST_F(VolumeDocTest, ReadsTheHeaderAWriterLeft) {
  ASSERT_TRUE(createVolumeFile(path));
  VolumeHeader h;
  h.label = "Backup";
  h.serialNumber = 0xbeef;
  h.fileSystemType = "ftp";
  h.dateTime = 1700000000;
  h.computer = "box";
  h.device = "ftp://127.0.0.1/pub";
  h.deviceType = DeviceType::Ftp;
  h.capacityFree = 0 - uint64_t{1234567};  // no capacity: used text shows the bytes in use
  h.imageRequested = true;
  ASSERT_TRUE(writeHeader(path, h).ok());
  VolumeWriter writer;
  ASSERT_TRUE(writer.open(path, false));
  EntryRecord e;
  e.name = "x";
  e.size = 1234567;
  ASSERT_TRUE(writer.writeEntry("", e, 1));
  // Entries may still sit in the writer's buffer until close, so the file is complete for the
  // calls below only after it succeeds.
  ASSERT_TRUE(writer.close());
  ASSERT_TRUE(writeTotals(path, 1, 0, 1234567, 1700000100, RegistrationStatus::Cancelled).ok());
  ASSERT_TRUE(writeArchive(path, MediumType::F3_1440_512, 0x1000, 1474560, 0xcafe).ok());
  ASSERT_TRUE(writeDescription(path, "Box 7", "first\r\n\r\nthird\r\n").ok());

  auto doc = loadVolume(path);
  EXPECT_EQ(doc->path, path);
  EXPECT_EQ(doc->label, "Backup");
  EXPECT_EQ(doc->serial, "0000beef");
  EXPECT_EQ(doc->fileSystemFlags, "00000000");
  EXPECT_EQ(doc->totalText, "0");
  // 2^64 - 1234567, the wrapped value set above. Used is total minus free in 64-bit arithmetic, so
  // 0 minus this number wraps back to 1,234,567.
  EXPECT_EQ(doc->freeText, "18,446,744,073,708,317,049");
  EXPECT_EQ(doc->usedText, "1,234,567");
  EXPECT_EQ(doc->filesText, "1");
  EXPECT_EQ(doc->foldersText, "0");
  EXPECT_EQ(doc->registeredTime, 1700000000u);
  // Only the shape of the text is matched, so the check holds in any time zone; the exact moment
  // is pinned by registeredTime.
  EXPECT_TRUE(std::regex_match(doc->registered, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")))
      << doc->registered;
  EXPECT_EQ(doc->finishedTime, 1700000100u);
  EXPECT_EQ(doc->device, "ftp://127.0.0.1/pub");
  EXPECT_EQ(doc->deviceType, "ftp");
  EXPECT_EQ(doc->subFolders, 1u);
  EXPECT_EQ(doc->usedBytes, 1234567u);
  EXPECT_EQ(doc->usedFiles, 1u);
  EXPECT_EQ(doc->errorType, RegistrationStatus::Cancelled);
  EXPECT_EQ(doc->archiveType, ArchiveType::Raw);
  EXPECT_EQ(doc->mediumType, MediumType::F3_1440_512);
  EXPECT_EQ(doc->archiveOffset, 0x1000u);
  EXPECT_EQ(doc->archiveSize, 1474560u);
  EXPECT_EQ(doc->archiveChecksum, 0xcafeu);
  EXPECT_EQ(doc->storageLocation, "Box 7");
  EXPECT_EQ(doc->description, "first\r\n\r\nthird\r\n");

  // The description goes back unchanged, and a new volume's empty line 1 reads as no text.
  doc->description = "only";
  ASSERT_TRUE(doc->writeDescription().ok());
  // Reading ends every stored line with CR LF, so text written without a line end gains one.
  EXPECT_EQ(loadVolume(path)->description, "only\r\n");
  doc->description.clear();
  ASSERT_TRUE(doc->writeDescription().ok());
  EXPECT_EQ(loadVolume(path)->description, "");
}

// Where a registration can be killed: after the header, inside the entries (the last line cut
// where the writer's buffer ended), after the totals while the image step runs. Each reads as
// unfinished and lists what it holds; a finished one and a file that is no volume at all do not.
TEST_F(VolumeDocTest, ARegistrationThatNeverEndedReadsAsUnfinished) {
  // An ASSERT inside a lambda leaves only the lambda: a failure is recorded, but the loop below
  // goes on. Every case begins with createVolumeFile, so no entries of the case before may remain.
  auto header = [&] {
    ASSERT_TRUE(createVolumeFile(path));
    VolumeHeader h;
    h.label = "L";
    h.dateTime = 1700000000;
    h.imageRequested = true;
    ASSERT_TRUE(writeHeader(path, h).ok());
  };
  // Sizes equal the entry numbers, so three entries add up to 1 + 2 + 3 = 6 bytes, the total
  // passed to writeTotals further down.
  auto entries = [&](int count) {
    VolumeWriter writer;
    ASSERT_TRUE(writer.open(path, false));
    EntryRecord e;
    for (int n = 1; n <= count; ++n) {
      e.name = "f" + std::to_string(n);
      e.size = static_cast<uint64_t>(n);
      ASSERT_TRUE(writer.writeEntry("", e, static_cast<uint32_t>(n)));
    }
    ASSERT_TRUE(writer.close());
  };
  struct Case {
    const char* stage;
    size_t listed;
    RegistrationStatus errorType;
  };
  using enum RegistrationStatus;
  // The totals alone do not make a volume finished: in the fourth case all three entries and their
  // counts are there, but the status is still Unfinished because the image step has not ended.
  const Case cases[] = {{"version line only", 0, Unfinished},
                        {"header", 0, Unfinished},
                        {"entries cut", 2, Unfinished},
                        {"totals, image pending", 3, Unfinished},
                        {"finished", 3, Complete}};
  for (const Case& c : cases) {
    const std::string stage = c.stage;
    if (stage == "version line only") {
      ASSERT_TRUE(createVolumeFile(path));
    } else {
      header();
      if (stage != "header") entries(3);
    }
    if (stage == "entries cut") {
      std::string text = readFile(path);
      // The cut falls two bytes into the last entry line, after the space and the 3. Without "="
      // that rest is no entry, so two of the three are listed.
      writeFile(path, text.substr(0, text.rfind(" 3=f3") + 2));  // " 3": no "=" yet
    }
    if (stage == "totals, image pending") {
      ASSERT_TRUE(writeTotals(path, 3, 0, 6, 1700000100, Unfinished).ok());
    }
    if (stage == "finished") {
      ASSERT_TRUE(writeTotals(path, 3, 0, 6, 1700000100, Complete).ok());
    }
    VolumeDoc doc;
    doc.readHeader(path);
    EXPECT_EQ(doc.errorType, c.errorType) << c.stage;
    EXPECT_EQ(list(path, "\\").size(), c.listed) << c.stage;
  }
  // There is a [VOLUME] section but no version line, and no error_type. Here the missing key reads
  // as Complete, while a file holding just the version line reads as Unfinished.
  writeFile(path, "not a volume\r\n[VOLUME]\r\nlabel=x\r\n");
  VolumeDoc foreign;
  foreign.readHeader(path);
  EXPECT_EQ(foreign.errorType, RegistrationStatus::Complete);
}

// One file packs in many kinds of bad value. Numbers are read as hex up to the first byte that is
// no digit, so "12zz" gives 0x12 and an empty value gives 0. A leading blank and a 0x prefix are
// accepted.
TEST_F(VolumeDocTest, BadOrMissingValuesReadAsZeroAndTextsAreCut) {
  writeFile(path,
            "[VOLUME]\r\n label=" + std::string(600, 'L') +
                "\r\n serial_number=zz\r\n capacity_total=12zz\r\n capacity_free=\r\n"
                " sector_size_byte=123456789\r\n cluster_size_byte= 0x200\r\n"
                "[REGISTER]\r\n error_type=?\r\n device_type=odd\r\n[ARCHIVE]\r\n type=RAW\r\n");
  VolumeDoc doc;
  doc.readHeader(path);
  EXPECT_EQ(doc.label, std::string(519, 'L'));
  // The serial number and the device type are kept as text, so values that are no number or no
  // known type survive unchanged.
  EXPECT_EQ(doc.serial, "zz");
  EXPECT_EQ(doc.capacityTotal, 0x12u);
  EXPECT_EQ(doc.capacityFree, 0u);
  EXPECT_EQ(doc.sectorSize, 0x12345678u);  // a 32-bit number is read from eight digits
  EXPECT_EQ(doc.clusterSize, 0x200u);
  EXPECT_EQ(doc.numberOfFiles, 0u);
  EXPECT_EQ(doc.errorType, RegistrationStatus::Unfinished);  // "?": the writing never ended
  EXPECT_EQ(doc.deviceType, "odd");
  EXPECT_EQ(doc.archiveType, ArchiveType::Raw);
  EXPECT_EQ(doc.mediumType, MediumType::Unknown);
  // 0x12 total minus 0 free, shown in decimal.
  EXPECT_EQ(doc.usedText, "18");

  doc.lastError = "kept";
  // The same object is read again on purpose: values of the earlier volume must be cleared when
  // the file cannot be read. lastError is the exception and stays for the caller.
  doc.readHeader(dir / "missing");
  EXPECT_EQ(doc.label, "");
  EXPECT_EQ(doc.capacityTotal, 0u);
  // Empty rather than "0", which is what a readable volume with no capacity shows.
  EXPECT_EQ(doc.totalText, "");
  EXPECT_EQ(doc.registered, "");
  EXPECT_EQ(doc.lastError, "kept");
  doc.readHeader("");
  EXPECT_EQ(doc.path, "");
  EXPECT_EQ(doc.usedText, "");
}

TEST_F(VolumeDocTest, ListsAFolderAcrossRunsUntilTheFirstGap) {
  // Covers a root of two runs, a folder with entry 37 missing, and a folder whose first entries
  // are the dot names.
  writeFile(path, "#v1.1.0...........\r\n\r\n[VOLUME]\r\n label=x\r\n" + runs("", 150) +
                      runs("Photos\\2003", 60, 37) +
                      "[dir:\\dots:1]\r\n 1=.:0:0:0:0:10:0:0\r\n 2=..:0:0:0:0:10:0:0\r\n "
                      "3=real:0:0:0:0:10:0:0\r\n");
  std::vector<EntryRecord> root = list(path, "\\");
  ASSERT_EQ(root.size(), 150u);
  for (size_t i = 0; i < root.size(); ++i) {
    EXPECT_EQ(root[i].name, "f" + std::to_string(i + 1));
    // The decimal digits that runs() wrote are parsed here as hex, just as the reader does.
    EXPECT_EQ(root[i].size, std::stoull(std::to_string(i + 1), nullptr, 16));
  }
  // Entries 38 to 60 are in the file, but the listing ends at the first missing number, so 36
  // remain.
  EXPECT_EQ(list(path, "\\Photos\\2003").size(), 36u);
  EXPECT_EQ(list(path, "\\photos\\2003").size(), 36u);  // section names ignore case
  // "." and ".." are left out of the listing without ending it, so entry 3 is still reached.
  ASSERT_EQ(list(path, "\\dots").size(), 1u);
  EXPECT_EQ(list(path, "\\dots")[0].name, "real");
  EXPECT_TRUE(list(path, "\\nowhere").empty());
  EXPECT_TRUE(list(dir / "missing", "\\").empty());

  int seen = 0;
  // Entry 120 lies in the second run, so the stop must work beyond the first heading as well. The
  // return value is 1, not the callback's own 7, and no further callback follows.
  int result =
      enumerateFolder(path, "\\", [&](const EntryRecord&, bool) { return ++seen == 120 ? 7 : 0; });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(seen, 120);
  list(path, "\\", &result);
  EXPECT_EQ(result, 0);
}

// 15000 entries make 150 runs. Name lengths vary with n % 97, so line ends fall at many different
// offsets in the file.
TEST_F(VolumeDocTest, ListsALargeFolderWhole) {
  ASSERT_TRUE(createVolumeFile(path));
  VolumeWriter writer;
  ASSERT_TRUE(writer.open(path, false));
  EntryRecord e;
  for (uint32_t n = 1; n <= 15000; ++n) {
    e.name = "file " + std::to_string(n) + std::string(n % 97, 'x');
    // The widening to 64 bits comes before the shift; in 32 bits the value would overflow from n =
    // 4096 on.
    e.size = uint64_t{n} << 20;
    e.timeWrite = n;
    ASSERT_TRUE(writer.writeEntry("big", e, n));
  }
  ASSERT_TRUE(writer.close());
  uint32_t n = 0;
  enumerateFolder(path, "\\big", [&](const EntryRecord& got, bool) {
    // Counting in the callback ties each record to its expected number, so a lost, doubled or
    // misplaced entry shows up at once.
    ++n;
    EXPECT_EQ(got.name, "file " + std::to_string(n) + std::string(n % 97, 'x'));
    EXPECT_EQ(got.size, uint64_t{n} << 20);
    EXPECT_EQ(got.timeWrite, n);
    return 0;
  });
  EXPECT_EQ(n, 15000u);
}

// The callback itself lists another folder of the same file, so the outer listing must not share
// its position with the inner one.
TEST_F(VolumeDocTest, NestedListingKeepsItsPlaceInTheOuterFolder) {
  std::string text = "[VOLUME]\r\n label=x\r\n" + runs("", 250) + runs("sub", 250);
  writeFile(path, text);
  int outer = 0, inner = 0;
  enumerateFolder(path, "\\", [&](const EntryRecord& e, bool) {
    EXPECT_EQ(e.name, "f" + std::to_string(++outer));
    // Runs at entries 50, 100, 150, 200 and 250. Entries 100 and 200 end a run, so the outer
    // listing must find its next heading right after a nested one.
    if (outer % 50 == 0) inner += static_cast<int>(list(path, "\\sub").size());
    return 0;
  });
  EXPECT_EQ(outer, 250);
  EXPECT_EQ(inner, 5 * 250);
}

// Fields are split at colons: name, size, write, create and access time, attributes, digest,
// flags, seven more, then the comment as field 15 counted from 0. What follows the comment is
// ignored, so the "x" in the second case, field 16, does not show up. Missing fields read as 0 or
// empty, except the creation time, which becomes kNoTime.
TEST(EntryValue, ParsesFieldsLeniently) {
  struct Case {
    std::string value;
    std::string name;
    uint64_t size;
    uint32_t write, create, access, attributes, digest, flags;
    std::string comment;
  } cases[] = {
      {"a.txt:1234:3e8:ffffffff:0:20:cbf43926:1", "a.txt", 0x1234, 0x3e8, 0xffffffff, 0, 0x20,
       0xcbf43926, 1, ""},
      {"big:fffffffffffffed4:1:2:3:4:5:6:::::::::x", "big", 0xfffffffffffffed4ull, 1, 2, 3, 4, 5, 6,
       ""},
      {"c:1:2:3:4:5:6:7::::::::a\\3ab\\0d\\0a:extra", "c", 1, 2, 3, 4, 5, 6, 7, "a:b\r\n"},
      {"d:zz::7g:::", "d", 0, 0, 7, 0, 0, 0, 0, ""},
      // A creation time of 0 is one the file system did not keep.
      {"short", "short", 0, 0, kNoTime, 0, 0, 0, 0, ""},
      {"", "", 0, 0, kNoTime, 0, 0, 0, 0, ""},
      {"e:1:2:3:4:5:6:7:8:9:a:b:c:d:e:plain text", "e", 1, 2, 3, 4, 5, 6, 7, "plain text"},
      // The written widths (8 and 16 digits) with a byte that is no digit read as any other.
      {"f:00000000000000FF:DEADBEEF:0000001g: 0x0001f:0x000020:0x00000000000010:1", "f", 0xff,
       0xdeadbeef, 1, 0x1f, 0x20, 0x10, 1, ""},
  };
  // One record is reused for all cases, so a parse must overwrite every checked field. The preset
  // comment would show up in the first case if an absent one were not cleared.
  EntryRecord e;
  e.comment = "left over";
  for (const auto& c : cases) {
    parseEntryValue(c.value, e);
    EXPECT_EQ(e.name, c.name) << c.value;
    EXPECT_EQ(e.size, c.size) << c.value;
    EXPECT_EQ(e.timeWrite, c.write) << c.value;
    EXPECT_EQ(e.timeCreate, c.create) << c.value;
    EXPECT_EQ(e.timeAccess, c.access) << c.value;
    EXPECT_EQ(e.attributes, c.attributes) << c.value;
    EXPECT_EQ(e.digest, c.digest) << c.value;
    EXPECT_EQ(e.flags, c.flags) << c.value;
    EXPECT_EQ(e.comment, c.comment) << c.value;
  }
  // A name keeps at most 259 real bytes.
  parseEntryValue(std::string(300, 'n') + ":1", e);
  EXPECT_EQ(e.name, std::string(259, 'n'));
  // The cap counts real bytes: an escape is one byte and is never cut in half.
  std::string escaped;
  // 600 stored bytes but only 200 real ones, so the name is below the cap and stays whole.
  for (int i = 0; i < 200; ++i) escaped += "|3a";
  parseEntryValue(escaped + ":1", e);
  EXPECT_EQ(e.name, escaped);
  // 258 letters and one escape make 259 real bytes. The second escape would be the 260th and is
  // dropped as a whole.
  parseEntryValue(std::string(258, 'n') + "|3a|3a:1", e);
  EXPECT_EQ(e.name, std::string(258, 'n') + "|3a");
}

// Each name holds a byte that would otherwise end a field, a line or a path part, or start an
// escape. The literal "|3a" must come back as those three characters, not as a colon.
TEST_F(VolumeDocTest, NamesWithAnyByteRoundTripThroughTheStoredForm) {
  ASSERT_TRUE(createVolumeFile(path));
  const std::string realNames[] = {"a:b",          "back\\slash",   "pipe|x",
                                   "line\nfeed\r", "日本語:テスト", "|3a"};
  VolumeWriter writer;
  ASSERT_TRUE(writer.open(path, false));
  uint32_t n = 0;
  EntryRecord e;
  for (const auto& real : realNames) {
    e.name = toStoredName(real);
    ASSERT_TRUE(writer.writeEntry("", e, ++n));
  }
  for (const auto& real : realNames) {
    e.name = toStoredName(real);
    // Each folder gets its own heading, where the name must be in stored form too: a bare colon or
    // line break would damage it, and a bare backslash would read as a subfolder.
    ASSERT_TRUE(writer.writeEntry(toStoredName("dir:" + real), e, 1));
  }
  ASSERT_TRUE(writer.close());
  std::vector<EntryRecord> root = list(path, "\\");
  ASSERT_EQ(root.size(), std::size(realNames));
  for (size_t i = 0; i < root.size(); ++i) {
    EXPECT_EQ(toRealName(root[i].name), realNames[i]);
    std::vector<EntryRecord> inner = list(path, "\\" + toStoredName("dir:" + realNames[i]));
    ASSERT_EQ(inner.size(), 1u) << realNames[i];
    EXPECT_EQ(toRealName(inner[0].name), realNames[i]);
  }
}

// Field 15 counted from 0 is the only one changed. Fields missing before it are added empty, and
// fields after it are kept.
TEST_F(VolumeDocTest, CommentGoesIntoFieldFifteenOnly) {
  writeFile(path,
            "[VOLUME]\r\n label=x\r\n"
            "[dir:\\:1]\r\n 1=ab:5:0:0:0:20:0:0\r\n 2=A:6:0:0:0:20:0:0\r\n"
            "[dir:\\Sub:1]\r\n 1=deep.txt:7:0:0:0:20:0:0::::::::old:field16\r\n");
  std::string before = readFile(path);
  EXPECT_TRUE(setEntryComment(path, "\\a", "a:b\r\n").ok());  // "a" is not "ab"; case is ignored
  std::string text = readFile(path);
  EXPECT_NE(text.find(" 1=ab:5:0:0:0:20:0:0\r\n 2=A:6:0:0:0:20:0:0::::::::a\\3ab\\0d\\0a\r\n"),
            std::string::npos);
  EXPECT_EQ(list(path, "\\")[1].comment, "a:b\r\n");

  EXPECT_TRUE(setEntryComment(path, "\\a", "second").ok());
  EXPECT_NE(readFile(path).find(" 2=A:6:0:0:0:20:0:0::::::::second\r\n"), std::string::npos);
  // An empty comment leaves field 15 in place but blank, so "field16" keeps its position behind
  // nine colons. Folder and name are found in spite of the changed case.
  EXPECT_TRUE(setEntryComment(path, "\\Sub\\DEEP.TXT", "").ok());
  EXPECT_NE(readFile(path).find(" 1=deep.txt:7:0:0:0:20:0:0:::::::::field16\r\n"),
            std::string::npos);

  // Snapshot for the failing calls below, none of which may change a byte.
  std::string now = readFile(path);
  EXPECT_EQ(setEntryComment(path, "\\missing", "x").code(), StatusCode::NotFound);
  // "ab" exists, but in the root; the search stays in the folder that the path names.
  EXPECT_EQ(setEntryComment(path, "\\Sub\\ab", "x").code(), StatusCode::NotFound);
  EXPECT_EQ(setEntryComment(path, "no backslash", "x").code(), StatusCode::NotFound);
  // 500 bytes is the longest comment taken, counted before escaping: 501 is refused here and 500
  // passes below.
  EXPECT_EQ(setEntryComment(path, "\\ab", std::string(501, 'c')).code(), StatusCode::Refused);
  EXPECT_EQ(setEntryComment(dir / "missing", "\\ab", "x").code(), StatusCode::NotFound);
  EXPECT_EQ(readFile(path), now);
  EXPECT_TRUE(setEntryComment(path, "\\ab", std::string(500, 'c')).ok());
  EXPECT_NE(before, readFile(path));
}

TEST_F(VolumeDocTest, CommentThatWouldOverflowTheEntryLineIsRefused) {
  // The name, the seven short fields with their colons (15 bytes) and the eight colons up to the
  // comment take 3023 bytes. With 600 bytes of escapes that is 3623, one over the limit; 200 plain
  // letters give 3223 and fit.
  std::string longName(3000, 'n');
  writeFile(path, "[dir:\\:1]\r\n 1=" + longName + ":1:0:0:0:20:0:0\r\n");
  std::string before = readFile(path);
  // 3000 + 15 colons + 200 escaped colons (600 bytes) passes the 3622 bytes of an entry line.
  EXPECT_EQ(setEntryComment(path, "\\" + longName, std::string(200, ':')).code(),
            StatusCode::Refused);
  EXPECT_EQ(readFile(path), before);
  EXPECT_TRUE(setEntryComment(path, "\\" + longName, std::string(200, 'c')).ok());

  // A line already longer than the entry buffer is never written back shortened.
  std::string huge = " 1=h:1:0:0:0:20:0:0::::::::" + std::string(5000, 'z') + "\r\n";
  writeFile(path, "[dir:\\:1]\r\n" + huge);
  // The 24 bytes are "h:1:0:0:0:20:0:0" and eight colons, so 3598 bytes of the limit are left for
  // the comment. The leading " 1=" does not count.
  EXPECT_EQ(list(path, "\\")[0].comment, std::string(3622 - 24, 'z'));
  EXPECT_TRUE(setEntryComment(path, "\\h", "x").ok());  // shorter now: the new line fits
  EXPECT_EQ(list(path, "\\")[0].comment, "x");
}

// 999 and 1000 sit on either side of the first comma, 100000 has a full leading group that must
// not get a comma before it, and UINT64_MAX needs the most commas, six.
TEST(FormatThousands, GroupsOfThree) {
  struct Case {
    uint64_t value;
    const char* text;
  } cases[] = {{0, "0"},
               {999, "999"},
               {1000, "1,000"},
               {1234567, "1,234,567"},
               {100000, "100,000"},
               {UINT64_MAX, "18,446,744,073,709,551,615"}};
  for (const auto& c : cases) EXPECT_EQ(formatThousands(c.value), c.text);
}

// Only existence as a file counts: the content "x" is no volume, yet the path is accepted.
// isVolumeFile is the call that looks at the content.
TEST_F(VolumeDocTest, VolumePathIsAnExistingFileOnly) {
  writeFile(path, "x");
  EXPECT_TRUE(isVolumePath(path));
  EXPECT_FALSE(isVolumePath(dir.path()));
  EXPECT_FALSE(isVolumePath(dir / "missing"));
}

}  // namespace
}  // namespace velmor
