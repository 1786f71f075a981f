#include "platform/text.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

TEST(StoredName, EscapesBytesThatBreakLinesAndPaths) {
  struct Case {
    const char* real;
    const char* stored;
  } cases[] = {
      {"plain.txt", "plain.txt"},
      {"a:b", "a|3ab"},
      {"back\\slash", "back|5cslash"},
      {"pipe|x", "pipe|7cx"},
      {"line\nfeed", "line|0afeed"},
      {"tab\t", "tab|09"},
      {"日本語", "日本語"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(toStoredName(c.real), c.stored) << c.real;
    EXPECT_EQ(toRealName(c.stored), c.real) << c.stored;
  }
  EXPECT_EQ(toRealName("a|zz"), "a|zz");  // not an escape: left as it is
  EXPECT_EQ(toRealName("a|4"), "a|4");
  EXPECT_TRUE(isPlainName("abc"));
  EXPECT_FALSE(isPlainName("a:b"));
}

TEST(CompareNoCase, FoldsUnicodeAndKeepsInvalidBytes) {
  initTextLocale();
  EXPECT_TRUE(equalsNoCase("Photos", "pHOTOS"));
  EXPECT_TRUE(equalsNoCase("ÄÖÜ", "äöü"));
  EXPECT_FALSE(equalsNoCase("a", "ab"));
  EXPECT_LT(compareNoCase("a", "B"), 0);
  EXPECT_FALSE(equalsNoCase("\xff", "\xfe"));
  EXPECT_TRUE(equalsNoCase("x\xffY", "X\xffy"));
  EXPECT_TRUE(startsWithNoCase("Disk 01", "DISK"));
  EXPECT_EQ(foldCase("ÄBc"), "äbc");
  EXPECT_TRUE(equalsAsciiNoCase("VOLUME", "volume"));
  EXPECT_FALSE(equalsAsciiNoCase("Ä", "ä"));
}

}  // namespace
}  // namespace velmor
