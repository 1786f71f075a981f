#include "tools/search_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/text.h"
#include "tools/keyword_criteria.h"
#include "tools/odd_volumes.h"
#include "tools/tools_fixture.h"

namespace velmor {
namespace {

using test::TempDir;
using test::VolumeText;

class Hits : public SearchSink {
public:
  void addHit(std::string_view nodePath, const EntryRecord& entry, bool onDisk) override {
    paths.emplace_back(nodePath);
    sizes.push_back(entry.size);
    if (stopAfter && paths.size() == stopAfter) walk->requestStop();
  }
  void showProgress(std::string_view nodePath) override { progress.emplace_back(nodePath); }
  std::vector<std::string> sorted() const {
    std::vector<std::string> s = paths;
    std::sort(s.begin(), s.end());
    return s;
  }
  std::vector<std::string> paths, progress;
  std::vector<uint64_t> sizes;
  size_t stopAfter = 0;
  SearchWalk* walk = nullptr;
};

// The same keyword criteria with the volume pass turned off: every folder is listed and every
// entry tested, the answer the narrowed walk must give.
class WholeWalkCriteria : public KeywordCriteria {
public:
  using KeywordCriteria::KeywordCriteria;
  std::string_view entryPrefilter() const override { return {}; }
  LineNeedle lineNeedle() const override { return {}; }
};

// DB/CabA/Vol1, DB/CabA/Inner/Vol2 and DB/Vol3.
class SearchWalkTest : public ::testing::Test {
protected:
  void SetUp() override {
    initTextLocale();
    test::makeDirs(dir / "DB/CabA/Inner");
    VolumeText vol1;
    vol1.label = "Summer";
    vol1.description = {"Trip to the sea", "second line"};
    vol1.storage = "Shelf 3";
    vol1.file("", "a.txt", 1234, "hello world")
        .folder("", "Photos")
        .file("", "archive.zip", 99, {}, 1);
    vol1.file("Photos", toStoredName("x:y.jpg")).file("Photos", "Beach.JPG");
    vol1.file("archive.zip", "member.txt");
    vol1.write(dir / "DB/CabA/Vol1");
    VolumeText vol2;
    vol2.label = "Winter";
    vol2.file("", "notes.txt");
    vol2.write(dir / "DB/CabA/Inner/Vol2");
    VolumeText vol3;
    vol3.label = "Backup";
    vol3.file("", "photos.txt");
    vol3.write(dir / "DB/Vol3");
    doc.open(dir / "DB");
  }

  Hits search(const std::string& at, const std::string& keyword, KeywordFields fields = {},
              bool subfolders = true, size_t stopAfter = 0) {
    KeywordCriteria criteria(doc);
    criteria.setKeyword(keyword);
    criteria.setFields(fields);
    SearchWalk walk(doc);
    Hits hits;
    hits.walk = &walk;
    hits.stopAfter = stopAfter;
    lastAnswer = walk.run(at, subfolders, criteria, hits).code();
    lastTested = walk.entriesTested();
    return hits;
  }

  // The answer of a walk that lists every folder and tests every entry.
  Hits wholeWalk(const std::string& at, const std::string& keyword, KeywordFields fields) {
    WholeWalkCriteria whole(doc);
    whole.setKeyword(keyword);
    whole.setFields(fields);
    SearchWalk walk(doc);
    Hits hits;
    EXPECT_TRUE(walk.run(at, true, whole, hits).ok());
    return hits;
  }

  TempDir dir;
  MainDoc doc;
  StatusCode lastAnswer = StatusCode::Failed;
  uint64_t lastTested = 0;
};

const std::vector<std::string> kEverything = {
    "\\DB\\CabA",
    "\\DB\\CabA\\Inner",
    "\\DB\\CabA\\Inner\\Vol2",
    "\\DB\\CabA\\Inner\\Vol2\\notes.txt",
    "\\DB\\CabA\\Vol1",
    "\\DB\\CabA\\Vol1\\Photos",
    "\\DB\\CabA\\Vol1\\Photos\\Beach.JPG",
    "\\DB\\CabA\\Vol1\\Photos\\x|3ay.jpg",
    "\\DB\\CabA\\Vol1\\a.txt",
    "\\DB\\CabA\\Vol1\\archive.zip",
    "\\DB\\CabA\\Vol1\\archive.zip\\member.txt",
    "\\DB\\Vol3",
    "\\DB\\Vol3\\photos.txt",
};

TEST_F(SearchWalkTest, EmptyKeywordListsEveryEntryBelowTheStart) {
  EXPECT_EQ(search("\\DB", "").sorted(), kEverything);
  EXPECT_EQ(lastAnswer, StatusCode::Ok);

  // "Search at" empty: the walk starts at the database's parent, so the database is an entry.
  Hits fromParent = search("", "");
  ASSERT_FALSE(fromParent.paths.empty());
  EXPECT_EQ(fromParent.paths[0], "\\DB");
  EXPECT_EQ(fromParent.paths.size(), kEverything.size() + 1);

  // Only the entries directly below the start without subfolders.
  EXPECT_EQ(search("\\DB", "", {}, false).sorted(),
            (std::vector<std::string>{"\\DB\\CabA", "\\DB\\Vol3"}));
}

TEST_F(SearchWalkTest, WalkOrderInsideAVolumeIsDepthFirstInStoredOrder) {
  Hits hits = search("\\DB\\CabA\\Vol1", "");
  EXPECT_EQ(hits.paths,
            (std::vector<std::string>{
                "\\DB\\CabA\\Vol1\\a.txt", "\\DB\\CabA\\Vol1\\Photos",
                "\\DB\\CabA\\Vol1\\Photos\\x|3ay.jpg", "\\DB\\CabA\\Vol1\\Photos\\Beach.JPG",
                "\\DB\\CabA\\Vol1\\archive.zip", "\\DB\\CabA\\Vol1\\archive.zip\\member.txt"}));
  // Starting at a folder inside a volume walks from there.
  EXPECT_EQ(search("\\DB\\CabA\\Vol1\\Photos", "jpg").paths,
            (std::vector<std::string>{"\\DB\\CabA\\Vol1\\Photos\\x|3ay.jpg",
                                      "\\DB\\CabA\\Vol1\\Photos\\Beach.JPG"}));
  // A start that names nothing gives nothing.
  EXPECT_TRUE(search("\\DB\\Nowhere", "").paths.empty());
  EXPECT_TRUE(search("\\DB\\CabA\\Vol1\\Nowhere", "").paths.empty());
  EXPECT_EQ(lastAnswer, StatusCode::Ok);
}

TEST_F(SearchWalkTest, NameFieldsDecideByKindAndVolumesCountAsFolders) {
  KeywordFields filesOnly{true, false, false, false, false};
  KeywordFields foldersOnly{false, true, false, false, false};
  EXPECT_EQ(search("\\DB", "PHOTOS").sorted(),
            (std::vector<std::string>{"\\DB\\CabA\\Vol1\\Photos", "\\DB\\Vol3\\photos.txt"}));
  EXPECT_EQ(search("\\DB", "photos", filesOnly).paths,
            (std::vector<std::string>{"\\DB\\Vol3\\photos.txt"}));
  EXPECT_EQ(search("\\DB", "photos", foldersOnly).paths,
            (std::vector<std::string>{"\\DB\\CabA\\Vol1\\Photos"}));
  // A volume file's own name is a folder name.
  EXPECT_TRUE(search("\\DB", "vol1", filesOnly).paths.empty());
  EXPECT_EQ(search("\\DB", "vol1", foldersOnly).paths,
            (std::vector<std::string>{"\\DB\\CabA\\Vol1"}));
  // Real names are matched, stored paths reported.
  EXPECT_EQ(search("\\DB", ":").paths,
            (std::vector<std::string>{"\\DB\\CabA\\Vol1\\Photos\\x|3ay.jpg"}));
  EXPECT_TRUE(search("\\DB", "|3a").paths.empty());
}

TEST_F(SearchWalkTest, CommentLabelDescriptionAndStorage) {
  KeywordFields comment{false, false, true, false, false};
  EXPECT_EQ(search("\\DB", "WORLD", comment).paths,
            (std::vector<std::string>{"\\DB\\CabA\\Vol1\\a.txt"}));
  // Names are not tested with their switches off.
  EXPECT_TRUE(search("\\DB", "a.txt", comment).paths.empty());

  KeywordFields label{false, false, false, true, false};
  EXPECT_EQ(search("\\DB", "summer", label).paths, (std::vector<std::string>{"\\DB\\CabA\\Vol1"}));
  // Only the label on: entries inside volumes are tested on the volume's first level only.
  EXPECT_EQ(lastTested, 5u + 3u + 1u + 1u);
  EXPECT_TRUE(search("\\DB", "sea", label).paths.empty());

  KeywordFields description{false, false, false, false, true};
  EXPECT_EQ(search("\\DB", "the SEA", description).paths,
            (std::vector<std::string>{"\\DB\\CabA\\Vol1"}));
  EXPECT_EQ(search("\\DB", "shelf", description).paths,
            (std::vector<std::string>{"\\DB\\CabA\\Vol1"}));
  EXPECT_TRUE(search("\\DB", "summer", description).paths.empty());
}

TEST_F(SearchWalkTest, StopEndsTheRunAtTheNextEntry) {
  Hits hits = search("\\DB\\CabA\\Vol1", "", {}, true, 2);
  EXPECT_EQ(lastAnswer, StatusCode::Cancelled);
  EXPECT_EQ(hits.paths.size(), 2u);
  EXPECT_EQ(lastTested, 2u);
}

TEST_F(SearchWalkTest, ProgressEveryTwentyFirstEntry) {
  VolumeText big;
  for (int i = 1; i <= 50; ++i) big.file("", "n" + std::to_string(i));
  big.write(dir / "DB/Big");
  // Without subfolders every entry of the start folder is tested.
  Hits hits = search("\\DB\\Big", "nothing", {}, false);
  EXPECT_TRUE(hits.paths.empty());
  EXPECT_EQ(hits.progress,
            (std::vector<std::string>{"\\DB\\Big\\n1", "\\DB\\Big\\n22", "\\DB\\Big\\n43"}));
  // With them, a volume whose text never holds the keyword shows its own path while it is read,
  // and none of its entries is tested.
  hits = search("\\DB\\Big", "nothing");
  EXPECT_EQ(hits.progress, (std::vector<std::string>{"\\DB\\Big"}));
  EXPECT_EQ(lastTested, 0u);
}

TEST_F(SearchWalkTest, DamagedVolumesAreSearchedAsFarAsTheyRead) {
  VolumeText v;
  for (int i = 1; i <= 30; ++i) v.file("", "part" + std::to_string(i));
  std::string text = v.text();
  test::writeFile(dir / "DB/Cut", text.substr(0, text.find(" 12=part12")));
  EXPECT_EQ(search("\\DB\\Cut", "part").paths.size(), 11u);
  // A fifo among the volumes is listed but never read.
  ASSERT_EQ(test::runShell("mkfifo '" + dir / "DB/Fifo" + "'"), 0);
  Hits all = search("\\DB", "");
  EXPECT_EQ(all.paths.size(), kEverything.size() + 1 + 11 + 1);
  EXPECT_NE(std::find(all.paths.begin(), all.paths.end(), "\\DB\\Fifo"), all.paths.end());
  KeywordFields volumeTexts{false, false, false, true, true};
  EXPECT_EQ(search("\\DB", "summer", volumeTexts).paths,
            (std::vector<std::string>{"\\DB\\CabA\\Vol1"}));
  // Every volume file; the fifo is no volume, so it has no volume texts.
  EXPECT_EQ(search("\\DB", "", volumeTexts).paths.size(), 4u);
}

// Entries are looked at in their raw text before they are parsed: the answers must be those of
// the full test, whatever the raw text holds around the name.
TEST_F(SearchWalkTest, RawTextPrefilterKeepsTheFullTestsAnswers) {
  const std::string kelvinKey =
      "\xE2\x84\xAA"
      "ey.txt";  // KELVIN SIGN, which folds to "k"
  VolumeText v;
  v.file("", "ReadMe.TXT", 0xbeef).folder("", "sub").file("", "pack.zip", 5, {}, 1);
  v.file("", "notes.txt", 7, "see Appendix").file("", "escaped.txt", 8, "\\41BC");
  v.file("", "x|41y.dat").file("", kelvinKey);
  v.file("sub", "deep_README.txt").file("pack.zip", "readme.md");
  v.write(dir / "DB/Pre");
  KeywordFields withComments{true, true, true, false, false};
  struct Case {
    std::string keyword;
    KeywordFields fields;
    std::vector<std::string> hits;  // below \DB\Pre
  };
  const Case cases[] = {
      // Split by case, below a folder and inside an archive (the walk still descends).
      {"dME.t", {}, {"\\ReadMe.TXT", "\\sub\\deep_README.txt"}},
      {"readme", {}, {"\\ReadMe.TXT", "\\sub\\deep_README.txt", "\\pack.zip\\readme.md"}},
      // Sizes and times are in the entry text too, but never a name hit.
      {"beef", withComments, {}},
      {"3f000000", withComments, {}},
      // A comment hit only with comments on; an escaped comment is matched unescaped.
      {"APPENDIX", {}, {}},
      {"APPENDIX", withComments, {"\\notes.txt"}},
      {"abc", withComments, {"\\escaped.txt"}},
      {"\\41", withComments, {}},
      // An escape in the stored name: the real name is matched.
      {"XAY", {}, {"\\x|41y.dat"}},
  };
  // A hit is handed over whole, with its numbers.
  const std::map<std::string, uint64_t> sizeOf = {
      {"\\ReadMe.TXT", 0xbeef}, {"\\notes.txt", 7}, {"\\escaped.txt", 8}};
  for (const Case& c : cases) {
    std::vector<std::string> expected;
    std::vector<uint64_t> sizes;
    for (const std::string& hit : c.hits) {
      expected.push_back("\\DB\\Pre" + hit);
      sizes.push_back(sizeOf.count(hit) ? sizeOf.at(hit) : 10);
    }
    Hits hits = search("\\DB\\Pre", c.keyword, c.fields);
    EXPECT_EQ(hits.paths, expected) << c.keyword;
    EXPECT_EQ(hits.sizes, sizes) << c.keyword;
  }
  // A name with bytes beyond ASCII is folded before the test, wherever that leads.
  KeywordMatcher key("KEY");
  EXPECT_EQ(search("\\DB\\Pre", "KEY").sizes,
            key.containsName(kelvinKey) ? std::vector<uint64_t>{10} : std::vector<uint64_t>{});
}

// A volume written by hand with what a whole-file pass could get wrong: section names in another
// letter case, a header after blanks, a later section of a known name, two folders sharing one
// section, a folder nobody names, a second run of a folder, "[" and bytes beyond ASCII in names,
// and text after the end-of-text byte.
TEST_F(SearchWalkTest, NarrowedWalkFindsWhatTheWholeWalkFinds) {
  std::string text;
  test::writeFile(dir / "DB/Odd", test::oddVolumeText(&text));
  // A line longer than the engine reads: the pass gives up and the folders are listed one by one.
  test::writeFile(dir / "DB/Long", text + " 99=" + std::string(120000, 'x') + "target\r\n");

  KeywordFields withComments{true, true, true, false, false};
  const char* keywords[] = {"target",
                            "TARGET",
                            "2003",
                            "[2003",
                            "] trip",
                            "case",
                            "music",
                            "many_target",
                            "member",
                            "orphan",
                            "shadow",
                            "after",
                            "x",
                            "xay",
                            "key",
                            "xyz_none",
                            "\xE5\x86\x99\xE7\x9C\x9F",
                            "\xE7\x9C\x9F",
                            "\xC3\x89",
                            "\xC3\xA9t\xC3\xA9",
                            "\xE5\xB8\xB3"};
  const char* starts[] = {"\\DB",
                          "\\DB\\Odd",
                          "\\DB\\Odd\\Photos",
                          "\\DB\\Odd\\photos\\2003",
                          "\\DB\\Odd\\Many",
                          "\\DB\\Long\\Music",
                          "\\DB\\Odd\\Orphan"};
  size_t hitsSeen = 0;
  for (const char* keyword : keywords)
    for (const char* start : starts)
      for (const KeywordFields& fields : {KeywordFields{}, withComments}) {
        SCOPED_TRACE(std::string(keyword) + " at " + start);
        Hits expected = wholeWalk(start, keyword, fields);
        Hits narrowed = search(start, keyword, fields);
        EXPECT_EQ(narrowed.paths, expected.paths);
        EXPECT_EQ(narrowed.sizes, expected.sizes);
        hitsSeen += expected.paths.size();
      }
  // The table reaches the odd places: a run past 100, the shared section, the escapes.
  EXPECT_EQ(search("\\DB\\Odd", "many_target").paths,
            (std::vector<std::string>{"\\DB\\Odd\\Many\\many_target_150"}));
  EXPECT_EQ(search("\\DB\\Odd", "case_target").paths,
            (std::vector<std::string>{"\\DB\\Odd\\Case\\case_target.txt",
                                      "\\DB\\Odd\\CASE\\case_target.txt"}));
  EXPECT_EQ(search("\\DB\\Odd\\Photos", "target", withComments).paths.size(), 3u);
  EXPECT_TRUE(search("\\DB", "shadow").paths.empty());
  EXPECT_EQ(search("\\DB\\Odd\\Escaped", "target", withComments).paths.size(), 1u);
  EXPECT_EQ(search("\\DB\\Odd", "xay").paths,
            (std::vector<std::string>{"\\DB\\Odd\\Pipe\\x|41y.dat",
                                      "\\DB\\Odd\\Beyond\\x\xF4\x90\x81\xA1y.bin"}));
  EXPECT_EQ(search("\\DB\\Odd\\Overlong", "key").paths.size(), 1u);
  EXPECT_EQ(search("\\DB\\Odd\\Script", "key").paths.size(), 1u);
  EXPECT_EQ(search("\\DB\\Odd\\Longway", "\xE5\x86\x99\xE7\x9C\x9F").paths.size(), 1u);
  EXPECT_EQ(search("\\DB\\Odd\\Beyond", "xay").paths.size(), 1u);
  EXPECT_EQ(search("\\DB\\Odd\\Accents", "\xC3\xA9t\xC3\xA9").paths.size(), 1u);
  // A keyword in another script narrows the walk by one of its characters.
  EXPECT_EQ(KeywordMatcher("\xE5\x86\x99\xE7\x9C\x9F").anchor(), "\xE5\x86\x99");
  EXPECT_EQ(KeywordMatcher("\xC3\x89t\xC3\xA9").anchor(), "");
  EXPECT_GT(hitsSeen, 100u);
}

// Volume texts damaged at random (lines dropped, doubled or swapped, headers in another case or
// after blanks, stray brackets and end-of-text bytes): the narrowed walk still answers as the
// whole walk does.
TEST_F(SearchWalkTest, NarrowedWalkFindsWhatTheWholeWalkFindsInDamagedTexts) {
  VolumeText v;
  v.folder("", "Alpha").folder("", "beta").file("", "top_key.txt").file("", "pack.zip", 5, {}, 1);
  v.folder("Alpha", "Gamma").file("Alpha", "a_key.txt", 1, "note KEY").file("Alpha", "plain.txt");
  v.file("Alpha\\Gamma", "deep_key.txt").file("Alpha\\Gamma", "x.txt", 2, "\\6bey");
  v.file("beta", "b.txt").file("beta", "KEYS.md").file("pack.zip", "member_key");
  const std::string base = v.text();

  std::mt19937 random(11);
  auto lines = [](const std::string& text) {
    std::vector<std::string> out;
    for (size_t at = 0; at < text.size();) {
      size_t end = text.find('\n', at);
      end = end == std::string::npos ? text.size() : end + 1;
      out.push_back(text.substr(at, end - at));
      at = end;
    }
    return out;
  };
  KeywordFields withComments{true, true, true, false, false};
  size_t hitsSeen = 0;
  for (int round = 0; round < 60; ++round) {
    std::vector<std::string> text = lines(base);
    for (int change = 0; change < 3; ++change) {
      size_t i = random() % text.size(), j = random() % text.size();
      std::string& line = text[i];
      switch (random() % 7) {
        case 0:
          text.erase(text.begin() + i);
          break;
        case 1:
          text.insert(text.begin() + i, text[j]);
          break;
        case 2:
          std::swap(text[i], text[j]);
          break;
        case 3:
          for (char& c : line)
            c = static_cast<char>(random() % 2 ? std::toupper(c) : std::tolower(c));
          break;
        case 4:
          line.insert(0, " \t");
          break;
        case 5:
          line.insert(random() % line.size(), "[");
          break;
        case 6:
          line.insert(random() % line.size(), "\x1A");
          break;
      }
    }
    std::string joined;
    for (const std::string& line : text) joined += line;
    test::writeFile(dir / "DB/Rand", joined);
    for (const char* keyword : {"key", "a", "ta\\g"})
      for (const char* start : {"\\DB\\Rand", "\\DB\\Rand\\Alpha"}) {
        SCOPED_TRACE(std::to_string(round) + " " + keyword + " at " + start);
        Hits expected = wholeWalk(start, keyword, withComments);
        Hits narrowed = search(start, keyword, withComments);
        ASSERT_EQ(narrowed.paths, expected.paths) << joined;
        hitsSeen += expected.paths.size();
      }
  }
  EXPECT_GT(hitsSeen, 200u);
}

}  // namespace
}  // namespace velmor
