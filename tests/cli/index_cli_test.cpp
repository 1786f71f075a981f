// velmor-cli index and the index's part in search: the real binary, its cache in a private folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "support/test_support.h"
#include "tools/tools_fixture.h"

namespace velmor {
namespace {

using test::TempDir;
using test::VolumeText;

class IndexCli : public ::testing::Test {
protected:
  void SetUp() override {
    test::makeDirs(tmp / "DB/Cab");
    VolumeText v;
    v.file("", "Photo list.txt", 1234, "holiday pics").folder("", "Photos").file("Photos", "beach.jpg", 20);
    v.write(tmp / "DB/Cab/Disk");
    v.file("", "more_photos.zip", 9, {}, 1).file("more_photos.zip", "inner_photo.png");
    v.write(tmp / "DB/Disk2");
  }

  test::CliResult run(const std::vector<std::string>& args, const std::string& env = "") {
    std::vector<std::string> all = {"--db", tmp / "DB"};
    all.insert(all.end(), args.begin(), args.end());
    return test::runCli(tmp, env, all);
  }

  // The index files in the database's cache folder.
  size_t indexFiles() {
    std::string found = test::captureShell("find " + test::shellQuote(tmp / "cache/lanterfel/index") +
                                           " -name '*.idx' 2>/dev/null | wc -l");
    return std::stoul(found);
  }

  TempDir tmp;
};

TEST_F(IndexCli, IndexBuildsRefreshesAndSearchAnswersAlike) {
  EXPECT_EQ(run({"index"}).out, "2 volumes indexed, 0 already current\n");
  EXPECT_EQ(indexFiles(), 2u);
  EXPECT_EQ(run({"index"}).out, "0 volumes indexed, 2 already current\n");
  EXPECT_EQ(run({"index", "\\DB\\Cab", "--rebuild"}).out, "1 volumes indexed, 0 already current\n");
  for (const std::vector<std::string>& query :
       {std::vector<std::string>{"search", "photo"}, {"search", "PICS", "--fields", "comment"},
        {"search", "", "--in", "\\DB\\Disk2"}, {"search", "BEACH", "--in", "\\DB\\Cab\\Disk\\Photos"}}) {
    test::CliResult indexed = run(query);
    std::vector<std::string> walk = query;
    walk.push_back("--no-index");
    EXPECT_EQ(indexed.out, run(walk).out);
    EXPECT_EQ(indexed.status, 0);
    EXPECT_FALSE(indexed.out.empty());
  }
  EXPECT_EQ(run({"search", "photo"}).out,
            "\\DB\\Cab\\Disk\\Photo list.txt\n\\DB\\Cab\\Disk\\Photos\n\\DB\\Disk2\\Photo list.txt\n"
            "\\DB\\Disk2\\Photos\n\\DB\\Disk2\\more_photos.zip\n\\DB\\Disk2\\more_photos.zip\\inner_photo.png\n");
  EXPECT_EQ(indexFiles(), 2u);  // a rebuilt index replaces its file
  EXPECT_EQ(run({"index", "\\DB\\Nowhere"}).status, 1);
  EXPECT_EQ(run({"index", "a", "b"}).status, 64);
}

TEST_F(IndexCli, UnwritableCacheSearchesByTheWalk) {
  test::writeFile(tmp / "blocked", "a file where the cache folder would be");
  const std::string env = "XDG_CACHE_HOME=" + test::shellQuote(tmp / "blocked");
  test::CliResult searched = run({"search", "photo"}, env);
  EXPECT_EQ(searched.status, 0);
  EXPECT_EQ(searched.out, run({"search", "photo", "--no-index"}).out);
  EXPECT_EQ(std::count(searched.err.begin(), searched.err.end(), '\n'), 1) << searched.err;
  test::CliResult indexed = run({"index"}, env);
  EXPECT_EQ(indexed.status, 1);
  EXPECT_NE(indexed.err.find("cannot be written"), std::string::npos);
}

}  // namespace
}  // namespace velmor
