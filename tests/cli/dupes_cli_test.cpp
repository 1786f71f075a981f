// velmor-cli dupes over volumes registered by velmor-cli from real folders: the grouped lines, the
// CSV, --min-size and its refusals, a start node.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "support/test_support.h"

namespace velmor {
namespace {

using test::TempDir;
using test::writeFile;

// Registers three real folders into the cabinets One, Two and Three and checks which files dupes
// then groups together. The big and the notes files have equal bytes in One and Two, both
// registered with digests, so they match by checksum under different names. The two songs have
// different bytes but the same length and, apart from case, the same name; Three has no digests,
// so that pair is only "probable". The cabinets must exist before registerFolder() runs, and the
// node paths it returns build the expected output.
class DupesCli : public ::testing::Test {
protected:
  void SetUp() override {
    const std::string big(3000, 'z');
    for (const char* folder : {"one", "two/sub", "three"}) test::makeDirs(tmp / folder);
    writeFile(tmp / "one/big.iso", big);
    writeFile(tmp / "one/notes.txt", "same text");
    writeFile(tmp / "one/Song.mp3", "AAAAA");
    writeFile(tmp / "two/backup of big.iso", big);
    writeFile(tmp / "two/sub/notes copy.txt", "same text");
    writeFile(tmp / "three/song.MP3", "BBBBB");
    test::makeDirs(tmp / "DB");
    for (const char* cabinet : {"One", "Two", "Three"})
      ASSERT_EQ(run({"mkcab", "\\DB", cabinet}).status, 0);
    one = registerFolder("One", "one", true);
    two = registerFolder("Two", "two", true);
    three = registerFolder("Three", "three", false);
  }

  test::CliResult run(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"--db", tmp / "DB"};
    all.insert(all.end(), args.begin(), args.end());
    return test::runCli(tmp, "TZ=UTC", all);
  }

  std::string registerFolder(const std::string& cabinet, const std::string& folder, bool digests) {
    std::vector<std::string> args = {"register", "\\DB\\" + cabinet, tmp / folder};
    if (digests) args.push_back("--digest");
    test::CliResult r = run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    // The name of the new volume is whatever register prints on its first line, so the tests do
    // not assume one.
    std::string name = r.out.substr(0, r.out.find('\n'));
    return "\\DB\\" + cabinet + "\\" + name;
  }

  TempDir tmp;
  std::string one, two, three;
};

TEST_F(DupesCli, GroupsPrintAsHeadingsAndPaths) {
  test::CliResult r = run({"dupes"});
  // A gzip stream ends with the CRC-32 and the length, four bytes each, low byte first. The
  // command takes the last eight bytes and prints the first four as one hex number, which gives a
  // value computed independently of velmor-cli.
  EXPECT_EQ(r.status, 0) << r.err;
  // The CRC-32 of 3000 'z' bytes and of "same text", as the registration computed them.
  const std::string crcBig = test::captureShell(
      "head -c 3000 /dev/zero | tr '\\0' z | gzip -c | tail -c8 | od -An -tx4 -N4 | tr -d ' \\n'");
  const std::string crcNotes = test::captureShell(
      "printf 'same text' | gzip -c | tail -c8 | od -An -tx4 -N4 | tr -d ' \\n'");
  // A heading holds the size, the number of files, the bytes wasted and the checksum: two files of
  // 3000 bytes waste 3000, as one would do. An empty line separates groups, with none after the
  // last.
  EXPECT_EQ(r.out, "3000\t2\t3000\t" + crcBig + "\n" + one + "\\big.iso\n" + two +
                       "\\backup of big.iso\n\n" + "9\t2\t9\t" + crcNotes + "\n" + one +
                       "\\notes.txt\n" + two + "\\sub\\notes copy.txt\n\n" + "5\t2\t5\tprobable\n" +
                       one + "\\Song.mp3\n" + three + "\\song.MP3\n");

  // Within Two alone no file has a partner, which is an empty result and not an error.
  r = run({"dupes", "\\DB\\Two"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  // 1K lies between 9 and 3000, so only the big pair is left.
  r = run({"dupes", "--min-size", "1K"});
  EXPECT_EQ(r.out, "3000\t2\t3000\t" + crcBig + "\n" + one + "\\big.iso\n" + two +
                       "\\backup of big.iso\n");
  // The node argument may be the database folder on disk.
  EXPECT_EQ(run({"dupes", tmp / "DB", "--min-size", "6"}).out.substr(0, 5), "3000\t");
}

TEST_F(DupesCli, CsvHoldsOneLinePerFile) {
  // The limit is inclusive: the songs of exactly 5 bytes stay in.
  test::CliResult r = run({"dupes", "--csv", "--min-size", "5"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines;
  for (size_t at = 0; at < r.out.size();) {
    size_t end = r.out.find("\r\n", at);
    // Must stop the test, since adding 2 to npos wraps round and the loop would start over near
    // the beginning.
    ASSERT_NE(end, std::string::npos);
    lines.push_back(r.out.substr(at, end - at));
    at = end + 2;
  }
  // The heading and three groups of two files; the indexes below need all seven lines.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "group,match,size,crc32,files,wasted,path,updated");
  EXPECT_EQ(lines[1].substr(0, 11), "1,crc,3000,");
  EXPECT_NE(lines[2].find("," + two + "\\backup of big.iso,"), std::string::npos);
  // A probable match leaves the checksum field empty, hence the two commas after the size.
  EXPECT_EQ(lines[5].rfind("3,probable,5,,2,5," + one + "\\Song.mp3,", 0), 0u) << lines[5];
  // The update time of the file, in local time (UTC here).
  EXPECT_EQ(lines[6].size() - lines[6].rfind(',') - 1, 19u);
}

TEST_F(DupesCli, WrongUsageIsRefused) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"dupes", "--min-size", "lots"},
        {"dupes", "--min-size"},
        {"dupes", "a", "b"},
        {"dupes", "--fast"}}) {
    test::CliResult r = run(args);
    EXPECT_EQ(r.status, 64) << args.back();
    EXPECT_NE(r.err.find("usage"), std::string::npos) << r.err;
  }
  // A well-formed command on a missing node fails with 1, unlike the usage errors above.
  test::CliResult missing = run({"dupes", "\\DB\\Nowhere"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "The path does not exist.\n");
}

}  // namespace
}  // namespace velmor
