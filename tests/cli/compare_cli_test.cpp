// velmor-cli compare end to end: the rows it prints, its options, exit statuses 0/1/2, database
// sides, invalid sides, and a folder the user may not read.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unistd.h>
#include <vector>

#include "register/digest.h"
#include "store/volume_fixture.h"
#include "cli/cli_run.h"
#include "support/test_support.h"

namespace {

using velmor::test::readFile;
using velmor::test::runShell;
using velmor::test::shellQuote;
using velmor::test::TempDir;
using velmor::test::writeFile;

// Checks how compare judges each pair of entries and what it makes of the whole: status 0 when no
// listed row differs, 1 when one does, 2 when a side or an option cannot be used. SetUp builds the
// folders L and R with one shell script and stamps everything in them with this time, so the time
// column shows = until a test touches a file. A row holds the verdict, the marks for size, time
// and attributes, and the name. Tests change the trees first and then call run(), which works in
// the temporary folder, so L and R can be given as relative paths.
constexpr long kTime = 0x3f000000;

// Splits at each newline and sorts, so "b\na\n" gives a, b. Text after the last newline would be
// dropped.
std::vector<std::string> sortedLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(text.substr(at, end - at));
  std::sort(lines.begin(), lines.end());
  return lines;
}

using Result = velmor::test::CliResult;

class CompareCliTest : public ::testing::Test {
protected:
  // L and R differ in one file's size and one file's bytes; "a:b" shows the stored form of a name.
  void SetUp() override {
    // With set -e the first failing command fails the whole setup. The touch has to come last,
    // because creating a file inside a folder changes that folder's own time.
    ASSERT_EQ(
        runShell("set -e; cd " + shellQuote(tmp.path()) +
                 "; mkdir -p L/Sub R/Sub DB/Cab; printf same > L/same.txt; printf same > R/same.txt"
                 "; printf 12 > L/size.txt; printf 123 > R/size.txt; printf abc > L/bytes.txt"
                 "; printf xyz > R/bytes.txt; printf x > L/a:b; printf x > R/a:b; printf in > "
                 "L/Sub/in.txt"
                 "; printf in > R/Sub/in.txt; find L R -exec touch -h -m -d @" +
                 std::to_string(kTime) + " {} +"),
        0);
  }

  // The prefix goes in front of the command, which lets a test start it as another user.
  Result run(const std::vector<std::string>& args, const std::string& prefix = "") {
    std::vector<std::string> all = {"--db", tmp / "DB"};
    all.insert(all.end(), args.begin(), args.end());
    return velmor::test::runCli(tmp, prefix, all);
  }

  TempDir tmp;
};

TEST_F(CompareCliTest, PrintsOneRowALineAndExitsLikeDiff) {
  Result r = run({"compare", "L", "R"});
  EXPECT_EQ(r.status, 1) << r.err;
  // bytes.txt holds abc on one side and xyz on the other, yet counts as identical: size and time
  // agree, and contents are not looked at without --digest.
  EXPECT_EQ(r.out,
            "identical\t=\t=\t=\ta|3ab\n"
            "identical\t=\t=\t=\tbytes.txt\n"
            "identical\t=\t=\t=\tsame.txt\n"
            "size different\t<\t=\t=\tsize.txt\n"
            "identical\t=\t=\t=\tSub\n"
            "identical\t=\t=\t=\tSub\\in.txt\n");
  EXPECT_EQ(r.err, "");

  // Now the contents decide for bytes.txt. The row for Sub stays, but nothing below it is listed.
  r = run({"compare", "L", "R", "--digest", "--no-subfolders"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "identical\t=\t=\t=\ta|3ab\n"
            "check sum different\t=\t=\t=\tbytes.txt\n"
            "identical\t=\t=\t=\tsame.txt\n"
            "size different\t<\t=\t=\tsize.txt\n"
            "identical\t=\t=\t=\tSub\n");

  // The files still differ, but rows that are left out do not affect the status.
  r = run({"compare", "L", "R", "--no-files"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "identical\t=\t=\t=\tSub\n");

  // One folder named in two ways equals itself. --no-folders drops the row of Sub but still goes
  // down into it.
  r = run({"compare", tmp / "L", "L", "--no-folders"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.find("\tSub\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\tSub\\in.txt\n"), std::string::npos) << r.out;
}

TEST_F(CompareCliTest, TimeAndAttributeJudgement) {
  // R/same.txt becomes 60 seconds newer, which gives < in the time column, and the read-only file
  // gives # in the attribute column.
  ASSERT_EQ(runShell("cd " + shellQuote(tmp.path()) + " && touch -m -d @" +
                     std::to_string(kTime + 60) + " R/same.txt && chmod 444 R/Sub/in.txt"),
            0);
  // The strings same and in are the expected starts of the rows for same.txt and Sub\in.txt.
  struct Case {
    std::vector<std::string> options;
    std::string same, in;
  };
  // The marks stay the same in every case; only the verdict changes. --digest by itself stops time
  // and attributes from counting, and "examine" brings them back.
  const Case cases[] = {
      {{}, "date different\t=\t<\t=", "attribute different\t=\t=\t#"},
      {{"--time", "ignore", "--attr", "ignore"}, "identical\t=\t<\t=", "identical\t=\t=\t#"},
      {{"--digest"}, "identical\t=\t<\t=", "identical\t=\t=\t#"},
      {{"--digest", "--time", "examine", "--attr", "examine"},
       "date different\t=\t<\t=",
       "attribute different\t=\t=\t#"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"compare", "L", "R"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    Result r = run(args);
    EXPECT_NE(r.out.find(c.same + "\tsame.txt\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.in + "\tSub\\in.txt\n"), std::string::npos) << r.out;
  }
}

TEST_F(CompareCliTest, DatabaseSide) {
  // The checksum is computed from the same four bytes that SetUp wrote to L/same.txt, so the two
  // sides agree. only.txt has no partner in L.
  velmor::test::VolumeFixture()
      .file("", "same.txt", 4, kTime, velmor::crc32Of("same", 4))
      .file("", "only.txt", 1, kTime)
      .write(tmp / "DB/Cab/Disk");
  Result r = run({"compare", "\\DB\\Cab\\Disk", "L", "--no-subfolders"});
  EXPECT_EQ(r.status, 1) << r.err;
  // Where a one-sided entry goes among the others depends on the order the folder lists them in.
  EXPECT_EQ(sortedLines(r.out), (std::vector<std::string>{
                                    "identical\t=\t=\t=\tsame.txt", "left absent\t\t\t\tSub",
                                    "left absent\t\t\t\ta|3ab", "left absent\t\t\t\tbytes.txt",
                                    "left absent\t\t\t\tsize.txt", "right absen\t\t\t\tonly.txt"}));
  r = run({"compare", "\\DB\\Cab\\Disk", "\\DB\\Cab\\Disk"});
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(CompareCliTest, InvalidSidesAndWrongUsageExitTwo) {
  writeFile(tmp / "plain.txt", "text");
  // A path that does not exist, a file that is no volume, and a node path with ".." in it.
  const std::vector<std::vector<std::string>> invalid = {
      {"compare", "L", "missing"}, {"compare", "plain.txt", "R"}, {"compare", "\\DB\\..\\x", "R"}};
  for (const auto& args : invalid) {
    Result r = run(args);
    EXPECT_EQ(r.status, 2) << args[1] << " " << args[2];
    EXPECT_NE(r.err.find("The left or right path yu specified is invalid."), std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "");
  }
  // Usage errors exit with 2 here, not with 64 as for other commands, and so stay apart from 1,
  // which means that differences were found.
  const std::vector<std::vector<std::string>> usage = {{"compare", "L"},
                                                       {"compare", "L", "R", "S"},
                                                       {"compare", "L", "R", "--time", "often"},
                                                       {"compare", "L", "R", "--bogus"}};
  for (const auto& args : usage) {
    Result r = run(args);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("usage:"), std::string::npos) << r.err;
  }
}

TEST_F(CompareCliTest, AFolderThatCannotBeReadListsNothing) {
  // The temporary folder is opened to other users, since the command may run as one of them and
  // must be able to enter it.
  ASSERT_EQ(runShell("cd " + shellQuote(tmp.path()) + " && chmod 755 . && chmod 000 L/Sub"), 0);
  // Permissions do not bind root: run as nobody then.
  std::string prefix = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  Result r = run({"compare", "L", "R"}, prefix);
  // Gives the rights back before the checks, so that the folder can be cleaned up whatever their
  // outcome.
  runShell("chmod 755 " + shellQuote(tmp / "L/Sub"));
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.out.find("identical\t=\t=\t=\tsame.txt\n"), std::string::npos) << r.out;
  // The unreadable folder counts as empty, so the file in R/Sub has no partner and the comparison
  // carries on.
  EXPECT_NE(r.out.find("left absent\t\t\t\tSub\\in.txt\n"), std::string::npos) << r.out;
}

}  // namespace
