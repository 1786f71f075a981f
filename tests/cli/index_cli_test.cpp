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

// Each test gets its own database with two volumes in a fresh temporary folder. The tests run the
// program against it and judge it by its output, its exit status and the number of index files on
// disk.
class IndexCli : public ::testing::Test {
protected:
  void SetUp() override {
    test::makeDirs(tmp / "DB/Cab");
    VolumeText v;
    v.file("", "Photo list.txt", 1234, "holiday pics")
        .folder("", "Photos")
        .file("Photos", "beach.jpg", 20);
    v.write(tmp / "DB/Cab/Disk");
    // The same VolumeText is written a second time, so Disk2 holds Disk's entries as well as the
    // archive. The searches below count on that: Photo list.txt and Photos are found in both
    // volumes.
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
    // If the folder does not exist, find's message is dropped and wc still prints 0, so stoul gets
    // a number.
    std::string found =
        test::captureShell("find " + test::shellQuote(tmp / "cache/lanterfel/index") +
                           " -name '*.idx' 2>/dev/null | wc -l");
    return std::stoul(found);
  }

  TempDir tmp;
};

TEST_F(IndexCli, IndexBuildsRefreshesAndSearchAnswersAlike) {
  EXPECT_EQ(run({"index"}).out, "2 volumes indexed, 0 already current\n");
  EXPECT_EQ(indexFiles(), 2u);
  EXPECT_EQ(run({"index"}).out, "0 volumes indexed, 2 already current\n");
  // Cab holds one volume, and its index is current at this point; it counts as indexed only
  // because of --rebuild.
  EXPECT_EQ(run({"index", "\\DB\\Cab", "--rebuild"}).out, "1 volumes indexed, 0 already current\n");
  for (const std::vector<std::string>& query :
       {std::vector<std::string>{"search", "photo"},
        {"search", "PICS", "--fields", "comment"},
        {"search", "", "--in", "\\DB\\Disk2"},
        {"search", "BEACH", "--in", "\\DB\\Cab\\Disk\\Photos"}}) {
    test::CliResult indexed = run(query);
    std::vector<std::string> walk = query;
    walk.push_back("--no-index");
    EXPECT_EQ(indexed.out, run(walk).out);
    EXPECT_EQ(indexed.status, 0);
    // Two empty answers would be equal too, so each query has to find something.
    EXPECT_FALSE(indexed.out.empty());
  }
  // An entry is matched by its own name: beach.jpg is not listed although its folder is Photos,
  // while inner_photo.png inside the archive is.
  EXPECT_EQ(
      run({"search", "photo"}).out,
      "\\DB\\Cab\\Disk\\Photo list.txt\n\\DB\\Cab\\Disk\\Photos\n\\DB\\Disk2\\Photo list.txt\n"
      "\\DB\\Disk2\\Photos\n\\DB\\Disk2\\more_photos.zip\n\\DB\\Disk2\\more_photos.zip\\inner_"
      "photo.png\n");
  EXPECT_EQ(indexFiles(), 2u);  // a rebuilt index replaces its file
  EXPECT_EQ(run({"index", "\\DB\\Nowhere"}).status, 1);
  EXPECT_EQ(run({"index", "a", "b"}).status, 64);
}

// Each command that changes the catalogue leaves every volume's index current behind it, and no
// index file of a volume version that is gone.
TEST_F(IndexCli, EditsKeepTheIndexCurrent) {
  test::makeDirs(tmp / "medium/sub");
  test::writeFile(tmp / "medium/sub/new_photo.jpg", "jpeg");
  VolumeText outside;
  outside.file("", "imported_photo.gif", 3);
  outside.write(tmp / "Outside");
  // The index has to exist before the edits, since an edit does not create the first one, as the
  // end of this test shows.
  EXPECT_EQ(run({"index"}).status, 0);
  // The rows run in order on one database and build on each other: Disk2 becomes Album, is copied
  // into Cab (3 volumes), the original is removed (2) and the copy is moved back. The number is
  // the volume count after the row's command.
  const struct {
    std::vector<std::string> command;
    size_t volumes;
  } edits[] = {
      {{"comment", "\\DB\\Cab\\Disk\\Photos\\beach.jpg", "sunny photo"}, 2},
      {{"describe", "\\DB\\Disk2", "--description", "photo album"}, 2},
      {{"rename", "\\DB\\Disk2", "Album"}, 2},
      {{"cp", "\\DB\\Album", "\\DB\\Cab"}, 3},
      {{"rm", "\\DB\\Album"}, 2},
      {{"mv", "\\DB\\Cab\\Album", "\\DB"}, 2},
      {{"import", "\\DB\\Cab", tmp / "Outside"}, 3},
      {{"register", "\\DB\\Cab", tmp / "medium"}, 4},
  };
  for (const auto& edit : edits) {
    SCOPED_TRACE(edit.command[0]);
    run(edit.command);
    // 0 indexed shows that the edit itself brought the index up to date; otherwise this run would
    // do it and report it.
    EXPECT_EQ(run({"index"}).out,
              "0 volumes indexed, " + std::to_string(edit.volumes) + " already current\n");
    EXPECT_EQ(indexFiles(), edit.volumes);
    EXPECT_EQ(run({"search", "photo", "--fields", "name,comment"}).out,
              run({"search", "photo", "--fields", "name,comment", "--no-index"}).out);
  }
  // A database that never had an index gets none from an edit.
  test::captureShell("rm -r " + test::shellQuote(tmp / "cache"));
  run({"comment", "\\DB\\Cab\\Disk\\Photos\\beach.jpg", "cloudy"});
  EXPECT_EQ(indexFiles(), 0u);
}

// Two programs at once, one changing a comment back and forth (each change rebuilds the index
// and prunes the old file), one searching for it: every answer is one of the two versions'.
TEST_F(IndexCli, SearchingWhileAnotherProgramEditsSeesOneVersion) {
  EXPECT_EQ(run({"index"}).status, 0);
  const std::string node = "\\DB\\Cab\\Disk\\Photos\\beach.jpg";
  // Both loops run inside one shell command, so the call is spelled out here, with the same config
  // and cache folders for both programs.
  const std::string cli = "XDG_CONFIG_HOME=" + test::shellQuote(tmp / "config") +
                          " XDG_CACHE_HOME=" + test::shellQuote(tmp / "cache") + " " +
                          test::shellQuote(VELMOR_CLI) + " --db " + test::shellQuote(tmp / "DB");
  const std::string editor = "for i in $(seq 15); do " + cli + " comment '" + node +
                             "' alpha_mark; " + cli + " comment '" + node + "' omega_mark; done";
  // Standard error is merged into the answer, so a stray message fails the comparison below. A =
  // and the exit status close each answer.
  const std::string searcher = "for i in $(seq 25); do " + cli +
                               " search alpha_mark --fields comment 2>&1; echo \"=$?\"; done";
  // The wait holds the shell until the editor has finished too, so that it does not outlive the
  // test's folder.
  const std::string out =
      test::captureShell("(" + editor + ") >/dev/null 2>&1 & " + searcher + "; wait");
  size_t answers = 0;
  for (size_t at = 0; at < out.size();) {
    size_t end = out.find("=", at);
    ASSERT_NE(end, std::string::npos) << out;
    const std::string answer = out.substr(at, end - at);
    // The answer is empty while the comment is omega_mark or still unset, and the path while it is
    // alpha_mark.
    EXPECT_TRUE(answer.empty() || answer == "\\DB\\Cab\\Disk\\Photos\\beach.jpg\n") << answer;
    EXPECT_EQ(out.substr(end, 3), "=0\n");
    at = end + 3;
    ++answers;
  }
  EXPECT_EQ(answers, 25u);
}

TEST_F(IndexCli, UnwritableCacheSearchesByTheWalk) {
  // A plain file in this place makes creating a folder below it fail even for root, whom
  // permissions would not stop.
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
