// Name keys: each folded code point written in the UTF-8 layout (extended to 21 bits), which keeps
// the order of code points under byte comparison and never makes one key a false prefix of another.
#include "tools/compare_name_key.h"

#include <cstdint>

#include "platform/text.h"

namespace velmor {

namespace {

void appendKeyOfReal(std::string& out, std::string_view real) {
  size_t i = 0;
  while (i < real.size()) {
    unsigned char c = static_cast<unsigned char>(real[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>((c >= 'A' && c <= 'Z') ? c + 32 : c));
      ++i;
      continue;
    }
    appendUtf8(out, foldCodePoint(nextCodePoint(real, i)));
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
