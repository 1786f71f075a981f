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
  writeFile(tree + "/sub/closed.bin", "closed");
  // Root reads every folder: run as nobody then, over a database nobody may write.
  std::string prefix;
  if (captureShell("id -u") == "0\n") {
    if (runShell("command -v setpriv >/dev/null") != 0)
      GTEST_SKIP() << "running as root without setpriv";
    prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    ASSERT_EQ(runShell("chmod -R a+rwX " + shellQuote(temp.path())), 0);
  }
  ASSERT_EQ(runShell("chmod 000 " + shellQuote(tree + "/locked") + " " +
                     shellQuote(tree + "/sub/closed.bin")),
            0);
  Result r = run({"register", "\\DB\\Cab", tree, "--digest"}, prefix);
  runShell("chmod 755 " + shellQuote(tree + "/locked"));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string name = r.out.substr(0, r.out.find('\n'));
  const std::string text = readFile(home + "/Cab/" + name);
  EXPECT_NE(text.find("=locked:"), std::string::npos);
  EXPECT_EQ(text.find("[dir:\\locked:1]"), std::string::npos);
  EXPECT_NE(text.find("[dir:\\sub:1]"), std::string::npos);
  EXPECT_NE(text.find(" error_type=none\r\n"), std::string::npos);
  // The file that cannot be read has the digest none, never a digest of what could be read.
  const size_t closed = text.find("=closed.bin:6:");
  ASSERT_NE(closed, std::string::npos);
  const std::string line = text.substr(closed, text.find("\r\n", closed) - closed);
  EXPECT_EQ(line.substr(line.size() - 4), ":0:0") << line;  // digest 0, flags 0
  // Standard error names each skipped path with its reason, then their count.
  EXPECT_NE(
      r.err.find(
          tree +
          "/locked: The folder cannot be read; it is registered as empty. (Permission denied)\n"),
      std::string::npos)
      << r.err;
  EXPECT_NE(
      r.err.find(tree +
                 "/sub/closed.bin: The file cannot be read; its check sum is registered as none. "
                 "(Permission denied)\n"),
      std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("Paths skipped: 2\n"), std::string::npos) << r.err;
}

TEST_F(RegisterCliTest, ADamagedArchiveIsSkippedAndNamed) {
  // A zip that ends inside its first member, and a file that only claims to be one.
  ASSERT_EQ(runShell("cd " + shellQuote(tree) +
                     " && head -c 20000 /dev/urandom > blob && zip -q whole.zip blob a.txt"),
            0);
  const std::string whole = readFile(tree + "/whole.zip");
  writeFile(tree + "/cut.zip", whole.substr(0, 100));
  writeFile(tree + "/fake.zip", "this is not an archive at all");
  Result r = run({"register", "\\DB\\Cab", tree, "--archives"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string name = r.out.substr(0, r.out.find('\n'));
  const std::string text = readFile(home + "/Cab/" + name);
  EXPECT_NE(text.find(" error_type=none\r\n"), std::string::npos);
  EXPECT_NE(text.find("[dir:\\whole.zip:1]"), std::string::npos);
  EXPECT_NE(r.err.find(tree +
                       "/fake.zip: The archive cannot be opened; its contents are not registered."),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find(tree + "/cut.zip: The archive c"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("whole.zip"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Paths skipped: 2\n"), std::string::npos) << r.err;

  // Without skipped paths nothing is said.
  Result clean = run({"register", "\\DB\\Cab", tree + "/sub"});
  ASSERT_EQ(clean.status, 0) << clean.err;
  EXPECT_EQ(clean.err, "");
}

// A registration killed with SIGKILL in the middle of its walk: the volume shows as unfinished in
// info, check names it, and search still finds what it holds.
TEST_F(RegisterCliTest, AKilledRegistrationIsShownUnfinished) {
  // More than the writer's buffer of entries reaches the file before the walk comes to a large
  // sparse file, whose check sum keeps it busy until it is killed.
  makeDirs(tree + "/many/zz");
  for (int i = 0; i < 12000; ++i)
    writeFile(tree + "/many/file_with_a_rather_long_name_to_fill_the_buffer_" + std::to_string(i),
              "x");
  ASSERT_EQ(runShell("truncate -s 256G " + shellQuote(tree + "/many/zz/big")), 0);
  // Only the program goes to the background, so that $! is its own process.
  const std::string start =
      "cd " + shellQuote(temp.path()) + "; XDG_CONFIG_HOME=" + shellQuote(temp / "config") +
      " XDG_CACHE_HOME=" + shellQuote(temp / "cache") + " " + shellQuote(VELMOR_CLI) + " --db " +
      shellQuote(home) + " register '\\DB\\Cab' " + shellQuote(tree) +
      " --digest </dev/null >/dev/null 2>&1 & echo $!";
  const std::string pid = captureShell(start);
  ASSERT_FALSE(pid.empty());
  std::string name;
  for (int i = 0; i < 6000 && name.empty(); ++i) {
    std::string listed = volumes();
    if (!listed.empty()) {
      std::string candidate = listed.substr(0, listed.find('\n'));
      if (readFile(home + "/Cab/" + candidate).size() > (1u << 20)) name = candidate;
    }
    if (name.empty()) runShell("sleep 0.02");
  }
  runShell("kill -9 " + pid);
  ASSERT_FALSE(name.empty()) << "the registration never wrote its entries";
  for (int i = 0; i < 500 && runShell("kill -0 " + pid + " 2>/dev/null") == 0; ++i)
    runShell("sleep 0.02");
  runShell("rm -f " + shellQuote(tree + "/many/zz/big"));
  const std::string volume = "\\DB\\Cab\\" + name;

  Result info = run({"info", volume});
  ASSERT_EQ(info.status, 0) << info.err;
  EXPECT_NE(info.out.find("\nerror_type: unfinished\n"), std::string::npos) << info.out;

  Result check = run({"check"});
  EXPECT_EQ(check.status, 1);
  EXPECT_NE(check.out.find(volume + "\tunfinished: "), std::string::npos) << check.out;

  // The root's entries were written first.
  Result search = run({"search", "a.txt"});
  EXPECT_EQ(search.status, 0) << search.err;
  EXPECT_NE(search.out.find(volume + "\\a.txt\n"), std::string::npos) << search.out;
}

// Ctrl+C in the middle of a registration: the run ends as cancelled, the volume is kept as
// "<name>_cancel" with the cancel status, and the process exits 130 as shells expect.
TEST_F(RegisterCliTest, CtrlCCancelsTheRegistrationAndExits130) {
  // The check sum of a large sparse file keeps the walk busy until the signal comes.
  ASSERT_EQ(runShell("truncate -s 256G " + shellQuote(tree + "/sub/big")), 0);
  const std::string script =
      "cd " + shellQuote(temp.path()) + "; XDG_CONFIG_HOME=" + shellQuote(temp / "config") +
      " XDG_CACHE_HOME=" + shellQuote(temp / "cache") + " " + shellQuote(VELMOR_CLI) + " --db " +
      shellQuote(home) + " register '\\DB\\Cab' " + shellQuote(tree) +
      " --digest </dev/null >out 2>err & pid=$!; i=0; while [ -z \"$(ls " +
      shellQuote(home + "/Cab") + ")\" ] && [ $i -lt 3000 ]; do sleep 0.02; i=$((i+1)); done; " +
      "kill -INT $pid; wait $pid; echo $?";
  const std::string status = captureShell(script);
  runShell("rm -f " + shellQuote(tree + "/sub/big"));
  EXPECT_EQ(status, "130\n") << readFile(temp / "err");
  const std::string out = readFile(temp / "out");
  ASSERT_GT(out.size(), 8u);
  const std::string name = out.substr(0, out.find('\n'));
  EXPECT_EQ(name.substr(name.size() - 7), "_cancel") << out;
  EXPECT_EQ(volumes(), name + "\n");
  EXPECT_NE(readFile(home + "/Cab/" + name).find(" error_type=cancel\r\n"), std::string::npos);
}

// Names that differ in letter case only, as a Linux folder holds them: each is found by its own
// name (exact first), another case finds the first of them, and the runs of two such folders
// never mix, also where one ends exactly at a run's end.
TEST_F(RegisterCliTest, TwinsThatDifferInCaseOnlyKeepTheirOwnEntries) {
  writeFile(tree + "/README", "upper");
  writeFile(tree + "/readme", "lower");
  makeDirs(tree + "/Docs");
  makeDirs(tree + "/docs");
  for (int i = 1; i <= 150; ++i) writeFile(tree + "/Docs/upper_" + std::to_string(i), "u");
  for (int i = 1; i <= 100; ++i) writeFile(tree + "/docs/lower_" + std::to_string(i), "l");
  Result r = run({"register", "\\DB\\Cab", tree});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string volume = "\\DB\\Cab\\" + r.out.substr(0, r.out.find('\n'));
  auto lines = [](const std::string& text, const std::string& word) {
    size_t count = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
      ++count;
    return count;
  };

  Result upper = run({"ls", volume + "\\Docs"});
  EXPECT_EQ(lines(upper.out, "upper_"), 150u);
  EXPECT_EQ(lines(upper.out, "lower_"), 0u);
  Result lower = run({"ls", volume + "\\docs"});
  EXPECT_EQ(lines(lower.out, "lower_"), 100u);
  EXPECT_EQ(lines(lower.out, "upper_"), 0u);
  Result other = run({"ls", volume + "\\DOCS"});  // no exact match: one of the two, whole
  EXPECT_EQ(other.status, 0) << other.err;
  EXPECT_TRUE(lines(other.out, "\n") == 150u || lines(other.out, "\n") == 100u) << other.out;

  Result search = run({"search", "lower_", "--in", volume});
  EXPECT_EQ(lines(search.out, "\\docs\\lower_"), 100u) << search.out;
  EXPECT_EQ(lines(search.out, "\n"), 100u);
  Result inUpper = run({"search", "_1", "--in", volume + "\\Docs", "--no-index"});
  EXPECT_EQ(lines(inUpper.out, "\\Docs\\upper_1"), lines(inUpper.out, "\n")) << inUpper.out;

  ASSERT_EQ(run({"comment", volume + "\\readme", "small"}).status, 0);
  ASSERT_EQ(run({"comment", volume + "\\README", "LARGE"}).status, 0);
  Result root = run({"ls", volume});
  auto lineOf = [&root](const std::string& name) {
    size_t at = root.out.find("\n" + name + "\t");
    return at == std::string::npos ? std::string()
                                   : root.out.substr(at + 1, root.out.find('\n', at + 1) - at - 1);
  };
  root.out.insert(0, "\n");
  ASSERT_GE(lineOf("readme").size(), 9u) << root.out;
  ASSERT_GE(lineOf("README").size(), 9u) << root.out;
  EXPECT_EQ(lineOf("readme").substr(0, 9), "readme\t5\t");
  EXPECT_EQ(lineOf("readme").substr(lineOf("readme").size() - 6), "\tsmall");
  EXPECT_EQ(lineOf("README").substr(lineOf("README").size() - 6), "\tLARGE");
  Result check = run({"check", volume});
  EXPECT_EQ(check.status, 0) << check.out;
  EXPECT_EQ(check.out, "");
}

TEST_F(RegisterCliTest, AJobFileSelectsRegistersRenamesAndStops) {
  writeFile(temp / "job.ini",
            "[step:1]\r\ncommand=db_node\r\nnode_path=\"\\DB\\Cab\"\r\n"
            "[step:3]\r\ncommand=DISK_NEW\r\ndevice_path=  \"" +
                tree +
                "\"\r\nnode_name=Mine\r\n"
                "checksum_yes=true\r\nsubfolder_yes=false\r\n"
                "[step:4]\r\ncommand=job_stop\r\n"
                "[step:5]\r\ncommand=disk_new\r\ndevice_path=" +
                tree + "\r\n");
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
            "[step:2]\r\ncommand=disk_new\r\ndevice_path=" +
                temp / "missing" +
                "\r\n"
                "[step:3]\r\ncommand=disk_new\r\ndevice_path=" +
                tree + "\r\n");
  Result r = run({"job", "job.ini"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("The path does not exist."), std::string::npos) << r.err;
  EXPECT_EQ(volumes(), r.out);  // step 3 still registered, and printed its name
  EXPECT_FALSE(r.out.empty());
}

}  // namespace
}  // namespace velmor::test
