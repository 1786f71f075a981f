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

// A run number or key of a volume file: only the whole text in digits that fit 32 bits counts.
TEST(NumberText, WholeDecimalTakesOnlyDigitsThatFit) {
  struct Case {
    const char* text;
    bool ok;
    uint32_t value;
  } cases[] = {
      {"0", true, 0},
      {"101", true, 101},
      {"4294967295", true, 4294967295u},
      {"4294967296", false, 0},
      {"", false, 0},
      {"+1", false, 0},
      {"-1", false, 0},
      {" 1", false, 0},
      {"12a", false, 0},
      {"99999999999999999999999", false, 0},
  };
  for (const Case& c : cases) {
    uint32_t value = 7;
    EXPECT_EQ(parseWholeDecimal(c.text, value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
  uint64_t big = 0;
  EXPECT_EQ(leadingDigits("18446744073709551615x", big), 20u);
  EXPECT_EQ(big, UINT64_MAX);
  EXPECT_EQ(leadingDigits("18446744073709551616", big), std::string_view::npos);
  EXPECT_EQ(leadingDigits("x1", big), 0u);
}

// A typed node path keeps its separators and escapes; only bytes a stored name never holds as
// themselves are stored.
TEST(StoredName, TypedNodePathStoresOnlyControlBytesAndColons) {
  EXPECT_EQ(typedNodePath("\\DB\\a:b\\x|3ay\tz"), "\\DB\\a|3ab\\x|3ay|09z");
  EXPECT_EQ(typedNodePath(""), "");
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
