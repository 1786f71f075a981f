// FolderReader and statPath on real folders: attribute bits, times, sizes, stored names, links
// and the device boundary a walk stays inside.
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/fs.h"
#include "platform/text.h"
#include "support/test_support.h"

namespace velmor {
namespace {

using test::TempDir;
using test::writeFile;

// Pairs a record with its kind, because the attribute bits alone do not identify everything: a
// link is listed with attributes 0, so only kind.link tells what it is.
struct Listed {
  EntryRecord record;
  EntryKind kind;
};

// Reads a folder to its end into a map keyed by stored name. A stayOn of 0 selects the
// one-argument open, which measures entries against the folder's own device. The checks are EXPECT
// because a function that returns a value cannot use ASSERT, so after a failed open the loop still
// runs and the map comes back empty.
std::map<std::string, Listed> listFolder(const std::string& path, DeviceId stayOn = 0) {
  std::map<std::string, Listed> out;
  FolderReader reader;
  bool opened = stayOn ? reader.open(path, stayOn) : reader.open(path);
  EXPECT_TRUE(opened) << path;
  Listed item;
  while (reader.next(item.record, item.kind)) {
    // Must come before the assignment below, which would overwrite an earlier entry of the same
    // name and hide the duplicate.
    EXPECT_EQ(out.count(item.record.name), 0u) << "listed twice: " << item.record.name;
    out[item.record.name] = item;
  }
  // The loop stops on any false from next(), so this is what tells a complete listing from one cut
  // short by an error.
  EXPECT_FALSE(reader.failed());
  return out;
}

// Sets whole-second times, access first as utimensat expects, on the entry itself even when it is
// a link. A failed ASSERT leaves only this helper; the calling test goes on.
void setTimes(const std::string& path, int64_t access, int64_t write) {
  struct timespec times[2] = {{static_cast<time_t>(access), 0}, {static_cast<time_t>(write), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

TEST(FolderReader, MapsEveryKindOfEntryToItsAttributeBits) {
  TempDir dir;
  writeFile(dir / "plain.txt", "abc");
  writeFile(dir / ".hidden", "");
  writeFile(dir / "ro.txt", "x");
  // Mode 0444 has no write bit for anyone, which is what the read-only expectation rests on; 0555
  // on "rosub" does the same for a folder.
  ASSERT_EQ(chmod((dir / "ro.txt").c_str(), 0444), 0);
  test::makeDirs(dir / "sub");
  test::makeDirs(dir / "rosub");
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
  ASSERT_EQ(symlink("sub", (dir / "link").c_str()), 0);
  ASSERT_EQ(chmod((dir / "rosub").c_str(), 0555), 0);

  auto listed = listFolder(dir.path());
  struct Case {
    const char* name;
    uint32_t attributes;
    bool regular, link;
  } cases[] = {
      {"plain.txt", kAttrArchive, true, false},
      {".hidden", kAttrArchive | kAttrHidden, true, false},
      {"ro.txt", kAttrArchive | kAttrReadOnly, true, false},
      {"sub", kAttrFolder, false, false},
      {"rosub", kAttrFolder | kAttrReadOnly, false, false},
      {"fifo", kAttrSystem, false, false},
      {"link", 0, false, true},  // a link to a folder is not a folder: never descended into
  };
  // With the count equal and each name checked before it is looked up, no entry can be extra or
  // missing. Without the check, operator[] would insert a blank record for an absent name.
  ASSERT_EQ(listed.size(), std::size(cases));
  for (const auto& c : cases) {
    ASSERT_EQ(listed.count(c.name), 1u) << c.name;
    const Listed& e = listed[c.name];
    EXPECT_EQ(e.record.attributes, c.attributes) << c.name;
    EXPECT_EQ(e.kind.regular, c.regular) << c.name;
    EXPECT_EQ(e.kind.link, c.link) << c.name;
    EXPECT_FALSE(e.kind.otherDevice) << c.name;
  }
  EXPECT_EQ(listed["plain.txt"].record.size, 3u);
  // A folder is listed with size 0, not with the size stat gives for its directory file.
  EXPECT_EQ(listed["sub"].record.size, 0u);

  // statPath agrees with the listing and does not follow the link either.
  EntryRecord one;
  EntryKind kind;
  ASSERT_TRUE(statPath(dir / "link", one, kind));
  EXPECT_EQ(one.name, "link");
  EXPECT_TRUE(kind.link);
  EXPECT_FALSE(one.isFolder());
  // The trailing slash must not produce an empty name: the last real component, "rosub", is
  // expected.
  ASSERT_TRUE(statPath(dir / "rosub/", one));
  EXPECT_EQ(one.name, "rosub");
  EXPECT_EQ(one.attributes, kAttrFolder | kAttrReadOnly);
  ASSERT_TRUE(statPath(dir / ".hidden", one));
  EXPECT_EQ(one.attributes, kAttrArchive | kAttrHidden);
  EXPECT_TRUE(isFolder(dir / "link"));  // the query that follows links
  EXPECT_FALSE(isRegularFile(dir / "fifo"));
}

TEST(FolderReader, NamesRoundTripThroughStoredForm) {
  TempDir dir;
  // Each special character is stored as "|" and two lowercase hex digits: ":" is |3a, "\" is |5c,
  // "|" is |7c and the line break is |0a. Exactly two digits belong to an escape, so "a|3ab" reads
  // back as "a", ":", "b". Escaping "|" itself keeps the decoding unambiguous.
  const std::string real = "a:b\\c|d\ne";
  writeFile(dir / real, "12345");
  auto listed = listFolder(dir.path());
  ASSERT_EQ(listed.size(), 1u);
  const std::string stored = listed.begin()->first;
  EXPECT_EQ(stored, "a|3ab|5cc|7cd|0ae");
  EXPECT_EQ(toRealName(stored), real);

  // Paths given back in stored form reach the real file, also inside a stored-form folder.
  EXPECT_EQ(fileSize(dir / stored), 5u);
  EntryRecord record;
  ASSERT_TRUE(statPath(dir / stored, record));
  EXPECT_EQ(record.name, stored);
  ASSERT_TRUE(createFolder(dir / "x|3ay"));
  EXPECT_TRUE(test::pathExists(dir / "x:y"));
  // Both the folder part and the file part of the target are in stored form here, and each has to
  // be decoded for the file to land in "x:y".
  ASSERT_TRUE(movePath(dir / stored, dir / "x|3ay/" + stored, true));
  EXPECT_EQ(test::readFile(dir / "x:y/" + real), "12345");
  EXPECT_EQ(listFolder(dir / "x|3ay").count(stored), 1u);
}

TEST(FolderReader, TimesAreLow32BitsWithBirthTimeOnlyWhereKept) {
  TempDir dir;
  struct Case {
    const char* name;
    int64_t access, write;
    // Times past 2147483647 fit in an unsigned 32-bit field and are kept, so 3000000000 stays as
    // it is. Times before 1970 come out as 0, not as their low 32 bits, which for -1 would be
    // 4294967295.
    uint32_t wantAccess, wantWrite;
  } cases[] = {
      {"y2001", 1100000000, 1000000000, 1100000000u, 1000000000u},
      {"before1970", -86400, -1, 0u, 0u},
      {"after2038", 3000000000LL, 4000000000LL, 3000000000u, 4000000000u},
  };
  for (const auto& c : cases) {
    writeFile(dir / c.name, "");
    setTimes(dir / c.name, c.access, c.write);
  }
  auto listed = listFolder(dir.path());
  for (const auto& c : cases) {
    const EntryRecord& r = listed[c.name].record;
    EXPECT_EQ(r.timeAccess, c.wantAccess) << c.name;
    EXPECT_EQ(r.timeWrite, c.wantWrite) << c.name;
    // coreutils prints 0 for a birth time the file system does not keep.
    std::string birth = test::captureShell("stat -c %W '" + (dir / c.name) + "'");
    // stoll stops at the first character that is not a digit, so a line break after the number
    // does no harm.
    uint32_t want = std::stoll(birth) == 0 ? kNoTime : static_cast<uint32_t>(std::stoll(birth));
    EXPECT_EQ(r.timeCreate, want) << c.name;
  }
}

TEST(FolderReader, SizesAreSixtyFourBit) {
  TempDir dir;
  writeFile(dir / "big", "");
  // 5 << 30 is 5368709120, above the 32-bit limit of 4294967296; a size cut to 32 bits would show
  // as 1073741824.
  ASSERT_EQ(truncate((dir / "big").c_str(), 5LL << 30), 0);  // sparse: costs no disk space
  auto listed = listFolder(dir.path());
  EXPECT_EQ(listed["big"].record.size, 5ULL << 30);
  EntryRecord record;
  ASSERT_TRUE(statPath(dir / "big", record));
  EXPECT_EQ(record.size, 5ULL << 30);
  EXPECT_EQ(fileSize(dir / "big"), 5ULL << 30);
}

TEST(FolderReader, ListsAFolderLargerThanOneBufferOnceEachAndCanBeReopened) {
  TempDir dir;
  // Long names so that the entries need several reads of the kernel's folder stream.
  const std::string pad(200, 'n');
  // 1500 names of 201 to 204 characters make over 300000 bytes of names, while each stays under
  // the usual limit of 255.
  constexpr int kCount = 1500;
  for (int i = 0; i < kCount; ++i) {
    int fd = ::open((dir / (pad + std::to_string(i))).c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }
  test::makeDirs(dir / "second/inner");

  FolderReader reader;
  ASSERT_TRUE(reader.open(dir.path()));
  std::map<std::string, int> seen;
  EntryRecord record;
  while (reader.next(record)) ++seen[record.name];
  EXPECT_FALSE(reader.failed());
  // The extra one is "second"; its child "inner" is not counted, since a listing covers a single
  // level.
  EXPECT_EQ(seen.size(), static_cast<size_t>(kCount + 1));
  for (const auto& [name, count] : seen) EXPECT_EQ(count, 1) << name;
  EXPECT_FALSE(reader.next(record));  // stays at its end

  // Reuses the reader that has reached its end: the new folder must start fresh, with nothing left
  // over from the first.
  ASSERT_TRUE(reader.open(dir / "second"));
  ASSERT_TRUE(reader.next(record));
  EXPECT_EQ(record.name, "inner");
  EXPECT_FALSE(reader.next(record));
}

TEST(FolderReader, OpenFailsOnMissingAndUnreadableFolders) {
  TempDir dir;
  FolderReader reader;
  EXPECT_FALSE(reader.open(dir / "missing"));
  EXPECT_EQ(lastError(), ENOENT);
  EntryRecord record;
  // After a failed open, next() has to report no entry.
  EXPECT_FALSE(reader.next(record));
  writeFile(dir / "file", "");
  EXPECT_FALSE(reader.open(dir / "file"));
  EXPECT_EQ(lastError(), ENOTDIR);

  // Root passes the permission checks, so the rest would fail for it. GTEST_SKIP returns from the
  // test here, after the checks above have run.
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  test::makeDirs(dir / "closed");
  ASSERT_EQ(chmod((dir / "closed").c_str(), 0), 0);
  EXPECT_FALSE(reader.open(dir / "closed"));
  EXPECT_EQ(lastError(), EACCES);

  // Readable but not searchable: the names are listed, with what the folder itself tells.
  test::makeDirs(dir / "noexec/sub");
  writeFile(dir / "noexec/f", "abc");
  // Done after the entries are made. Without the execute bit the entries cannot be examined with
  // stat, so their times are unknown, while the folder stream can still tell a folder from a
  // regular file.
  ASSERT_EQ(chmod((dir / "noexec").c_str(), 0444), 0);
  auto listed = listFolder(dir / "noexec");
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed["sub"].record.attributes, kAttrFolder);
  EXPECT_EQ(listed["f"].record.timeWrite, kNoTime);
  EXPECT_TRUE(listed["f"].kind.regular);
}

TEST(FolderReader, MarksEntriesOnAnotherDevice) {
  TempDir dir;
  test::makeDirs(dir / "sub");
  writeFile(dir / "f", "");
  const DeviceId here = deviceOf(dir.path());
  const DeviceId proc = deviceOf("/proc");
  // Zero is also what listFolder takes as "no start device", so a zero here would make the later
  // calls test something else.
  ASSERT_NE(here, 0u);
  ASSERT_NE(proc, here);

  FolderReader reader;
  ASSERT_TRUE(reader.open(dir.path()));
  EXPECT_EQ(reader.device(), here);

  // Measured against a start device elsewhere, everything here lies on another file system.
  auto listed = listFolder(dir.path(), proc);
  EXPECT_TRUE(listed["sub"].kind.otherDevice);
  EXPECT_TRUE(listed["f"].kind.otherDevice);
  EXPECT_FALSE(listFolder(dir.path(), here)["sub"].kind.otherDevice);

  // A real mount point inside the folder, where this machine lets us mount one.
  test::makeDirs(dir / "mnt");
  // Mounting usually needs root, so a failure skips the remainder; the device checks above have
  // already run.
  if (test::runShell("mount -t tmpfs -o size=1m velmor-test '" + (dir / "mnt") + "' 2>/dev/null") !=
      0)
    GTEST_SKIP() << "cannot mount a tmpfs here";
  auto withMount = listFolder(dir.path());
  // Unmounted before the expectations, so that the temporary folder is free of the mount whatever
  // they find.
  test::runShell("umount '" + (dir / "mnt") + "'");
  // The mount point counts by the device mounted on it, not by the folder underneath, so a walk
  // can stop there.
  EXPECT_TRUE(withMount["mnt"].kind.otherDevice);
  EXPECT_FALSE(withMount["sub"].kind.otherDevice);
}

}  // namespace
}  // namespace velmor
