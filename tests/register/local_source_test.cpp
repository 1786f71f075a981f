// LocalSource and the walk over real folders, seen through an entry sink that records what the
// walk hands it.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/fs.h"
#include "platform/volume_facts.h"
#include "register/local_source.h"
#include "support/test_support.h"

namespace velmor::test {
namespace {

// Keeps the name, flags and kind of an entry instead of the whole record, as these tests look
// mainly at which entries arrive and in what order.
struct Seen {
  std::string folder;
  std::string name;
  uint32_t number;
  uint32_t flags;
  bool regular;
};

class RecordingSink : public EntrySink {
public:
  std::vector<Seen> seen;
  Status onEntry(ListedEntry& entry, const EntryKind& kind, std::string_view folderPath,
                 uint32_t number) override {
    seen.push_back({std::string(folderPath), entry.name, number, entry.flags, kind.regular});
    return Status::done();
  }
  bool has(const std::string& folder, const std::string& name) const {
    return std::any_of(seen.begin(), seen.end(),
                       [&](const Seen& s) { return s.folder == folder && s.name == name; });
  }
  // Compares with the last folder only, so a folder the walk returned to later would be listed
  // twice and show up in the comparisons.
  std::vector<std::string> folders() const {
    std::vector<std::string> out;
    for (const Seen& s : seen)
      if (out.empty() || out.back() != s.folder) out.push_back(s.folder);
    return out;
  }
};

TEST(LocalSource, OpenNormalisesThePath) {
  TempDir temp;
  makeDirs(temp / "a");
  // Trailing slashes are removed, except that "/" must stay as it is, since trimming it would
  // leave an empty path.
  struct Case {
    std::string typed, stored;
  } cases[] = {{temp / "a///", temp / "a"}, {temp / "a", temp / "a"}, {"/", "/"}};
  for (const Case& c : cases) {
    LocalSource source;
    // open rewrites its argument, so each case passes a copy and keeps the typed text for the
    // failure message.
    std::string path = c.typed;
    EXPECT_TRUE(source.open(path, "", "").ok()) << c.typed;
    EXPECT_EQ(path, c.stored);
    EXPECT_EQ(source.rootPath(), c.stored);
  }
  LocalSource missing;
  std::string path = temp / "missing";
  EXPECT_EQ(missing.open(path, "", "").code(), StatusCode::SourceUnavailable);
}

TEST(LocalSource, ProgressRunsAgainstUsedBytesOfAMediumRootOnly) {
  TempDir temp;
  LocalSource folder;
  std::string path = temp.path();
  ASSERT_TRUE(folder.open(path, "", "").ok());
  // An ordinary folder has no known amount of used bytes before a counting walk, so the total
  // stays at 1.
  EXPECT_EQ(folder.progressTotal(), 1u);

  VolumeFacts facts;
  ASSERT_TRUE(readVolumeFacts("/", facts));
  if (!facts.isMediumRoot) GTEST_SKIP() << "/ is no mount point here";
  LocalSource root;
  path = "/";
  ASSERT_TRUE(root.open(path, "", "").ok());
  EXPECT_GT(root.progressTotal(), 1u);
  EXPECT_LE(root.progressTotal(), facts.capacityTotal);
}

TEST(LocalSource, CountingWalkTotalsTheBytesAndWritingWalkNumbersPerFolder) {
  TempDir temp;
  makeDirs(temp / "t/s");
  writeFile(temp / "t/a", "12345");
  writeFile(temp / "t/s/b", "123");
  LocalSource source;
  std::string path = temp / "t";
  ASSERT_TRUE(source.open(path, "", "").ok());
  // A null sink makes this a counting walk: nothing is handed on, but the file sizes are added up,
  // 5 + 3 = 8, and replace the progress total.
  ASSERT_TRUE(source.scan(nullptr, true, false, false).ok());
  EXPECT_EQ(source.progressTotal(), 8u);

  RecordingSink sink;
  ASSERT_TRUE(source.scan(&sink, true, false, false).ok());
  ASSERT_EQ(sink.seen.size(), 3u);
  EXPECT_EQ(sink.folders(), (std::vector<std::string>{"", "/s"}));
  // The root's two entries, a and s, come first in either order, so index 2 is b, and numbering
  // starts again at 1 in its folder.
  EXPECT_EQ(sink.seen[2].number, 1u);
  EXPECT_TRUE(sink.has("/s", "b"));
}

TEST(LocalSource, TheWalkStaysOnItsFileSystem) {
  TempDir temp;
  makeDirs(temp / "t/mnt");
  makeDirs(temp / "t/plain");
  writeFile(temp / "t/plain/f", "f");
  // Mounting needs privileges the test may not have, so a failure skips the test instead of
  // failing it.
  if (runShell("mount -t tmpfs -o size=64k velmor-test '" + temp.path() + "/t/mnt' 2>/dev/null") !=
      0)
    GTEST_SKIP() << "cannot mount a tmpfs here";
  writeFile(temp / "t/mnt/other", "on another file system");
  LocalSource source;
  std::string path = temp / "t";
  ASSERT_TRUE(source.open(path, "", "").ok());
  RecordingSink sink;
  // The result is kept and checked only after the umount. An ASSERT that failed here would leave
  // the function with the tmpfs still mounted inside the temporary folder.
  const Status result = source.scan(&sink, true, false, false);
  runShell("umount '" + temp.path() + "/t/mnt'");
  ASSERT_TRUE(result.ok());
  EXPECT_TRUE(sink.has("", "mnt"));  // the mount point is an entry, like find -xdev lists it
  EXPECT_TRUE(sink.has("/plain", "f"));
  // The mount point is listed but not entered, so the file written to the tmpfs must not appear.
  EXPECT_FALSE(sink.has("/mnt", "other"));
}

TEST(LocalSource, TheRootOfAFileSystemJoinsPathsWithOneSlash) {
  LocalSource source;
  std::string path = "/";
  ASSERT_TRUE(source.open(path, "", "").ok());
  // Not descending keeps this to the top of the root file system.
  RecordingSink sink;
  ASSERT_TRUE(source.scan(&sink, false, false, false).ok());
  // The root's own entries have the folder "" even when the path is "/", so joining folder and
  // name does not produce "//tmp".
  EXPECT_TRUE(sink.has("", "tmp"));
  EXPECT_EQ(sink.folders(), (std::vector<std::string>{""}));
}

}  // namespace
}  // namespace velmor::test
