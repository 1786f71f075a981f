#include "tools/volume_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "store/volume_doc.h"
#include "tools/tools_fixture.h"

namespace velmor {
namespace {

using test::TempDir;
using test::VolumeText;

std::string describe(const EntryRecord& e) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "|%llx|%x|%x|%x|%x|%x|%x|",
                static_cast<unsigned long long>(e.size), e.timeWrite, e.timeCreate, e.timeAccess,
                e.attributes, e.digest, e.flags);
  return e.name + buf + e.comment;
}

std::vector<std::string> readerListing(VolumeReader& reader, const std::string& folder) {
  std::vector<std::string> out;
  reader.listFolder(folder, [&](const EntryRecord& e) {
    out.push_back(describe(e));
    return 0;
  });
  return out;
}

std::vector<std::string> storeListing(const std::string& path, const std::string& folder) {
  std::vector<std::string> out;
  enumerateFolder(path, folder, [&](const EntryRecord& e, bool) {
    out.push_back(describe(e));
    return 0;
  });
  return out;
}

// A file with everything a reader can trip over: runs of 100, runs that cross the reader's
// blocks, "." and "..", a gap, a repeated section, a section header in other letter case, blanks
// around keys, foreign lines, keys out of order, over-long lines, a zero byte, and a binary tail.
std::string awkwardVolume() {
  VolumeText v;
  for (int i = 1; i <= 250; ++i) v.file("", "file" + std::to_string(i) + ".txt", i * 7);
  v.folder("", "Sub").folder("", "Gap").folder("", "Odd");
  v.raw("Sub", ".:0:0:0:0:10:0:0").raw("Sub", "..:0:0:0:0:10:0:0");
  v.file("Sub", "a|3ab", 5, "line\\0d\\0aend\\3a\\5c");  // comment "line\r\nend:\"
  v.folder("Sub", "Deep");
  for (int i = 1; i <= 3000; ++i) v.file("Sub\\Deep", std::string(40, 'x') + std::to_string(i), i);
  for (int i = 1; i <= 50; ++i) v.file("Gap", "g" + std::to_string(i));
  std::string text = v.text();
  // Entry 37 of Gap goes missing: the folder ends after 36 entries.
  size_t at = text.find(" 37=g37:");
  text.replace(at, 1, "#");
  text += "[dir:\\Odd:1]\r\n";
  text += "; a remark\r\n\r\n  2 =second:2:0:0:0:20:0:0\r\n 1=first:1:0:0:0:20:0:0\r\n";
  text += std::string(" 3=nul") + '\0' + "byte:3:0:0:0:20:0:0\r\n";
  text += " 4=" + std::string(5000, 'L') + ":4:0:0:0:20:0:0\r\n";
  text += " 5=" + std::string(120000, 'H') + "\r\n";
  text += " 6=after:6:0:0:0:20:0:0\r\n";
  text += "[DIR:\\odd:1]\r\n 1=shadowed:1:0:0:0:20:0:0\r\n";  // the first section of a name wins
  text += "[dir:\\Upper:1]\r\n 1=upper:1:0:0:0:20:0:0\r\n";
  text += std::string("\x1a\x1a\r\n[ARCHIVE_BINARY]\r\n") +
          "[dir:\\Tail:1]\r\n 1=tail:1:0:0:0:20:0:0\r\n";
  return text;
}

TEST(VolumeReader, ListsEveryFolderAsTheVolumeListingDoes) {
  TempDir dir;
  std::string path = dir / "vol";
  test::writeFile(path, awkwardVolume());

  VolumeReader reader;
  ASSERT_TRUE(reader.open(path));
  for (const char* folder : {"\\", "\\Sub", "\\Sub\\Deep", "\\Gap", "\\Odd", "\\ODD", "\\Upper",
                             "\\upper", "\\Tail", "\\Missing"}) {
    std::vector<std::string> expected = storeListing(path, folder);
    EXPECT_EQ(readerListing(reader, folder), expected) << folder;
  }
  EXPECT_EQ(readerListing(reader, "\\").size(), 253u);
  EXPECT_EQ(readerListing(reader, "\\Gap").size(), 36u);
  EXPECT_EQ(readerListing(reader, "\\Tail").size(), 0u);
  std::vector<std::string> sub = readerListing(reader, "\\Sub");
  ASSERT_EQ(sub.size(), 2u);
  EXPECT_EQ(sub[0], "a|3ab|5|3f000000|3f000000|3f000000|20|0|0|line\r\nend:\\");
}

TEST(VolumeReader, NestedListingsKeepTheirPlace) {
  // The walks list a subfolder from inside the callback of its parent's listing.
  TempDir dir;
  std::string path = dir / "vol";
  VolumeText v;
  for (int i = 1; i <= 150; ++i) {
    if (i % 30 == 0) {
      std::string sub = "d" + std::to_string(i);
      v.folder("", sub);
      for (int k = 1; k <= 120; ++k) v.file(sub, sub + "_" + std::to_string(k), k);
    } else {
      v.file("", "f" + std::to_string(i));
    }
  }
  v.write(path);

  VolumeReader reader;
  ASSERT_TRUE(reader.open(path));
  std::vector<std::string> flat;
  std::function<int(const std::string&)> walk = [&](const std::string& folder) {
    return reader.listFolder(folder, [&](const EntryRecord& e) {
      flat.push_back(folder + "|" + e.name);
      if (e.isFolder()) walk(folder == "\\" ? "\\" + e.name : folder + "\\" + e.name);
      return 0;
    });
  };
  walk("\\");
  ASSERT_EQ(flat.size(), 150u + 5u * 120u);
  EXPECT_EQ(flat[29], "\\|d30");
  EXPECT_EQ(flat[30], "\\d30|d30_1");
  EXPECT_EQ(flat[149], "\\d30|d30_120");
  EXPECT_EQ(flat[150], "\\|f31");
  EXPECT_EQ(flat.back(), "\\d150|d150_120");

  // A non-zero answer stops the listing and comes back as its result.
  int seen = 0;
  EXPECT_EQ(reader.listFolder("\\", [&](const EntryRecord&) { return ++seen == 3 ? 7 : 0; }), 7);
  EXPECT_EQ(seen, 3);
}

TEST(VolumeReader, TruncatedAndUnreadableFiles) {
  TempDir dir;
  VolumeText v;
  for (int i = 1; i <= 40; ++i) v.file("", "name" + std::to_string(i), i);
  std::string text = v.text();
  std::string truncated = text.substr(0, text.find(" 21=name21") + 8);  // cut inside entry 21
  test::writeFile(dir / "cut", truncated);

  VolumeReader reader;
  ASSERT_TRUE(reader.open(dir / "cut"));
  std::vector<std::string> names = readerListing(reader, "\\");
  ASSERT_EQ(names.size(), 21u);
  EXPECT_EQ(names[19].substr(0, 7), "name20|");
  EXPECT_EQ(names[20].substr(0, 6), "name|0");  // the cut line reads as far as it goes
  EXPECT_EQ(readerListing(reader, "\\"), storeListing(dir / "cut", "\\"));

  // Not a regular file: nothing to list, and no wait on a fifo without a writer.
  ASSERT_EQ(test::runShell("mkfifo '" + dir / "fifo" + "'"), 0);
  EXPECT_FALSE(reader.open(dir / "fifo"));
  EXPECT_FALSE(reader.open(dir.path()));
  EXPECT_FALSE(reader.open(dir / "missing"));
  EXPECT_EQ(readerListing(reader, "\\").size(), 0u);
}

}  // namespace
}  // namespace velmor
