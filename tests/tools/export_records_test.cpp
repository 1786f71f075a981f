// The record writers' own rules: JSON strings for any bytes, UTC times, and an SQLite file written
// over whatever was at the path.
#include "tools/export_records.h"

#include <gtest/gtest.h>

#include "store/volume_doc.h"
#include "support/test_support.h"

namespace velmor {
namespace {

TEST(ExportRecords, JsonStringsKeepEveryByte) {
  struct Case {
    std::string text, json;
  } cases[] = {
      {"plain", "\"plain\""},
      {"q\"b\\s/", "\"q\\\"b\\\\s/\""},
      {std::string("\x01\t\n\r\x1f\x7f", 6), "\"\\u0001\\t\\n\\r\\u001f\x7f\""},
      {"\xc3\xa9\xe8\xa1\xa8\xf0\x9f\x98\x80", "\"\xc3\xa9\xe8\xa1\xa8\xf0\x9f\x98\x80\""},
      // Not UTF-8: a lone byte, a cut character, overlong forms, a surrogate, past U+10FFFF.
      {"\xff", "\"\\udcff\""},
      {"a\xe8\xa1", "\"a\\udce8\\udca1\""},
      {"\xc0\xaf", "\"\\udcc0\\udcaf\""},
      {"\xe0\x80\xaf", "\"\\udce0\\udc80\\udcaf\""},
      {"\xed\xa0\x80", "\"\\udced\\udca0\\udc80\""},
      {"\xf4\x90\x80\x80", "\"\\udcf4\\udc90\\udc80\\udc80\""},
      // Shift-JIS "hyouji" (95 5C 8E A6): its trail byte 0x5C is a backslash on its own.
      {"\x95\x5c\x8e\xa6", "\"\\udc95\\\\\\udc8e\\udca6\""},
  };
  for (const Case& c : cases) {
    std::string out;
    appendJsonString(out, c.text);
    EXPECT_EQ(out, c.json);
  }
}

TEST(ExportRecords, UtcTimes) {
  char text[24];
  EXPECT_EQ(std::string(text, formatUtcTime(0, text)), "1970-01-01T00:00:00Z");
  EXPECT_EQ(std::string(text, formatUtcTime(1706715902, text)), "2024-01-31T15:45:02Z");
  EXPECT_EQ(std::string(text, formatUtcTime(0xfffffffe, text)), "2106-02-07T06:28:14Z");
}

TEST(ExportRecords, SqliteReplacesWhatIsThere) {
  test::TempDir dir;
  test::writeFile(dir / "out.db", std::string(10000, 'x'));
  SqliteWriter writer;
  ASSERT_TRUE(writer.create(dir / "out.db")) << writer.errorText();
  VolumeDoc header;
  header.label = "L";
  EntryRecord e;
  e.name = "a";
  ASSERT_TRUE(writer.volume("\\DB\\V", header));
  ASSERT_TRUE(writer.entry("\\", "a", e));
  ASSERT_TRUE(writer.finish()) << writer.errorText();
  EXPECT_EQ(
      test::captureShell(
          "python3 -c \"import sqlite3; c = sqlite3.connect('" + dir / "out.db" +
          "'); print(c.execute('select v.label, e.name, e.mtime from entries e join volumes v "
          "on v.id = e.volume_id').fetchall())\""),
      "[('L', 'a', None)]\n");

  SqliteWriter refused;
  EXPECT_FALSE(refused.create(dir / "no/such/folder.db"));
  EXPECT_FALSE(refused.errorText().empty());
}

}  // namespace
}  // namespace velmor
