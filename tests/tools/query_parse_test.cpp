/*
 * Tests the query language by itself, with no database behind it. Accepted queries are turned into
 * a tree by parseQuery and printed by show, so a whole tree is compared as one string; refused
 * queries are checked for the position and the kind of thing expected there. The last tests cover
 * regexLiterals, which names the texts that every match of a pattern must contain, and ask RE2
 * itself which letters beyond ASCII upset that reasoning. Dates depend on the local zone, so the
 * fixture fixes it before each test and restores it afterwards.
 */
#include "tools/query_parse.h"

#include <gtest/gtest.h>
#include <re2/re2.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/text.h"

namespace velmor {
namespace {

// The tree as a short text: (and ...), (or ...), (not ...), w:word, glob:pattern, filters.
std::string show(const QueryNode& n) {
  // Calls show again for each child, so nested groups come out as nested parentheses and a wrong
  // precedence is visible in the text.
  auto list = [&n](const char* name) {
    std::string s = std::string("(") + name;
    for (const QueryNode& c : n.children) s += " " + show(c);
    return s + ")";
  };
  auto range = [&n](const char* name) {
    // UINT64_MAX stands for a range without an upper end and is printed as "max". Open date ranges
    // end at a 32-bit limit instead and show that number.
    return std::string(name) + ":" + std::to_string(n.low) + ".." +
           (n.high == UINT64_MAX ? "max" : std::to_string(n.high));
  };
  switch (n.kind) {
    case QueryKind::And:
      return list("and");
    case QueryKind::Or:
      return list("or");
    case QueryKind::Not:
      return list("not");
    case QueryKind::Word:
      return "w:" + n.text;
    case QueryKind::Wildcard:
      return "glob:" + n.text;
    case QueryKind::Regex:
      return "re:" + n.text;
    case QueryKind::Size:
      return range("size");
    case QueryKind::Date:
      return range("date");
    case QueryKind::Extension: {
      std::string s = "ext:";
      for (const std::string& e : n.extensions) s += e + ",";
      return s;
    }
    case QueryKind::Type:
      return "type:" + std::to_string(static_cast<int>(n.type));
    case QueryKind::Crc: {
      // Enough for "crc:", eight hex digits and the closing zero, 13 bytes in all. The padding
      // turns ff into 000000ff.
      char hex[16];
      std::snprintf(hex, sizeof hex, "crc:%08x", n.crc);
      return hex;
    }
    case QueryKind::Comment:
      return "comment:" + n.text;
    case QueryKind::Label:
      return "label:" + n.text;
    case QueryKind::In:
      return "in:" + n.text;
  }
  // The switch has no default, so a compiler can warn about a kind that is not handled; a value
  // outside the enumeration ends here.
  return "?";
}

// Dates are read in local time: the tests fix the zone (Tokyo, no summer time).
class QueryParseTest : public ::testing::Test {
protected:
  void SetUp() override {
    initTextLocale();
    const char* tz = std::getenv("TZ");
    // Copied at once, because the setenv below may invalidate what getenv returned; an empty
    // optional means that TZ was not set.
    savedTz_ = tz ? std::optional<std::string>(tz) : std::nullopt;
    setenv("TZ", "JST-9", 1);
    tzset();
  }
  void TearDown() override {
    if (savedTz_)
      setenv("TZ", savedTz_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

private:
  std::optional<std::string> savedTz_;
};

TEST_F(QueryParseTest, ReadsOperatorsWordsAndFilters) {
  // A blank between words means "and" and binds tighter than "|", so "a b | c" groups a with b.
  // Strict bounds move by one: 100M is 104857600, so size:>100M starts at 104857601 and size:<1K
  // ends at 1023. A date covers its whole period: date:2020 runs from midnight in Tokyo,
  // 1577804400, to the second before 2021 begins. Dates stop at 4294967294, which cuts 2106 short.
  // Patterns and extensions are put in lower case, words and labels keep theirs.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"photo", "w:photo"},
      {"a b | c", "(or (and w:a w:b) w:c)"},
      {"a (b | c)", "(and w:a (or w:b w:c))"},
      {"!a b", "(and (not w:a) w:b)"},
      {"!(a | b)", "(not (or w:a w:b))"},
      {"! !a", "(not (not w:a))"},
      {"\"two words\"", "w:two words"},
      {"\"say \"\"hi\"\"\"", "w:say \"hi\""},
      {"\"\"", "w:"},
      // "|" is an operator only between blanks; "!" and "(" only where a word starts.
      {"a|b", "w:a|b"},
      {"a |b", "(and w:a w:|b)"},
      {"a!b", "w:a!b"},
      {"Photo(1).jpg", "w:Photo(1).jpg"},
      {"(Photo(1)) x", "(and w:Photo(1) w:x)"},
      {"((a | b)) c", "(and (or w:a w:b) w:c)"},
      {"*.JPG", "glob:*.jpg"},
      {"IMG_????.*", "glob:img_????.*"},
      {"\"*.jpg\"", "w:*.jpg"},
      {"re:^IMG_\\d+", "re:^IMG_\\d+"},
      {"re:\"a b\"", "re:a b"},
      {"(re:(ab))", "re:(ab)"},
      {"size:>100M", "size:104857601..max"},
      {"size:<1K", "size:0..1023"},
      {"size:1K..2G", "size:1024..2147483648"},
      {"size:1234", "size:1234..1234"},
      {"size:>=1k", "size:1024..max"},
      {"size:..1M", "size:0..1048576"},
      {"size:1T..", "size:1099511627776..max"},
      {"date:2020", "date:1577804400..1609426799"},
      {"date:2020-03..2021-06-30", "date:1582988400..1625065199"},
      {"date:2020-3-15", "date:1584198000..1584284399"},
      {"date:>2020", "date:1609426800..4294967294"},
      {"date:<2020", "date:0..1577804399"},
      {"date:2106", "date:4291714800..4294967294"},
      {"ext:jpg,.PNG", "ext:jpg,png,"},
      {"type:Folder", "type:1"},
      {"type:archive", "type:2"},
      {"crc:1A2B3C4D", "crc:1a2b3c4d"},
      {"crc:ff", "crc:000000ff"},
      {"comment:\"two words\"", "comment:two words"},
      {"label:Summer", "label:Summer"},
      {"in:\\DB\\Cab\\", "in:\\DB\\Cab"},
      {"in:\"\\DB\\My Cab\"", "in:\\DB\\My Cab"},
      {"in:\\DB\\a:b", "in:\\DB\\a|3ab"},
      {"(size:>1G | ext:mkv) !type:folder",
       "(and (or size:1073741825..max ext:mkv,) (not type:1))"},
      {"\xE5\x86\x99\xE7\x9C\x9F | \"\xE6\x97\x85 \xE8\xA1\x8C\"",
       "(or w:\xE5\x86\x99\xE7\x9C\x9F w:\xE6\x97\x85 \xE8\xA1\x8C)"},
  };
  for (const auto& [query, tree] : cases) {
    ParsedQuery parsed = parseQuery(query);
    // Stops at the first refusal, since the tree of a failed parse is not worth comparing.
    ASSERT_TRUE(parsed.ok) << query << ": " << parsed.error.position << " "
                           << parsed.error.expectedText();
    EXPECT_EQ(show(parsed.root), tree) << query;
  }
}

TEST_F(QueryParseTest, RefusesWithThePlaceAndWhatWasExpected) {
  struct Case {
    std::string query;
    size_t position;
    QueryExpected expected;
  };
  // Positions count from 1, and a query that ends too early is reported one past its last
  // character: "(a b" has four, so the place is 5. A bad character is reported where it stands, as
  // the X of size:>1X at 8, but a value out of range where the value begins. 20000000T fails
  // because 20000000 * 2^40 exceeds 64 bits, and in size:2G..1K the second bound is blamed, at 10.
  const std::vector<Case> cases = {
      {"", 1, QueryExpected::Operand},
      {"   ", 4, QueryExpected::Operand},
      {"a |", 4, QueryExpected::Operand},
      {"| a", 1, QueryExpected::Operand},
      {"a | | b", 5, QueryExpected::Operand},
      {"(a b", 5, QueryExpected::CloseParen},
      {"a )", 3, QueryExpected::End},
      {"!", 2, QueryExpected::Operand},
      {"()", 2, QueryExpected::Operand},
      {"\"abc", 5, QueryExpected::CloseQuote},
      {"comment:\"abc", 13, QueryExpected::CloseQuote},
      {"sise:>1G", 1, QueryExpected::FilterName},
      {"a:b", 1, QueryExpected::FilterName},
      {"size:", 6, QueryExpected::Size},
      {"size:>1X", 8, QueryExpected::Size},
      {"size:1.5G", 7, QueryExpected::Size},
      {"size:..", 6, QueryExpected::Size},
      {"size:99999999999999999999", 6, QueryExpected::SizeRange},
      {"size:20000000T", 6, QueryExpected::SizeRange},
      {"size:<0", 7, QueryExpected::SizeRange},
      {"size:2G..1K", 10, QueryExpected::Bounds},
      {"date:2020-13", 6, QueryExpected::DateRange},
      {"date:2021-02-29", 6, QueryExpected::DateRange},
      {"date:1969", 6, QueryExpected::DateRange},
      {"date:2107", 6, QueryExpected::DateRange},
      {"date:2020..2019", 12, QueryExpected::Bounds},
      {"date:20-01", 8, QueryExpected::Date},
      {"date:2020/01", 10, QueryExpected::Date},
      {"date:2020-01-01-01", 16, QueryExpected::Date},
      {"re:", 4, QueryExpected::Regex},
      {"a re:(abc", 6, QueryExpected::Regex},
      {"re:a**", 4, QueryExpected::Regex},
      {"type:link", 6, QueryExpected::Type},
      {"crc:12345g", 10, QueryExpected::Crc},
      {"crc:123456789", 5, QueryExpected::Crc},
      {"ext:jpg,,png", 9, QueryExpected::Extension},
      {"in:DB", 4, QueryExpected::NodePath},
      {"comment:", 9, QueryExpected::Value},
      // Places are counted in characters, not bytes.
      {"\xE5\x86\x99\xE7\x9C\x9F (a", 6, QueryExpected::CloseParen},
  };
  for (const Case& c : cases) {
    ParsedQuery parsed = parseQuery(c.query);
    EXPECT_FALSE(parsed.ok) << c.query;
    EXPECT_EQ(parsed.error.position, c.position) << c.query;
    // The last case tells characters from bytes: two three-byte characters, a blank, "(" and "a"
    // make five characters, so the end is at 6, where counting bytes would give 10.
    EXPECT_EQ(parsed.error.expected, c.expected) << c.query << ": " << parsed.error.expectedText();
  }
  // RE2's own reason is passed on.
  ParsedQuery refused = parseQuery("re:(abc");
  EXPECT_NE(refused.error.expectedText().find("missing )"), std::string::npos)
      << refused.error.expectedText();
}

TEST_F(QueryParseTest, RegexLiteralsAreWhatEveryMatchHolds) {
  // A literal is a run of plain characters, in lower case, that no match can lack. An optional
  // character is dropped and splits the run, so "ab?cd" gives "a" and "cd". With "ab+cd" one b is
  // certain but more may follow, so the run ends after it: "ab" and "cd". A choice at the top
  // level leaves nothing certain, while "(abc|def)xyz" still keeps "xyz". Characters beyond ASCII
  // are left out.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"flac", {"flac"}},
      {"IMG_\\d{4}\\.JPG$", {"img_", ".jpg"}},
      {"abc|def", {}},
      {"(abc|def)xyz", {"xyz"}},
      {"ab*cd", {"a", "cd"}},
      {"ab?cd", {"a", "cd"}},
      {"ab+cd", {"ab", "cd"}},
      {"abc{0,2}d", {"ab", "d"}},
      {"a[bc]d", {"a", "d"}},
      {"[)|(]abc", {"abc"}},
      {"[[:alpha:]]xyz", {"xyz"}},
      {"x\\x41yz", {"x", "yz"}},
      {"x\\x{263a}yz", {"x", "yz"}},
      {"a\\pLbc", {"a", "bc"}},
      {"\\Qa.b\\E", {}},
      {"a.b", {"a", "b"}},
      {"^ab$", {"ab"}},
      {"\xE5\x86\x99\xE7\x9C\x9F"
       "abc",
       {"abc"}},
      {"(?i)Track\\d", {"track"}},
      {"\\.tar\\.gz", {".tar.gz"}},
      // An "s" may be matched by a letter that does not fold to it.
      {"sunset", {"un", "et"}},
      {"mkv", {"mkv"}},
  };
  for (const auto& [pattern, literals] : cases)
    EXPECT_EQ(regexLiterals(pattern), literals) << pattern;
}

// The letters beyond ASCII that RE2 takes for an ASCII letter when case is ignored are the long s
// and the Kelvin sign: regexLiterals knows exactly these.
TEST_F(QueryParseTest, RegexCaseOrbitsOfAsciiLettersAreKnown) {
  RE2 letter("(?i)[a-z]");
  std::vector<uint32_t> found;
  // Covers the code points up to 0xFFFF and starts above ASCII, whose own letters would all match.
  for (uint32_t cp = 0x80; cp < 0x10000; ++cp) {
    // Surrogates are not characters and have no valid UTF-8 form, so they are passed over.
    if (cp >= 0xD800 && cp < 0xE000) continue;
    std::string text;
    appendUtf8(text, cp);
    if (RE2::FullMatch(text, letter)) found.push_back(cp);
  }
  // The two are treated differently above: "sunset" loses each s, because the long s does not fold
  // to one, while "mkv" stays whole, because the Kelvin sign folds to k. Should RE2 come to match
  // another such letter, this comparison fails and regexLiterals has to be looked at again.
  EXPECT_EQ(found, (std::vector<uint32_t>{0x17F, 0x212A}));
}

}  // namespace
}  // namespace velmor
