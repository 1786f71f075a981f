// velmor-cli search --query: the real binary, answers with and without the index, and the refusal
// of a query that cannot be read before the database is looked at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "support/test_support.h"
#include "tools/tools_fixture.h"

namespace velmor {
namespace {

using test::TempDir;
using test::VolumeText;

// The two volumes differ in sizes, comments, label and nesting, so that each query in the tests
// has entries to find and others to leave out.
class QueryCli : public ::testing::Test {
protected:
  void SetUp() override {
    test::makeDirs(tmp / "DB/Cab");
    VolumeText v;
    v.label = "Summer";
    v.file("", "Photo list.txt", 1234, "holiday pics")
        .folder("", "Photos")
        .file("Photos", "beach.jpg", 20);
    // 2 << 30 is 2 GiB and overflows a 32-bit int, so the shift is done in uint64_t; 5 << 20, 5
    // MiB, fits.
    v.file("Photos", "IMG_0001.JPG", uint64_t{2} << 30)
        .file("", "song.flac", 5 << 20, "holiday song");
    v.write(tmp / "DB/Cab/Disk");
    // A new VolumeText keeps Disk's entries out of Disk2.
    VolumeText w;
    w.file("", "movie.mkv", uint64_t{3} << 30)
        .file("", "photos.zip", 9, {}, 1)
        .file("photos.zip", "inner.jpg");
    w.write(tmp / "DB/Disk2");
  }

  test::CliResult run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--db", tmp / "DB"});
    return test::runCli(tmp, "TZ=UTC", args);
  }

  TempDir tmp;
};

TEST_F(QueryCli, AnswersWithAndWithoutTheIndex) {
  // The first word of a row is the query, and the rest are options. For example, size:>1G
  // ext:mkv,jpg takes the 2 GiB IMG_0001.JPG and the 3 GiB movie.mkv, but not beach.jpg with its
  // 20 bytes.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"*.jpg"},
       "\\DB\\Cab\\Disk\\Photos\\beach.jpg\n\\DB\\Cab\\Disk\\Photos\\IMG_0001."
       "JPG\n\\DB\\Disk2\\photos.zip\\inner.jpg\n"},
      {{"size:>1G ext:mkv,jpg"}, "\\DB\\Cab\\Disk\\Photos\\IMG_0001.JPG\n\\DB\\Disk2\\movie.mkv\n"},
      {{"re:^img_\\d+\\.jpg$ | comment:\"holiday song\""},
       "\\DB\\Cab\\Disk\\Photos\\IMG_0001.JPG\n\\DB\\Cab\\Disk\\song.flac\n"},
      {{"photo !type:folder"}, "\\DB\\Cab\\Disk\\Photo list.txt\n\\DB\\Disk2\\photos.zip\n"},
      {{"photo | holiday", "--fields", "comment"},
       "\\DB\\Cab\\Disk\\Photo list.txt\n\\DB\\Cab\\Disk\\song.flac\n"},
      {{"summer", "--fields", "label"}, "\\DB\\Cab\\Disk\n"},
      {{"*", "--in", "\\DB\\Disk2", "--no-subfolders"},
       "\\DB\\Disk2\\movie.mkv\n\\DB\\Disk2\\photos.zip\n"},
      {{"type:archive", "--in", "\\DB\\Disk2"}, "\\DB\\Disk2\\photos.zip\n"},
  };
  for (const auto& [words, expected] : cases) {
    std::vector<std::string> args = {"search", "--query"};
    args.insert(args.end(), words.begin(), words.end());
    test::CliResult indexed = run(args);
    EXPECT_EQ(indexed.out, expected) << words[0];
    EXPECT_EQ(indexed.status, 0) << indexed.err;
    args.push_back("--no-index");
    // Both ways are held against the written answer and not against each other, so a mistake they
    // share shows as well.
    EXPECT_EQ(run(args).out, expected) << words[0];
  }
}

// A query that cannot be read exits with 64 before the database is opened: a home that is a file
// would otherwise fail with 1.
TEST_F(QueryCli, RefusesAQueryThatCannotBeRead) {
  test::writeFile(tmp / "NotADatabase", "x");
  // Characters count from 1, and a missing ) is reported just past the end: (photo | beach has 14
  // characters, hence 15. A bad value is reported where it starts, which is 6 after date:.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"(photo | beach", "at character 15, expected )"},
      {"re:(x", "at character 4, expected a regular expression RE2 accepts (missing ): (x)"},
      {"date:2021-02-30", "at character 6, expected a date that exists, from 1970 to 2106"},
      {"size:>99999999999999999999", "at character 7, expected a size below 16 EiB"},
      {"sise:>1G", "at character 1, expected a filter"},
  };
  for (const auto& [query, said] : cases) {
    // The fixture's run would name the good database, so the program is called directly.
    test::CliResult result =
        test::runCli(tmp, "", {"--db", tmp / "NotADatabase", "search", "--query", query});
    EXPECT_EQ(result.status, 64) << query;
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("velmor-cli: query: " + said), std::string::npos) << result.err;
  }
  // The query again with a caret under the place.
  test::CliResult caret = run({"search", "--query", "a (b | c"});
  // The query has 8 characters, so the place is 9. The caret stands after 10 spaces: 2 for the
  // indent and 8 for the query.
  EXPECT_EQ(caret.err, "velmor-cli: query: at character 9, expected )\n  a (b | c\n          ^\n");
  // One of KEYWORD and --query.
  EXPECT_EQ(run({"search", "photo", "--query", "photo"}).status, 64);
  EXPECT_EQ(run({"search"}).status, 64);
}

}  // namespace
}  // namespace velmor
