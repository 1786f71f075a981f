#include "tools/search_index.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "platform/text.h"
#include "store/volume_doc.h"
#include "tools/index_keeper.h"
#include "tools/keyword_criteria.h"
#include "tools/odd_volumes.h"
#include "tools/query_criteria.h"
#include "tools/search_walk.h"
#include "tools/tools_fixture.h"

namespace velmor {
namespace {

using test::TempDir;
using test::VolumeText;

struct Answer {
  std::vector<std::string> paths;
  std::vector<uint64_t> sizes;
  std::vector<uint32_t> times;
  bool operator==(const Answer&) const = default;
};

class Collect : public SearchSink {
public:
  void addHit(std::string_view nodePath, const EntryRecord& entry, bool) override {
    answer.paths.emplace_back(nodePath);
    answer.sizes.push_back(entry.size);
    answer.times.push_back(entry.timeWrite);
  }
  Answer answer;
};

// Names that reach the folding and escapes: ASCII words in any case, Japanese, an escaped byte,
// a letter beyond ASCII that folds to ASCII (KELVIN SIGN), one that a regular expression takes for
// an ASCII letter but the folding keeps (LONG S), brackets.
std::string randomName(std::mt19937& random) {
  static const char* const parts[] = {"photo",
                                      "Photo",
                                      "IMG_",
                                      "song",
                                      "\xE5\x86\x99\xE7\x9C\x9F",
                                      "x|41y",
                                      "\xE2\x84\xAA"
                                      "ey",
                                      "[2003]",
                                      "Trip",
                                      "notes",
                                      "beach",
                                      "KEY",
                                      "a",
                                      "zz",
                                      "\xC5\xBFunset"};
  static const char* const extensions[] = {".jpg", ".JPG", ".txt", ".flac", ".mkv", "", ".tar.gz"};
  std::string name;
  for (int n = 1 + random() % 3; n > 0; --n) name += parts[random() % std::size(parts)];
  name += std::to_string(random() % 50);
  return name + extensions[random() % std::size(extensions)];
}

// A random volume: folders up to four deep, registered archives with members, comments on some.
VolumeText randomVolume(std::mt19937& random) {
  VolumeText v;
  std::vector<std::string> folders = {""};
  for (int i = 0; i < 300; ++i) {
    const std::string parent = folders[random() % folders.size()];
    const std::string name = randomName(random);
    const int depth = static_cast<int>(std::count(parent.begin(), parent.end(), '\\'));
    switch (random() % 6) {
      case 0:
        if (depth < 3) {
          v.folder(parent, name);
          folders.push_back(parent.empty() ? name : parent + "\\" + name);
          break;
        }
        [[fallthrough]];
      case 1: {
        v.file(parent, name + ".zip", random() % 1000, {}, 1);
        const std::string archive = parent.empty() ? name + ".zip" : parent + "\\" + name + ".zip";
        v.file(archive, randomName(random), 7);
        break;
      }
      case 2:
        v.file(parent, name, random() % 100000,
               random() % 2 ? "note on " + randomName(random) : "\\74rip");
        break;
      default:
        v.entry(parent, name, random() % (uint64_t{1} << 40), 0x20, 0, {},
                test::kTestTime + random() % 100000000);
        break;
    }
  }
  return v;
}

class SearchIndexTest : public ::testing::Test {
protected:
  void SetUp() override {
    initTextLocale();
    test::makeDirs(dir / "DB/Cab/Inner");
    test::makeDirs(dir / "cache");
    folder = dir / "cache/DB";
  }

  Answer search(const std::string& at, const std::string& keyword, KeywordFields fields,
                bool subfolders, SearchIndex* index) {
    KeywordCriteria criteria(doc);
    criteria.setKeyword(keyword);
    criteria.setFields(fields);
    SearchWalk walk(doc);
    walk.setIndex(index);
    Collect hits;
    EXPECT_TRUE(walk.run(at, subfolders, criteria, hits).ok());
    return hits.answer;
  }

  // Every query of the table both ways: by the walk and by the index read back from the cache.
  size_t compareAll(const std::vector<std::string>& starts,
                    const std::vector<std::string>& keywords) {
    size_t hitsSeen = 0;
    const KeywordFields withComments{true, true, true, false, false};
    const KeywordFields filesOnly{true, false, false, false, false};
    const KeywordFields labelsOnly{false, false, false, true, true};
    for (const std::string& keyword : keywords)
      for (const std::string& start : starts)
        for (const KeywordFields& fields : {KeywordFields{}, withComments, filesOnly, labelsOnly})
          for (bool subfolders : {true, false}) {
            SCOPED_TRACE("'" + keyword + "' at " + start +
                         (subfolders ? "" : " without subfolders"));
            Answer walked = search(start, keyword, fields, subfolders, nullptr);
            SearchIndex cached(folder);
            EXPECT_EQ(search(start, keyword, fields, subfolders, &cached), walked);
            hitsSeen += walked.paths.size();
          }
    return hitsSeen;
  }

  TempDir dir;
  MainDoc doc;
  std::string folder;
};

TEST_F(SearchIndexTest, AnswersAndOrderAreThoseOfTheWalk) {
  std::mt19937 random(16);
  for (int round = 0; round < 2; ++round) {
    randomVolume(random).write(dir / "DB/Cab/Vol1");
    randomVolume(random).write(dir / "DB/Cab/Inner/Vol2");
    randomVolume(random).write(dir / "DB/Vol3");
    std::string beforeEnd;
    test::writeFile(dir / "DB/Odd", test::oddVolumeText(&beforeEnd));
    test::writeFile(dir / "DB/Long", beforeEnd + " 99=" + std::string(120000, 'x') + "target\r\n");
    doc.open(dir / "DB");
    // The first search builds each index while it answers.
    SearchIndex build(folder);
    EXPECT_EQ(search("\\DB", "", {}, true, &build), search("\\DB", "", {}, true, nullptr));
    const size_t hits = compareAll(
        {"\\DB", "\\DB\\Cab", "\\DB\\Cab\\Vol1", "\\DB\\Odd", "\\DB\\Odd\\Photos", "\\DB\\Long"},
        {"",
         "photo",
         "PHOTO",
         "img_",
         ".jpg",
         "x",
         "xay",
         "key",
         "a",
         "\xE5\x86\x99\xE7\x9C\x9F",
         "\xE7\x9C\x9F",
         "[2003",
         "trip",
         "note on",
         "target",
         "shadow",
         "after",
         "many_target",
         "3a",
         "zz1",
         "nothing_like_it"});
    EXPECT_GT(hits, 1000u);
    for (const char* name : {"Vol1", "Vol2", "Vol3", "Odd"})
      removeFile(dir / (std::string("DB/") + name));
  }
}

// The query criteria with the walk's narrowing turned off: every folder listed, every entry read
// whole and tested, the answer both narrowed ways must give.
class WholeQueryCriteria : public QueryCriteria {
public:
  using QueryCriteria::QueryCriteria;
  std::string_view entryPrefilter() const override { return {}; }
  LineNeedle lineNeedle() const override { return {}; }
};

// Every query of the table three ways: tested entry by entry, by the narrowed walk, and by the
// index (built by the first search, read back from the cache by the others).
TEST_F(SearchIndexTest, QueriesAnswerAsTheWalk) {
  std::mt19937 random(1616);
  const std::vector<std::string> queries = {
      "photo",
      "\"note on\"",
      "PHOTO | song",
      "img_ !jpg",
      "!photo",
      "(trip | beach) key",
      "*.flac",
      "*.JPG",
      "IMG_??*",
      "*\xE5\x86\x99*",
      "?ey*",
      "re:^img_\\d",
      "re:flac$",
      "re:(?i)KEY\\d",
      "re:\xE7\x9C\x9F",
      "re:sunset|beach",
      "re:ey.txt",
      "size:>1G",
      "size:>1G ext:mkv",
      "size:>1T | size:2K..3K",
      "size:>1M | photo",
      "(size:>1G key) | (size:>10M trip)",
      "size:<1K",
      "size:10K..500M !type:folder",
      "ext:jpg,flac",
      "ext:gz",
      "type:folder",
      "type:archive",
      "type:file trip",
      "comment:\"note on\"",
      "comment:photo",
      "comment:target",
      "label:disk",
      "label:nothing | ext:txt",
      "in:\\DB\\Cab\\Inner",
      "in:\\DB\\Odd\\Photos target",
      "date:2003",
      "date:2003-07-20..2004",
      "date:>2005",
      "crc:0",
      "target",
      "\"x:a\"",
      "*target*",
      "re:target",
      "many_target | shadow",
      "after",
      "*.txt !comment:note",
      "re:sunset",
      "re:SUN",
      "*sunset*",
  };
  const KeywordFields withComments{true, true, true, false, false};
  const KeywordFields labelsOnly{false, false, false, true, true};
  auto run = [this](SearchCriteria& criteria, const std::string& at, bool subfolders,
                    SearchIndex* index) {
    SearchWalk walk(doc);
    walk.setIndex(index);
    Collect hits;
    EXPECT_TRUE(walk.run(at, subfolders, criteria, hits).ok());
    return hits.answer;
  };
  randomVolume(random).write(dir / "DB/Cab/Vol1");
  randomVolume(random).write(dir / "DB/Cab/Inner/Vol2");
  randomVolume(random).write(dir / "DB/Vol3");
  test::writeFile(dir / "DB/Odd", test::oddVolumeText());
  doc.open(dir / "DB");
  size_t hitsSeen = 0;
  for (const std::string& text : queries) {
    ParsedQuery parsed = parseQuery(text);
    ASSERT_TRUE(parsed.ok) << text;
    for (std::string start : {"\\DB", "\\DB\\Cab\\Vol1", "\\DB\\Odd"})
      for (const KeywordFields& fields : {KeywordFields{}, withComments, labelsOnly})
        for (bool subfolders : {true, false}) {
          SCOPED_TRACE("'" + text + "' at " + start + (subfolders ? "" : " without subfolders"));
          WholeQueryCriteria whole(doc);
          QueryCriteria narrowed(doc);
          for (QueryCriteria* c : {static_cast<QueryCriteria*>(&whole), &narrowed}) {
            c->setQuery(parsed.root);
            c->setFields(fields);
          }
          const Answer expected = run(whole, start, subfolders, nullptr);
          EXPECT_EQ(run(narrowed, start, subfolders, nullptr), expected);
          SearchIndex index(folder);
          EXPECT_EQ(run(narrowed, start, subfolders, &index), expected);
          hitsSeen += expected.paths.size();
        }
  }
  EXPECT_GT(hitsSeen, 5000u);
}

// A stale index is never used: a changed volume file is answered as it is now, and its index is
// brought up to date. A damaged, truncated or foreign index file is built again.
TEST_F(SearchIndexTest, StaleOrDamagedIndexesAreBuiltAgain) {
  VolumeText v;
  v.folder("", "Photos").file("Photos", "beach.jpg", 5).file("", "notes.txt", 6, "beach trip");
  v.write(dir / "DB/Vol");
  doc.open(dir / "DB");
  const KeywordFields withComments{true, true, true, false, false};
  SearchIndex index(folder);
  const Answer first = search("\\DB", "beach", withComments, true, &index);
  EXPECT_EQ(first.paths,
            (std::vector<std::string>{"\\DB\\Vol\\Photos\\beach.jpg", "\\DB\\Vol\\notes.txt"}));
  FileStamp stamp;
  ASSERT_TRUE(fileStamp(dir / "DB/Vol", stamp));
  const std::string indexFile = index.indexPath(stamp);
  ASSERT_TRUE(pathExists(indexFile));
  VolumeIndex loaded;
  EXPECT_TRUE(index.load(dir / "DB/Vol", loaded));

  // The same size, a new time: the old index says nothing about it.
  v.file("", "beach2.jpg", 7);
  v.write(dir / "DB/Vol");
  const Answer changed = search("\\DB", "beach", withComments, true, &index);
  EXPECT_EQ(changed, search("\\DB", "beach", withComments, true, nullptr));
  EXPECT_EQ(changed.paths.size(), 3u);
  ASSERT_TRUE(fileStamp(dir / "DB/Vol", stamp));
  EXPECT_TRUE(index.load(dir / "DB/Vol", loaded));

  const std::string good = test::readFile(index.indexPath(stamp));
  std::string otherVersion = good;
  otherVersion[8] = 9;
  std::string flipped = good;
  flipped[50] ^= 1;  // inside the header: its checksum no longer holds
  for (const std::string& bad : {good.substr(0, good.size() / 2), good.substr(0, 20), std::string(),
                                 otherVersion, flipped, good + "x"}) {
    test::writeFile(index.indexPath(stamp), bad);
    EXPECT_FALSE(index.load(dir / "DB/Vol", loaded));
    EXPECT_EQ(search("\\DB", "beach", withComments, true, &index), changed);
    EXPECT_EQ(test::readFile(index.indexPath(stamp)), good);
  }
}

// A cache folder that cannot be written: every answer comes from the walk, and one line says so.
TEST_F(SearchIndexTest, UnwritableCacheLeavesTheWalk) {
  VolumeText v;
  v.file("", "beach.jpg").file("", "dune.jpg");
  v.write(dir / "DB/Vol");
  v.write(dir / "DB/Vol2");
  doc.open(dir / "DB");
  test::writeFile(dir / "cache/file", "not a folder");
  SearchIndex index(dir / "cache/file/DB");
  testing::internal::CaptureStderr();
  const Answer answer = search("\\DB", ".jpg", {}, true, &index);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(answer, search("\\DB", ".jpg", {}, true, nullptr));
  EXPECT_EQ(answer.paths.size(), 4u);
  EXPECT_TRUE(index.unwritable());
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("cache/file/DB"), std::string::npos) << said;
}

// The index's own narrowing: a rare word leaves most blocks out, and nothing it must find.
TEST_F(SearchIndexTest, TrigramsLeaveOutBlocksThatCannotHoldTheWord) {
  VolumeText v;
  for (int i = 0; i < 2000; ++i)
    v.file("", i == 1500 ? "Rare_Word.txt" : "common" + std::to_string(i) + ".jpg");
  v.write(dir / "DB/Vol");
  SearchIndex index(folder);
  VolumeIndex volume;
  ASSERT_TRUE(index.open(dir / "DB/Vol", volume));
  EXPECT_EQ(volume.entryCount(), 2000u);
  std::vector<bool> blocks = volume.candidateBlocks("rare_word");
  EXPECT_EQ(std::count(blocks.begin(), blocks.end(), true), 1);
  EXPECT_TRUE(blocks[1500 / VolumeIndex::kBlockEntries]);
  blocks = volume.candidateBlocks("co");  // too short for a trigram: every block
  EXPECT_EQ(std::count(blocks.begin(), blocks.end(), true), static_cast<long>(blocks.size()));
}

// The texts the index keeps (folder names, the texts of entries with a comment) are those the
// volume file holds, read from the index built just now and from the cache: random volumes and
// the odd one (escapes, damaged lines, sections out of order).
TEST_F(SearchIndexTest, KeptTextsAreThoseOfTheVolumeFile) {
  std::mt19937 random(77);
  randomVolume(random).write(dir / "DB/Vol1");
  randomVolume(random).write(dir / "DB/Vol2");
  test::writeFile(dir / "DB/Odd", test::oddVolumeText());
  size_t folders = 0, noted = 0;
  for (const char* name : {"Vol1", "Vol2", "Odd"}) {
    SCOPED_TRACE(name);
    const std::string path = dir / (std::string("DB/") + name);
    SearchIndex index(folder);
    for (bool built : {true, false}) {
      VolumeIndex volume;
      ASSERT_TRUE(built ? index.build(path, volume) : index.load(path, volume));
      std::vector<std::string> texts;
      std::vector<uint32_t> parents;
      for (size_t i = 0; i < volume.entryCount(); ++i) {
        texts.emplace_back(volume.entryText(i));
        parents.push_back(volume.parent(i));
      }
      ASSERT_TRUE(volume.loadKeptTexts());
      EntryRecord record;
      // Backwards and forwards: the kept parts are looked up from where the last look stopped.
      for (size_t i = volume.entryCount(); i-- > 0;) EXPECT_EQ(volume.entryText(i), texts[i]) << i;
      for (size_t i = 0; i < volume.entryCount(); ++i) {
        EXPECT_EQ(volume.entryText(i), texts[i]) << i;
        parseEntryText(texts[i], record);
        noted += !record.comment.empty();
        if (parents[i] == VolumeIndex::kNoParent) continue;
        parseEntryText(texts[parents[i]], record);
        EXPECT_EQ(volume.folderName(parents[i]), record.name) << i;
        ++folders;
      }
    }
  }
  EXPECT_GT(folders, 100u);
  EXPECT_GT(noted, 50u);
}

// A rare word in a volume of many blocks: the answer reads its few blocks by position, and the
// folders above each hit one block at a time (hits of one folder, of sibling folders, of folders
// in other top folders, and a folder that is a hit itself).
TEST_F(SearchIndexTest, RareWordsInDeepFoldersAnswerAsTheWalk) {
  VolumeText v;
  int n = 0;
  for (int a = 0; a < 6; ++a) {
    const std::string top = "Top" + std::to_string(a);
    v.folder("", top);
    for (int b = 0; b < 8; ++b) {
      const std::string mid = (a == 4 && b == 5 ? "Quince box" : "Mid") + std::to_string(b);
      v.folder(top, mid);
      for (int c = 0; c < 200; ++c, ++n)
        v.file(top + "\\" + mid,
               (n % 1601 == 7 || n == 1609 ? "quince_" : "plain_") + std::to_string(c), c);
    }
  }
  v.write(dir / "DB/Big");
  doc.open(dir / "DB");
  {
    SearchIndex index(folder);
    VolumeIndex volume;
    ASSERT_TRUE(index.open(dir / "DB/Big", volume));
    const std::vector<bool> blocks = volume.candidateBlocks("quince");
    ASSERT_LT(std::count(blocks.begin(), blocks.end(), true) * 8, static_cast<long>(blocks.size()));
  }
  EXPECT_GT(compareAll({"\\DB", "\\DB\\Big"}, {"quince", "quince_1", "mid7", ""}), 100u);
  EXPECT_EQ(search("\\DB", "quince", {}, true, nullptr).paths.size(), 8u);
}

// A volume file of many stretches, hits packed in some and scattered in others: texts read by
// windows where they are many and one by one elsewhere, each hit with its own folder path.
TEST_F(SearchIndexTest, DenseAndSparseStretchesAnswerAsTheWalk) {
  VolumeText v;
  for (int a = 0; a < 4; ++a) {
    const std::string top = "Top" + std::to_string(a);
    v.folder("", top);
    for (int i = 0; i < 4000; ++i) {
      // Top1 holds a hit in every other entry, the others one in a thousand.
      const bool hit = a == 1 ? i % 2 == 0 : i % 1000 == 999;
      v.file(top,
             std::string(hit ? "Quince" : "plain") + "_with_a_longer_name_" + std::to_string(i) +
                 ".txt",
             i, i % 7 == 0 ? "a comment to make the line longer" : "");
    }
  }
  v.write(dir / "DB/Big");
  doc.open(dir / "DB");
  EXPECT_GT(test::readFile(dir / "DB/Big").size(), size_t{4} << 18);
  EXPECT_GT(compareAll({"\\DB"}, {"quince", "quince_with", "e_99", "comment to"}), 8000u);
  EXPECT_EQ(search("\\DB", "quince", {}, true, nullptr).paths.size(), 2000u + 12u);
}

// The index pass over many volumes (two at a time): every index built once and current after,
// a stop asked for part way ends it, and a cache that cannot be written says so in one line.
TEST_F(SearchIndexTest, IndexPassBuildsEveryVolumeOnce) {
  std::mt19937 random(5);
  for (int i = 0; i < 7; ++i) randomVolume(random).write(dir / ("DB/Cab/Vol" + std::to_string(i)));
  doc.open(dir / "DB");
  SearchIndex index(folder);
  IndexPassResult result = refreshIndex(doc, index, "\\DB", false);
  EXPECT_EQ(result.built, 7u);
  EXPECT_FALSE(result.stopped);
  result = refreshIndex(doc, index, "\\DB", false);
  EXPECT_EQ(result.current, 7u);
  EXPECT_EQ(result.built, 0u);
  VolumeIndex loaded;
  for (int i = 0; i < 7; ++i)
    EXPECT_TRUE(index.load(dir / ("DB/Cab/Vol" + std::to_string(i)), loaded)) << i;

  IndexPassObserver observer;
  size_t started = 0;
  observer.volumeStarted = [&](size_t, size_t total, const std::string&) {
    EXPECT_EQ(total, 7u);
    ++started;
  };
  observer.keepGoing = [&] { return started < 2; };
  result = refreshIndex(doc, index, "\\DB", true, observer);
  EXPECT_TRUE(result.stopped);
  EXPECT_LT(result.built, 7u);

  test::writeFile(dir / "cache/file", "not a folder");
  SearchIndex unwritable(dir / "cache/file/DB");
  testing::internal::CaptureStderr();
  refreshIndex(doc, unwritable, "\\DB", false);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(unwritable.unwritable());
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

// A sink that replaces the volume file (written beside it and renamed over it, as every edit
// does) when the first hit arrives.
class ReplaceOnFirstHit : public Collect {
public:
  ReplaceOnFirstHit(std::string volume, std::string text)
      : volume_(std::move(volume)), text_(std::move(text)) {}
  void addHit(std::string_view nodePath, const EntryRecord& entry, bool onDisk) override {
    if (answer.paths.empty()) {
      test::writeFile(volume_ + ".new", text_);
      EXPECT_TRUE(movePath(volume_ + ".new", volume_, false));
    }
    Collect::addHit(nodePath, entry, onDisk);
  }

private:
  std::string volume_, text_;
};

// A volume file replaced while a search reads it: every hit comes from the version the search
// started on, with the index current, without it, and while the search builds it.
TEST_F(SearchIndexTest, AVolumeReplacedDuringASearchAnswersFromOneVersion) {
  std::mt19937 random(7);
  VolumeText before, after;
  for (int i = 0; i < 400; ++i) {
    const std::string folder = i % 3 ? "" : "F" + std::to_string(i % 7);
    if (i % 3 == 0 && i < 21) {
      before.folder("", folder);
      after.folder("", folder);
    }
    before.file(folder, "photo_old_" + std::to_string(i) + ".jpg");
    after.file(folder, "photo_new_" + std::to_string(i) + ".jpg", 10, "photo");
  }
  const std::string volume = dir / "DB/Vol";
  doc.open(dir / "DB");
  const KeywordFields withComments{true, true, true, false, false};
  auto answerOf = [&](const VolumeText& text) {
    text.write(volume);
    return search("\\DB", "photo", withComments, true, nullptr);
  };
  const Answer oldAnswer = answerOf(before), newAnswer = answerOf(after);
  ASSERT_EQ(oldAnswer.paths.size(), 400u);
  for (const std::string mode : {"walk", "index current", "index built meanwhile"}) {
    SCOPED_TRACE(mode);
    before.write(volume);
    SearchIndex index(folder);
    VolumeIndex current;
    if (mode == "index current") {
      ASSERT_TRUE(index.open(volume, current));
    }
    current.close();
    KeywordCriteria criteria(doc);
    criteria.setKeyword("photo");
    criteria.setFields(withComments);
    SearchWalk walk(doc);
    if (mode[0] == 'i') walk.setIndex(&index);
    ReplaceOnFirstHit hits(volume, after.text());
    EXPECT_TRUE(walk.run("\\DB", true, criteria, hits).ok());
    EXPECT_TRUE(hits.answer == oldAnswer || hits.answer == newAnswer) << hits.answer.paths.front();
    EXPECT_EQ(test::readFile(volume), after.text());
  }
}

// The keeper brings the index of a changed volume up to date when it is flushed, removes the
// index of a volume that is gone, and leaves a database without an index folder alone.
TEST_F(SearchIndexTest, KeeperRefreshesTheIndexAfterEdits) {
  VolumeText v;
  v.folder("", "Photos").file("Photos", "beach.jpg", 5).file("", "notes.txt", 6);
  v.write(dir / "DB/Cab/Vol");
  v.write(dir / "DB/Vol2");
  doc.open(dir / "DB");
  setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
  IndexKeeper keeper(doc);
  int told = 0;
  keeper.setChangeHandler([&told] { ++told; });
  SearchIndex index(SearchIndex::folderFor(doc.homePath()));
  auto indexFiles = [&index] {
    size_t n = 0;
    FolderReader reader;
    EntryRecord entry;
    if (reader.open(index.folder()))
      while (reader.next(entry))
        n += entry.name.size() > 4 && entry.name.substr(entry.name.size() - 4) == ".idx";
    return n;
  };

  // No index folder yet: a change costs nothing and makes none.
  EXPECT_TRUE(doc.setComment("\\DB\\Vol2\\notes.txt", "first").ok());
  EXPECT_TRUE(keeper.pending());
  keeper.flush();
  EXPECT_FALSE(isFolder(index.folder()));

  EXPECT_EQ(refreshIndex(doc, index, "\\DB", false).built, 2u);
  VolumeIndex loaded;
  const std::vector<std::function<void()>> edits = {
      [&] { EXPECT_TRUE(doc.setComment("\\DB\\Cab\\Vol\\Photos\\beach.jpg", "sunny").ok()); },
      [&] { EXPECT_TRUE(doc.rename("\\DB", "Vol2", "Renamed").ok()); },
      [&] { EXPECT_TRUE(doc.deleteVolume("\\DB\\Renamed").ok()); },
  };
  told = 0;
  for (size_t i = 0; i < edits.size(); ++i) {
    SCOPED_TRACE(i);
    edits[i]();
    EXPECT_EQ(told, 1);
    keeper.flush();
    told = 0;
    EXPECT_FALSE(keeper.pending());
    EXPECT_TRUE(index.load(dir / "DB/Cab/Vol", loaded));
    EXPECT_EQ(indexFiles(), i < 2 ? 2u : 1u);
  }
  loaded.close();
  // Changes outside the database are not its concern.
  test::writeFile(dir / "elsewhere", "x");
  catalogueChanged(dir / "elsewhere");
  EXPECT_FALSE(keeper.pending());
  unsetenv("XDG_CACHE_HOME");
}

}  // namespace
}  // namespace velmor
