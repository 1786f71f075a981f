#include "store/section_engine.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/test_support.h"

namespace velmor {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

// Names of the files in a folder, to see that no replacement file is left behind.
std::vector<std::string> listFolder(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class SectionEngineTest : public ::testing::Test {
protected:
  // Reads through the one engine of the test, so that its cache is what the reads go through.
  std::string get(const std::string& path, const std::string& section, const std::string& key,
                  size_t maxBytes = 520) {
    std::string out;
    engine.getValue(section, key, "<none>", out, path, maxBytes);
    return out;
  }

  TempDir dir;
  SectionEngine engine;
};

TEST_F(SectionEngineTest, ReadsKeysByTheLineRules) {
  std::string path = dir / "vol";
  writeFile(path,
            "#v1.1.0...........\r\n\r\n"
            "[A]\r\n x=1\r\n"
            "[a]\r\n x=2\r\n"
            "[keys]\r\n 10=a\r\n 1=b\r\n"
            "  \t[blanks]  \r\n k = v\r\n sp= v \r\n   Mixed=3\r\n empty=\r\n dup=first\r\n "
            "dup=second\r\n"
            "[dir:\\a]b:1]\r\n n=bracket\r\n"
            "[tail]\r\n before=1\r\n cut=ab\x1A"
            "cd\r\n after=2\r\n");
  struct Case {
    const char* section;
    const char* key;
    const char* want;
  } cases[] = {
      {"A", "x", "1"},
      {"a", "x", "2"},  // an exact name wins over an earlier case variant
      {"keys", "1", "b"},
      {"KEYS", "10", "a"},  // key 1 does not match the line of key 10
      {"blanks", "k", " v"},
      {"blanks", "sp", " v "},  // blanks after "=" belong to the value
      {"blanks", "mixed", "3"},
      {"blanks", "empty", ""},
      {"blanks", "dup", "first"},
      {"dir:\\a]b:1", "n", "bracket"},  // the name runs to the last "]"
      {"tail", "before", "1"},
      {"tail", "cut", "ab"},  // 0x1A inside a line ends the text
      {"tail", "after", "<none>"},
      {"missing", "x", "<none>"},
      {"A", "y", "<none>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(get(path, c.section, c.key), c.want) << c.section << "/" << c.key;
  EXPECT_EQ(get(path, "keys", "10", 2), "a");
  EXPECT_EQ(get(path, "dir:\\a]b:1", "n", 4), "bra");  // cut to the buffer size minus one
}

// Folders whose names differ in case only (Docs, docs) each have their runs: a name finds its own
// section, another case finds the first of them, and an exact-only lookup never crosses over.
TEST_F(SectionEngineTest, SectionsThatDifferInCaseOnlyAreTwoSections) {
  std::string path = dir / "vol";
  writeFile(path,
            "[dir:\\Docs:1]\r\n 1=upper\r\n"
            "[dir:\\docs:1]\r\n 1=lower\r\n"
            "[dir:\\Docs:101]\r\n 101=upper101\r\n"
            "[VOLUME]\r\n label=x\r\n");
  EXPECT_EQ(get(path, "dir:\\Docs:1", "1"), "upper");
  EXPECT_EQ(get(path, "dir:\\docs:1", "1"), "lower");
  EXPECT_EQ(get(path, "dir:\\DOCS:1", "1"), "upper");  // no exact match: the first in any case
  EXPECT_EQ(get(path, "volume", "label"), "x");
  EXPECT_EQ(get(path, "dir:\\docs:101", "101"), "upper101");
  std::string out = "unchanged";
  EXPECT_FALSE(engine.findValue("dir:\\docs:101", "101", out, path, 520, SectionMatch::Exact));
  EXPECT_TRUE(engine.findValue("dir:\\Docs:101", "101", out, path, 520, SectionMatch::Exact));
  std::string stored;
  EXPECT_TRUE(engine.resolveSection("dir:\\DOCS:1", stored, path));
  EXPECT_EQ(stored, "dir:\\Docs:1");
  EXPECT_TRUE(engine.resolveSection("dir:\\docs:1", stored, path));
  EXPECT_EQ(stored, "dir:\\docs:1");
  EXPECT_FALSE(engine.resolveSection("dir:\\other:1", stored, path));

  // An edit lands in the section of exactly its name; two edits of the twins stay apart.
  ASSERT_TRUE(setValues({{"dir:\\docs:1", "1", std::string("LOWER")},
                         {"dir:\\Docs:1", "2", std::string("two")}},
                        path)
                  .ok());
  EXPECT_EQ(readFile(path),
            "[dir:\\Docs:1]\r\n 1=upper\r\n 2=two\r\n"
            "[dir:\\docs:1]\r\n 1=LOWER\r\n"
            "[dir:\\Docs:101]\r\n 101=upper101\r\n"
            "[VOLUME]\r\n label=x\r\n");
}

TEST_F(SectionEngineTest, KeysAfterTheMarkerLineAreNotText) {
  std::string path = dir / "vol";
  writeFile(path, "[S]\r\n k=1\r\n \x1A\x1A\r\n[ARCHIVE_BINARY]\r\n[T]\r\n j=2\r\n");
  EXPECT_EQ(get(path, "S", "k"), "1");
  EXPECT_EQ(get(path, "ARCHIVE_BINARY", "x"), "<none>");
  EXPECT_EQ(get(path, "T", "j"), "<none>");
}

TEST_F(SectionEngineTest, ContinuesFromTheLastFoundKeyAndWrapsAround) {
  std::string path = dir / "vol";
  std::string text = "[run]\r\n";
  for (int i = 1; i <= 300; ++i)
    text += " " + std::to_string(i) + "=v" + std::to_string(i) + "\r\n";
  text += "[other]\r\n 1=o\r\n";
  writeFile(path, text);
  for (int i = 1; i <= 300; ++i)
    ASSERT_EQ(get(path, "run", std::to_string(i)), "v" + std::to_string(i));
  // Out of order, and interleaved with another section of the same file.
  for (int i : {250, 3, 299, 1, 120}) {
    EXPECT_EQ(get(path, "run", std::to_string(i)), "v" + std::to_string(i));
    EXPECT_EQ(get(path, "other", "1"), "o");
  }
  EXPECT_EQ(get(path, "run", "301"), "<none>");
  EXPECT_EQ(get(path, "run", "7"), "v7");
}

TEST_F(SectionEngineTest, LongLinesAreReadWholeOrCutWithoutSpilling) {
  std::string path = dir / "vol";
  std::string mid(5000, 'm');
  // A 200,000-byte line whose part past the line buffer looks like a key line.
  std::string huge =
      " big=" + std::string(99999 - 5, 'x') + " evil=1" + std::string(200000 - 99999 - 7, 'y');
  // Also with the long lines placed across the end of the first read block.
  for (size_t padding : {size_t{0}, size_t{470000}}) {
    std::string pad = "[P]\r\n";
    while (pad.size() < padding) pad += " p=" + std::string(97, 'p') + "\r\n";
    writeFile(path, pad + "[S]\r\n mid=" + mid + "\r\n" + huge + "\r\n after=2\r\n[T]\r\n t=3\r\n");
    engine.close();  // rewritten in place, as another program would
    EXPECT_EQ(get(path, "S", "mid", 10000), mid);
    std::string big = get(path, "S", "big", 200000);
    EXPECT_EQ(big, std::string(99999 - 5, 'x'));
    EXPECT_EQ(get(path, "S", "evil"), "<none>");
    EXPECT_EQ(get(path, "S", "after"), "2");
    EXPECT_EQ(get(path, "T", "t"), "3");

    // Editing around such a line keeps every one of its bytes.
    ASSERT_TRUE(setValue("S", "after", std::string("22"), path).ok());
    std::string text = readFile(path);
    EXPECT_EQ(text,
              pad + "[S]\r\n mid=" + mid + "\r\n" + huge + "\r\n after=22\r\n[T]\r\n t=3\r\n");
  }
}

TEST_F(SectionEngineTest, MissingFileGivesDefaultAndIsNeverCreated) {
  std::string path = dir / "nothing";
  EXPECT_EQ(get(path, "S", "k"), "<none>");
  EXPECT_FALSE(setValue("S", "k", std::string("v"), path).ok());
  EXPECT_FALSE(setValues({{"S", "k", "v"}, {"T", "j", "w"}}, path).ok());
  EXPECT_TRUE(listFolder(dir.path()).empty());
}

TEST_F(SectionEngineTest, InsertsBeforeTheMarkerAndKeepsTheBinaryTail) {
  std::string path = dir / "vol";
  std::string tail = std::string("\x1A\x1A\r\n[ARCHIVE_BINARY]\r\n", 22);
  for (int i = 0; i < 70000; ++i) tail.push_back(static_cast<char>((i * 7919) & 0xff));
  std::string head =
      "#v1.1.0...........\r\n\r\n[S]\r\n a=1\r\n[dir:\\:1]\r\n 1=x:0:0:0:0:20:0:0\r\n";
  writeFile(path, head + tail);

  ASSERT_TRUE(setValue("dir:\\:1", "2", std::string("y:0:0:0:0:20:0:0"), path).ok());
  EXPECT_EQ(readFile(path), head + " 2=y:0:0:0:0:20:0:0\r\n" + tail);

  ASSERT_TRUE(setValue("NEW", "k", std::string("v"), path).ok());
  EXPECT_EQ(readFile(path), head + " 2=y:0:0:0:0:20:0:0\r\n[NEW]\r\n k=v\r\n" + tail);
  EXPECT_EQ(get(path, "new", "K"), "v");
}

TEST_F(SectionEngineTest, ReplacesAndRemovesLinesExactly) {
  std::string path = dir / "vol";
  std::string base = "[S]\r\n  Key = old value\r\n next=2\r\n[T]\r\n t=1\r\n";
  writeFile(path, base);
  uint64_t size = base.size();

  ASSERT_TRUE(setValue("s", "KEY", std::string("ab"), path).ok());
  std::string text = readFile(path);
  EXPECT_EQ(text, "[S]\r\n KEY=ab\r\n next=2\r\n[T]\r\n t=1\r\n");
  EXPECT_EQ(text.size(),
            size - (std::string("  Key = old value").size() - std::string(" KEY=ab").size()));

  ASSERT_TRUE(setValue("S", "KEY", std::string("a much longer value"), path).ok());
  EXPECT_EQ(readFile(path).size(), text.size() + std::string("a much longer value").size() - 2);

  ASSERT_TRUE(setValue("S", "next", std::nullopt, path).ok());
  EXPECT_EQ(readFile(path), "[S]\r\n KEY=a much longer value\r\n[T]\r\n t=1\r\n");

  std::string before = readFile(path);
  ASSERT_TRUE(setValue("S", "absent", std::nullopt, path).ok());
  ASSERT_TRUE(setValue("Nowhere", "absent", std::nullopt, path).ok());
  EXPECT_EQ(readFile(path), before);

  ASSERT_TRUE(setValue("T", "u", std::string("2"), path).ok());
  EXPECT_EQ(readFile(path), "[S]\r\n KEY=a much longer value\r\n[T]\r\n t=1\r\n u=2\r\n");
  EXPECT_EQ(listFolder(dir.path()), std::vector<std::string>{"vol"});
}

TEST_F(SectionEngineTest, ValuesNeverAddLinesAndNewLinesNeverJoinAnUnfinishedOne) {
  std::string path = dir / "vol";
  writeFile(path, "[S]\r\n a=1");  // cut off in the middle of its last line
  ASSERT_TRUE(setValue("S", "b", std::string("two\r\n[EVIL]\r\n x=1"), path).ok());
  ASSERT_TRUE(setValue("S", "c", std::string("three\x1Ahidden"), path).ok());
  EXPECT_EQ(readFile(path), "[S]\r\n a=1\r\n b=two\r\n c=three\r\n");
  EXPECT_EQ(get(path, "EVIL", "x"), "<none>");
  EXPECT_FALSE(setValue("S\r\n[X]", "k", std::string("v"), path).ok());

  std::string noNewline = dir / "short";
  writeFile(noNewline, "[S]");
  ASSERT_TRUE(setValue("S", "k", std::string("v"), noNewline).ok());
  ASSERT_TRUE(setValue("T", "j", std::string("w"), noNewline).ok());
  EXPECT_EQ(readFile(noNewline), "[S]\r\n k=v\r\n[T]\r\n j=w\r\n");
}

TEST_F(SectionEngineTest, BatchAppliesEditsInOrderInOneRewrite) {
  std::string path = dir / "vol";
  writeFile(path, "#v1.1.0...........\r\n\r\n");
  ASSERT_TRUE(setValues({{"VOLUME", "label", "L"},
                         {"REGISTER", "a", "1"},
                         {"VOLUME", "serial", "2"},
                         {"register", "a", "3"},
                         {"REGISTER", "b", std::nullopt},
                         {"NONE", "x", std::nullopt}},
                        path)
                  .ok());
  EXPECT_EQ(
      readFile(path),
      "#v1.1.0...........\r\n\r\n[VOLUME]\r\n label=L\r\n serial=2\r\n[REGISTER]\r\n a=3\r\n");
  struct stat before, after;
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  ASSERT_TRUE(
      setValues(
          {{"VOLUME", "files", "1"}, {"VOLUME", "label", std::nullopt}, {"REGISTER", "a", "4"}},
          path)
          .ok());
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_NE(before.st_ino, after.st_ino);  // a new file renamed into place
  EXPECT_EQ(
      readFile(path),
      "#v1.1.0...........\r\n\r\n[VOLUME]\r\n serial=2\r\n files=1\r\n[REGISTER]\r\n a=4\r\n");
}

TEST_F(SectionEngineTest, GetSeesTheNewFileAfterASet) {
  std::string path = dir / "vol";
  writeFile(path, "[S]\r\n 1=a\r\n 2=b\r\n");
  EXPECT_EQ(get(path, "S", "1"), "a");
  ASSERT_TRUE(setValue("S", "2", std::string("B"), path).ok());  // no release of the cached file
  EXPECT_EQ(get(path, "S", "2"), "B");
  // Another file in between closes the first one; it is opened again when asked.
  std::string other = dir / "other";
  writeFile(other, "[S]\r\n 1=z\r\n");
  EXPECT_EQ(get(other, "S", "1"), "z");
  EXPECT_EQ(get(path, "S", "1"), "a");
  EXPECT_EQ(get(path, "S", "2"), "B");

  // Another program replaced the file while it was cached: an edit works on the file as it is now.
  writeFile(path, "[X]\r\n x=1\r\n[S]\r\n 2=b\r\n");
  ASSERT_TRUE(setValue("S", "2", std::string("C"), path).ok());
  EXPECT_EQ(readFile(path), "[X]\r\n x=1\r\n[S]\r\n 2=C\r\n");
  EXPECT_EQ(get(path, "X", "x"), "1");
}

// Each reader keeps its own file and place: another reader's reads of other files, or of the same
// file after another program replaced it, never move the first one to another file mid-walk; the
// first sees the new file when it begins its next use.
TEST_F(SectionEngineTest, TwoReadersNeverShareAFileOrAPlace) {
  std::string first = dir / "first", second = dir / "second", spare = dir / "spare";
  std::string run = "[run]\r\n";
  for (int i = 1; i <= 50; ++i)
    run += " " + std::to_string(i) + "=old" + std::to_string(i) + "\r\n";
  writeFile(first, run);
  writeFile(second, "[run]\r\n 1=second\r\n");
  SectionEngine other;
  std::string out;
  for (int i = 1; i <= 50; ++i) {
    ASSERT_EQ(get(first, "run", std::to_string(i)), "old" + std::to_string(i));
    other.getValue("run", "1", "<none>", out, i % 2 ? second : first);
    ASSERT_EQ(out, i % 2 ? "second" : i < 25 ? "old1" : "<none>") << i;
    if (i == 25) {
      // Replaced by a program that reports nothing to this one.
      writeFile(spare, "[run]\r\n 26=new\r\n");
      std::filesystem::rename(spare, first);
    }
  }
  engine.reopenIfChanged();
  EXPECT_EQ(get(first, "run", "26"), "new");

  // Grown in place (another program appending) counts as a change too.
  std::string grown = readFile(first) + "[more]\r\n m=1\r\n";
  EXPECT_EQ(get(first, "more", "m"), "<none>");
  {
    std::FILE* f = std::fopen(first.c_str(), "ab");
    ASSERT_TRUE(f);
    std::fputs("[more]\r\n m=1\r\n", f);
    std::fclose(f);
  }
  ASSERT_EQ(readFile(first), grown);
  engine.reopenIfChanged();
  EXPECT_EQ(get(first, "more", "m"), "1");
}

TEST_F(SectionEngineTest, AFileWeMayNotWriteIsLeftAlone) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
  std::string path = dir / "vol";
  writeFile(path, "[S]\r\n k=1\r\n");
  ::chmod(path.c_str(), 0444);
  EXPECT_FALSE(setValue("S", "k", std::string("2"), path).ok());
  EXPECT_EQ(get(path, "S", "k"), "1");
  EXPECT_EQ(listFolder(dir.path()), std::vector<std::string>{"vol"});
}

TEST_F(SectionEngineTest, KeepsTheModeBitsOfTheFile) {
  std::string path = dir / "vol";
  writeFile(path, "[S]\r\n k=1\r\n");
  ::chmod(path.c_str(), 0640);
  ASSERT_TRUE(setValue("S", "k", std::string("2"), path).ok());
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(SectionEngineTest, DamagedAndForeignFilesReadWithoutHarm) {
  std::mt19937 rng(7);
  std::string garbage;
  for (int i = 0; i < 300000; ++i) garbage.push_back(static_cast<char>(rng() & 0xff));
  const std::string texts[] = {
      garbage,
      "[S]\r\n k=1\r\n[T",  // cut in a header
      "[S]\r\n k=",         // cut after the "="
      "[S",                 // no "]"
      std::string("\0\0[S]\0\r\n k=1\r\n", 14),
      "",
      "\x1A",
  };
  for (const auto& text : texts) {
    std::string path = dir / "damaged";
    writeFile(path, text);
    engine.close();
    get(path, "S", "k");
    get(path, "T", "x");
    EXPECT_TRUE(setValue("S", "k", std::string("v"), path).ok());
    EXPECT_EQ(get(path, "S", "k"), "v") << text.substr(0, 20);
  }
}

// A set killed at any moment leaves the old or the new file, never a mixture.
TEST_F(SectionEngineTest, KilledWriterLeavesOldOrNewFile) {
  std::string path = dir / "vol";
  std::string body;
  for (int i = 1; i <= 10000; ++i)
    body += " " + std::to_string(i) + "=name" + std::to_string(i) + ":1f:0:0:0:20:0:0\r\n";
  std::string stateA = "[VOLUME]\r\n label=short\r\n[dir:\\:1]\r\n" + body;
  std::string stateB = "[VOLUME]\r\n label=a rather longer label\r\n[dir:\\:1]\r\n" + body;
  writeFile(path, stateA);

  std::mt19937 rng(42);
  int sawA = 0, sawB = 0;
  for (int round = 0; round < 16; ++round) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0;; ++i)
        static_cast<void>(setValue("VOLUME", "label",
                                   std::string(i % 2 ? "short" : "a rather longer label"), path));
    }
    ::usleep(1000 + rng() % 60000);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::string now = readFile(path);
    ASSERT_TRUE(now == stateA || now == stateB)
        << "damaged after round " << round << ", size " << now.size();
    (now == stateA ? sawA : sawB)++;
  }
  EXPECT_GT(sawA + sawB, 0);
  // Leftover replacement files are hidden and never taken for the volume.
  for (const auto& name : listFolder(dir.path()))
    EXPECT_TRUE(name == "vol" || name[0] == '.') << name;
}

}  // namespace
}  // namespace velmor
