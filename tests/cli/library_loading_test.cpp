// velmor-cli when libarchive or libcurl cannot be loaded. Both are opened on their first use, so
// the program still starts, and only what needs one of them goes without it: an FTP registration
// fails with the loader's message, archives are not stepped into, a compare of archives is refused.
// The dynamic loader is pointed at empty files under the libraries' names, which it cannot load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "register/archive_api.h"
#include "register/curl_api.h"
#include "cli/cli_run.h"
#include "support/test_support.h"

namespace velmor::test {
namespace {

using Result = CliResult;

class LibraryLoadingTest : public ::testing::Test {
protected:
  void SetUp() override {
    home = temp / "DB";
    makeDirs(home + "/Cab");
    makeDirs(temp / "config");
    makeDirs(temp / "tree");
    writeFile(temp / "tree/a.txt", "hello");
    ASSERT_EQ(runShell("cd " + shellQuote(temp / "tree") +
                       " && zip -q ../a.zip a.txt && cp ../a.zip . && "
                       "cp ../a.zip ../b.zip"),
              0);
    makeDirs(temp / "lib");
    writeFile(temp / "lib/" + archiveLibraryName(), "");
    writeFile(temp / "lib/" + curlLibraryName(), "");
  }

  // Runs velmor-cli in the temporary folder; without the libraries when `unloadable` is set.
  Result run(const std::vector<std::string>& args, bool unloadable) {
    std::vector<std::string> all = {"--db", home};
    all.insert(all.end(), args.begin(), args.end());
    return runCli(temp, unloadable ? "LD_LIBRARY_PATH=" + shellQuote(temp / "lib") : std::string(),
                  all);
  }

  // The entry line of a.zip in the volume file the registration printed the name of.
  std::string zipLine(const Result& r) {
    const std::string text = readFile(home + "/Cab/" + r.out.substr(0, r.out.find('\n')));
    const size_t at = text.find("=a.zip:");
    return at == std::string::npos ? std::string() : text.substr(at, text.find('\r', at) - at);
  }

  TempDir temp;
  std::string home;
};

TEST_F(LibraryLoadingTest, OnlyWhatNeedsAnUnloadableLibraryGoesWithoutIt) {
  // The program starts and reads the catalogue without either library.
  Result r = run({"ls", "\\DB"}, true);
  EXPECT_EQ(r.status, 0) << r.err;

  // An FTP registration fails in its own error path, naming the library the loader could not use;
  // the location is never contacted.
  r = run({"register", "\\DB\\Cab", "ftp://127.0.0.1:9/pub"}, true);
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_NE(r.err.find(curlLibraryName()), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("_error"), std::string::npos) << r.out;

  // Registration lists an archive as a plain file when libarchive is missing, and steps into it
  // when it is there.
  r = run({"register", "\\DB\\Cab", temp / "tree", "--archives"}, true);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(zipLine(r).ends_with(":0")) << zipLine(r);
  r = run({"register", "\\DB\\Cab", temp / "tree", "--archives"}, false);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(zipLine(r).ends_with(":1")) << zipLine(r);

  // A compare of two archives is refused like any path it cannot read, and works with the library.
  r = run({"compare", "a.zip", "b.zip"}, true);
  EXPECT_EQ(r.status, 2) << r.err;
  r = run({"compare", "a.zip", "b.zip"}, false);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("a.txt"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace velmor::test
