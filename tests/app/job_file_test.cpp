/*
 * Runs job files against a host that only records, and compares the log of calls with the steps in
 * the file. Most tests hand the job text to the fixture's run(), which writes it to a temporary
 * file, lets a JobRunner work through it and keeps the step number where the runner ended. The
 * host's status decides how disk steps turn out, and its onSelect hook lets a test act in the
 * middle of a job. The last two tests cover how a job path is resolved and how a job starts from
 * the command line.
 */
#include "app/job_file.h"

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "platform/fs.h"
#include "support/test_support.h"

namespace velmor {
namespace {

using Log = std::vector<std::string>;

// Records what the job asked for; registerDisk answers `status`.
class RecordingHost : public JobHost {
public:
  void selectNode(const std::string& nodePath) override {
    log.push_back("select " + nodePath);
    // Called after the entry is logged and before the runner goes on, so a test can change things
    // between two steps.
    if (onSelect) onSelect();
  }
  Status registerDisk(const JobDiskRequest& request) override {
    log.push_back("register " + request.devicePath);
    requests.push_back(request);
    return status;
  }
  Status updateDisk(const std::string& volume, const std::string& device, bool rehash) override {
    log.push_back("update " + volume + " [" + device + "]" + (rehash ? " rehash" : ""));
    return status;
  }
  void renameNewVolume(const std::string& name) override { log.push_back("rename " + name); }
  void refreshList() override { log.push_back("refresh"); }
  void requestExit() override { log.push_back("exit"); }

  Status status;
  Log log;
  std::vector<JobDiskRequest> requests;
  std::function<void()> onSelect;
};

class JobFile : public ::testing::Test {
protected:
  // The host belongs to the fixture and its log keeps growing, so a test that calls this twice
  // clears the log in between.
  Log run(const std::string& text) {
    test::writeFile(path_, text);
    JobRunner runner(path_);
    runner.run(host_);
    lastStep_ = runner.stepNumber();
    return host_.log;
  }

  // Must stay declared before path_: members are initialized in order of declaration, and path_ is
  // built from this folder.
  test::TempDir dir_;
  std::string path_ = dir_ / "job.ini";
  RecordingHost host_;
  int lastStep_ = 0;
};

TEST_F(JobFile, RunsStepsInOrderSkippingGaps) {
  // Step 3 stands first in the file but runs after step 1, as the number decides. Step 2 is
  // absent, step 4 has an empty command and step 5 an unknown one; these leave no trace in the log
  // and do not stop the job.
  EXPECT_EQ(run("[step:3]\ncommand=disk_new\ndevice_path=/media/usb\n"
                "[step:1]\ncommand=db_node\nnode_path=\\DATABASE\\Cab\n"
                "[step:4]\ncommand=\n"
                "[step:5]\ncommand=disk-new\n"
                "[step:6]\ncommand=DISK_NEW\ndevice_path=/media/cd\n"),
            (Log{"select \\DATABASE\\Cab", "register /media/usb", "refresh", "register /media/cd",
                 "refresh"}));
  // Without a JOB_STOP the runner counts on to its last step number, far beyond the last step in
  // the file.
  EXPECT_EQ(lastStep_, 101);
}

TEST_F(JobFile, DiskUpdateNamesTheVolumeAndOptionallyItsPathAndRehash) {
  // The brackets in the log hold the device path, so "[]" means that the step named none.
  EXPECT_EQ(run("[step:1]\ncommand=disk_update\nnode_path=\"\\DATABASE\\Cab\\Disk 01\"\n"
                "[step:2]\ncommand=Disk_Update\nnode_path=\\DB\\V\ndevice_path= \"/media/usb\" "
                "\nrehash_yes=true\n"
                "[step:3]\ncommand=disk_update\nnode_path=\\DB\\W\nrehash_yes=false\n"),
            (Log{"update \\DATABASE\\Cab\\Disk 01 []", "refresh",
                 "update \\DB\\V [/media/usb] rehash", "refresh", "update \\DB\\W []", "refresh"}));
}

TEST_F(JobFile, StepsEndAfter101AndAtJobStop) {
  EXPECT_EQ(
      run("[step:100]\ncommand=db_node\nnode_path=a\n[step:101]\ncommand=Db_Node\nnode_path=b\n"
          "[step:102]\ncommand=db_node\nnode_path=c\n"),
      (Log{"select a", "select b"}));
  host_.log.clear();
  // The exit command is passed to the host but does not end the job: the runner still reaches step
  // 2, where JOB_STOP ends it before step 3.
  EXPECT_EQ(run("[step:1]\ncommand=exit\n[step:2]\ncommand=JOB_STOP\n[step:3]\ncommand=db_"
                "node\nnode_path=c\n"),
            (Log{"exit"}));
  EXPECT_EQ(lastStep_, 2);
}

TEST_F(JobFile, MissingFileIsAnEmptyJob) {
  JobRunner runner(dir_ / "absent.ini");
  runner.run(host_);
  EXPECT_TRUE(host_.log.empty());
  EXPECT_EQ(runner.stepNumber(), 101);
}

TEST_F(JobFile, NodeAndDevicePathsLoseBlanksAndQuotes) {
  // Reading the ini value takes off one outer pair of quotes; blanks and a further pair are then
  // removed from the path. The value of three quotes in step 3 is left with a single one, which is
  // no pair and stays.
  run("[step:1]\ncommand=db_node\nnode_path=\"\\DATABASE\\Cab\"\n"
      "[step:2]\ncommand=db_node\nnode_path=' \t\"\\DATABASE\\Two words\" '\n"
      "[step:3]\ncommand=db_node\nnode_path=\"\"\"\n"
      "[step:4]\ncommand=disk_new\ndevice_path='  \"/media/my disk\"\t'\n");
  EXPECT_EQ(host_.log, (Log{"select \\DATABASE\\Cab", "select \\DATABASE\\Two words", "select \"",
                            "register /media/my disk", "refresh"}));
}

TEST_F(JobFile, DiskNewKeysFollowTheBooleanRule) {
  // Letter case does not matter for true and false, but "yes" and "1" are neither: subfolder_yes
  // and archive_stepinto_yes keep their defaults, which is why the expected first request does not
  // set them.
  run("[step:1]\ncommand=disk_new\ndevice_path=/media/usb\nsubfolder_yes=yes\nchecksum_yes=TRUE\n"
      "archive_stepinto_yes=1\ndiskimage_archive_yes=true\nnode_name=Holiday\n"
      "[step:2]\ncommand=disk_new\nsubfolder_yes=False\narchive_selfextracting_yes=True\n");
  ASSERT_EQ(host_.requests.size(), 2u);
  JobDiskRequest first;
  first.devicePath = "/media/usb";
  first.checksum = true;
  first.diskImageArchive = true;
  first.nodeName = "Holiday";
  EXPECT_EQ(host_.requests[0], first);
  JobDiskRequest second;
  second.subfolders = false;
  second.archiveSelfExtracting = true;
  EXPECT_EQ(host_.requests[1], second);
  // The rename comes between the registration and the refresh. The second step gives no node_name
  // and no device path: it is not renamed, yet it is still registered, with an empty path.
  EXPECT_EQ(host_.log,
            (Log{"register /media/usb", "rename Holiday", "refresh", "register ", "refresh"}));
}

TEST_F(JobFile, RefusedOrFailedRegistrationsAreNotRenamed) {
  const std::string job =
      "[step:1]\ncommand=disk_new\ndevice_path=/x\nnode_name=N\n[step:2]\ncommand=exit\n";
  host_.status = Status::refused();
  // A refused registration skips the refresh as well as the rename, while a failed one below still
  // refreshes the list. In both cases the job goes on to its next step.
  EXPECT_EQ(run(job), (Log{"register /x", "exit"}));
  host_.log.clear();
  host_.status = Status::sourceFailed();
  EXPECT_EQ(run(job), (Log{"register /x", "refresh", "exit"}));
}

TEST_F(JobFile, ReadsTheFileAfreshForEveryStep) {
  // Rewrites the job file while step 1 is running, so step 2 must select the new path and not the
  // one first written.
  host_.onSelect = [&] {
    test::writeFile(
        path_,
        "[step:1]\ncommand=db_node\nnode_path=a\n[step:2]\ncommand=db_node\nnode_path=changed\n");
  };
  EXPECT_EQ(run("[step:1]\ncommand=db_node\nnode_path=a\n[step:2]\ncommand=db_node\nnode_path=b\n"),
            (Log{"select a", "select changed"}));
}

TEST(JobPath, RelativePathsFallBackToTheProgramFolder) {
  test::TempDir cwd, program;
  // The current folder belongs to the whole process, so it is put back at the end for the tests
  // that follow.
  const auto saved = std::filesystem::current_path();
  std::filesystem::current_path(cwd.path());
  const std::string here = absolutePath(".");
  test::makeDirs(program / "jobs");
  test::writeFile(program / "jobs/nightly.ini", "");
  EXPECT_EQ(resolveJobPath("jobs/nightly.ini", program.path()),
            program.path() + "/jobs/nightly.ini");
  // The same relative path now exists in both places, and the current folder wins over the program
  // folder.
  test::makeDirs(cwd / "jobs");
  test::writeFile(cwd / "jobs/nightly.ini", "");
  EXPECT_EQ(resolveJobPath("jobs/nightly.ini", program.path()), here + "/jobs/nightly.ini");
  // An absolute path is returned unchanged even though no such file exists, and an empty one stays
  // empty and does not turn into a folder.
  EXPECT_EQ(resolveJobPath("/abs/missing.ini", program.path()), "/abs/missing.ini");
  EXPECT_EQ(resolveJobPath("", program.path()), "");
  std::filesystem::current_path(saved);
}

TEST(JobPath, CommandLineJobRuns) {
  test::TempDir dir;
  test::writeFile(dir / "job.ini", "[step:1]\ncommand=db_node\nnode_path=\\DATABASE\n");
  RecordingHost host;
  runJob(parseCommandLine({"-JOB:" + dir / "job.ini"}), host);
  EXPECT_EQ(host.log, (Log{"select \\DATABASE"}));
  RecordingHost idle;
  // A command line without a job switch must leave the host untouched.
  runJob(parseCommandLine(std::vector<std::string>{"/db"}), idle);
  EXPECT_TRUE(idle.log.empty());
}

}  // namespace
}  // namespace velmor
