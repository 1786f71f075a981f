// KeywordScan: the byte pass of a keyword search over the text of a volume file. In a buffer of
// whole lines it finds every place that needs a closer look and skips the rest sixteen bytes at a
// time: a "[" (a section header may start its line), a byte that stops a plain reading of an entry
// (0x80 and above, the "|" and "\" escapes, the 0x1A end of text), and each ASCII case-insensitive
// occurrence of the keyword.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmor {

class KeywordScan {
public:
  // keyword: lower-case ASCII, not empty.
  explicit KeywordScan(std::string_view keyword);

  // The first place at or after `from` in data[0, n) worth a look, or n when there is none.
  // keywordAt says whether the keyword starts there (it lies wholly within data[0, n)); otherwise
  // the byte at the place is one of those named above.
  size_t next(const char* data, size_t from, size_t n, bool& keywordAt) const;

  static bool isStopByte(unsigned char c) {
    return c >= 0x80 || c == '|' || c == '\\' || c == 0x1A;
  }

private:
  bool matchesAt(const char* at) const;
  size_t nextWide(const char* data, size_t from, size_t n, bool& keywordAt, bool& found) const;

  std::string keyword_;
  // Two bytes of the keyword, the rarest in volume text, tested together before the whole.
  size_t firstAt_ = 0, secondAt_ = 0;
};

}  // namespace velmor
