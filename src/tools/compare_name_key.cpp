// Name keys: each folded code point written in the UTF-8 layout (extended to 21 bits), which keeps
// the order of code points under byte comparison and never makes one key a false prefix of another.
#include "tools/compare_name_key.h"

#include <cstdint>

#include "platform/text.h"

namespace velmor {

namespace {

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

void appendKeyOfReal(std::string& out, std::string_view real) {
  size_t i = 0;
  while (i < real.size()) {
    unsigned char c = static_cast<unsigned char>(real[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>((c >= 'A' && c <= 'Z') ? c + 32 : c));
      ++i;
      continue;
    }
    encode(out, foldCodePoint(nextCodePoint(real, i)));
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
