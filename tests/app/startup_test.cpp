/*
 * Checks how the start of the program turns parameters, locale variables and folders into a
 * database path, a job and a language. parseCommandLine yields a CommandLine; resolveDatabasePath
 * takes that record, the program's folder and the recent list and picks one path. The fixture
 * DatabasePath supplies a private current folder and program folder, since both take part in the
 * choice.
 */
#include "app/startup.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "app/app_test_support.h"
#include "app/recent_list.h"
#include "platform/fs.h"

namespace velmor {
namespace {

using test::ProfileTest;
using Args = std::vector<std::string>;

TEST(CommandLine, PathLanguageAndJob) {
  // The first parameter without a dash is the database, and a second one is dropped. Of several
  // jobs the last wins: -job:first.ini followed by -JOB:second.ini gives second.ini. Unknown dash
  // parameters such as -x are skipped.
  struct Case {
    Args args;
    const char* path;
    bool english;
    // Kept apart from the job's path because "-job:" with nothing behind it still counts as a job,
    // with an empty path.
    bool hasJob;
    const char* job;
  } cases[] = {
      {{}, "", false, false, ""},
      {{"-E"}, "", true, false, ""},
      {{"/data/db", "-e"}, "/data/db", true, false, ""},
      {{"-x", "rel/db", "second"}, "rel/db", false, false, ""},
      {{"-job:first.ini", "/db", "-JOB:second.ini"}, "/db", false, true, "second.ini"},
      // "-e" inside another parameter does not count.
      {{"-job:/tmp/my-Export.ini"}, "", false, true, "/tmp/my-Export.ini"},
      {{"/media/usb-ext"}, "/media/usb-ext", false, false, ""},
      {{"-ex", "-e1"}, "", false, false, ""},
      {{"-job:"}, "", false, true, ""},
      {{"-jobs.ini"}, "", false, false, ""},
  };
  for (const Case& c : cases) {
    CommandLine line = parseCommandLine(c.args);
    std::string where = c.args.empty() ? "(none)" : c.args.front();
    EXPECT_EQ(line.databasePath, c.path) << where;
    EXPECT_EQ(line.english, c.english) << where;
    EXPECT_EQ(line.hasJob, c.hasJob) << where;
    EXPECT_EQ(line.jobPath, c.job) << where;
  }
  const char* argv[] = {"velmor", "/home/db", "-job:j.ini"};
  CommandLine fromArgv = parseCommandLine(3, argv);
  EXPECT_EQ(fromArgv.databasePath, "/home/db");  // the program name is not a parameter
  EXPECT_EQ(fromArgv.jobPath, "j.ini");
}

TEST(Language, JapaneseOnlyFromAJapaneseLocaleWithoutDashE) {
  // The first non-empty variable of the three decides alone: an empty LC_ALL passes on to
  // LC_MESSAGES, while "C" ends the search with English. The language part must be exactly "ja",
  // so "jam_JM" does not match.
  struct Case {
    bool english;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    UiLanguage expected;
  } cases[] = {
      {false, nullptr, nullptr, "ja_JP.UTF-8", UiLanguage::Japanese},
      {true, nullptr, nullptr, "ja_JP.UTF-8", UiLanguage::English},
      {false, "", "ja_JP.UTF-8", "en_US.UTF-8", UiLanguage::Japanese},
      {false, "C", "ja_JP.UTF-8", "ja_JP.UTF-8", UiLanguage::English},  // LC_ALL wins
      {false, nullptr, nullptr, "ja", UiLanguage::Japanese},
      {false, nullptr, nullptr, "jam_JM", UiLanguage::English},
      {false, nullptr, nullptr, nullptr, UiLanguage::English},
  };
  for (const Case& c : cases)
    EXPECT_EQ(chooseLanguage(c.english, c.lcAll, c.lcMessages, c.lang), c.expected)
        << (c.lang ? c.lang : "-");

  setUiLanguage(UiLanguage::Japanese);
  EXPECT_EQ(languageSubfolder(), "/jp");
  setUiLanguage(UiLanguage::English);
  EXPECT_EQ(languageSubfolder(), "");
}

TEST(ProgramFolder, IsTheFolderOfTheRunningProgram) {
  EXPECT_EQ(programFolder().front(), '/');
  // Holds only while the test program is called app_tests; a renamed target needs its new name
  // here.
  EXPECT_TRUE(isRegularFile(programFilePath("app_tests")));
}

class DatabasePath : public ProfileTest {
protected:
  void SetUp() override {
    ProfileTest::SetUp();
    saved_ = std::filesystem::current_path();
    std::filesystem::current_path(cwd_.path());
  }
  // The current folder belongs to the whole process, so it is put back before cwd_ is destroyed
  // with the fixture.
  void TearDown() override {
    std::filesystem::current_path(saved_);
    ProfileTest::TearDown();
  }
  std::string resolve(const Args& args, const std::vector<std::string>& recent = {}) {
    return resolveDatabasePath(parseCommandLine(args), program_.path(), recent);
  }

  std::filesystem::path saved_;
  test::TempDir cwd_;
  test::TempDir program_;
};

TEST_F(DatabasePath, ResolvesInFourSteps) {
  const std::string cwd = absolutePath(".");
  // Nothing given: "DATABASE" in the current folder.
  EXPECT_EQ(resolve({}), cwd + "/DATABASE");
  // The first recent database.
  EXPECT_EQ(resolve({}, {"/data/recent", "/data/older"}), "/data/recent");
  // velmor.ini beside the program: an empty value counts as none.
  test::writeFile(program_ / "velmor.ini", "[database]\npath_relative=\n");
  EXPECT_EQ(resolve({}, {"/data/recent"}), "/data/recent");
  // The relative path is joined to the program's folder, not to the current one, and beats the
  // recent list.
  test::writeFile(program_ / "velmor.ini", "[Database]\nPath_Relative = data/main\n");
  EXPECT_EQ(resolve({}, {"/data/recent"}), program_.path() + "/data/main");
  // A plain parameter wins, made absolute against the current folder.
  EXPECT_EQ(resolve({"-e", "mine/", "-job:x"}, {"/data/recent"}), cwd + "/mine");
  EXPECT_EQ(resolve({"/abs/db"}), "/abs/db");

  // The profile's recent list feeds the one-call form.
  {
    // The block ends the session before the profile is read again. The call after it takes neither
    // program_ nor a list, so the velmor.ini written above plays no part in its result.
    SettingsSession session(SettingsSource::profile());
    saveRecentDatabases(session, {"/from/profile"});
  }
  EXPECT_EQ(resolveDatabasePath(parseCommandLine(Args{})), "/from/profile");
}

}  // namespace
}  // namespace velmor
