// Name keys: each folded code point written in the UTF-8 layout (extended to 21 bits), which keeps
// the order of code points under byte comparison and never makes one key a false prefix of another.
#include "tools/compare_name_key.h"

#include <cstdint>

#include "platform/text.h"

namespace velmor {

namespace {

// An invalid byte counts as 0x110000 + the byte, above every character (as compareNoCase has it).
constexpr uint32_t kInvalidBase = 0x110000u;

// Decodes one code point like the case-insensitive comparison does: a lead byte with enough
// continuation bytes is a code point (overlong forms included), anything else one invalid byte.
uint32_t decode(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    ++i;
    return c;
  }
  int len = 0;
  uint32_t cp = 0;
  if ((c & 0xE0) == 0xC0) len = 2, cp = c & 0x1F;
  else if ((c & 0xF0) == 0xE0) len = 3, cp = c & 0x0F;
  else if ((c & 0xF8) == 0xF0) len = 4, cp = c & 0x07;
  if (len == 0 || i + len > s.size()) {
    ++i;
    return kInvalidBase + c;
  }
  for (int k = 1; k < len; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) {
      ++i;
      return kInvalidBase + c;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += len;
  return cp;
}

void encode(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// The folded code point, asking foldCase (the one owner of the locale's folding) for characters
// beyond ASCII.
uint32_t fold(uint32_t cp) {
  if (cp < 0x80) return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
  if (cp >= kInvalidBase) return cp;
  std::string one;
  encode(one, cp);
  std::string folded = foldCase(one);
  size_t at = 0;
  return folded.empty() ? cp : decode(folded, at);
}

void appendKeyOfReal(std::string& out, std::string_view real) {
  size_t i = 0;
  while (i < real.size()) {
    unsigned char c = static_cast<unsigned char>(real[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>((c >= 'A' && c <= 'Z') ? c + 32 : c));
      ++i;
      continue;
    }
    encode(out, fold(decode(real, i)));
  }
}

}  // namespace

void appendNameKey(std::string& out, std::string_view storedName) {
  if (storedName.find('|') != std::string_view::npos)
    appendKeyOfReal(out, toRealName(storedName));
  else
    appendKeyOfReal(out, storedName);
}

}  // namespace velmor
