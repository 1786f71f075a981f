// velmor-cli import of catalogues written on Windows: a whole database folder with CP932 folder
// and volume names made by Python's cp932 codec, the summary, and update and verify refusing a
// drive letter without a path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "support/test_support.h"

namespace {

using velmor::test::makeDirs;
using velmor::test::readFile;
using velmor::test::runShell;
using velmor::test::shellQuote;
using velmor::test::TempDir;
using velmor::test::writeFile;

using Result = velmor::test::CliResult;

const std::string kHyouji = "\xe8\xa1\xa8\xe7\xa4\xba";  // 表示, 95 5C 8E A6 in CP932

class WindowsImportTest : public ::testing::Test {
protected:
  void SetUp() override {
    makeDirs(tmp / "DB/Cab");
    makeDirs(tmp / "config");
    // WIN/top.vol, WIN/<表示 in CP932>/inner.vol, WIN/<表示>/Thumbs.db
    const std::string script = std::string(VELMOR_TEST_DATA) + "/fixtures/make_cp932_volume.py";
    ASSERT_EQ(runShell("python3 " + shellQuote(script) + " " + shellQuote(tmp / "win.vol") + " " +
                       shellQuote(tmp / "expected.vol")),
              0);
    makeDirs(tmp / "WIN");
    ASSERT_EQ(runShell("cd " + shellQuote(tmp / "WIN") +
                       " && mkdir \"$(printf '\\225\\134\\216\\246')\" && "
                       "cp ../win.vol top.vol && cp ../win.vol \"$(printf "
                       "'\\225\\134\\216\\246')/inner.vol\" && "
                       "echo thumbs > \"$(printf '\\225\\134\\216\\246')/Thumbs.db\""),
              0);
  }
  Result run(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"--db", tmp / "DB"};
    all.insert(all.end(), args.begin(), args.end());
    return velmor::test::runCli(tmp, "TZ=UTC", all);
  }
  TempDir tmp;
};

TEST_F(WindowsImportTest, AWholeDatabaseFolderBecomesCabinetsOfConvertedVolumes) {
  Result r = run({"import", "--windows-db", "WIN", "\\DB\\Cab"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\\DB\\Cab\\top.vol\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\\DB\\Cab\\" + kHyouji + "\\inner.vol\n"), std::string::npos) << r.out;
  EXPECT_EQ(readFile(tmp / "DB/Cab/top.vol"), readFile(tmp / "expected.vol"));
  EXPECT_EQ(readFile(tmp / "DB/Cab/" + kHyouji + "/inner.vol"), readFile(tmp / "expected.vol"));
  EXPECT_NE(r.err.find("Thumbs.db"), std::string::npos) << "a file that is no volume is told";
  EXPECT_NE(
      r.err.find(
          "2 volumes imported into 1 cabinets: 2 converted from CP932, 0 neither UTF-8 nor CP932 "
          "(imported as they were), 2 byte sequences kept as |xx escapes, 1 files skipped, 0 "
          "failed."),
      std::string::npos)
      << r.err;

  // The converted volume lists its names; its device is the drive letter it had on Windows.
  r = run({"ls", "\\DB\\Cab\\top.vol\\\xe3\x82\xbd\xe3\x83\x95\xe3\x83\x88"});  // ソフト
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.substr(0, kHyouji.size() + 1), kHyouji + "\t");
  for (const char* command : {"update", "verify"}) {
    r = run({command, "\\DB\\Cab\\top.vol"});
    EXPECT_EQ(r.status, std::string(command) == "update" ? 64 : 2) << command;
    EXPECT_NE(r.err.find("This volume was registered on Windows from D:\\"), std::string::npos)
        << r.err;
  }

  // Again: the cabinet is filled, the volumes get free names.
  r = run({"import", "--windows-db", "WIN", "\\DB\\Cab"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("\\DB\\Cab\\top.vol_2\n"), std::string::npos) << r.out;

  // Wrong usage.
  EXPECT_EQ(run({"import", "--windows-db", "WIN"}).status, 64);
  EXPECT_EQ(run({"import", "--windows-db", "WIN", "\\DB\\Cab", "more"}).status, 64);
  EXPECT_EQ(run({"import", "--windows-db", "nowhere", "\\DB\\Cab"}).status, 1);
}

TEST_F(WindowsImportTest, ImportOfOneFileTellsTheConversion) {
  Result r = run({"import", "\\DB\\Cab", "win.vol"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "win.vol\n");
  EXPECT_EQ(r.err, "Converted from CP932: " + tmp / "win.vol" +
                       " (1 byte sequences kept as |xx escapes)\n");
  EXPECT_EQ(readFile(tmp / "DB/Cab/win.vol"), readFile(tmp / "expected.vol"));
}

// The converted copy reaches the disk before it takes its name in the cabinet: a crash between
// the two leaves no empty volume there. strace shows the order of the calls.
TEST_F(WindowsImportTest, ConvertedCopyIsOnTheDiskBeforeItIsNamed) {
  Result r = run({"import", "\\DB\\Cab", "win.vol"});
  ASSERT_EQ(r.status, 0) << r.err;
  r = velmor::test::runCli(tmp,
                           // The leak checker of a sanitized build cannot run under ptrace.
                           "TZ=UTC ASAN_OPTIONS=detect_leaks=0 strace -f -qq -y -o " +
                               shellQuote(tmp / "calls") +
                               " -e trace=fsync,fdatasync,rename,renameat,renameat2",
                           {"--db", tmp / "DB", "import", "\\DB\\Cab", "win.vol"});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.out, "win.vol_2\n");
  const std::string calls = readFile(tmp / "calls");
  const size_t named = calls.find("/DB/Cab/win.vol_2\"");
  ASSERT_NE(named, std::string::npos) << calls;
  const size_t renameAt = calls.rfind("rename", named);
  const size_t synced = calls.rfind("sync(", renameAt);
  ASSERT_NE(synced, std::string::npos) << calls;
  // The synced descriptor is the scratch file that the rename then names.
  const size_t scratchAt = calls.find("/DB/Cab/", synced);
  const std::string scratch =
      calls.substr(scratchAt, calls.find_first_of(">\"", scratchAt) - scratchAt);
  EXPECT_NE(calls.substr(renameAt, named - renameAt).find(scratch + "\""), std::string::npos)
      << calls;
  EXPECT_EQ(readFile(tmp / "DB/Cab/win.vol_2"), readFile(tmp / "expected.vol"));
}

}  // namespace
