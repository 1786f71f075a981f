// velmor-cli register and job end to end: the real binary registering real folders into a
// database in a temporary folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "support/test_support.h"

namespace velmor::test {
namespace {

using Result = CliResult;

class RegisterCliTest : public ::testing::Test {
protected:
  void SetUp() override {
    home = temp / "DB";
    makeDirs(home + "/Cab");
    makeDirs(temp / "config");
    tree = temp / "tree";
    makeDirs(tree + "/sub");
    writeFile(tree + "/a.txt", "hello");
    writeFile(tree + "/sub/b", "b");
  }

  // Runs velmor-cli in the temporary folder with a private profile; `prefix` goes before the
  // program (another user, for example). Standard input is never a terminal.
  Result run(const std::vector<std::string>& args, const std::string& prefix = "") {
    std::vector<std::string> all = {"--db", home};
    all.insert(all.end(), args.begin(), args.end());
    return runCli(temp, prefix, all);
  }

  // The volume files of the cabinet, one name a line.
  std::string volumes() { return captureShell("ls " + shellQuote(home + "/Cab")); }

  TempDir temp;
  std::string home, tree;
};

TEST_F(RegisterCliTest, RegisterPrintsTheNewVolumeAndExitsWithTheStatus) {
  Result r = run({"register", "\\DB\\Cab", tree, "--digest", "--no-subfolders", "--archives"});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_FALSE(r.out.empty());
  const std::string name = r.out.substr(0, r.out.find('\n'));
  EXPECT_EQ(volumes(), name + "\n");
  const std::string text = readFile(home + "/Cab/" + name);
  EXPECT_NE(text.find(" device=" + tree + "\r\n"), std::string::npos);
  EXPECT_NE(text.find(" digest_type=00000001\r\n"), std::string::npos);
  EXPECT_NE(text.find(" subDirectory_yes=00000000\r\n"), std::string::npos);
  EXPECT_NE(text.find("=a.txt:5:"), std::string::npos);
  EXPECT_NE(text.find(":3610a686:0\r\n"), std::string::npos);  // CRC-32 of "hello"
  EXPECT_EQ(text.find("[dir:\\sub:1]"), std::string::npos);
  EXPECT_NE(text.find(" error_type=none\r\n"), std::string::npos);

  // The printed name is a node name the other commands take back.
  Result ls = run({"ls", "\\DB\\Cab\\" + name});
  EXPECT_EQ(ls.status, 0) << ls.err;
}

TEST_F(RegisterCliTest, AFloppyImageFileIsArchivedWithItsVolume) {
  const std::string image = temp / "floppy.img";
  if (runShell("mkfs.vfat -C -n DISK1 " + shellQuote(image) + " 1440 >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "mkfs.vfat is missing";
  Result r = run({"register", "\\DB\\Cab", image, "--image"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string name = r.out.substr(0, r.out.find('\n'));
  const std::string text = readFile(home + "/Cab/" + name);
  EXPECT_NE(text.find(" device_type=local_archive\r\n"), std::string::npos);
  EXPECT_NE(text.find(" type=raw\r\n"), std::string::npos);
  EXPECT_NE(text.find(" media_type=F3_1440_512\r\n"), std::string::npos);
  EXPECT_NE(text.find("[ARCHIVE_BINARY]"), std::string::npos);
  EXPECT_NE(text.find(" error_type=none\r\n"), std::string::npos);
}

TEST_F(RegisterCliTest, RequestsRefusedBeforeTheRunExitFive) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {{"register", "\\DB\\Cab", temp / "missing"}, 5, "The path does not exist."},
      {{"register", "\\DB\\Nowhere", tree}, 5, "The path does not exist."},
      {{"register", "\\DB\\Cab", "\\DB\\Cab"}, 5, "The path does not exist."},
      {{"register", "\\DB\\Cab", tree, "--image"}, 5, "The path is not available to archiving."},
      {{"register", "\\DB\\Cab"}, 64, "missing argument"},
      {{"register", "\\DB\\Cab", tree, "--bogus"}, 64, "unknown option"},
  };
  for (const Case& c : cases) {
    Result r = run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args.back();
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(volumes(), "");
}

TEST_F(RegisterCliTest, AnUnreadableFolderListsAsEmptyAndTheWalkGoesOn) {
  makeDirs(tree + "/locked");
  writeFile(tree + "/locked/secret", "s");
  // Root reads every folder: run as nobody then, over a database nobody may write.
  std::string prefix;
  if (captureShell("id -u") == "0\n") {
    if (runShell("command -v setpriv >/dev/null") != 0) GTEST_SKIP() << "running as root without setpriv";
    prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    ASSERT_EQ(runShell("chmod -R a+rwX " + shellQuote(temp.path())), 0);
  }
  ASSERT_EQ(runShell("chmod 000 " + shellQuote(tree + "/locked")), 0);
  Result r = run({"register", "\\DB\\Cab", tree}, prefix);
  runShell("chmod 755 " + shellQuote(tree + "/locked"));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string name = r.out.substr(0, r.out.find('\n'));
  const std::string text = readFile(home + "/Cab/" + name);
  EXPECT_NE(text.find("=locked:"), std::string::npos);
  EXPECT_EQ(text.find("[dir:\\locked:1]"), std::string::npos);
  EXPECT_NE(text.find("[dir:\\sub:1]"), std::string::npos);
}

TEST_F(RegisterCliTest, AJobFileSelectsRegistersRenamesAndStops) {
  writeFile(temp / "job.ini",
            "[step:1]\r\ncommand=db_node\r\nnode_path=\"\\DB\\Cab\"\r\n"
            "[step:3]\r\ncommand=DISK_NEW\r\ndevice_path=  \"" + tree + "\"\r\nnode_name=Mine\r\n"
            "checksum_yes=true\r\nsubfolder_yes=false\r\n"
            "[step:4]\r\ncommand=job_stop\r\n"
            "[step:5]\r\ncommand=disk_new\r\ndevice_path=" + tree + "\r\n");
  Result r = run({"job", "job.ini"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Mine\n");
  EXPECT_EQ(volumes(), "Mine\n");
  const std::string text = readFile(home + "/Cab/Mine");
  EXPECT_NE(text.find(" digest_type=00000001\r\n"), std::string::npos);
  EXPECT_NE(text.find(" subDirectory_yes=00000000\r\n"), std::string::npos);
}

TEST_F(RegisterCliTest, AJobStepThatIsRefusedEndsOnlyThatStep) {
  writeFile(temp / "job.ini",
            "[step:1]\r\ncommand=db_node\r\nnode_path=\\DB\\Cab\r\n"
            "[step:2]\r\ncommand=disk_new\r\ndevice_path=" + temp / "missing" + "\r\n"
            "[step:3]\r\ncommand=disk_new\r\ndevice_path=" + tree + "\r\n");
  Result r = run({"job", "job.ini"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("The path does not exist."), std::string::npos) << r.err;
  EXPECT_EQ(volumes(), r.out);  // step 3 still registered, and printed its name
  EXPECT_FALSE(r.out.empty());
}

}  // namespace
}  // namespace velmor::test
