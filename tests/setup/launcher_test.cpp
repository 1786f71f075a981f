// The setup launcher: its setup.ini, the administrator test and the refusal text as functions, and
// the built program started from a folder of its own with installers beside it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "setup/launcher.h"
#include "support/test_support.h"

namespace velmor::test {
namespace {

TEST(SetupLauncher, IniValues) {
  const std::string ini =
      "; the medium's own settings\r\n"
      "[Startup]\r\n"
      "  AppName = \"Velmor 2.11\"  \r\n"
      "[SETUP]\r\n"
      "Main=other\\inst.exe\r\n"
      "[empty]\r\n";
  EXPECT_EQ(setup::readIniValue(ini, "setup", "main", "def", 257), "other\\inst.exe");
  EXPECT_EQ(setup::readIniValue(ini, "startup", "appname", "", 99), "Velmor 2.11");
  EXPECT_EQ(setup::readIniValue(ini, "startup", "appname", "", 6), "Velmor");
  EXPECT_EQ(setup::readIniValue(ini, "setup", "missing", "def", 257), "def");
  EXPECT_EQ(setup::readIniValue(ini, "Startup", "main", "def", 257), "def");
  EXPECT_EQ(setup::readIniValue("", "setup", "main", "main\\setup.exe", 257), "main\\setup.exe");

  TempDir temp;
  setup::LauncherConfig config = setup::readLauncherConfig(temp.path());
  EXPECT_EQ(config.mainInstaller, "main/setup.exe");
  EXPECT_EQ(config.appName, "");
  writeFile(temp / "setup.ini", ini);
  config = setup::readLauncherConfig(temp.path());
  EXPECT_EQ(config.mainInstaller, "other/inst.exe");
  EXPECT_EQ(config.appName, "Velmor 2.11");
}

TEST(SetupLauncher, AdministratorAndRefusal) {
  EXPECT_TRUE(setup::isAdministrator(0, {}));
  EXPECT_TRUE(setup::isAdministrator(1000, {"users", "sudo"}));
  EXPECT_TRUE(setup::isAdministrator(1000, {"wheel"}));
  EXPECT_TRUE(setup::isAdministrator(1000, {"admin"}));
  EXPECT_FALSE(setup::isAdministrator(1000, {"users", "sudoers", "adm"}));
  EXPECT_FALSE(setup::isAdministrator(1000, {}));

  EXPECT_EQ(setup::refusalMessage("taro", false),
            "Cannot install this software without the Administrator privilege. \n\n"
            "Grant the Administrator privilege on the login account 'taro' before install.");
  EXPECT_EQ(
      setup::refusalMessage("taro", true),
      "アドミニストレータ権限がないのでインストールできません。\n\n"
      "ログインアカウント taro にアドミニストレータ権限を与えてからインストールしてください。");
  // A name holding "%s" is put in as it is, once.
  EXPECT_NE(setup::refusalMessage("%s", false).find("account '%s' before"), std::string::npos);

  const char* saved = std::getenv("LC_ALL");
  const std::string keep = saved ? saved : "";
  setenv("LC_ALL", "ja_JP.UTF-8", 1);
  EXPECT_TRUE(setup::userLanguageIsJapanese());
  setenv("LC_ALL", "en_US.UTF-8", 1);
  EXPECT_FALSE(setup::userLanguageIsJapanese());
  if (saved)
    setenv("LC_ALL", keep.c_str(), 1);
  else
    unsetenv("LC_ALL");
}

// Waits until the file holds a whole line (the launcher does not wait for the programs it starts,
// and the shell makes the note before it writes to it).
bool appears(const std::string& path) {
  for (int i = 0; i < 400; ++i) {
    if (pathExists(path)) {
      const std::string note = readFile(path);
      if (!note.empty() && note.back() == '\n') return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return false;
}

// An installer that notes how it was started, as a script the system runs directly.
void installer(const std::string& path, const std::string& note) {
  writeFile(path, "#!/bin/sh\nprintf '%s\\n' \"$0\" > '" + note + "'\n");
  runShell("chmod +x '" + path + "'");
}

TEST(SetupLauncher, StartsTheInstallersBesideItFromAFolderWithSpaces) {
  TempDir temp;
  const std::string folder = temp / "install medium";
  makeDirs(folder + "/main");
  makeDirs(folder + "/other dir");
  ASSERT_EQ(runShell("cp '" VELMOR_SETUP "' '" + folder + "/setup'"), 0);

  installer(folder + "/main/setup.exe", temp / "main.note");
  installer(folder + "/setupis.exe", temp / "setupis.note");
  EXPECT_EQ(runShell("cd / && '" + folder + "/setup' ignored arguments"), 0);
  ASSERT_TRUE(appears(temp / "main.note"));
  ASSERT_TRUE(appears(temp / "setupis.note"));
  EXPECT_EQ(readFile(temp / "main.note"), folder + "/main/setup.exe\n");
  EXPECT_EQ(readFile(temp / "setupis.note"), folder + "/setupis.exe\n");

  // setup.ini names another installer; setupis.exe is gone and skipped silently.
  runShell("rm '" + folder + "/setupis.exe' '" + temp / "main.note" + "'");
  installer(folder + "/other dir/inst.exe", temp / "other.note");
  writeFile(folder + "/setup.ini", "[setup]\nmain=other dir\\inst.exe\n");
  EXPECT_EQ(runShell("'" + folder + "/setup' 2>/dev/null"), 0);
  ASSERT_TRUE(appears(temp / "other.note"));
  EXPECT_EQ(readFile(temp / "other.note"), folder + "/other dir/inst.exe\n");
  EXPECT_FALSE(pathExists(temp / "main.note"));

  // A name is a path, never a command line.
  writeFile(folder + "/setup.ini", "[setup]\nmain=x $(touch '" + temp / "injected" + "').exe\n");
  EXPECT_EQ(runShell("'" + folder + "/setup'"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(pathExists(temp / "injected"));
}

}  // namespace
}  // namespace velmor::test
