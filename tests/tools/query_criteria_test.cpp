/*
 * Runs parsed queries over a small database of three volumes and compares the node paths they hit.
 * The fixture's query method takes a text through parseQuery, QueryCriteria and SearchWalk into a
 * Hits sink, so parsing, matching and walking are tested together. The volumes share words between
 * names, comments and labels, which shows which field a hit came from. Other tests compare plain
 * words with KeywordCriteria and check the literal text that the criteria offer for narrowing a
 * search. The time zone is process-wide state, so the fixture sets it for each test and puts it
 * back.
 */
#include "tools/query_criteria.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/text.h"
#include "tools/keyword_criteria.h"
#include "tools/search_walk.h"
#include "tools/tools_fixture.h"

namespace velmor {
namespace {

using test::TempDir;
using test::VolumeText;

class Hits : public SearchSink {
public:
  void addHit(std::string_view nodePath, const EntryRecord&, bool) override {
    // The path is copied because a string_view does not own its characters, and the list is read
    // after the walk has ended.
    paths.emplace_back(nodePath);
  }
  std::vector<std::string> paths;
};

constexpr uint32_t kMay2021 = 1619794800;  // 2021-05-01 00:00 in Tokyo, still April in UTC

// DB/CabA/Vol1 (label Summer), DB/CabA/Inner/Vol2 (label Winter), DB/Vol3 (label Backup).
class QueryCriteriaTest : public ::testing::Test {
protected:
  void SetUp() override {
    initTextLocale();
    const char* tz = std::getenv("TZ");
    // The value is copied before setenv, which may invalidate the pointer from getenv. The
    // optional keeps an unset TZ apart from an empty one, so TearDown can restore either.
    savedTz_ = tz ? std::optional<std::string>(tz) : std::nullopt;
    // POSIX counts zone offsets westward, so "JST-9" means nine hours ahead of UTC. The C library
    // takes up the new value with tzset.
    setenv("TZ", "JST-9", 1);
    tzset();
    test::makeDirs(dir / "DB/CabA/Inner");
    VolumeText vol1;
    vol1.label = "Summer";
    vol1.description = {"Trip to the sea"};
    vol1.storage = "Shelf 3";
    vol1.file("", "a.txt", 1234, "hello world")
        .folder("", "Photos")
        .file("", "archive.zip", 99, {}, 1);
    // The uint64_t matters: 3 << 30 is 3221225472, more than a 32-bit int can hold. The time is
    // the first second of May in Tokyo, so a filter working in UTC would put this file in April.
    vol1.entry("", "movie.mkv", uint64_t{3} << 30, 0x20, 0, {}, kMay2021);
    // Written as a raw line to give the entry a checksum, which crc:1A2B3C4D looks for. Its 200000
    // bytes lie between 100K (102400) and 50M (52428800).
    vol1.raw("Photos", "beach.JPG:200000:0:0:0:20:1a2b3c4d:0");
    // A colon separates the fields of an entry line, so the stored name is x|3ay.jpg. Hits report
    // that stored form, while the pattern re:^X: matches the decoded name.
    vol1.file("Photos", "IMG_0001.jpg", 500).file("Photos", toStoredName("x:y.jpg"));
    vol1.file("archive.zip", "member.txt");
    vol1.write(dir / "DB/CabA/Vol1");
    VolumeText vol2;
    vol2.label = "Winter";
    // "summer" stands here in a comment and in Vol1 as a label, so the two kinds of field cannot
    // be mistaken for each other in the results.
    vol2.file("", "notes.txt", 10, "summer notes");
    vol2.write(dir / "DB/CabA/Inner/Vol2");
    VolumeText vol3;
    vol3.label = "Backup";
    vol3.file("", "photos.txt").file("", "song.flac", 40 << 20);
    vol3.write(dir / "DB/Vol3");
    doc.open(dir / "DB");
  }
  void TearDown() override {
    if (savedTz_)
      setenv("TZ", savedTz_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

  std::vector<std::string> query(const std::string& text, KeywordFields fields = {},
                                 bool subfolders = true) {
    // A failed expectation does not leave the method: gtest's ASSERT macros need a void function,
    // and this one returns the hits.
    ParsedQuery parsed = parseQuery(text);
    EXPECT_TRUE(parsed.ok) << text << ": " << parsed.error.expectedText();
    QueryCriteria criteria(doc);
    criteria.setQuery(parsed.root);
    criteria.setFields(fields);
    SearchWalk walk(doc);
    Hits hits;
    EXPECT_TRUE(walk.run("\\DB", subfolders, criteria, hits).ok());
    return hits.paths;
  }

  TempDir dir;
  MainDoc doc;

private:
  std::optional<std::string> savedTz_;
};

// What label:summer must find: the entries at every depth of Vol1, archive members included, but
// not the volume's own node.
const char* const kVol1[] = {"\\DB\\CabA\\Vol1\\a.txt",
                             "\\DB\\CabA\\Vol1\\Photos",
                             "\\DB\\CabA\\Vol1\\archive.zip",
                             "\\DB\\CabA\\Vol1\\movie.mkv",
                             "\\DB\\CabA\\Vol1\\Photos\\beach.JPG",
                             "\\DB\\CabA\\Vol1\\Photos\\IMG_0001.jpg",
                             "\\DB\\CabA\\Vol1\\Photos\\x|3ay.jpg",
                             "\\DB\\CabA\\Vol1\\archive.zip\\member.txt"};

TEST_F(QueryCriteriaTest, EachTestFindsItsEntries) {
  const KeywordFields withComments{true, true, true, false, false};
  const KeywordFields labelsOnly{false, false, false, true, true};
  const std::string photos = "\\DB\\CabA\\Vol1\\Photos\\";
  struct Case {
    std::string query;
    std::vector<std::string> hits;
    KeywordFields fields = {};
  };
  const std::vector<std::vector<std::string>> none;
  // Some cases rest on finer rules. An archive also counts as type:file, so archive.zip is among
  // the hits of the negated group. The path of in: ignores case. "vol1 ext:jpg" finds nothing,
  // since the volume has the word but no extension to test, and its pictures have the extension
  // but not the word.
  const std::vector<Case> cases = {
      {"*.jpg", {photos + "beach.JPG", photos + "IMG_0001.jpg", photos + "x|3ay.jpg"}},
      {"IMG_????.*", {photos + "IMG_0001.jpg"}},
      {"?.txt", {"\\DB\\CabA\\Vol1\\a.txt"}},
      {"re:^img_\\d+", {photos + "IMG_0001.jpg"}},
      {"re:^X:", {photos + "x|3ay.jpg"}},
      {"ext:JPG", {photos + "beach.JPG", photos + "IMG_0001.jpg", photos + "x|3ay.jpg"}},
      {"ext:mkv,flac", {"\\DB\\CabA\\Vol1\\movie.mkv", "\\DB\\Vol3\\song.flac"}},
      {"size:>1G", {"\\DB\\CabA\\Vol1\\movie.mkv"}},
      {"size:100K..50M", {photos + "beach.JPG", "\\DB\\Vol3\\song.flac"}},
      {"type:folder", {"\\DB\\CabA\\Vol1\\Photos"}},
      {"type:archive", {"\\DB\\CabA\\Vol1\\archive.zip"}},
      {"type:file ext:txt",
       {"\\DB\\CabA\\Vol1\\a.txt", "\\DB\\CabA\\Vol1\\archive.zip\\member.txt",
        "\\DB\\CabA\\Inner\\Vol2\\notes.txt", "\\DB\\Vol3\\photos.txt"}},
      {"crc:1A2B3C4D", {photos + "beach.JPG"}},
      {"crc:0", {}},
      {"comment:WORLD", {"\\DB\\CabA\\Vol1\\a.txt"}},
      {"comment:\"summer notes\"", {"\\DB\\CabA\\Inner\\Vol2\\notes.txt"}},
      {"label:summer", {std::begin(kVol1), std::end(kVol1)}},
      {"in:\\DB\\CabA\\Vol1\\Photos",
       {photos + "beach.JPG", photos + "IMG_0001.jpg", photos + "x|3ay.jpg"}},
      {"in:\\db\\caba\\inner", {"\\DB\\CabA\\Inner\\Vol2\\notes.txt"}},
      {"date:2021-05", {"\\DB\\CabA\\Vol1\\movie.mkv"}},
      {"date:2021-04", {}},
      {"beach jpg", {photos + "beach.JPG"}},
      {"\"each.j\"", {photos + "beach.JPG"}},
      {"!(ext:jpg | ext:txt) type:file",
       {"\\DB\\CabA\\Vol1\\archive.zip", "\\DB\\CabA\\Vol1\\movie.mkv", "\\DB\\Vol3\\song.flac"}},
      // Cabinets and volume files are hits only through plain words.
      {"vol3 | ext:flac", {"\\DB\\Vol3", "\\DB\\Vol3\\song.flac"}},
      {"photo | size:>1G",
       {"\\DB\\CabA\\Vol1\\Photos", "\\DB\\CabA\\Vol1\\movie.mkv", "\\DB\\Vol3\\photos.txt"}},
      {"vol1 ext:jpg", {}},
      {"summer", {"\\DB\\CabA\\Inner\\Vol2\\notes.txt"}, withComments},
      {"summer", {"\\DB\\CabA\\Vol1"}, labelsOnly},
      {"sea | shelf", {"\\DB\\CabA\\Vol1"}, labelsOnly},
      {"summer !winter", {"\\DB\\CabA\\Vol1"}, labelsOnly},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got = query(c.query, c.fields);
    std::vector<std::string> want = c.hits;
    // The table is grouped for reading, so both sides are sorted; the order of hits is checked by
    // the comparison with the keyword search.
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << c.query;
  }
}

// A negation finds what the query does not: entries inside volumes, and cabinets and volumes by
// their words; a filter alone never makes a cabinet or volume a hit, negated or not.
TEST_F(QueryCriteriaTest, NegationsAndTheUnknownOfCabinets) {
  // No cabinet or volume may appear here. An extension test has no answer for them, and negating
  // it still gives none, whereas the folder Photos is an entry inside a volume and does count as
  // not jpg.
  std::vector<std::string> notJpg = query("!ext:jpg");
  std::sort(notJpg.begin(), notJpg.end());
  EXPECT_EQ(notJpg, (std::vector<std::string>{
                        "\\DB\\CabA\\Inner\\Vol2\\notes.txt", "\\DB\\CabA\\Vol1\\Photos",
                        "\\DB\\CabA\\Vol1\\a.txt", "\\DB\\CabA\\Vol1\\archive.zip",
                        "\\DB\\CabA\\Vol1\\archive.zip\\member.txt", "\\DB\\CabA\\Vol1\\movie.mkv",
                        "\\DB\\Vol3\\photos.txt", "\\DB\\Vol3\\song.flac"}));

  std::vector<std::string> notPhoto = query("!photo");
  // A word does have an answer for a cabinet: CabA lacks "photo", so its negation makes it a hit.
  EXPECT_NE(std::find(notPhoto.begin(), notPhoto.end(), "\\DB\\CabA"), notPhoto.end());
  EXPECT_NE(std::find(notPhoto.begin(), notPhoto.end(), "\\DB\\Vol3\\song.flac"), notPhoto.end());
  EXPECT_EQ(std::find(notPhoto.begin(), notPhoto.end(), "\\DB\\Vol3\\photos.txt"), notPhoto.end());

  // With only the volume fields on, words say nothing of entries inside volumes: "!summer" finds
  // all of them, "summer" none (and the walk stays at each volume's first level).
  const KeywordFields labelsOnly{false, false, false, true, true};
  std::vector<std::string> notSummer = query("!summer", labelsOnly);
  EXPECT_NE(
      std::find(notSummer.begin(), notSummer.end(), "\\DB\\CabA\\Vol1\\archive.zip\\member.txt"),
      notSummer.end());
  EXPECT_EQ(std::find(notSummer.begin(), notSummer.end(), "\\DB\\CabA\\Vol1"), notSummer.end());
}

// Hits come in the walk's order: a plain word finds what the keyword search finds, in its order,
// with and without subfolders.
TEST_F(QueryCriteriaTest, PlainWordsAnswerAsTheKeywordSearch) {
  // All five fields are on here, volume fields included, so hits on labels and descriptions are
  // compared too.
  const KeywordFields withComments{true, true, true, true, true};
  for (const char* word : {"photo", "a", "txt", "", "summer"})
    for (const KeywordFields& fields : {KeywordFields{}, withComments})
      for (bool subfolders : {true, false}) {
        KeywordCriteria keyword(doc);
        keyword.setKeyword(word);
        keyword.setFields(fields);
        SearchWalk walk(doc);
        Hits expected;
        EXPECT_TRUE(walk.run("\\DB", subfolders, keyword, expected).ok());
        // The quotes let the empty word through, as an empty query is refused by the parser. The
        // paths are compared unsorted, which makes their order part of the test.
        EXPECT_EQ(query(std::string("\"") + word + "\"", fields, subfolders), expected.paths)
            << word;
      }
}

TEST_F(QueryCriteriaTest, TheNarrowingTextIsOneEveryHitHolds) {
  // The text is in lower case and must be in every possible hit, so alternatives and negations
  // give none. In "ab IMG_*.JPG" the piece img_ is longer than ab and as long as .jpg, and the
  // earlier of the equals is the answer.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"*.flac", ".flac"},
      {"size:>1G ext:mkv", ".mkv"},
      {"re:IMG_\\d", "img_"},
      {"comment:\"Two Words\"", "two words"},
      {"ab IMG_*.JPG", "img_"},
      {"holiday (a | b)", "holiday"},
      {"a | b", ""},
      {"!abcdef", ""},
      {"ext:jpg,png", ""},
  };
  for (const auto& [text, literal] : cases) {
    QueryCriteria criteria(doc);
    criteria.setQuery(parseQuery(text).root);
    EXPECT_EQ(criteria.requiredText(), literal) << text;
  }
  QueryCriteria labels(doc);
  labels.setQuery(parseQuery("photo").root);
  // With only volume fields on, the word is never looked for in entries, so demanding it of them
  // would lose hits.
  labels.setFields({false, false, false, true, true});
  EXPECT_EQ(labels.requiredText(), "");
  std::string folded;
  // Starts as true so that the check below proves indexNeedle has cleared it.
  bool below = true;
  labels.indexNeedle(folded, below);
  EXPECT_FALSE(below);
}

}  // namespace
}  // namespace velmor
