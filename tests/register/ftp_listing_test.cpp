// Listing lines of real servers' styles (MLSD, unix LIST, DOS LIST) and junk, line by line and
// fed in pieces.
#include <gtest/gtest.h>

#include "register/ftp_listing.h"

namespace velmor {
namespace {

// This fixed clock supplies the year for LIST lines that show only a time of day, so the results
// do not depend on the day the tests run. Mar 05 lies before it and stays in 2024, while Nov 20
// lies after it and falls back to 2023.
const int64_t kNow = secondsFromCivil(2024, 3, 15, 12, 0, 0);

TEST(FtpListing, CivilTimes) {
  EXPECT_EQ(secondsFromCivil(1970, 1, 1, 0, 0, 0), 0);
  EXPECT_EQ(secondsFromCivil(2024, 1, 31, 15, 45, 2), 1706715902);
  // Feb 29 of 2000 exists because the year divides by 400, a case that a plain century rule would
  // get wrong.
  EXPECT_EQ(secondsFromCivil(2000, 2, 29, 0, 0, 0), 951782400);
  // Times before 1970 are clamped to 0 instead of wrapping to a huge unsigned value. The next
  // check sits one second below the 32-bit maximum and has to come back unchanged.
  EXPECT_EQ(catalogueTime(-5), 0u);
  EXPECT_EQ(catalogueTime(secondsFromCivil(2106, 2, 7, 6, 28, 14)), 0xfffffffeu);
}

// One row of expectations, shared by the MLSD and the LIST table. When ok is false the loops stop
// after the parse result, so the remaining columns of such a row are only filler.
struct LineCase {
  const char* line;
  bool ok;
  const char* name;
  uint32_t attributes;
  uint64_t size;
  uint32_t timeWrite;
  bool link;
};

TEST(FtpListing, MlsdLines) {
  const uint32_t t = static_cast<uint32_t>(secondsFromCivil(2024, 1, 31, 15, 45, 2));
  // The rows fix the attribute bits: 0x20 for a file, 0x10 for a folder, 0x01 added for mode 0444
  // and 0x02 added for a leading dot, so ".profile" gives 0x22. A folder's size is stored as 0
  // even when the server reports 4096. A modify fact with too few digits costs only the time and
  // not the entry, whereas a missing name or a slash in the name rejects the line.
  const LineCase cases[] = {
      {"type=file;size=1234;modify=20240131154502; a file.txt", true, "a file.txt", 0x20, 1234, t,
       false},
      {"Type=DIR;Modify=20240131154502.123;Size=4096; docs", true, "docs", 0x10, 0, t, false},
      {"type=file;unix.mode=0444;size=1; ro", true, "ro", 0x21, 1, kNoTime, false},
      {"type=OS.unix=slink:/etc;size=4; lnk", true, "lnk", 0x00, 4, kNoTime, false},
      {"type=file;size=2; .profile", true, ".profile", 0x22, 2, kNoTime, false},
      {"type=file;modify=2024013115; bad time", true, "bad time", 0x20, 0, kNoTime, false},
      {"type=file;size=3; a:b", true, "a|3ab", 0x20, 3, kNoTime, false},
      {"type=cdir;modify=20240131154502; /pub", false, "", 0, 0, 0, false},
      {"type=pdir; ..", false, "", 0, 0, 0, false},
      {"type=file;size=1;", false, "", 0, 0, 0, false},
      {"type=file; a/b", false, "", 0, 0, 0, false},
      {"", false, "", 0, 0, 0, false},
  };
  for (const LineCase& c : cases) {
    FtpListedEntry e;
    // ASSERT ends the test on a wrong verdict, so the fields of an entry that was never filled in
    // are not compared.
    ASSERT_EQ(parseMlsdLine(c.line, e), c.ok) << c.line;
    if (!c.ok) continue;
    EXPECT_EQ(e.record.name, c.name) << c.line;
    EXPECT_EQ(e.record.attributes, c.attributes) << c.line;
    EXPECT_EQ(e.record.size, c.size) << c.line;
    EXPECT_EQ(e.record.timeWrite, c.timeWrite) << c.line;
    // No row in the table has a create fact, so the creation time must stay at kNoTime; the
    // separate line after the loop covers the case where it is given.
    EXPECT_EQ(e.record.timeCreate, kNoTime);
    EXPECT_EQ(e.record.timeAccess, kNoTime);
    // The slink row has false in its link column, and the comparison with the name "lnk" is what
    // makes the expected value true for it. Another link row would need true in that column.
    EXPECT_EQ(e.link, c.link || std::string(c.name) == "lnk") << c.line;
  }
  FtpListedEntry created;
  ASSERT_TRUE(parseMlsdLine("type=file;create=19991231235959;modify=20240131154502; x", created));
  EXPECT_EQ(created.record.timeCreate,
            static_cast<uint32_t>(secondsFromCivil(1999, 12, 31, 23, 59, 59)));
}

TEST(FtpListing, ListLines) {
  // A line that shows a year has no time of day, so midnight is expected.
  const uint32_t old = static_cast<uint32_t>(secondsFromCivil(2020, 1, 2, 0, 0, 0));
  const uint32_t recent = static_cast<uint32_t>(secondsFromCivil(2024, 3, 5, 12, 34, 0));
  // A time of day later than now stands for last year.
  const uint32_t lastYear = static_cast<uint32_t>(secondsFromCivil(2023, 11, 20, 8, 0, 0));
  const uint32_t dos = static_cast<uint32_t>(secondsFromCivil(2024, 1, 31, 15, 45, 0));
  // 12:05AM is five past midnight, hour 0 and not 12. This row also has a four-digit year, while
  // the other DOS row has the two-digit 24.
  const uint32_t dosMidnight = static_cast<uint32_t>(secondsFromCivil(1999, 12, 31, 0, 5, 0));
  // Columns are not at fixed places: the group may be missing, a device shows "1,   3" where the
  // size stands (3 is kept), and only one space separates the date from the name, so a second
  // space belongs to " lead". Feb 31 2020 is accepted and rolls over to Mar 2, as that February
  // has 29 days, but month 13 or 13:45PM rejects the line. A size too large for 64 bits rejects it
  // too.
  const LineCase cases[] = {
      {"-rw-r--r--   1 user     group        6 Jan 02  2020 a.txt", true, "a.txt", 0x20, 6, old,
       false},
      {"drwxr-xr-x   2 user     group     4096 Mar 05 12:34 my docs", true, "my docs", 0x10, 0,
       recent, false},
      {"-r--r--r--   1 user     group        1 Nov 20 08:00 ro", true, "ro", 0x21, 1, lastYear,
       false},
      {"lrwxrwxrwx   1 user     group        7 Jan 02  2020 lnk -> target", true, "lnk", 0x00, 7,
       old, true},
      {"-rw-r--r--   1 owner    123456 Jan 02  2020 nogroup", true, "nogroup", 0x20, 123456, old,
       false},
      {"crw-rw-rw-   1 root     root     1,   3 Jan 02  2020 null", true, "null", 0x04, 3, old,
       false},
      {"-rw-r--r--   1 u g 5 Jan 02  2020  lead", true, " lead", 0x20, 5, old, false},
      {"-rw-r--r--   1 u g 5 Jan 02  2020 .hidden", true, ".hidden", 0x22, 5, old, false},
      {"01-31-24  03:45PM       <DIR>          Folder Name", true, "Folder Name", 0x10, 0, dos,
       false},
      {"12-31-1999  12:05AM             1234567 old.bin", true, "old.bin", 0x20, 1234567,
       dosMidnight, false},
      {"total 12", false, "", 0, 0, 0, false},
      {"this is not a listing line", false, "", 0, 0, 0, false},
      {"-rw-r--r-- 1 a b", false, "", 0, 0, 0, false},
      {"drwxr-xr-x 2 user group 4096 Xyz 99 99:99 badmonth", false, "", 0, 0, 0, false},
      {"-rw-r--r-- 1 user group 99999999999999999999999 Jan 02 2020 huge", false, "", 0, 0, 0,
       false},
      {"-rw-r--r-- 1 user group 5 Jan 02 2020 slash/name", false, "", 0, 0, 0, false},
      {"-rw-r--r-- 1 user group 5 Feb 31 2020 x", true, "x", 0x20, 5,
       static_cast<uint32_t>(secondsFromCivil(2020, 3, 2, 0, 0, 0)), false},
      {"13-45-24  03:45PM  12 baddate", false, "", 0, 0, 0, false},
      {"01-31-24  13:45PM  12 badclock", false, "", 0, 0, 0, false},
  };
  for (const LineCase& c : cases) {
    FtpListedEntry e;
    ASSERT_EQ(parseListLine(c.line, kNow, e), c.ok) << c.line;
    if (!c.ok) continue;
    EXPECT_EQ(e.record.name, c.name) << c.line;
    EXPECT_EQ(e.record.attributes, c.attributes) << c.line;
    EXPECT_EQ(e.record.size, c.size) << c.line;
    EXPECT_EQ(e.record.timeWrite, c.timeWrite) << c.line;
    EXPECT_EQ(e.record.timeCreate, kNoTime);
    EXPECT_EQ(e.link, c.link) << c.line;
  }
}

// A clock far in the future (or the past) gives a year for lines with a time of day without
// overflowing the date arithmetic; the sanitizer build fails on any signed overflow here.
TEST(FtpListing, TimeOfDayLinesUnderAClockFarOff) {
  const std::string line = "-rw-r--r--   1 u g 5 Mar 05 12:34 far";
  // -1 is the last second of 1969, so a clock before 1970 must still yield a year. Only success
  // and the name are checked for these clocks; the time itself is checked below for INT64_MAX.
  for (int64_t now : {INT64_MAX, INT64_MAX - 1000, int64_t{-1}}) {
    FtpListedEntry e;
    ASSERT_TRUE(parseListLine(line, now, e)) << now;
    EXPECT_EQ(e.record.name, "far");
  }
  // Before 1900 no year can be given to the line: it is skipped, without overflow.
  FtpListedEntry early;
  EXPECT_FALSE(parseListLine(line, INT64_MIN, early));
  FtpListedEntry late;
  // INT64_MAX seconds is some 292 billion years away, so the expected year 9999 shows that the
  // clock is capped before a year is taken from it.
  ASSERT_TRUE(parseListLine(line, INT64_MAX, late));
  // Year 9999 lies past what 32 bits hold: the time is kept in its low bits, as every time is.
  EXPECT_EQ(late.record.timeWrite, static_cast<uint32_t>(secondsFromCivil(9999, 3, 5, 12, 34, 0)));
}

TEST(FtpListing, LongNamesAreCutWithoutSplittingCharactersOrEscapes) {
  FtpListedEntry e;
  ASSERT_TRUE(parseMlsdLine("type=file;size=1; " + std::string(600, 'L'), e));
  EXPECT_EQ(e.record.name, std::string(259, 'L'));
  // realName keeps all 600 bytes although the stored name is cut to 259. The walk needs the full
  // name to enter a folder on the server.
  EXPECT_EQ(e.realName.size(), 600u);

  // 258 ASCII bytes then a two-byte character: the character is dropped whole.
  ASSERT_TRUE(parseMlsdLine("type=file; " + std::string(258, 'a') + "\xc3\xa9" + "zz", e));
  // 258 + 2 bytes would make 260, one over the limit. The cut ends there: the following "z" is not
  // used to fill the free byte.
  EXPECT_EQ(e.record.name, std::string(258, 'a'));
  // An escape "|3a" for ':' that would straddle the limit is dropped whole.
  ASSERT_TRUE(parseMlsdLine("type=file; " + std::string(257, 'a') + ":b", e));
  // 257 + 3 bytes would also make 260, so the name ends at 257 and the "b" behind the escape is
  // left out as well.
  EXPECT_EQ(e.record.name, std::string(257, 'a'));
}

TEST(FtpListing, ParserTakesPiecesAndSkipsJunk) {
  using namespace std::string_literals;
  // The s suffix covers all the adjacent literals before it. Without it the text would be read as
  // a C string and end at the \x00 byte, losing the rest of the junk line.
  const std::string listing =
      "type=file;size=1; one\r\n"
      "garbage without facts\r\n"
      "\x00\x01\xff junk\r\n"s +
      std::string(100000, 'x') +
      "\r\n"
      "type=dir; two\n"
      "type=file;size=3; three";  // no line end at the close
  // Pieces of one byte separate every \r from its \n and cut through each name, while the last
  // size hands over the whole listing in a single call. The names found must be the same for all
  // of them.
  for (size_t piece : {size_t(1), size_t(7), size_t(4096), listing.size()}) {
    FtpListingParser parser(FtpListingStyle::Mlsd, kNow);
    for (size_t at = 0; at < listing.size(); at += piece)
      parser.feed(std::string_view(listing).substr(at, piece));
    // "three" has no line end, so it is still pending after the last piece and finish() has to
    // turn it into an entry.
    parser.finish();
    std::vector<std::string> names;
    for (const FtpListedEntry& e : parser.entries()) names.push_back(e.record.name);
    EXPECT_EQ(names, (std::vector<std::string>{"one", "two", "three"})) << "piece " << piece;
  }
}

}  // namespace
}  // namespace velmor
