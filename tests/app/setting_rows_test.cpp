/*
 * Checks how a table of setting rows carries a record to and from an ini file and the user's
 * profile. One table, kSampleRows, ties keys to members and defaults. The tests write bytes, load
 * them through loadedFrom and compare whole records, or save a changed record and look at the
 * bytes before loading it back. Files and the profile get separate tests because the profile tells
 * numbers from quoted texts, while a file holds plain text.
 */
#include "app/setting_rows.h"

#include <gtest/gtest.h>

#include "app/app_test_support.h"
#include "app/window_settings.h"

namespace velmor {
namespace {

using test::ProfileTest;

// A record with one member of every kind.
struct Sample {
  std::string text = "t";
  int32_t number = 17;
  uint8_t small = 3;
  uint32_t hex = 0xbeef;
  int32_t sort = kSortByName;
  bool on = true;
  bool off = false;
  int32_t flag = 0;
  uint32_t address = 0;
  bool operator==(const Sample&) const = default;
};

// The defaults repeat the initial values of Sample, so that Sample{} can stand for "nothing
// stored"; change both together. The flag row turns the text "true" into 5 and "yes" into its
// default 0.
constexpr SettingRow<Sample> kSampleRows[] = {
    textRow("text", &Sample::text, "t"),
    longRow("number", &Sample::number, 17),
    longRow("small", &Sample::small, 3),
    hexRow("hex", &Sample::hex, 0xbeef),
    enumRow("sort", &Sample::sort, kSortOrderNames, kSortByName),
    boolRow("on_yes", &Sample::on, true),
    boolRow("off_yes", &Sample::off, false),
    flagRow("flag", &Sample::flag, "true", 5, 0),
    addressRow("address", &Sample::address),
};

// Starts from values that differ from the defaults in text, number, small, hex, on and off, so a
// row that the load skips shows up in the comparison. flag and address start at their default 0.
Sample loadedFrom(const SettingsSource& source, const char* prefix = "") {
  Sample s;
  s.text = "garbage", s.number = -1, s.small = 0, s.hex = 0, s.sort = 0, s.on = false, s.off = true;
  loadSettings<Sample>(source, "sec", prefix, s, kSampleRows);
  return s;
}

TEST(SettingRows, FileTextsConvertByKind) {
  test::TempDir dir;
  const std::string path = dir / "job.ini";
  const auto file = SettingsSource::file(path);
  struct Case {
    const char* line;
    Sample expected;
  };
  auto with = [](auto change) {
    Sample s;
    change(s);
    return s;
  };
  const Case cases[] = {
      {"", Sample{}},  // nothing stored: every default
      // Booleans: only the opposite of the default changes the value.
      {"on_yes=yes", with([](Sample&) {})},
      {"on_yes=FALSE", with([](Sample& s) { s.on = false; })},
      {"on_yes=0", with([](Sample&) {})},
      {"off_yes=True", with([](Sample& s) { s.off = true; })},
      {"off_yes=1", with([](Sample&) {})},
      {"off_yes=false", with([](Sample&) {})},
      // Enumerations by name, letter case ignored; unknown names give the default.
      {"sort=SIZE", with([](Sample& s) { s.sort = kSortBySize; })},
      {"sort=vol_register_time", with([](Sample& s) { s.sort = kSortByRegisterTime; })},
      {"sort=32778", with([](Sample&) {})},
      {"sort=", with([](Sample&) {})},
      // Numbers: what does not parse or does not fit the member gives the default.
      {"number=-42", with([](Sample& s) { s.number = -42; })},
      {"number=abc", with([](Sample&) {})},
      {"number=99999999999", with([](Sample&) {})},
      {"small=255", with([](Sample& s) { s.small = 255; })},
      {"small=256", with([](Sample&) {})},
      {"small=-1", with([](Sample&) {})},
      {"hex=0x1F", with([](Sample& s) { s.hex = 0x1f; })},
      {"hex=ffffffff", with([](Sample& s) { s.hex = 0xffffffffu; })},
      {"hex=100000000", with([](Sample&) {})},
      {"hex=xyz", with([](Sample&) {})},
      {"flag=TRUE", with([](Sample& s) { s.flag = 5; })},
      {"flag=yes", with([](Sample&) {})},
      {"address= 192 . 168 . 1 . 20", with([](Sample& s) { s.address = 0x1401a8c0; })},
      {"address=10.0.0", with([](Sample&) {})},
      {"address=10.0.0.256", with([](Sample&) {})},
      {"text=\"  kept  \"", with([](Sample& s) { s.text = "  kept  "; })},
  };
  // Each pass rewrites the whole file, so no key survives from the case before. The source was
  // made once, before the file existed, and each load has to see the present contents.
  for (const Case& c : cases) {
    test::writeFile(path, std::string("[sec]\n") + c.line + "\n");
    EXPECT_EQ(loadedFrom(file), c.expected) << c.line;
  }
}

TEST(SettingRows, FileRoundTripWithPrefixTouchesOnlyPrefixedKeys) {
  test::TempDir dir;
  const std::string path = dir / "x.ini";
  test::writeFile(path, "[sec]\nnumber=5\nsort=time\n[other]\nnumber=6\n");
  const auto file = SettingsSource::file(path);
  Sample changed;
  changed.text = "a b";
  changed.number = -9;
  changed.small = 200;
  changed.hex = 0xabc;
  changed.sort = kSortByTime;
  changed.on = false;
  changed.off = true;
  changed.flag = 5;
  changed.address = 0x0100007f;
  ASSERT_TRUE(saveSettings<Sample>(file, "sec", "p_", changed, kSampleRows));
  const std::string bytes = test::readFile(path);
  // The keys follow the order of the table. The address is padded to three digits per part and
  // starts from the lowest byte, 0x7f = 127.
  EXPECT_NE(bytes.find("p_on_yes=false\np_off_yes=true\np_flag=true\np_address=127.000.000.001\n"),
            std::string::npos)
      << bytes;
  EXPECT_NE(bytes.find("p_hex=abc\np_sort=time\n"), std::string::npos) << bytes;
  // The header and the two old lines take 25 characters (6 + 9 + 10); the next two show that the
  // new keys start right after them, inside [sec].
  EXPECT_EQ(bytes.substr(0, 27), "[sec]\nnumber=5\nsort=time\np_");  // unprefixed keys untouched
  EXPECT_NE(bytes.find("[other]\nnumber=6\n"), std::string::npos);
  EXPECT_EQ(loadedFrom(file, "p_"), changed);
  Sample unprefixed;
  unprefixed.number = 5;
  unprefixed.sort = kSortByTime;
  EXPECT_EQ(loadedFrom(file), unprefixed);
}

TEST(SettingRows, EnumerationOutsideItsTableIsSavedEmpty) {
  test::TempDir dir;
  const auto file = SettingsSource::file(dir / "x.ini");
  Sample s;
  // 12345 has no name in kSortOrderNames. The key is still written, with nothing after the '=',
  // and that empty text loads as the default.
  s.sort = 12345;
  ASSERT_TRUE(saveSettings<Sample>(file, "sec", "", s, kSampleRows));
  EXPECT_NE(test::readFile(dir / "x.ini").find("\nsort=\n"), std::string::npos);
  EXPECT_EQ(loadedFrom(file).sort, kSortByName);
}

TEST_F(ProfileTest, ProfileRowsKeepRegistryTypes) {
  const auto profile = SettingsSource::profile();
  Sample changed;
  changed.text = " ";
  changed.number = 120;
  changed.on = false;
  changed.off = true;
  changed.sort = 999;  // not in the table
  ASSERT_TRUE(saveSettings<Sample>(profile, "sec", "", changed, kSampleRows));
  const std::string bytes = profileBytes();
  // Booleans are the numbers 0 and 1 here, not the words "true" and "false" of a file.
  // Hexadecimal, enumeration, flag and address values are quoted texts.
  EXPECT_NE(
      bytes.find("text=\" \"\nnumber=120\nsmall=3\nhex=\"beef\"\nsort=\"\"\non_yes=0\noff_yes=1\n"
                 "flag=\"false\"\naddress=\"000.000.000.000\"\n"),
      std::string::npos)
      << bytes;
  Sample expected = changed;
  expected.sort = kSortByName;
  EXPECT_EQ(loadedFrom(profile), expected);
}

TEST_F(ProfileTest, ProfileWrongTypesAndRangesGiveDefaults) {
  setProfileBytes(
      "[sec]\n"
      "text=5\n"            // a number where a text belongs
      "number=\"120\"\n"    // a text where a number belongs: converted and kept as a number
      "small=\"300\"\n"     // converted, but no byte holds it
      "on_yes=\"false\"\n"  // a text: converts to 0 (no digits), which is a valid boolean
      "off_yes=5\n"         // no boolean
      "hex=12\n"            // a number where a text belongs
      "sort=\"size\"\n");
  Sample expected;
  expected.number = 120;
  expected.on = false;
  expected.sort = kSortBySize;
  EXPECT_EQ(loadedFrom(SettingsSource::profile()), expected);
  const std::string bytes = profileBytes();
  // Loading has rewritten the file. The conversion to a number comes before the range check, so
  // small="300" is stored as 300 although the record gets the default 3.
  EXPECT_NE(bytes.find("number=120\nsmall=300\non_yes=0\n"), std::string::npos) << bytes;
}

}  // namespace
}  // namespace velmor
