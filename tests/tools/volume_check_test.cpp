// The volume check over volume files written by the writing steps and then damaged the ways a
// kill, a cut copy or a hand edit damages them.
#include <gtest/gtest.h>

#include <functional>

#include "register/digest.h"
#include "register/floppy_image.h"
#include "store/volume_file.h"
#include "support/test_support.h"
#include "tools/volume_check.h"

namespace velmor {
namespace {

using test::readFile;
using test::writeFile;

// A sound volume: 3 entries in the root (one a folder) and 150 in "Many" (two runs); with an
// image, a 1024-byte tail after the text.
void writeVolume(const std::string& path, bool image) {
  // A failed ASSERT here returns from this helper only; the calling test goes on.
  ASSERT_TRUE(createVolumeFile(path));
  VolumeHeader h;
  h.label = "L";
  h.dateTime = 1700000000;
  h.imageRequested = image;
  ASSERT_TRUE(writeHeader(path, h).ok());
  VolumeWriter writer;
  ASSERT_TRUE(writer.open(path, false));
  // One record serves all entries, so whatever is not set again carries over: the attributes must
  // go back from folder to file before "b" and then hold for all of "Many".
  EntryRecord e;
  e.name = "a.txt";
  e.size = 5;
  ASSERT_TRUE(writer.writeEntry("", e, 1));
  e.name = "Many";
  e.size = 0;
  e.attributes = kAttrFolder;
  ASSERT_TRUE(writer.writeEntry("", e, 2));
  e.name = "b";
  e.size = 7;
  e.attributes = kAttrArchive;
  ASSERT_TRUE(writer.writeEntry("", e, 3));
  // The sizes add up to 150 * 151 / 2 = 11325, and with 5 and 7 from the root to 11337, hex 2c49.
  // The files are 150 + 2 = 152, hex 98. The damage cases search for both numbers, so a change
  // here must be carried over to them.
  for (uint32_t n = 1; n <= 150; ++n) {
    e.name = "m" + std::to_string(n);
    e.size = n;
    ASSERT_TRUE(writer.writeEntry("Many", e, n));
  }
  ASSERT_TRUE(writer.close());
  ASSERT_TRUE(writeTotals(path, writer.fileCount(), writer.folderCount(), writer.byteCount(),
                          1700000100, RegistrationStatus::Complete)
                  .ok());
  if (!image) return;
  std::string bytes(1024, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  const uint32_t crc = crc32Of(bytes.data(), bytes.size());
  std::string text = readFile(path);
  // Taken before the tail is appended, so the offset is that of the marker and not of the first
  // image byte.
  const uint32_t offset = static_cast<uint32_t>(text.size());
  text += std::string(kTailMarker, 22) + bytes;
  // The checksum covers the image bytes without the marker and follows them, lowest byte first.
  // The tail thus ends in 1024 image bytes and 4 checksum bytes: size() - 100 falls on image byte
  // 928, and cutting 10 bytes takes the checksum and the last 6 image bytes.
  for (int i = 0; i < 4; ++i) text.push_back(static_cast<char>(crc >> (8 * i)));
  writeFile(path, text);
  ASSERT_TRUE(writeArchive(path, MediumType::F3_1440_512, offset, 1024, crc).ok());
}

// Changes the first match only. A missing text fails the test, so a case cannot pass on a volume
// it never damaged.
void replaceOnce(std::string& text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

// The kinds of the findings, in order.
std::vector<std::string> kinds(const std::vector<std::string>& findings) {
  std::vector<std::string> out;
  // A finding without a colon is kept whole, as find() then gives npos.
  for (const std::string& f : findings) out.push_back(f.substr(0, f.find(':')));
  return out;
}

TEST(VolumeCheck, FindsEachKindOfDamageAndNothingInASoundVolume) {
  test::TempDir dir;
  const std::string path = dir / "vol";
  using Kinds = std::vector<std::string>;
  struct Case {
    const char* name;
    bool image;
    std::function<void(std::string&)> damage;
    Kinds expected;
  };
  const Case cases[] = {
      {"sound", false, [](std::string&) {}, {}},
      {"sound with image", true, [](std::string&) {}, {}},
      {"killed after the entries",
       false,
       [](std::string& t) {
         replaceOnce(t, " error_type=none\r\n", " error_type=?\r\n");
         // The nine bytes include the closing line break. Although an entry is damaged, no "totals
         // disagree" is expected beside "unfinished".
         t.resize(t.size() - 9);  // inside the last entry line
       },
       {"unfinished", "cut inside a line"}},
      {"no totals",
       false,
       [](std::string& t) { replaceOnce(t, " numberOf_files=00000098\r\n", ""); },
       {"unfinished"}},
      {"a run out of its place",
       false,
       [](std::string& t) { replaceOnce(t, "[dir:\\Many:101]", "[dir:\\Many:201]"); },
       {"runs out of order"}},
      {"an entry line lost",
       false,
       [](std::string& t) { replaceOnce(t, " 37=m37:25:", " x37=m37:25:"); },
       {"runs out of order", "totals disagree"}},
      {"an empty entry",
       false,
       [](std::string& t) {
         // Skips the four characters of " 37=" and erases up to the line break, leaving the key
         // without a value. The findings expected are those of a lost line.
         size_t at = t.find(" 37=m37:");
         ASSERT_NE(at, std::string::npos);
         t.erase(at + 4, t.find("\r\n", at) - at - 4);
       },
       {"runs out of order", "totals disagree"}},
      {"totals edited",
       false,
       [](std::string& t) { replaceOnce(t, "capacity_used_byte=2c49", "capacity_used_byte=2c4a"); },
       {"totals disagree"}},
      {"image byte changed",
       true,
       [](std::string& t) { t[t.size() - 100] ^= 1; },
       {"damaged binary tail"}},
      {"image cut", true, [](std::string& t) { t.resize(t.size() - 10); }, {"damaged binary tail"}},
      {"bytes after the text",
       false,
       [](std::string& t) { t += "\x1a\x1a\r\n[ARCHIVE_BINARY]\r\nxyz"; },
       {"damaged binary tail"}},
  };
  for (const Case& c : cases) {
    // Written afresh for each case, so that no damage carries over to the next.
    writeVolume(path, c.image);
    std::string text = readFile(path);
    c.damage(text);
    writeFile(path, text);
    const std::vector<std::string> findings = checkVolumeFile(path);
    EXPECT_EQ(kinds(findings), c.expected) << c.name << ": " << ::testing::PrintToString(findings);
  }
}

TEST(VolumeCheck, NamesThePlaceOfARunOutOfOrderAndCountsThePlaces) {
  test::TempDir dir;
  const std::string path = dir / "vol";
  writeVolume(path, false);
  std::string text = readFile(path);
  // Neither edit removes a line, so the totals still agree and one finding is due. Each edit
  // breaks the count twice: 11, 13, 13, 14 and 38, 39, 39, 41 both hold two steps that are not one
  // up, which makes the 4 places.
  replaceOnce(text, " 12=m12:", " 13=m12:");
  replaceOnce(text, " 40=m40:", " 39=m40:");
  writeFile(path, text);
  const std::vector<std::string> findings = checkVolumeFile(path);
  // Stops the test on an empty list, as findings[0] is read next.
  ASSERT_EQ(findings.size(), 1u) << ::testing::PrintToString(findings);
  EXPECT_EQ(findings[0],
            "runs out of order: folder \\Many: entry 13 where entry 12 was due (4 places)");
  // A file that is not there must give a finding, since an empty list stands for a sound volume.
  EXPECT_EQ(kinds(checkVolumeFile(dir / "missing")), std::vector<std::string>{"unreadable"});
}

}  // namespace
}  // namespace velmor
