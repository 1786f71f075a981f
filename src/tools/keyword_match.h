// The keyword test of the search: does a text contain the keyword, ignoring letter case. The
// keyword is taken exactly as typed (blanks are ordinary characters, no wildcards) and folded once;
// an empty keyword matches every text. Texts are real names or plain texts (comments, labels),
// never the stored form: the caller converts a stored name first (KeywordMatcher::containsName).
#pragma once

#include <string>
#include <string_view>

namespace velmor {

class KeywordMatcher {
public:
  explicit KeywordMatcher(std::string_view keyword = {});

  const std::string& keyword() const { return keyword_; }
  bool empty() const { return keyword_.empty(); }
  // The keyword as texts are compared with it (case-folded).
  const std::string& folded() const { return folded_; }
  bool foldedIsAscii() const { return asciiKeyword_; }
  // One character beyond ASCII of the folded keyword that no other character folds to, in UTF-8:
  // a text whose fold holds the keyword shows this character as it stands, unless the text spells
  // a character the long way or beyond Unicode. Empty when there is none. Takes a few milliseconds.
  std::string anchor() const;

  // True when the text holds the keyword: the case-folded text contains the case-folded keyword.
  // Not const: folds into a buffer kept between calls (no allocation per text).
  bool contains(std::string_view text);
  // The same for a name in stored form: tested as its real name (a keyword ":" finds "a:b").
  bool containsName(std::string_view storedName);

private:
  bool containsAscii(std::string_view text) const;

  std::string keyword_;
  std::string folded_;
  bool asciiKeyword_ = true;
  std::string scratch_;
  std::string realName_;
};

}  // namespace velmor
