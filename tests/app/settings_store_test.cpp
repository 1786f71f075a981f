#include "app/settings_store.h"

#include <gtest/gtest.h>

#include "app/app_test_support.h"

namespace velmor {
namespace {

using test::ProfileTest;

TEST_F(ProfileTest, LivesUnderXdgConfigHome) {
  EXPECT_EQ(profilePath(), profileFile());
  setenv("XDG_CONFIG_HOME", "relative/dir", 1);  // not absolute: ignored
  setenv("HOME", home_.path().c_str(), 1);
  EXPECT_EQ(profilePath(), home_ / ".config/lanterfel/Velmor.ini");
}

TEST_F(ProfileTest, TextsComeBackByteForByte) {
  const auto profile = SettingsSource::profile();
  const char* texts[] = {" ",          "",         "  two blanks around  ",
                         "\"quoted\"", "'single'", "a=b;c[d]",
                         "日本語",     "\"",       "tab\there"};
  int n = 0;
  for (const char* text : texts)
    ASSERT_TRUE(writeProfileText(profile, "s", "k" + std::to_string(n++), text));
  n = 0;
  for (const char* text : texts)
    EXPECT_EQ(getProfileText(profile, "s", "k" + std::to_string(n++), "def"), text);

  // A line break never reaches the file: the value is cut there.
  ASSERT_TRUE(writeProfileText(profile, "s", "multi", "first\r\nsecond=x\n[t]"));
  EXPECT_EQ(getProfileText(profile, "s", "multi"), "first");
  EXPECT_EQ(getProfileText(profile, "t", "second", "none"), "none");
  EXPECT_EQ(getProfileText(profile, "s", "missing", "def"), "def");
}

TEST_F(ProfileTest, NumbersAreTypedLikeRegistryValues) {
  const auto profile = SettingsSource::profile();
  setProfileBytes(
      "[folderView]\ncolumn_name_width=\"120\"\nword=\"abc\"\nbare=12px\nnum=-7\nhuge=99999999999\n"
      "zero=\"\"\n");
  // A number stored as text reads as its number and is a number afterwards.
  EXPECT_EQ(getProfileNumber(profile, "folderView", "column_name_width", 5), 120);
  EXPECT_NE(profileBytes().find("column_name_width=120\n"), std::string::npos) << profileBytes();
  // Texts without digits convert to 0 as the C library does; leading digits count.
  EXPECT_EQ(getProfileNumber(profile, "folderView", "word", 5), 0);
  EXPECT_EQ(getProfileNumber(profile, "folderView", "bare", 5), 12);
  EXPECT_EQ(getProfileNumber(profile, "folderView", "zero", 5), 0);
  EXPECT_EQ(getProfileNumber(profile, "folderView", "num", 5), -7);
  // A number that no 32-bit value can hold is not a number value: the default.
  EXPECT_EQ(getProfileNumber(profile, "folderView", "huge", 5), 5);
  EXPECT_EQ(getProfileNumber(profile, "folderView", "missing", 5), 5);
  // A number value read as a text is the wrong type: the default.
  EXPECT_EQ(getProfileText(profile, "folderView", "num", "def"), "def");

  ASSERT_TRUE(writeProfileNumber(profile, "mainFrame", "width", -2147483647 - 1));
  EXPECT_EQ(getProfileNumber(profile, "mainFrame", "width", 0), -2147483647 - 1);
  ASSERT_TRUE(writeProfileText(profile, "mainFrame", "text", "42"));
  EXPECT_NE(profileBytes().find("text=\"42\""), std::string::npos);
  EXPECT_EQ(getProfileText(profile, "mainFrame", "text"), "42");
}

TEST_F(ProfileTest, WritesKeepOtherSectionsAndCreateTheFolder) {
  const auto profile = SettingsSource::profile();
  ASSERT_TRUE(writeProfileNumber(profile, "a", "x", 1));  // the folder lanterfel does not exist yet
  ASSERT_TRUE(writeProfileText(profile, "b", "y", "t"));
  ASSERT_TRUE(writeProfileNumber(profile, "A", "X", 2));
  EXPECT_EQ(profileBytes(), "[a]\nX=2\n\n[b]\ny=\"t\"\n");
}

TEST(IniFileValues, LongTextsAreNotTaken) {
  test::TempDir dir;
  const std::string path = dir / "job.ini";
  const auto file = SettingsSource::file(path);
  auto withValue = [&](size_t length) {
    test::writeFile(path, "[step:1]\nnode_path=" + std::string(length, 'v') + "\n");
  };
  withValue(70000);
  std::string target = "old";
  getProfileText(file, "step:1", "node_path", "default", target);
  EXPECT_EQ(target, "old");
  // The limit: what still fits a 65536-byte buffer with room to spare is taken.
  withValue(65534);
  getProfileText(file, "step:1", "node_path", "default", target);
  EXPECT_EQ(target.size(), 65534u);
  target = "old";
  withValue(65535);
  getProfileText(file, "step:1", "node_path", "default", target);
  EXPECT_EQ(target, "old");
  withValue(300);  // past the first two retries
  getProfileText(file, "step:1", "node_path", "default", target);
  EXPECT_EQ(target.size(), 300u);
  getProfileText(file, "step:1", "other", "default", target);
  EXPECT_EQ(target, "default");
}

TEST(IniFileValues, NumbersAndTexts) {
  test::TempDir dir;
  const std::string path = dir / "config.ini";
  test::writeFile(path,
                  "[n]\na=120\nb= -5 \nc=12abc\nd=abc\ne=\nf=\"7\"\ng=2147483648\nh=-2147483648\n");
  const auto file = SettingsSource::file(path);
  struct Case {
    const char* key;
    int32_t expected;
  } cases[] = {{"a", 120},     {"b", -5}, {"c", 12}, {"d", 99},
               {"e", 99},      {"f", 7},  {"g", 99}, {"h", -2147483647 - 1},
               {"missing", 99}};
  for (const Case& c : cases)
    EXPECT_EQ(getProfileNumber(file, "n", c.key, 99), c.expected) << c.key;

  // Files hold plain text: numbers are decimal text, texts are written as they are.
  ASSERT_TRUE(writeProfileNumber(file, "w", "num", 17));
  ASSERT_TRUE(writeProfileText(file, "w", "text", "plain"));
  EXPECT_NE(test::readFile(path).find("[w]\nnum=17\ntext=plain\n"), std::string::npos);
  EXPECT_EQ(getProfileText(file, "w", "num"), "17");
  // A missing file reads as empty and is created by a write.
  const auto absent = SettingsSource::file(dir / "absent.ini");
  EXPECT_EQ(getProfileNumber(absent, "n", "a", 3), 3);
  ASSERT_TRUE(writeProfileText(absent, "database", "path_relative", "data"));
  EXPECT_EQ(test::readFile(dir / "absent.ini"), "[database]\npath_relative=data\n");
}

TEST(IniFileValues, StringTableDefaults) {
  test::TempDir dir;
  const auto file = SettingsSource::file(dir / "none.ini");
  EXPECT_EQ(getProfileText(file, "s", "k", "", 20043), "");  // no lookup installed
  setStringLookup(
      [](int id) { return id == 20043 ? std::string("The path does not exist.") : std::string(); });
  EXPECT_EQ(getProfileText(file, "s", "k", "", 20043), "The path does not exist.");
  EXPECT_EQ(getProfileText(file, "s", "k", "given", 20043), "given");
  setStringLookup(nullptr);
}

}  // namespace
}  // namespace velmor
