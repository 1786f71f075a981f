// Duplicates over catalogues registered from real folders: equal contents found by size and CRC-32,
// equal names with other contents kept apart when both sides have digests and grouped as
// "probable" when one side has none; groups in the order of the bytes they waste; the minimum
// size; a search that starts inside a volume; Stop; a volume rewritten between the two looks.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "register/check_request.h"
#include "register/registration.h"
#include "store/main_doc.h"
#include "store/volume_doc.h"
#include "support/test_support.h"
#include "tools/dupes_column.h"
#include "tools/duplicates.h"
#include "tools/index_keeper.h"
#include "tools/tools_fixture.h"

namespace velmor {
namespace {

using test::writeFile;

class Asker : public RequestAsker {
public:
  void showRefusal(const std::string&) override {}
  bool askFtpAccount(std::string&, std::string&) override { return true; }
};

// Stops at the n-th question, or runs an action when the members' volumes are read again.
class TestSink : public DuplicateSink {
public:
  int stopAt = -1;
  int asked = 0;
  std::function<void(std::string_view)> onSecondLook;
  size_t firstTotal = 0;
  void showVolume(std::string_view volume, size_t done, size_t total) override {
    if (done == 0) firstTotal = total;
    if (done >= firstTotal && onSecondLook) onSecondLook(volume);
  }
  bool keepGoing() override { return ++asked != stopAt; }
};

// One group as text: "crc 0000000b 11 x2: \DB\...; \DB\..." or "probable 4 x3: ...".
std::string describe(const DuplicateGroup& g) {
  char head[64];
  if (g.probable)
    std::snprintf(head, sizeof head, "probable %llu x%zu:", static_cast<unsigned long long>(g.size),
                  g.files.size());
  else
    std::snprintf(head, sizeof head, "crc %llu x%zu:", static_cast<unsigned long long>(g.size),
                  g.files.size());
  std::string s = head;
  for (const DuplicateFile& f : g.files) s += " " + f.nodePath;
  return s;
}

std::vector<std::string> describe(const std::vector<DuplicateGroup>& groups) {
  std::vector<std::string> out;
  for (const DuplicateGroup& g : groups) out.push_back(describe(g));
  return out;
}

class DuplicatesTest : public ::testing::Test {
protected:
  void SetUp() override {
    doc.open(temp / "DB");
    const std::string hundred(100, 'x');
    for (const char* folder : {"a/photos/empty", "b/photos/empty", "c"})
      test::makeDirs(temp / folder);
    // A: the originals. B: copies under other names, and a same-named file of other contents.
    // C, registered without digests: a same-named, same-sized file of other contents, and a copy.
    writeFile(temp / "a/hello.txt", "hello world");
    writeFile(temp / "a/photos/b.jpg", hundred);
    writeFile(temp / "a/report.doc", "aaaa");
    writeFile(temp / "a/zero", "");
    writeFile(temp / "a/unique.bin", "only here, nowhere else");
    writeFile(temp / "b/copy of hello.txt", "hello world");
    writeFile(temp / "b/x.jpg", hundred);
    writeFile(temp / "b/REPORT.DOC", "bbbb");
    writeFile(temp / "b/zero", "");
    writeFile(temp / "c/Report.doc", "cccc");
    writeFile(temp / "c/b.JPG", std::string(100, 'y'));
    a = registerFolder("A", temp / "a", true);
    b = registerFolder("B", temp / "b", true);
    c = registerFolder("C", temp / "c", false);
  }

  // Registers a real folder into a cabinet of its own; returns the volume's node path.
  std::string registerFolder(const std::string& cabinet, const std::string& path, bool digests) {
    EXPECT_TRUE(doc.createCabinet("\\DB", cabinet).ok());
    RegistrationRequest request;
    request.path = path;
    request.digestChecked = digests;
    Asker asker;
    EXPECT_TRUE(checkRequest(request, asker).ok());
    SilentProgressSink sink;
    std::string name;
    const Status status =
        registerIntoCabinet(doc, "\\DB\\" + cabinet, request, sink, RegistrationSetup(), name);
    EXPECT_TRUE(status.ok()) << status.message();
    return "\\DB\\" + cabinet + "\\" + name;
  }

  std::vector<DuplicateGroup> find(const std::string& node, uint64_t minimum = 1) {
    DuplicateFinder finder(doc, &index);
    finder.setMinimumSize(minimum);
    TestSink sink;
    return finder.find(node, sink, summary);
  }

  test::TempDir temp;
  MainDoc doc;
  SearchIndex index{temp / "cache"};
  DuplicateSummary summary;
  std::string a, b, c;
};

TEST_F(DuplicatesTest, GroupsByDigestOrByNameWhereOneSideHasNone) {
  std::vector<DuplicateGroup> groups = find("\\DB");
  EXPECT_EQ(describe(groups),
            (std::vector<std::string>{
                "crc 100 x2: " + a + "\\photos\\b.jpg " + b + "\\x.jpg",
                "probable 100 x2: " + a + "\\photos\\b.jpg " + c + "\\b.JPG",
                "crc 11 x2: " + a + "\\hello.txt " + b + "\\copy of hello.txt",
                "probable 4 x3: " + a + "\\report.doc " + b + "\\REPORT.DOC " + c + "\\Report.doc",
            }));
  ASSERT_EQ(groups.size(), 4u);
  EXPECT_EQ(groups[0].digest, groups[0].files[1].digest);
  EXPECT_NE(groups[0].digest, 0u);
  EXPECT_EQ(groups[3].wastedBytes(), 8u);
  EXPECT_EQ(groups[3].files[2].digest, 0u);  // registered without digests
  EXPECT_EQ(summary.volumes, 3u);
  EXPECT_EQ(summary.filesCompared, 9u);  // the empty files and the folders take no part
  EXPECT_FALSE(summary.stopped);

  // Every path names the entry it stands for.
  for (const DuplicateGroup& g : groups)
    for (const DuplicateFile& f : g.files) {
      size_t cut = f.nodePath.rfind('\\');
      EXPECT_TRUE(doc.exists(f.nodePath.substr(0, cut), f.nodePath.substr(cut + 1))) << f.nodePath;
    }
}

TEST_F(DuplicatesTest, MinimumSizeAndStartNodesNarrowTheSearch) {
  EXPECT_EQ(find("\\DB", 12).size(), 2u);
  EXPECT_EQ(find("\\DB", 101).size(), 0u);
  // Digests on both sides: equal names of other contents are no group.
  EXPECT_EQ(describe(find("\\DB\\A")), std::vector<std::string>{});
  // Inside a volume: only the files below that folder take part.
  test::makeDirs(temp / "both/one");
  test::makeDirs(temp / "both/two");
  writeFile(temp / "both/one/f1", "same bytes");
  writeFile(temp / "both/one/f2", "same bytes");
  writeFile(temp / "both/two/f3", "same bytes");
  std::string both = registerFolder("Both2", temp / "both", true);
  EXPECT_EQ(describe(find(both + "\\one")),
            std::vector<std::string>{"crc 10 x2: " + both + "\\one\\f1 " + both + "\\one\\f2"});
  EXPECT_EQ(describe(find(both + "\\ONE")).size(), 1u);  // node paths ignore letter case
  EXPECT_EQ(find(both)[0].files.size(), 3u);
  EXPECT_TRUE(find("\\DB\\Nothing here").empty());
}

TEST_F(DuplicatesTest, StopLeavesNoGroups) {
  DuplicateFinder finder(doc, &index);
  TestSink sink;
  sink.stopAt = 2;
  EXPECT_TRUE(finder.find("\\DB", sink, summary).empty());
  EXPECT_TRUE(summary.stopped);
}

// A volume rewritten between the first look and the reading of the members' paths: a member whose
// entry now holds another file is dropped, and a group left with one file goes.
TEST_F(DuplicatesTest, AVolumeChangedMeanwhileGivesNoStalePaths) {
  DuplicateFinder finder(doc, &index);
  TestSink sink;
  const std::string volumeFile = doc.fullPath(b);
  sink.onSecondLook = [&](std::string_view volume) {
    if (volume != b) return;
    test::VolumeText other;
    other.file("", "something else", 11).file("", "x.jpg", 999).file("", "REPORT.DOC", 4);
    other.write(volumeFile);
  };
  std::vector<DuplicateGroup> groups = finder.find("\\DB", sink, summary);
  // B's files now have no digests (the rewritten volume has none) or other sizes.
  for (const DuplicateGroup& g : groups)
    for (const DuplicateFile& f : g.files) EXPECT_NE(f.nodePath.rfind(b, 0), 0u) << describe(g);
  EXPECT_EQ(describe(groups), (std::vector<std::string>{
                                  "probable 100 x2: " + a + "\\photos\\b.jpg " + c + "\\b.JPG",
                                  "probable 4 x2: " + a + "\\report.doc " + c + "\\Report.doc",
                              }));
}

// The column files in the cache folder, by name.
std::vector<std::string> columnFiles(const std::string& folder) {
  std::vector<std::string> names;
  if (!std::filesystem::is_directory(folder)) return names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().extension() == ".dup") names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

uint64_t inodeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The columns are kept beside the index and read again while current; a damaged, truncated or
// other-version column, or one of another version of its volume file, is made again.
TEST_F(DuplicatesTest, ColumnsAreKeptAndMadeAgainWhenNotCurrent) {
  const std::vector<std::string> expected = describe(find("\\DB"));
  ASSERT_EQ(expected.size(), 4u);
  ASSERT_EQ(columnFiles(index.folder()).size(), 3u);
  FileStamp stamp;
  ASSERT_TRUE(fileStamp(doc.fullPath(a), stamp));
  const std::string column = DupesColumns(index.folder()).columnPath(stamp);
  const std::string good = test::readFile(column);
  const uint64_t inode = inodeOf(column);
  EXPECT_EQ(describe(find("\\DB")), expected);
  EXPECT_EQ(inodeOf(column), inode);  // read, not written again

  struct Damage {
    const char* what;
    std::function<std::string(std::string)> apply;
  };
  const Damage damages[] = {
      {"a byte of the body",
       [](std::string s) {
         s[s.size() - 12] ^= 0x40;
         return s;
       }},
      {"a byte of the header",
       [](std::string s) { return s.replace(20, 1, 1, static_cast<char>(s[20] ^ 1)); }},
      {"cut short", [](std::string s) { return s.substr(0, s.size() - 3); }},
      {"cut to the header", [](std::string s) { return s.substr(0, 60); }},
      {"empty", [](std::string) { return std::string(); }},
      {"another version", [](std::string s) { return s.replace(8, 1, 1, char{9}); }},
  };
  for (const Damage& d : damages) {
    writeFile(column, d.apply(good));
    EXPECT_EQ(describe(find("\\DB")), expected) << d.what;
    EXPECT_EQ(test::readFile(column), good) << d.what;
  }

  // A volume file written again: its new version gets a column of its own.
  test::VolumeText other;
  other.file("", "Report.doc", 5);
  other.write(doc.fullPath(c));
  EXPECT_EQ(describe(find("\\DB")),
            (std::vector<std::string>{
                "crc 100 x2: " + a + "\\photos\\b.jpg " + b + "\\x.jpg",
                "crc 11 x2: " + a + "\\hello.txt " + b + "\\copy of hello.txt",
            }));
}

// A cache that cannot be written: the columns are made in memory each time, with one line on
// standard error, whether the index is written or not.
TEST_F(DuplicatesTest, UnwritableCacheStillFindsWithOneLine) {
  const std::vector<std::string> expected = describe(find("\\DB"));
  writeFile(temp / "plain file", "not a folder");
  struct Case {
    const char* what;
    std::string folder;
    const char* says;
  };
  FileStamp stamp;
  ASSERT_TRUE(fileStamp(doc.fullPath(b), stamp));
  const std::string fresh = temp / "fresh";
  test::makeDirs(DupesColumns(fresh).columnPath(stamp));  // a folder where B's column would go
  for (const Case& k : {Case{"no folder", temp / "plain file/cache", "search index"},
                        Case{"column path taken", fresh, "duplicates cache"}}) {
    SearchIndex other{k.folder};
    DuplicateFinder finder(doc, &other);
    TestSink sink;
    testing::internal::CaptureStderr();
    std::vector<DuplicateGroup> groups = finder.find("\\DB", sink, summary);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(describe(groups), expected) << k.what;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << k.what << ": " << said;
    EXPECT_NE(said.find(k.says), std::string::npos) << k.what << ": " << said;
  }
}

// The index pass writes its volumes two at a time: when no column can be written, one line says so
// all the same, and the indexes are written.
TEST_F(DuplicatesTest, IndexPassSaysOnceThatColumnsCannotBeWritten) {
  for (const std::string& node : {a, b, c}) {
    FileStamp stamp;
    ASSERT_TRUE(fileStamp(doc.fullPath(node), stamp));
    test::makeDirs(DupesColumns(index.folder()).columnPath(stamp));  // a folder in its place
  }
  testing::internal::CaptureStderr();
  const IndexPassResult result = refreshIndex(doc, index, "\\DB", true);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(result.built, 3u);
  EXPECT_FALSE(index.unwritable());
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("duplicates cache"), std::string::npos) << said;
}

// The index pass makes the columns with the indexes, and a pass over the whole database removes
// those of volume files that are gone; the search then reads them as they are.
TEST_F(DuplicatesTest, IndexPassKeepsTheColumns) {
  refreshIndex(doc, index, "\\DB", false);
  std::vector<std::string> names = columnFiles(index.folder());
  ASSERT_EQ(names.size(), 3u);
  const uint64_t inode = inodeOf(index.folder() + "/" + names[0]);
  EXPECT_EQ(find("\\DB").size(), 4u);
  EXPECT_EQ(inodeOf(index.folder() + "/" + names[0]), inode);
  std::filesystem::remove(doc.fullPath(c));
  refreshIndex(doc, index, "\\DB", false);
  EXPECT_EQ(columnFiles(index.folder()).size(), 2u);
}

// Sizes up to the largest a field holds, and enough entries that their numbers take bits across
// byte boundaries: every file finds its twin in the other volume by size and name.
// A column made from what the index build met is byte for byte the one read from the entries'
// texts: registered volumes with and without digests, and odd names (escapes, letter case,
// Japanese, a name longer than names may be), wide sizes, a registered archive, empty files. What
// a build met is never taken for another volume's column.
TEST_F(DuplicatesTest, ColumnsMadeWithTheIndexAreThoseReadFromTexts) {
  test::VolumeText odd;
  odd.folder("", "Docs")
      .file("Docs", "A|41b.TXT", 5)
      .file("Docs", "\xE5\x86\x99.JPG", 0x1234567890)
      .file("Docs", "a|41B.txt", 5)
      .file("", std::string(300, 'N') + ".bin", 77)
      .file("", "empty", 0)
      .file("", "pack.zip", 9, {}, 1)
      .file("pack.zip", "member", 9)
      .raw("", "spaced: 0x9:0:0:0:20:0:0");
  odd.write(temp / "DB/Odd");
  auto fromTexts = [](VolumeIndex& volume, const std::string& path) {
    VolumeDoc header;
    header.readHeader(path);
    std::vector<char> bytes;
    EXPECT_TRUE(buildDupesColumn(volume, header.digestType == 1, bytes));
    return std::string(bytes.begin(), bytes.end());
  };
  DupesColumns columns(index.folder());
  for (const std::string& node : {a, b, c, std::string("\\DB\\Odd")}) {
    SCOPED_TRACE(node);
    const std::string path = doc.fullPath(node);
    VolumeIndex volume;
    ASSERT_TRUE(index.build(path, volume, {}, columns.gatherer()));
    DupesColumn column;
    ASSERT_TRUE(columns.rebuild(path, volume, column));
    EXPECT_EQ(test::readFile(columns.columnPath(volume.stamp())), fromTexts(volume, path));
  }
  VolumeIndex odds, other;
  ASSERT_TRUE(index.build(doc.fullPath("\\DB\\Odd"), odds, {}, columns.gatherer()));
  ASSERT_TRUE(index.load(doc.fullPath(a), other));
  DupesColumn column;
  ASSERT_TRUE(columns.rebuild(doc.fullPath(a), other, column));
  EXPECT_EQ(test::readFile(columns.columnPath(other.stamp())), fromTexts(other, doc.fullPath(a)));
}

TEST_F(DuplicatesTest, LargeSizesAndManyEntriesKeepTheirPlaces) {
  test::VolumeText one, two;
  const uint64_t sizes[] = {1, 127, 128, 16383, 16384, 1ull << 32, (1ull << 63) + 5, UINT64_MAX};
  for (int i = 0; i < 300; ++i) {
    const std::string name = "f" + std::to_string(i);
    const uint64_t size = i < 8 ? sizes[i] : 1000 + static_cast<uint64_t>(i) * 7;
    one.folder("", "d" + std::to_string(i));
    one.file("d" + std::to_string(i), name, size);
    two.file("", name, size);
  }
  test::makeDirs(temp / "DB/Big");
  one.write(temp / "DB/Big/One");
  two.write(temp / "DB/Big/Two");
  std::vector<DuplicateGroup> groups = find("\\DB\\Big");
  ASSERT_EQ(groups.size(), 300u);
  EXPECT_EQ(groups[0].size, UINT64_MAX);
  EXPECT_EQ(groups[1].size, (1ull << 63) + 5);
  for (const DuplicateGroup& g : groups) {
    ASSERT_EQ(g.files.size(), 2u);
    EXPECT_TRUE(g.probable);
    const std::string name = g.files[1].nodePath.substr(g.files[1].nodePath.rfind('\\') + 1);
    EXPECT_EQ(g.files[0].nodePath, "\\DB\\Big\\One\\d" + name.substr(1) + "\\" + name);
    EXPECT_EQ(g.files[1].nodePath, "\\DB\\Big\\Two\\" + name);
  }
}

// A name's tag is that of its folded name, whichever way it is made: plain ASCII of lengths 1 to 20
// and every printable character a name holds, escapes, other scripts, a letter beyond ASCII that
// folds to one, a name past the cap.
TEST(DupesNameKeyTest, TagsAreThoseOfTheFoldedName) {
  std::vector<std::string> names = {"",
                                    "a|41b.TXT",
                                    "|7c",
                                    "\xE5\x86\x99\xE7\x9C\x9F.JPG",
                                    "\xE2\x84\xAA"
                                    "ey.txt",
                                    std::string(300, 'Q')};
  std::string printable;
  for (char c = ' '; c < 0x7f; ++c)
    if (c != '|' && c != ':') printable += c;  // ':' ends a name in an entry's text
  for (size_t n = 1; n <= 20; ++n) names.push_back(printable.substr(n * 3, n));
  names.push_back(printable);
  DupesNameKey key;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string folded = key.folded(name);
    EXPECT_EQ(key.tag(name), DupesNameKey::tagOfFolded(folded));
    std::string upper = name;
    for (char& c : upper)
      if (c >= 'a' && c <= 'z' && name.find('|') == std::string::npos) c -= 32;
    EXPECT_EQ(key.tag(upper), key.tag(name));
  }
  EXPECT_NE(key.tag("report.doc"), key.tag("report.doc "));
  EXPECT_NE(key.tag("abcdefgh"), key.tag("abcdefgh\x01"));
}

TEST(DuplicatesText, ByteCountsAndCsv) {
  struct Case {
    const char* text;
    bool ok;
    uint64_t bytes;
  };
  for (const Case& k :
       {Case{"0", true, 0}, Case{"1500", true, 1500}, Case{"4k", true, 4096},
        Case{"1M", true, 1048576}, Case{"2GB", true, 2ull << 30}, Case{"3TiB", true, 3ull << 40},
        Case{"1KiB", true, 1024}, Case{"", false, 0}, Case{"M", false, 0}, Case{"1.5M", false, 0},
        Case{"-1", false, 0}, Case{"1X", false, 0}, Case{"1 M", false, 0},
        Case{"18446744073709551615", true, UINT64_MAX}, Case{"18446744073709551616", false, 0},
        Case{"16777216T", false, 0}}) {
    uint64_t bytes = 7;
    EXPECT_EQ(parseByteCount(k.text, bytes), k.ok) << k.text;
    if (k.ok) {
      EXPECT_EQ(bytes, k.bytes) << k.text;
    }
  }

  DuplicateGroup exact{11,
                       0x0d4a1185,
                       false,
                       {{"\\DB\\A\\V\\a,b.txt", 11, 0x0d4a1185, kNoTime},
                        {"\\DB\\B\\V\\say \"hi\"", 11, 0x0d4a1185, kNoTime}}};
  DuplicateGroup probable{
      4, 0, true, {{"\\DB\\A\\V\\r", 4, 0, kNoTime}, {"\\DB\\C\\V\\R", 4, 0, kNoTime}}};
  std::string csv = duplicatesCsvHeading();
  appendDuplicatesCsv(exact, 1, csv);
  appendDuplicatesCsv(probable, 2, csv);
  EXPECT_EQ(csv,
            "group,match,size,crc32,files,wasted,path,updated\r\n"
            "1,crc,11,0d4a1185,2,11,\"\\DB\\A\\V\\a,b.txt\",\r\n"
            "1,crc,11,0d4a1185,2,11,\"\\DB\\B\\V\\say \"\"hi\"\"\",\r\n"
            "2,probable,4,,2,4,\\DB\\A\\V\\r,\r\n"
            "2,probable,4,,2,4,\\DB\\C\\V\\R,\r\n");
}

}  // namespace
}  // namespace velmor
