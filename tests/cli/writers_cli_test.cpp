// Writers that meet: two velmor-cli processes editing one volume, an edit during a registration,
// a volume another program holds, files in a cabinet that are no volumes, leftovers of killed
// writers, and write failures that say the system's reason.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "cli/cli_run.h"
#include "platform/write_lock.h"
#include "store/volume_fixture.h"
#include "support/test_support.h"

namespace {

using velmor::LockResult;
using velmor::WriteLock;
using velmor::test::makeDirs;
using velmor::test::pathExists;
using velmor::test::readFile;
using velmor::test::runShell;
using velmor::test::shellQuote;
using velmor::test::TempDir;
using velmor::test::VolumeFixture;
using velmor::test::writeFile;

using Result = velmor::test::CliResult;

constexpr char kBusy[] = "The volume is being written by another program.\n";

class WritersCliTest : public ::testing::Test {
protected:
  void SetUp() override {
    home = tmp / "DB";
    makeDirs(home + "/Cab");
    makeDirs(tmp / "config");
    VolumeFixture v;
    for (int i = 1; i <= 100; ++i)
      v.file("", "a" + std::to_string(i), 1).file("", "b" + std::to_string(i), 1);
    v.description({"old notes"}).write(home + "/Cab/Disk");
  }

  Result run(const std::vector<std::string>& args, const std::string& env = "TZ=UTC") {
    std::vector<std::string> all = {"--db", home};
    all.insert(all.end(), args.begin(), args.end());
    return velmor::test::runCli(tmp, env, all);
  }

  // The velmor-cli command line of a shell script, with the test's profile.
  std::string cli() const {
    return "XDG_CONFIG_HOME=" + shellQuote(tmp / "config") +
           " XDG_CACHE_HOME=" + shellQuote(tmp / "cache") + " " + shellQuote(VELMOR_CLI) +
           " --db " + shellQuote(home);
  }

  TempDir tmp;
  std::string home;
};

TEST_F(WritersCliTest, TwoProcessesEditingOneVolumeLoseNothing) {
  // Each process comments its own 100 entries, one command each, at the same time.
  std::string script;
  for (const char* side : {"a", "b"})
    script += "(for i in $(seq 1 100); do " + cli() + " comment '\\DB\\Cab\\Disk\\" + side +
              "'$i note-" + side + "$i || echo failed >>" + shellQuote(tmp / "failures") +
              "; done) & ";
  script += "wait";
  ASSERT_EQ(runShell(script), 0);
  EXPECT_FALSE(pathExists(tmp / "failures")) << readFile(tmp / "failures");

  Result r = run({"ls", "\\DB\\Cab\\Disk"});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* side : {"a", "b"})
    for (int i = 1; i <= 100; ++i) {
      const std::string name = side + std::to_string(i);
      EXPECT_NE(r.out.find(name + "\t1\t"), std::string::npos) << name;
      EXPECT_NE(r.out.find("\tnote-" + name + "\n"), std::string::npos)
          << name << " lost its comment";
    }
  EXPECT_EQ(run({"ls", "\\DB\\Cab"}).out.find(".velmor"), std::string::npos);
}

TEST_F(WritersCliTest, AnEditOfAHeldVolumeWaitsThenRefusesWhileReadersGoOn) {
  const std::string before = readFile(home + "/Cab/Disk");
  WriteLock other;  // this test process is the other program
  ASSERT_EQ(other.lockFile(home + "/Cab/Disk"), LockResult::Held);

  const std::string shortWait = "TZ=UTC VELMOR_LOCK_WAIT_MS=300";
  const std::vector<std::vector<std::string>> edits = {
      {"comment", "\\DB\\Cab\\Disk\\a1", "x"},
      {"describe", "\\DB\\Cab\\Disk", "--description", "new"},
      {"rename", "\\DB\\Cab\\Disk", "Other"},
      {"rm", "\\DB\\Cab\\Disk"},
      {"mv", "\\DB\\Cab\\Disk", "\\DB"},
  };
  for (const auto& edit : edits) {
    SCOPED_TRACE(edit[0]);
    Result r = run(edit, shortWait);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, kBusy);
  }
  EXPECT_EQ(readFile(home + "/Cab/Disk"), before);

  // Readers take no lock.
  EXPECT_EQ(run({"info", "\\DB\\Cab\\Disk"}, shortWait).status, 0);
  EXPECT_NE(run({"ls", "\\DB\\Cab\\Disk"}, shortWait).out.find("a1\t"), std::string::npos);

  // Within the wait (ten seconds), the edit goes through once the lock is released.
  Result waited;
  std::thread editor([&] { waited = run({"comment", "\\DB\\Cab\\Disk\\a1", "waited"}); });
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  other.release();
  editor.join();
  EXPECT_EQ(waited.status, 0) << waited.err;
  EXPECT_NE(run({"ls", "\\DB\\Cab\\Disk"}).out.find("\twaited\n"), std::string::npos);
}

// A volume written in the cabinet, or in a cabinet inside it, keeps it from being renamed, moved or
// removed until the write ends.
TEST_F(WritersCliTest, ACabinetBeingWrittenIsNotRenamed) {
  makeDirs(home + "/Cab/Inner/Deep");
  makeDirs(home + "/Other");
  const std::vector<std::vector<std::string>> changes = {
      {"rename", "\\DB\\Cab", "Moved"}, {"mv", "\\DB\\Cab", "\\DB\\Other"}, {"rm", "\\DB\\Cab"}};
  for (const std::string written : {"/Cab", "/Cab/Inner", "/Cab/Inner/Deep"}) {
    WriteLock inside;
    ASSERT_EQ(inside.lockFolder(home + written, /*exclusive=*/false), LockResult::Held);
    for (const auto& change : changes) {
      SCOPED_TRACE(written + " " + change[0]);
      Result r = run(change, "TZ=UTC VELMOR_LOCK_WAIT_MS=300");
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, kBusy);
      EXPECT_TRUE(pathExists(home + "/Cab/Disk"));
    }
  }
  EXPECT_EQ(run({"rename", "\\DB\\Cab", "Moved"}).status, 0);
  EXPECT_TRUE(pathExists(home + "/Moved/Inner/Deep"));
}

TEST_F(WritersCliTest, ADescribeDuringARegistrationNeverEmptiesTheVolume) {
  const std::string tree = tmp / "tree";
  makeDirs(tree);
  ASSERT_EQ(
      runShell("cd " + shellQuote(tree) +
               " && for d in $(seq 1 40); do mkdir d$d && (cd d$d && touch $(seq 1 250)); done"),
      0);
  // The registration in the background; the describe as soon as its volume file shows.
  const std::string script =
      cli() + " register '\\DB\\Cab' " + shellQuote(tree) + " >" + shellQuote(tmp / "name") +
      " & while [ -z \"$(ls " + shellQuote(home + "/Cab") +
      " | grep -v '^Disk$')\" ]; do :; done; " + "VELMOR_LOCK_WAIT_MS=100 " + cli() +
      " describe \"\\\\DB\\\\Cab\\\\$(ls " + shellQuote(home + "/Cab") +
      " | grep -v '^Disk$' | head -1)\" --description during 2>" + shellQuote(tmp / "describe") +
      "; echo $? >" + shellQuote(tmp / "describeStatus") + "; wait";
  ASSERT_EQ(runShell(script), 0);
  const std::string status = readFile(tmp / "describeStatus");
  const std::string err = readFile(tmp / "describe");
  EXPECT_TRUE(status == "0\n" || (status == "1\n" && err == kBusy)) << status << err;

  std::string name = readFile(tmp / "name");
  ASSERT_FALSE(name.empty());
  name.pop_back();
  Result info = run({"info", "\\DB\\Cab\\" + name});
  EXPECT_NE(info.out.find("files: 10,000\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("folders: 40\n"), std::string::npos) << info.out;
  Result ls = run({"ls", "\\DB\\Cab\\" + name + "\\d40"});
  EXPECT_EQ(std::count(ls.out.begin(), ls.out.end(), '\n'), 250);
  if (status == "0\n") {
    EXPECT_NE(info.out.find("description: during\n"), std::string::npos);
  }
}

TEST_F(WritersCliTest, FilesThatAreNoVolumesAreListedMarkedAndNeverOpened) {
  ASSERT_EQ(mkfifo((home + "/Cab/pipe").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/zero", (home + "/Cab/zero").c_str()), 0);
  // Anything that waited on the fifo or read /dev/zero would run into the timeout.
  const std::string env = "TZ=UTC timeout 60";

  Result r = run({"ls", "\\DB\\Cab"}, env);
  EXPECT_EQ(r.status, 0) << r.err;
  for (const char* name : {"pipe", "zero"}) {
    SCOPED_TRACE(name);
    const size_t at = r.out.find(std::string(name) + "\t");
    ASSERT_NE(at, std::string::npos) << r.out;
    const std::string line = r.out.substr(at, r.out.find('\n', at) - at);
    EXPECT_TRUE(line.ends_with("\t(not a volume)")) << line;
    const std::string node = std::string("\\DB\\Cab\\") + name;
    Result info = run({"info", node}, env);
    EXPECT_EQ(info.status, 1);
    EXPECT_EQ(info.err, "This is not a volume.\n");
    EXPECT_EQ(run({"describe", node, "--description", "x"}, env).status, 1);
    EXPECT_EQ(run({"comment", node + "\\x", "x"}, env).status, 1);
    EXPECT_EQ(run({"ls", node}, env).err, "This is not a volume.\n");
  }
  EXPECT_EQ(run({"search", "b99"}, env).out, "\\DB\\Cab\\Disk\\b99\n");
  r = run({"export", "\\DB\\Cab"}, env);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("a1"), std::string::npos);
}

TEST_F(WritersCliTest, LeftoversOfDeadWritersAreHiddenAndRemovedLiveOnesStay) {
  const std::string volume = readFile(home + "/Cab/Disk");
  for (const char* name : {".velmor-copy-Ab12Cd", ".velmor-save-Ef34Gh", ".velmor-save-Live01"})
    writeFile(home + "/Cab/" + name, volume);
  WriteLock living;  // a writer still at work on its replacement
  ASSERT_EQ(living.lockFile(home + "/Cab/.velmor-save-Live01"), LockResult::Held);

  Result r = run({"ls", "\\DB\\Cab"});
  EXPECT_EQ(r.out.find(".velmor"), std::string::npos) << r.out;
  EXPECT_EQ(run({"search", "b99"}).out, "\\DB\\Cab\\Disk\\b99\n");
  EXPECT_EQ(run({"export", "\\DB\\Cab"}).out.find(".velmor"), std::string::npos);
  EXPECT_FALSE(pathExists(home + "/Cab/.velmor-copy-Ab12Cd"));
  EXPECT_FALSE(pathExists(home + "/Cab/.velmor-save-Ef34Gh"));
  EXPECT_TRUE(pathExists(home + "/Cab/.velmor-save-Live01"));
  living.release();
  run({"ls", "\\DB"});
  EXPECT_FALSE(pathExists(home + "/Cab/.velmor-save-Live01"));
}

// A small file system of its own in a private mount namespace (unshare -rm works for root and,
// where user namespaces are allowed, for others), so the tests see a real full disk and a read-only
// one.
class FullDiskTest : public WritersCliTest {
protected:
  // Runs `commands` with `mount` mounted over `folder`; false when no namespace could be made.
  bool inNamespace(const std::string& mount, const std::string& folder,
                   const std::string& commands) {
    if (runShell("unshare -rm true 2>/dev/null") != 0) return false;
    const std::string script = "unshare -rm sh -c " +
                               shellQuote(mount + " " + shellQuote(folder) + " && " + commands) +
                               " >" + shellQuote(tmp / "out") + " 2>" + shellQuote(tmp / "err");
    runShell(script);
    return true;
  }
};

TEST_F(FullDiskTest, WriteFailuresSayTheSystemsReason) {
  makeDirs(home + "/Full");
  // 300 KB: room for the volume and its copy, then a filler takes the rest.
  const std::string fill =
      "dd if=/dev/zero of=" + shellQuote(home + "/Full/filler") + " bs=4k 2>/dev/null; ";
  const std::string commands = "cp " + shellQuote(home + "/Cab/Disk") + " " +
                               shellQuote(home + "/Full/Vol") + " && " + fill + cli() +
                               " comment '\\DB\\Full\\Vol\\a1' x; echo status=$?; " + cli() +
                               " describe '\\DB\\Full\\Vol' --description y; " + cli() +
                               " cp '\\DB\\Cab\\Disk' '\\DB\\Full'; echo status=$?";
  if (!inNamespace("mount -t tmpfs -o size=300k tmpfs", home + "/Full", commands))
    GTEST_SKIP() << "no mount namespace";
  const std::string err = readFile(tmp / "err");
  const std::string out = readFile(tmp / "out");
  EXPECT_EQ(out, "status=1\nstatus=1\n") << err;
  EXPECT_NE(
      err.find(
          "Cannot write to the database file. Cannot store data.\n(No space left on device)\n"
          "Cannot write to the database file. Cannot store data.\n(No space left on device)\n"),
      std::string::npos)
      << err;
  EXPECT_NE(err.find("CopyFile err=28 (No space left on device)\n"), std::string::npos) << err;
}

TEST_F(FullDiskTest, AReadOnlyCabinetSaysSo) {
  const std::string commands =
      cli() + " comment '\\DB\\Cab\\Disk\\a1' x; " + cli() + " cp '\\DB\\Cab\\Disk' '\\DB\\Cab'";
  if (!inNamespace("mount -o bind,ro " + shellQuote(home + "/Cab"), home + "/Cab", commands))
    GTEST_SKIP() << "no mount namespace";
  const std::string err = readFile(tmp / "err");
  EXPECT_NE(
      err.find("Cannot write to the database file. Cannot store data.\n(Read-only file system)\n"),
      std::string::npos)
      << err;
  EXPECT_NE(err.find("CopyFile err=30 (Read-only file system)\n"), std::string::npos) << err;
}

}  // namespace
