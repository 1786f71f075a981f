/*
 * Checks KeywordMatcher, which looks for a keyword anywhere in a text without regard to case. One
 * test gives contains plain text, the other gives containsName names in their stored form, made
 * with toStoredName.
 */
#include "tools/keyword_match.h"

#include <gtest/gtest.h>

#include "platform/text.h"

namespace velmor {
namespace {

struct MatchCase {
  const char* keyword;
  const char* text;
  bool expected;
};

TEST(KeywordMatch, ContainsIgnoringCaseExactlyAsTyped) {
  // Needed before the cases with letters such as Ä, whose case pairs lie outside ASCII.
  initTextLocale();
  // Blanks, "*" and "?" stand for themselves, and an empty keyword is found in any text, even an
  // empty one. Case is ignored but accents are not: "ä" is not found in "a".
  const MatchCase cases[] = {
      {"abc", "xABCy", true},
      {"abc", "abc", true},
      {"abc", "ab", false},
      {"a b", "xa by", true},
      {"a b", "ab", false},
      {"a b", "a  b", false},
      {"", "", true},
      {"", "anything", true},
      {"x", "", false},
      {"*", "a.txt", false},
      {"?", "a?b", true},
      {" ", "ab", false},
      {"ÄB", "xäbc", true},
      {"äb", "XÄBC", true},
      {"ä", "a", false},
      {"写真", "旅行の写真2003", true},
      {"写真", "写", false},
      {"abc", "ÄxAbC", true},
      {"ÖSTER", "Ostern", false},
  };
  for (const MatchCase& c : cases) {
    KeywordMatcher matcher(c.keyword);
    EXPECT_EQ(matcher.contains(c.text), c.expected)
        << "keyword '" << c.keyword << "' text '" << c.text << "'";
  }
}

TEST(KeywordMatch, NamesAreMatchedByTheirRealForm) {
  // "a:b" is stored as "a|3ab", "a|b" as "a|7cb"; a keyword never sees the stored form.
  KeywordMatcher colon(":");
  EXPECT_TRUE(colon.containsName(toStoredName("a:b")));
  EXPECT_FALSE(colon.containsName("plain"));
  KeywordMatcher storedForm("|3a");
  EXPECT_FALSE(storedForm.containsName(toStoredName("a:b")));
  KeywordMatcher bar("A|B");
  EXPECT_TRUE(bar.containsName(toStoredName("xa|by")));
  KeywordMatcher lineBreak("\n");
  EXPECT_TRUE(lineBreak.containsName(toStoredName("two\nlines")));
}

}  // namespace
}  // namespace velmor
