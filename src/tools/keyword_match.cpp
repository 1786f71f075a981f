// Keyword matching with a byte-level fast path: most names are ASCII, and an ASCII text against an
// ASCII keyword needs no folding at all; only a text with a byte of 0x80 or more is folded.
#include "tools/keyword_match.h"

#include <cstdint>
#include <cstring>

#include "platform/text.h"

namespace velmor {

namespace {

inline unsigned char lowerAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

bool hasHighByte(std::string_view text) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
  size_t n = text.size(), i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, 8);
    if (word & 0x8080808080808080ull) return true;
  }
  for (; i < n; ++i)
    if (p[i] & 0x80) return true;
  return false;
}

}  // namespace

KeywordMatcher::KeywordMatcher(std::string_view keyword) : keyword_(keyword) {
  foldCaseInto(keyword, folded_);
  asciiKeyword_ = !hasHighByte(folded_);
}

bool KeywordMatcher::containsAscii(std::string_view text) const {
  const size_t n = folded_.size();
  if (text.size() < n) return false;
  const unsigned char* t = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* k = reinterpret_cast<const unsigned char*>(folded_.data());
  const unsigned char first = k[0];
  const size_t last = text.size() - n;
  for (size_t i = 0; i <= last; ++i) {
    if (lowerAscii(t[i]) != first) continue;
    size_t j = 1;
    while (j < n && lowerAscii(t[i + j]) == k[j]) ++j;
    if (j == n) return true;
  }
  return false;
}

bool KeywordMatcher::contains(std::string_view text) {
  if (folded_.empty()) return true;
  if (!hasHighByte(text)) {
    // An ASCII text folds to ASCII, so it can never hold a keyword that folds to other bytes.
    return asciiKeyword_ && containsAscii(text);
  }
  foldCaseInto(text, scratch_);
  return scratch_.find(folded_) != std::string::npos;
}

std::string KeywordMatcher::anchor() const {
  for (size_t i = 0; i < folded_.size();) {
    size_t start = i;
    uint32_t candidate = nextCodePoint(folded_, i);
    if (candidate < 0x80 || candidate >= 0x110000u) continue;
    bool alone = true;
    for (uint32_t cp = 0x80; cp < 0x110000u && alone; ++cp)
      alone = cp == candidate || foldCodePoint(cp) != candidate;
    if (alone) return folded_.substr(start, i - start);
  }
  return {};
}

bool KeywordMatcher::containsName(std::string_view storedName) {
  if (folded_.empty()) return true;
  if (storedName.find('|') == std::string_view::npos) return contains(storedName);
  realName_ = toRealName(storedName);
  return contains(realName_);
}

}  // namespace velmor
