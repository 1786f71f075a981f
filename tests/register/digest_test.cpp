// CRC-32 values, the file digest with its progress offsets, and the byte comparison of two files.
#include "register/digest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/text.h"
#include "support/test_support.h"

namespace velmor {
namespace {

using test::TempDir;
using test::writeFile;

TEST(Crc32, KnownValues) {
  EXPECT_EQ(crc32Of("", 0), 0u);
  // 0xcbf43926 is the published check value of CRC-32 for these nine digits, so it pins
  // polynomial, bit order and final inversion at once.
  EXPECT_EQ(crc32Of("123456789", 9), 0xcbf43926u);
  EXPECT_EQ(crc32Of("a", 1), 0xe8b7be43u);
  // Fed in pieces, the same as in one go.
  uint32_t crc = crc32Update(0, "1234", 4);
  // The value handed from piece to piece is itself a finished CRC, with 0 as the start; a caller
  // needs no inversion step of its own.
  EXPECT_EQ(crc32Update(crc, "56789", 5), 0xcbf43926u);
}

// i * 7 alone would repeat every 256 bytes. The i / 251 term shifts it: s[0] is 0, but s[256] is
// (1792 + 1) & 0xff = 1. Blocks read twice or in the wrong order therefore change the digest.
std::string pattern(size_t size) {
  std::string s(size, '\0');
  for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
  return s;
}

TEST(FileDigest, BlockOffsetsAndValue) {
  TempDir dir;
  // Exactly one block: one full read and one empty read, so two offsets.
  struct Case {
    size_t size;
    // The offsets the callback must see. A short read ends the file: 2500001 bytes are two full
    // blocks and one of 500001, so three offsets. An empty file still reports offset 0.
    std::vector<uint64_t> offsets;
  } cases[] = {
      {0, {0}},
      {999999, {0}},
      {1000000, {0, 1000000}},
      {2500001, {0, 1000000, 2000000}},
  };
  for (const Case& c : cases) {
    const std::string bytes = pattern(c.size);
    writeFile(dir / "f", bytes);
    std::vector<uint64_t> seen;
    // A start value other than 0 shows that the digest is an output and not a seed; the empty file
    // must turn it into 0.
    uint32_t digest = 0xdeadbeef;
    int rc = fileDigest(digest, dir / "f", nullptr, [&](uint64_t at) {
      seen.push_back(at);
      return 0;
    });
    EXPECT_EQ(rc, 0) << c.size;
    EXPECT_EQ(digest, crc32Of(bytes.data(), bytes.size())) << c.size;
    EXPECT_EQ(seen, c.offsets) << c.size;
  }
}

TEST(FileDigest, CallerBufferSetsTheBlock) {
  TempDir dir;
  const std::string bytes = pattern(10000);
  writeFile(dir / "f", bytes);
  // The buffer length replaces the default block of 1000000: 10000 bytes are read as 4096, 4096
  // and 1808.
  FileBuffer buffer(4096);
  ASSERT_TRUE(buffer.valid());
  std::vector<uint64_t> seen;
  uint32_t digest = 0;
  EXPECT_EQ(fileDigest(digest, dir / "f", &buffer,
                       [&](uint64_t at) {
                         seen.push_back(at);
                         return 0;
                       }),
            0);
  EXPECT_EQ(digest, crc32Of(bytes.data(), bytes.size()));
  EXPECT_EQ(seen, (std::vector<uint64_t>{0, 4096, 8192}));
  // Without a callback, same digest.
  uint32_t again = 0;
  EXPECT_EQ(fileDigest(again, dir / "f", nullptr, {}), 0);
  EXPECT_EQ(again, digest);
}

TEST(FileDigest, StopAnswerIsReturned) {
  TempDir dir;
  writeFile(dir / "f", pattern(2500000));
  uint32_t digest = 0;
  int calls = 0;
  // The callback's own nonzero answer comes back as the result. The second call is the one for
  // offset 1000000, and no third call follows it.
  EXPECT_EQ(
      fileDigest(digest, dir / "f", nullptr, [&](uint64_t at) { return ++calls == 2 ? 7 : 0; }), 7);
  EXPECT_EQ(calls, 2);
}

TEST(FileDigest, UnreadableLeavesDigestUntouched) {
  TempDir dir;
  writeFile(dir / "real", "data");
  test::makeDirs(dir / "folder");
  std::filesystem::create_symlink(dir / "real", dir / "link");
  // The / of TempDir binds tighter than +, so the path is joined first and the quotes are put
  // around the whole of it.
  ASSERT_EQ(test::runShell("mkfifo '" + dir / "fifo" + "'"), 0);
  // A fifo must not block (no writer ever comes), a link is never followed, a vanished file is no
  // error.
  for (const char* name : {"missing", "folder", "link", "fifo"}) {
    // The return value is 0 both for a digest that was computed and for a file that was not read.
    // A caller can tell them apart only by presetting the digest and looking for a change.
    uint32_t digest = 0x12345678;
    EXPECT_EQ(fileDigest(digest, dir / name, nullptr, {}), 0) << name;
    EXPECT_EQ(digest, 0x12345678u) << name;
  }
  // A buffer that could not be had reads nothing.
  FileBuffer none(100);
  // 100 bytes is not a size FileBuffer accepts, which gives the test an invalid buffer without
  // running out of memory.
  EXPECT_FALSE(none.valid());
  uint32_t digest = 0x12345678;
  EXPECT_EQ(fileDigest(digest, dir / "real", &none, {}), 0);
  EXPECT_EQ(digest, 0x12345678u);
}

TEST(FileDigest, PathsAreInStoredForm) {
  TempDir dir;
  writeFile(dir / "a:b|c", "123456789");
  uint32_t digest = 0;
  // On disk the file has its plain name; fileDigest gets the stored form and must map it back. The
  // known CRC proves that the right file was opened.
  EXPECT_EQ(fileDigest(digest, dir.path() + "/" + toStoredName("a:b|c"), nullptr, {}), 0);
  EXPECT_EQ(digest, 0xcbf43926u);
}

TEST(CompareFileContents, Cases) {
  TempDir dir;
  const std::string big = pattern(1500000);
  std::string bigChanged = big;
  // The changed byte lies in the second block of 1000000, so the first block compares equal and
  // the answer depends on reading on.
  bigChanged[1200000] ^= 1;
  writeFile(dir / "big", big);
  writeFile(dir / "big-same", big);
  writeFile(dir / "big-changed", bigChanged);
  writeFile(dir / "big-longer", big + "x");
  // Ends exactly on a block boundary: all its bytes match, and only the end of the one file while
  // the other goes on tells them apart.
  writeFile(dir / "prefix", big.substr(0, 1000000));
  writeFile(dir / "empty", "");
  writeFile(dir / "empty2", "");
  writeFile(dir / "small", "x");
  test::makeDirs(dir / "folder");
  ASSERT_EQ(test::runShell("mkfifo '" + dir / "fifo" + "'"), 0);
  // A pair that cannot be read counts as different, even when both names are the same, as with
  // missing, folder and fifo.
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"big", "big-same", true}, {"big", "big-changed", false}, {"big", "big-longer", false},
      {"prefix", "big", false},  {"empty", "empty2", true},     {"empty", "small", false},
      {"big", "missing", false}, {"missing", "missing", false}, {"folder", "folder", false},
      {"fifo", "fifo", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compareFileContents(dir / c.a, dir / c.b, nullptr, nullptr, {}), c.equal)
        << c.a << " / " << c.b;
    // Small caller buffers walk the files in many chunks and answer the same.
    FileBuffer a(4096), b(8192);
    // With buffers of 4096 and 8192 bytes the comparison must still line up the same positions in
    // both files.
    EXPECT_EQ(compareFileContents(dir / c.a, dir / c.b, &a, &b, {}), c.equal)
        << c.a << " / " << c.b << " in small chunks";
  }
}

TEST(CompareFileContents, ProgressAndStop) {
  TempDir dir;
  const std::string big = pattern(2000000);
  writeFile(dir / "a", big);
  writeFile(dir / "b", big);
  std::vector<uint64_t> seen;
  EXPECT_TRUE(compareFileContents(dir / "a", dir / "b", nullptr, nullptr, [&](uint64_t at) {
    seen.push_back(at);
    return 0;
  }));
  // Two full blocks and then the empty read that finds the end, as in fileDigest.
  EXPECT_EQ(seen, (std::vector<uint64_t>{0, 1000000, 2000000}));
  // The files are equal, yet a stop at offset 1000000 answers false. False therefore means "not
  // shown to be equal", not "different".
  EXPECT_FALSE(compareFileContents(dir / "a", dir / "b", nullptr, nullptr,
                                   [](uint64_t at) { return at > 0 ? 1 : 0; }));
  FileBuffer none(10);
  // One invalid buffer is enough for false, even though the other argument is null and would get
  // the default.
  EXPECT_FALSE(compareFileContents(dir / "a", dir / "b", &none, nullptr, {}));
}

}  // namespace
}  // namespace velmor
