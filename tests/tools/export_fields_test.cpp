/*
 * Checks how an export turns values into text: single fields, whole lines, local times, the
 * growing clipboard block and the check of the target path. The field tests compare appendField
 * and composeLine with literal strings. The time test compares LocalTimeText with the C library
 * under several zones, and since TZ belongs to the whole process it has to be put back for later
 * tests. The path test works on a temporary folder.
 */
#include "tools/export_fields.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "store/entry_record.h"
#include "tools/tools_fixture.h"
#include "tools/export_output.h"

namespace velmor {
namespace {

using test::TempDir;

struct FieldCase {
  const char* value;
  int32_t width;
  bool right;
  bool quote;
  const char* expected;
};

TEST(ExportFields, PaddingQuotingAndLineBreaks) {
  // The width is a minimum, so "abcdef" at width 2 stays whole. Breaks are handled before padding:
  // "ab\n" right-aligned at width 4 becomes two blanks and "ab". A CR LF pair counts as one break,
  // so two pairs between "a" and "b" leave two blanks, not four.
  const FieldCase cases[] = {
      {"ab", 10, false, false, "ab        "},
      {"ab", 10, true, false, "        ab"},
      {"abcdef", 2, false, false, "abcdef"},
      {"", 1, false, false, ""},  // one blank after padding: empty
      {" ", 1, false, true, "\"\""},
      {" ", 0, false, false, ""},
      {"", 2, false, false, "  "},
      {"x", 1, false, true, "\"x\""},
      {"say \"hi\"", 1, false, true, "\"say \"\"hi\"\"\""},  // CSV: a quote inside is doubled
      {"say \"hi\"", 1, false, false, "say \"hi\""},
      {"a,b", 1, false, false, "a,b"},
      {"one\r\ntwo\r\n", 1, false, true,
       "\"one two\""},  // trailing break dropped, inner one a blank
      {"one\rtwo\nthree\n\n", 1, false, false, "one two three"},
      {"a\r\n\r\nb", 1, false, false, "a  b"},
      {"\r\n", 1, false, true, "\"\""},
      {"ab\n", 4, true, false, "  ab"},
  };
  for (const FieldCase& c : cases) {
    std::string line;
    appendField(line, c.value, c.width, c.right, FieldStyle{c.quote, true, true});
    EXPECT_EQ(line, c.expected) << "value '" << c.value << "' width " << c.width;
  }
  // Print lines keep a lone blank and write quotes unchanged.
  std::string line;
  // Both calls append to the same line and nothing is put between them; the empty value is first
  // padded to one blank, which stays inside its quotes.
  appendField(line, "", 1, false, FieldStyle{true, false, false});
  appendField(line, "a\"b", 1, false, FieldStyle{true, false, false});
  EXPECT_EQ(line, "\" \"\"a\"b\"");
}

TEST(ExportFields, LineOfTheFieldsWithAWidth) {
  OutputOptions o;
  // Width 0 leaves a field out, so the line holds just the three fields given a width below; the
  // path has a value and still does not appear.
  for (auto width : OutputOptions::widthFields()) o.*width = 0;
  o.fileNameWidth = 3;
  o.fileSizeWidth = 5;
  o.volumeDescriptionWidth = 1;
  o.fieldDelimiter = " | ";
  FieldValues v{};
  v[kFieldFileName] = "ab";
  v[kFieldFileSize] = "12";
  v[kFieldDescription] = "note\r\n";
  v[kFieldPath] = "left out";
  std::string line;
  composeLine(line, v, o, FieldStyle{false, true, true});
  EXPECT_EQ(line, "ab  |    12 | note");
  o.fieldDelimiter.clear();
  line.clear();
  // With an empty delimiter the quoted fields touch, and the padding sits inside the quotes.
  composeLine(line, v, o, FieldStyle{true, true, true});
  EXPECT_EQ(line, "\"ab \"\"   12\"\"note\"");
  EXPECT_EQ(exportFieldList()[kFieldCapacityUsed].widthKey,
            std::string("volume_capacity_used_width"));
  EXPECT_TRUE(exportFieldList()[kFieldFolderCount].rightAligned);
}

std::string strftimeText(uint32_t seconds) {
  std::time_t t = seconds;
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

TEST(ExportFields, LocalTimesAcrossOffsetChanges) {
  const char* saved = std::getenv("TZ");
  // Copied because setenv may change the storage that getenv's result points into.
  std::string savedZone = saved ? saved : "";
  for (const char* zone : {"UTC", "Europe/Berlin", "Asia/Tokyo", "America/St_Johns"}) {
    setenv("TZ", zone, 1);
    // localtime_r need not read TZ itself, so tzset has to follow the change.
    tzset();
    LocalTimeText times;
    // Around the changes of 2003 in Europe (30 March, 26 October, 01:00 UTC), in 15-minute steps,
    // then a spread of times to 2106.
    for (uint32_t change : {1048986000u, 1067130000u})
      for (uint32_t t = change - 7200; t <= change + 7200; t += 900)
        EXPECT_EQ(std::string(times.format(t)), strftimeText(t)) << zone << " " << t;
    // The counter has 64 bits because a 32-bit one would wrap around below the bound and the loop
    // would not end. The step gives 35 times.
    for (uint64_t t = 0; t < 0xffffffffull; t += 0x07654321ull)
      EXPECT_EQ(std::string(times.format(static_cast<uint32_t>(t))),
                strftimeText(static_cast<uint32_t>(t)))
          << zone << " " << t;
    EXPECT_EQ(times.format(kNoTime), "");
  }
  // A variable that was not set is removed again, as an empty TZ is not the same as none.
  if (saved)
    setenv("TZ", savedZone.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

TEST(ExportOutputs, ClipboardBlockGrowsInStepsToItsLimit) {
  ClipboardExportOutput out;
  std::string line(499999, 'x');
  EXPECT_TRUE(out.writeLine(line));  // 499,999 bytes and the zero byte fill the first block
  EXPECT_EQ(out.blockBytes(), 500000u);
  // Now 500,000 bytes of text and the zero byte need 500,001, one more than the first block holds.
  EXPECT_TRUE(out.writeLine("y"));
  EXPECT_EQ(out.blockBytes(), 1000000u);
  std::string big(3000000, 'z');
  EXPECT_TRUE(out.writeLine(big));
  EXPECT_TRUE(out.writeLine(big));
  EXPECT_TRUE(out.writeLine(big));
  // The lines are stored without added breaks: 499,999 + 1 + 3 * 3,000,000. The refused line
  // further down must leave this size unchanged.
  EXPECT_EQ(out.text().size(), 9500000u);
  EXPECT_FALSE(out.limitReached());
  EXPECT_FALSE(out.writeLine(std::string(500000, 'w')));  // would need the zero byte past the limit
  EXPECT_TRUE(out.limitReached());
  EXPECT_EQ(out.text().size(), 9500000u);
  EXPECT_EQ(out.blockBytes(), ClipboardExportOutput::kLimitBytes);
}

TEST(ExportPath, RefusedBeforeAnythingIsWritten) {
  TempDir dir;
  test::writeFile(dir / "file", "x");
  // Starts as true so that the false expected after the check of new.csv must have been set by a
  // call.
  bool exists = true;
  EXPECT_EQ(checkExportPath(dir / "missing/out.csv", exists).code(), StatusCode::Refused);
  EXPECT_EQ(checkExportPath(dir / "file/out.csv", exists).code(), StatusCode::Refused);
  EXPECT_EQ(checkExportPath(dir.path(), exists).code(), StatusCode::Refused);
  EXPECT_EQ(checkExportPath(dir.path() + "/", exists).code(), StatusCode::Refused);
  EXPECT_EQ(checkExportPath("", exists).code(), StatusCode::Refused);
  EXPECT_TRUE(checkExportPath(dir / "new.csv", exists).ok());
  EXPECT_FALSE(exists);
  // An existing file is no reason to refuse; the caller learns of it through the flag.
  EXPECT_TRUE(checkExportPath(dir / "file", exists).ok());
  EXPECT_TRUE(exists);
  EXPECT_FALSE(test::pathExists(dir / "new.csv"));
}

}  // namespace
}  // namespace velmor
