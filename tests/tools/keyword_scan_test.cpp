#include "tools/keyword_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace velmor {
namespace {

// The plain answer: the first place from `from` where the keyword starts (any letter case) or a
// byte worth a look stands.
size_t plainNext(const std::string& text, const std::string& keyword, size_t from,
                 bool& keywordAt) {
  for (size_t p = from; p < text.size(); ++p) {
    bool match = p + keyword.size() <= text.size();
    for (size_t i = 0; match && i < keyword.size(); ++i)
      match = std::tolower(static_cast<unsigned char>(text[p + i])) == keyword[i];
    keywordAt = match;
    unsigned char c = static_cast<unsigned char>(text[p]);
    if (match || c == '[' || KeywordScan::isStopByte(c)) return p;
  }
  keywordAt = false;
  return text.size();
}

// Texts of letters the keywords are made of, in both cases, with the bytes worth a look now and
// then: every place a sixteen-byte step can split a match or put a byte before it.
TEST(KeywordScan, FindsWhatAPlainSearchFinds) {
  const std::string keywords[] = {"a",  "ab", "file_12345",           "[2",
                                  "zz", "_1", "abcdefghijklmnopqrstu"};
  const std::string letters = "abcAB_12[|\\\x1a\xe3zZf3";
  std::mt19937 random(7);
  for (const std::string& keyword : keywords) {
    KeywordScan scan(keyword);
    for (int round = 0; round < 40; ++round) {
      std::string text;
      size_t length = random() % 90;
      for (size_t i = 0; i < length; ++i) {
        unsigned pick = random() % 100;
        text += pick < 85 ? "abcdeABCDE_12345fileFILE"[pick % 24] : letters[pick % letters.size()];
      }
      if (round % 3 == 0 && text.size() > keyword.size())
        text.replace(random() % (text.size() - keyword.size()), keyword.size(), keyword);
      for (size_t from = 0; from <= text.size(); ++from) {
        bool wantKeyword = false, gotKeyword = false;
        size_t want = plainNext(text, keyword, from, wantKeyword);
        size_t got = scan.next(text.data(), from, text.size(), gotKeyword);
        ASSERT_EQ(got, want) << keyword << " in " << text << " from " << from;
        if (want < text.size()) {
          ASSERT_EQ(gotKeyword, wantKeyword) << keyword << " in " << text << " at " << want;
        }
      }
    }
  }
}

}  // namespace
}  // namespace velmor
