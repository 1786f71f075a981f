// velmor-cli update, verify and export --format sfv end to end on a real folder: verify's report
// and exit statuses 0/1/2, update --changes, and checksum lists that rhash and cksfv accept.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "support/test_support.h"

namespace velmor {
namespace {

using test::readFile;
using test::runShell;
using test::shellQuote;
using test::TempDir;
using test::writeFile;
using Result = test::CliResult;

class UpdateCli : public ::testing::Test {
protected:
  void SetUp() override {
    test::makeDirs(tmp / "DB/Cab");
    test::makeDirs(tmp / "medium/sub dir");
    writeFile(tmp / "medium/same.txt", "unchanged contents");
    writeFile(tmp / "medium/edit.txt", "AAAA");
    writeFile(tmp / "medium/empty.txt", "");
    writeFile(tmp / "medium/sub dir/deep file.txt", "deep");
  }

  Result run(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"--db", tmp / "DB"};
    all.insert(all.end(), args.begin(), args.end());
    return test::runCli(tmp, "", all);
  }

  // Registers the medium and returns the volume's node path.
  std::string registerMedium(bool digests) {
    std::vector<std::string> args = {"register", "\\DB\\Cab", tmp / "medium"};
    if (digests) args.push_back("--digest");
    Result r = run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return "\\DB\\Cab\\" + r.out.substr(0, r.out.find('\n'));
  }

  // Runs a shell command in the medium folder; its exit status.
  int inMedium(const std::string& command) {
    return runShell("cd " + shellQuote(tmp / "medium") + " && " + command + " >/dev/null 2>&1");
  }

  TempDir tmp;
};

TEST_F(UpdateCli, VerifyReportsAndUpdateBringsTheVolumeBack) {
  const std::string volume = registerMedium(true);
  Result r = run({"verify", volume});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "Verified by contents (CRC-32 digests).\n4 identical, 0 changed, 0 missing, 0 new\n");

  // Same size, new bytes: only the contents tell.
  const std::string before = readFile(tmp / "DB/Cab/" + volume.substr(8));
  ASSERT_EQ(
      runShell("cd " + shellQuote(tmp / "medium") +
               " && t=$(stat -c %Y edit.txt) && printf BBBB > edit.txt && touch -m -d @$t edit.txt"
               " && printf new > added.txt && rm same.txt"),
      0);
  r = run({"verify", volume});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.substr(0, r.out.find('\n', 40) + 1),
            "Verified by contents (CRC-32 digests).\n2 identical, 1 changed, 1 missing, 1 new\n");
  EXPECT_NE(r.out.find("check sum different\t=\t=\t=\tedit.txt\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\tsame.txt\n"), std::string::npos);
  EXPECT_NE(r.out.find("\tadded.txt\n"), std::string::npos);
  EXPECT_EQ(readFile(tmp / "DB/Cab/" + volume.substr(8)), before);  // verify changes nothing

  // A medium that cannot be read.
  r = run({"verify", volume, tmp / "nowhere"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");

  // update --changes: the compare lines of what changed, then the summary.
  r = run({"update", volume, "--changes"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("check sum different\t=\t=\t=\tedit.txt\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("right absen\t\t\t\tsame.txt\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\tadded.txt\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("1 added, 1 removed, 1 changed, "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("; digests: "), std::string::npos) << r.out;
  r = run({"verify", volume});
  EXPECT_EQ(r.status, 0) << r.out;

  // A medium not there: the registration's message, exit 1, the volume as it was.
  const std::string updated = readFile(tmp / "DB/Cab/" + volume.substr(8));
  r = run({"update", volume, tmp / "nowhere"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Failed to access to the device. Input correct path."), std::string::npos)
      << r.err;
  EXPECT_EQ(readFile(tmp / "DB/Cab/" + volume.substr(8)), updated);
}

TEST_F(UpdateCli, JobStepsUpdateVolumes) {
  const std::string volume = registerMedium(true);
  writeFile(tmp / "medium/added.txt", "new");
  writeFile(tmp / "job.ini",
            "[step:1]\ncommand=disk_update\nnode_path=\"" + volume + "\"\nrehash_yes=true\n");
  Result r = run({"job", tmp / "job.ini"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("1 added, 0 removed, 0 changed, ", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("; digests: 5 read, 0 reused"), std::string::npos) << r.out;

  // A step naming no volume fails the job; the steps after it still run.
  writeFile(tmp / "job.ini",
            "[step:1]\ncommand=disk_update\nnode_path=\\DB\\Cab\\nothing\n"
            "[step:2]\ncommand=disk_update\nnode_path=" +
                volume + "\n");
  r = run({"job", tmp / "job.ini"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("0 added, 0 removed, 0 changed"), std::string::npos) << r.out;
}

TEST_F(UpdateCli, SfvListsAreReadBySfvCheckers) {
  writeFile(tmp / "medium/unreadable.bin", "secret");
  ASSERT_EQ(runShell("chmod 000 " + shellQuote(tmp / "medium/unreadable.bin")), 0);
  const std::string volume = registerMedium(true);
  ASSERT_EQ(runShell("chmod 644 " + shellQuote(tmp / "medium/unreadable.bin")), 0);

  Result r = run({"export", volume, "--format", "sfv", "--output", tmp / "medium/list.sfv"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string list = readFile(tmp / "medium/list.sfv");
  EXPECT_EQ(list.rfind("; ", 0), 0u) << list;
  EXPECT_NE(list.find("\nsub dir/deep file.txt 9393585D\n"), std::string::npos) << list;
  EXPECT_NE(list.find("\nempty.txt 00000000\n"), std::string::npos) << list;
  // Read by root, the file had contents but no digest: left out.
  if (geteuid() != 0) {
    EXPECT_EQ(list.find("unreadable.bin"), std::string::npos) << list;
    EXPECT_EQ(r.err, "velmor-cli: 1 files without a digest left out\n");
  }
  if (geteuid() == 0) runShell("sed -i '/unreadable.bin/d' " + shellQuote(tmp / "medium/list.sfv"));
  EXPECT_EQ(inMedium("rhash --check list.sfv"), 0) << list;
  EXPECT_EQ(inMedium("cksfv -q -f list.sfv"), 0) << list;

  // A changed file fails the check.
  writeFile(tmp / "medium/same.txt", "Unchanged contents");
  EXPECT_NE(inMedium("rhash --check list.sfv"), 0);
  EXPECT_NE(inMedium("cksfv -q -f list.sfv"), 0);

  // A folder inside the volume: paths start below it.
  r = run({"export", volume + "\\sub dir", "--format", "sfv"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\ndeep file.txt 9393585D\n"), std::string::npos) << r.out;
}

TEST_F(UpdateCli, WithoutDigestsVerifySaysSoAndSfvListsNothing) {
  const std::string volume = registerMedium(false);
  Result r = run({"verify", volume});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "This volume has no digests: verified by size and update time.\n"
            "4 identical, 0 changed, 0 missing, 0 new\n");
  writeFile(tmp / "medium/edit.txt", "longer now");
  r = run({"verify", volume});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("\tedit.txt\n"), std::string::npos) << r.out;

  r = run({"export", volume, "--format", "sfv"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find('\n') + 1, r.out.find("; \\DB\\Cab\\")) << r.out;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2) << r.out;
  EXPECT_EQ(r.err, "velmor-cli: 4 files without a digest left out\n");
}

}  // namespace
}  // namespace velmor
