#include "app/ini_text.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace velmor {
namespace {

std::string valueOf(const IniText& ini, const char* section, const char* key,
                    const char* missing = "<missing>") {
  std::string_view v;
  return ini.find(section, key, v) ? std::string(v) : missing;
}

TEST(IniText, ReadsWithProfileSemantics) {
  IniText ini(
      "\xEF\xBB\xBF; a comment line\r\n"
      "[Database]\r\n"
      "  Path_Relative =  data/main  \r\n"
      "quoted = \"  padded  \"\n"
      "single='x'\n"
      "inner=\"a\"b\"\n"
      "lonequote=\"\n"
      "twice=\"\"x\"\"\n"
      "nokey\n"
      "[ other ]\n"
      "path_relative=second\n"
      "[database]\n"
      "late=found in a second section of the same name\n");
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"database", "path_relative", "data/main"},  // names ignore case, blanks dropped
      {"DATABASE", "PATH_RELATIVE", "data/main"},
      {"database", "quoted", "  padded  "},  // one pair of quotes removed, the blanks inside kept
      {"database", "single", "x"},
      {"database", "inner", "a\"b"},
      {"database", "lonequote", "\""},
      {"database", "twice", "\"x\""},  // only one pair
      {"database", "nokey", ""},
      {"other", "path_relative", "second"},
      {"database", "late", "found in a second section of the same name"},
      {"database", "missing", "<missing>"},
      {"nosuch", "path_relative", "<missing>"},
      {"database", "; a comment line", "<missing>"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(valueOf(ini, c.section, c.key), c.expected) << c.section << "/" << c.key;
}

TEST(IniText, EditsKeepTheRestOfTheFile) {
  IniText ini("; keep me\n[a]\nx=1\n\n[b]\ny=2\n\n");
  EXPECT_TRUE(ini.set("A", "X", "10"));   // replaced in place
  EXPECT_TRUE(ini.set("a", "new", "n"));  // after the last line of [a], before the blank line
  EXPECT_TRUE(ini.set("c", "z", "3"));    // a new section at the end
  EXPECT_TRUE(ini.set("b", "y", "two\nthree=x\n[evil]"));  // cut at the line break
  EXPECT_EQ(ini.bytes(), "; keep me\n[a]\nX=10\nnew=n\n\n[b]\ny=two\n\n\n[c]\nz=3\n");

  IniText crlf("[s]\r\nk=v\r\n");
  EXPECT_TRUE(crlf.set("s", "k2", "v2"));
  EXPECT_TRUE(crlf.set("t", "k", "v"));
  EXPECT_EQ(crlf.bytes(), "[s]\r\nk=v\r\nk2=v2\r\n\r\n[t]\r\nk=v\r\n");

  IniText noNewline("[s]\nk=v");
  EXPECT_TRUE(noNewline.set("s", "k2", "w"));
  EXPECT_TRUE(noNewline.set("t", "a", "b"));
  EXPECT_EQ(noNewline.bytes(), "[s]\nk=v\nk2=w\n\n[t]\na=b\n");
}

TEST(IniText, RefusesNamesThatWouldBreakTheFile) {
  IniText ini("[s]\nk=v\n");
  EXPECT_FALSE(ini.set("s", "a=b", "v"));
  EXPECT_FALSE(ini.set("s", "", "v"));
  EXPECT_FALSE(ini.set("s]x", "k", "v"));
  EXPECT_FALSE(ini.set("s\n[t", "k", "v"));
  EXPECT_FALSE(ini.set("s", "k\nz", "v"));
  EXPECT_FALSE(ini.set("s", "[t]", "v"));
  EXPECT_EQ(ini.bytes(), "[s]\nk=v\n");
}

// A name with blanks, a tab or a CR around it is written trimmed; reading it back by the same
// name finds it, and an edit by that name replaces the line instead of adding a second one.
TEST(IniText, NamesWithBlanksAroundFindWhatTheyWrote) {
  const char* sections[] = {"Recent File ", " Recent File", "\tRecent File", "Recent File\r"};
  const char* keys[] = {"File1 ", "\tFile1", "File1\r", " File1"};
  for (const char* section : sections) {
    for (const char* key : keys) {
      IniText ini("[Recent File]\nFile1=\"old\"\n");
      ASSERT_TRUE(ini.set(section, key, "\"new\""));
      EXPECT_EQ(ini.bytes(), "[Recent File]\nFile1=\"new\"\n");
      EXPECT_EQ(valueOf(ini, section, key), "new");
      IniText fresh;
      ASSERT_TRUE(fresh.set(section, key, "v"));
      EXPECT_EQ(valueOf(fresh, section, key), "v");
      EXPECT_EQ(valueOf(fresh, "recent file", "file1"), "v");
    }
  }
}

TEST(IniText, SavesBesideAndReplacesWhole) {
  test::TempDir dir;
  std::string path = dir / "velmor.ini";
  IniText missing;
  EXPECT_FALSE(missing.load(path));
  EXPECT_TRUE(missing.bytes().empty());

  test::writeFile(path, "[database]\npath_relative=old\n");
  IniText ini;
  ASSERT_TRUE(ini.load(path));
  ASSERT_TRUE(ini.set("database", "path_relative", "new"));
  ASSERT_TRUE(ini.save(path));
  EXPECT_EQ(test::readFile(path), "[database]\npath_relative=new\n");
  // No temporary file stays behind.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1);

  EXPECT_FALSE(ini.save(dir / "no/such/folder/x.ini"));
}

}  // namespace
}  // namespace velmor
