// The pair list against the merge rule walked literally (a linked list searched from its head for
// every entry), on hand-picked cases and on many random listings: out of order, names differing in
// case, a name listed twice on one side, a file and a folder of one name.
#include "tools/compare_pairs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <random>
#include <string>
#include <vector>

#include "platform/text.h"
#include "tools/compare_name_key.h"

namespace velmor {
namespace {

// One listed entry, with side 0 for left and 1 for right. The tests feed the same sequence of
// entries to PairList and to LiteralPairs, turn both results into a Shape and expect them to be
// equal. LiteralPairs is slow but follows the rule step by step, so it serves as the reference,
// and the hand-picked cases check it against written results first. The order of the entries is
// part of the input, because it decides where pairs land.
struct Listed {
  int side;
  std::string name;
  bool folder;
};

// "L:name/R:name" per pair in list order, a folder name ending in "/", an absent side as "-".
using Shape = std::vector<std::string>;

std::string show(bool present, const std::string& name, bool folder) {
  return present ? name + (folder ? "/" : "") : "-";
}

// The merge rule walked from the head for every entry; the pair of the entry's name is looked for
// in the whole list first.
class LiteralPairs {
public:
  void add(const Listed& e) {
    for (auto it = pairs_.begin(); it != pairs_.end(); ++it) {
      // A pair goes by its left name if it has one, otherwise by its right name. One side is
      // always filled, as fresh() sets it.
      const Element& met = it->e[0].present ? it->e[0] : it->e[1];
      if (compareNoCase(toRealName(e.name), toRealName(met.name)) != 0) continue;
      Pair pair = *it;
      // A folder that meets a pair known by a file moves that pair among the folders, taking the
      // other side's element along. The old pair is erased before place() runs; otherwise the walk
      // could return the very element about to be erased.
      if (e.folder && !met.folder) {
        pairs_.erase(it);
        auto at = place(e);
        pair.e[e.side] = Element{true, e.name, e.folder};
        pairs_.insert(at, pair);
      } else {
        // In the other cases the pair stays where it is. An entry already on this side is
        // overwritten, so the later of two equal names wins.
        it->e[e.side] = Element{true, e.name, e.folder};
      }
      return;
    }
    pairs_.insert(place(e), fresh(e));
  }

  Shape shape() const {
    Shape out;
    for (const Pair& p : pairs_)
      out.push_back(show(p.e[0].present, p.e[0].name, p.e[0].folder) + "|" +
                    show(p.e[1].present, p.e[1].name, p.e[1].folder));
    return out;
  }

private:
  struct Element {
    bool present = false;
    std::string name;
    bool folder = false;
  };
  struct Pair {
    Element e[2];
  };

  Pair fresh(const Listed& e) const {
    Pair p;
    p.e[e.side] = Element{true, e.name, e.folder};
    return p;
  }

  // The walk that places a pair: passes elements that sort before the entry, stops at one that
  // sorts after it; a right entry stops only at right elements and otherwise goes before the
  // first left element after it.
  std::list<Pair>::iterator place(const Listed& e) {
    std::list<Pair>::iterator remembered = pairs_.end();
    for (auto it = pairs_.begin(); it != pairs_.end(); ++it) {
      for (int s = 0; s < 2; ++s) {
        const Element& el = it->e[s];
        if (!el.present) continue;
        int order = compareNoCase(toRealName(e.name), toRealName(el.name));
        // A folder entry passes files, and within one kind an entry passes smaller names. A file
        // entry therefore stops at the first folder.
        if ((e.folder && !el.folder) || (e.folder == el.folder && order > 0)) continue;
        if (e.side == 0 || s == 1) return it;
        // Keeps the first left element a right entry could go before, while the walk looks on for
        // a right one. With b and d on the left, a right c goes before d. A right a then remembers
        // b but stops at the right c, which gives b, a, c, d.
        if (remembered == pairs_.end()) remembered = it;
      }
    }
    // Still end() if nothing stopped the walk, so the pair is appended.
    return remembered;
  }

  std::list<Pair> pairs_;
};

Shape shapeOf(PairList& list) {
  Shape out;
  for (uint32_t pair : list.inOrder()) {
    const PairElement& l = list.element(pair, kLeftSide);
    const PairElement& r = list.element(pair, kRightSide);
    out.push_back(show(l.present, std::string(list.name(l)), l.isFolder()) + "|" +
                  show(r.present, std::string(list.name(r)), r.isFolder()));
  }
  return out;
}

Shape merged(PairList& list, const std::vector<Listed>& entries) {
  // The tests reuse one list for many listings, and pairs left from the last one would take in new
  // entries.
  list.clear();
  for (const Listed& e : entries) {
    EntryRecord record;
    record.name = e.name;
    record.attributes = e.folder ? kAttrFolder : kAttrArchive;
    list.add(e.side, record, false);
  }
  return shapeOf(list);
}

Shape literal(const std::vector<Listed>& entries) {
  LiteralPairs pairs;
  for (const Listed& e : entries) pairs.add(e);
  return pairs.shape();
}

class ComparePairsTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { initTextLocale(); }
};

TEST_F(ComparePairsTest, HandPickedListings) {
  struct Case {
    const char* what;
    std::vector<Listed> entries;
    Shape expected;
  };
  // The expected shapes depend on the order of the entries, so sorting a listing changes its case.
  // In the last one "|" comes after ";" in byte order, yet a|3ab is expected before a;b, which
  // holds only if real names are compared.
  const Case cases[] = {
      {"sorted sides: files before folders, names ascending",
       {{0, "b.txt", false},
        {0, "Sub", true},
        {0, "a.txt", false},
        {1, "a.txt", false},
        {1, "c.txt", false}},
       {"a.txt|a.txt", "b.txt|-", "-|c.txt", "Sub/|-"}},
      {"names differing only in case are one pair",
       {{0, "ABC.TXT", false}, {1, "abc.txt", false}},
       {"ABC.TXT|abc.txt"}},
      {"a right entry passes left elements and stops at a right one",
       {{0, "b", false}, {0, "d", false}, {1, "c", false}, {1, "a", false}},
       {"b|-", "-|a", "-|c", "d|-"}},
      {"a right entry out of order is paired with a left element further on",
       {{0, "m", false}, {1, "z", false}, {1, "c", false}, {1, "m", false}},
       {"m|m", "-|c", "-|z"}},
      {"a folder found through a file takes the pair to the folders",
       {{0, "x", false}, {0, "a", true}, {1, "X", true}},
       {"a/|-", "x|X/"}},
      {"a right file meets the left folder of its name past right folders",
       {{0, "x", true}, {0, "a", true}, {1, "b", true}, {1, "x", false}},
       {"a/|-", "-|b/", "x/|x"}},
      {"a file joins a folder's pair where it is",
       {{0, "x", true}, {0, "y", false}, {1, "x", false}},
       {"y|-", "x/|x"}},
      {"a name listed twice on one side: the later one stays",
       {{0, "a", false}, {0, "A", false}, {1, "a", false}},
       {"A|a"}},
      {"stored names pair and sort by their real names",
       {{0, "a|3ab", false}, {0, "a;b", false}, {1, "A|3aB", false}},
       {"a|3ab|A|3aB", "a;b|-"}},
  };
  PairList list;
  for (const Case& c : cases) {
    EXPECT_EQ(merged(list, c.entries), c.expected) << c.what;
    // Checks the reference itself, which the random tests below rely on without written results.
    EXPECT_EQ(literal(c.entries), c.expected) << c.what << " (the literal walk)";
  }
}

TEST_F(ComparePairsTest, RandomListingsGiveTheLiteralWalksPairsAndOrder) {
  // Only twenty names, many of them differing just in case, so repeats on one side and matches
  // across sides are frequent.
  const char* names[] = {"a", "A", "b",    "B",    "ab",    "aB",       "c",
                         "d", "e", "f",    "ff",   "g",     "\xC3\xA9", "\xC3\x89",
                         "z", "Z", "a|3a", "A|3A", "a.txt", "b.txt"};
  // A fixed seed makes a failing round come back on the next run.
  std::mt19937 random(7);
  PairList list;
  for (int round = 0; round < 3000; ++round) {
    std::vector<Listed> entries;
    // From 0 to 13 entries a side, so empty sides occur as well. All left entries are added before
    // the right ones.
    int count[2] = {static_cast<int>(random() % 14), static_cast<int>(random() % 14)};
    for (int side = 0; side < 2; ++side)
      for (int i = 0; i < count[side]; ++i)
        entries.push_back({side, names[random() % std::size(names)], random() % 4 == 0});
    Shape expected = literal(entries);
    ASSERT_EQ(merged(list, entries), expected) << "round " << round;
  }
}

TEST_F(ComparePairsTest, ScrambledFolder) {
  // Two listings of 800 names in different scrambled orders, a tenth only on one side.
  std::mt19937 random(11);
  std::vector<Listed> entries;
  std::vector<int> order(800);
  for (int i = 0; i < 800; ++i) order[i] = i;
  // The left side lacks the numbers ending in 1 and the right side those ending in 2, so 80 names
  // are found only on each side. Since 809 is prime and does not divide 7919, the 800 numbers give
  // 800 different names.
  for (int side = 0; side < 2; ++side) {
    std::shuffle(order.begin(), order.end(), random);
    for (int i : order)
      if (i % 10 != side + 1)
        entries.push_back({side, "File_" + std::to_string(i * 7919 % 809), i % 97 == 0});
  }
  PairList list;
  EXPECT_EQ(merged(list, entries), literal(entries));
}

TEST_F(ComparePairsTest, NameKeysOrderLikeTheCaseInsensitiveComparison) {
  // Whole characters are mixed with cut and invalid UTF-8 sequences. Joined at random, the halves
  // can also form a valid character, as "\xC3" followed by "\xA9" does.
  const std::string pieces[] = {"a",
                                "A",
                                "z",
                                "Z",
                                "0",
                                "~",
                                ".",
                                "|3a",
                                "|7c",
                                "\xC3\xA9",
                                "\xC3\x89",
                                "\xC3",
                                "\xA9",
                                "\x80",
                                "\xE2\x82\xAC",
                                "\xE2\x82",
                                "\xF0\x9F\x98\x80",
                                "\xC1\x81",
                                "\xF7\xBF\xBF\xBF",
                                "\xCE\xA3",
                                "\xCF\x83",
                                "\xD0\x96"};
  std::mt19937 random(3);
  // Joins zero to four pieces, so empty names are compared too.
  auto make = [&] {
    std::string s;
    for (int i = static_cast<int>(random() % 5); i > 0; --i)
      s += pieces[random() % std::size(pieces)];
    return s;
  };
  for (int round = 0; round < 20000; ++round) {
    std::string a = make(), b = make();
    // The keys start empty in each round because appendNameKey adds to what the string holds.
    std::string keyA, keyB;
    appendNameKey(keyA, a);
    appendNameKey(keyB, b);
    int expected = compareNoCase(toRealName(a), toRealName(b));
    int got = compareNameKeys(keyA, keyB);
    // Only the signs are compared, as the two functions need not return the same numbers for the
    // same order.
    ASSERT_EQ((got > 0) - (got < 0), (expected > 0) - (expected < 0))
        << '"' << a << "\" vs \"" << b << '"';
  }
}

}  // namespace
}  // namespace velmor
