// Stored form of names and locale-aware case folding of UTF-8 text.
#include "platform/text.h"

#include <clocale>
#include <cstring>
#include <cwctype>
#include <langinfo.h>

namespace velmor {

namespace {

// '|' is in the set because it starts an escape itself: a real name "a|3a" is stored as "a|7c3a",
// and without that toRealName would turn it into "a:".
bool needsEscape(unsigned char c) {
  return (c >= 0x01 && c <= 0x1F) || c == ':' || c == '\\' || c == '|';
}

}  // namespace

uint32_t nextCodePoint(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    ++i;
    return c;
  }
  // len stays 0 for a byte that cannot start a sequence: a stray continuation byte (0x80 to 0xBF)
  // or 0xF8 and above.
  int len = 0;
  uint32_t cp = 0;
  if ((c & 0xE0) == 0xC0)
    len = 2, cp = c & 0x1F;
  else if ((c & 0xF0) == 0xE0)
    len = 3, cp = c & 0x0F;
  else if ((c & 0xF8) == 0xF0)
    len = 4, cp = c & 0x07;
  // A sequence cut off by the end of the text is invalid too. Only one byte is consumed, so the
  // rest is decoded afresh: a final E2 82 gives 0x1100E2, then 0x110082.
  if (len == 0 || i + len > s.size()) {
    ++i;
    return 0x110000u + c;
  }
  for (int k = 1; k < len; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[i + k]);
    // i still stands on the first byte here, so the byte that broke the sequence is not swallowed:
    // C3 41 gives 0x1100C3 and then 'A'.
    if ((cc & 0xC0) != 0x80) {
      ++i;
      return 0x110000u + c;
    }
    // Each continuation byte adds six bits: C3 89 starts with 0x03 and becomes (0x03 << 6) | 0x09
    // = 0xC9.
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += len;
  return cp;
}

namespace {
// Written only by initTextLocale. While it is false, foldCodePoint leaves everything beyond ASCII
// unchanged.
bool g_localeUtf8 = false;
}  // namespace

void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    // Example: 0x20AC is split into 0x2, 0x02 and 0x2C and becomes E2 82 AC.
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

uint32_t foldCodePoint(uint32_t cp) {
  if (cp < 0x80) return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
  // Values from 0x110000 on stand for raw bytes, not characters, so they must not reach towlower.
  if (cp >= 0x110000u || !g_localeUtf8) return cp;
  return static_cast<uint32_t>(std::towlower(static_cast<wint_t>(cp)));
}

namespace {

// An invalid byte (0x110000 + byte from nextCodePoint) goes back as the byte it was.
void appendFolded(std::string& out, uint32_t cp) {
  if (cp >= 0x110000u) {
    out.push_back(static_cast<char>(cp - 0x110000u));
  } else {
    appendUtf8(out, cp);
  }
}

bool codesetIsUtf8() {
  const char* cs = nl_langinfo(CODESET);
  return cs && (std::strcmp(cs, "UTF-8") == 0 || std::strcmp(cs, "utf8") == 0);
}

}  // namespace

void initTextLocale() {
  std::setlocale(LC_CTYPE, "");
  // This catches both a locale that could not be set and one that is set but not UTF-8. C.UTF-8
  // may be missing as well, so the codeset is asked once more below instead of being assumed.
  if (!codesetIsUtf8()) std::setlocale(LC_CTYPE, "C.UTF-8");
  g_localeUtf8 = codesetIsUtf8();
}

bool isPlainName(std::string_view realName) {
  for (unsigned char c : realName)
    if (needsEscape(c)) return false;
  return true;
}

std::string toStoredName(std::string_view realName) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(realName.size());
  for (unsigned char c : realName) {
    if (needsEscape(c)) {
      // Example: ':' is 0x3A and becomes "|3a". The digits must be exactly two, since toRealName
      // reads a fixed width.
      out.push_back('|');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

std::string toRealName(std::string_view storedName) {
  if (storedName.find('|') == std::string_view::npos) return std::string(storedName);
  std::string out;
  out.reserve(storedName.size());
  for (size_t i = 0; i < storedName.size(); ++i) {
    // Both digits must lie inside the name, so a '|' among the last two bytes is copied as it is.
    // The decoded byte goes straight to out and is not looked at again: "|7c3a" gives "|3a", not
    // ':'.
    if (storedName[i] == '|' && i + 2 < storedName.size()) {
      int hi = hexDigitValue(storedName[i + 1]), lo = hexDigitValue(storedName[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(storedName[i]);
  }
  return out;
}

// The two positions advance separately, because letters that fold to the same code point may
// differ in their UTF-8 length.
int compareNoCase(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
    // Taken only when both bytes are ASCII; otherwise both sides are decoded. The results must
    // agree with foldCodePoint, or the order would depend on which path was taken.
    if (ca < 0x80 && cb < 0x80) {  // fast path for ASCII
      int la = (ca >= 'A' && ca <= 'Z') ? ca + 32 : ca;
      int lb = (cb >= 'A' && cb <= 'Z') ? cb + 32 : cb;
      if (la != lb) return la < lb ? -1 : 1;
      ++i, ++j;
      continue;
    }
    uint32_t fa = foldCodePoint(nextCodePoint(a, i));
    uint32_t fb = foldCodePoint(nextCodePoint(b, j));
    if (fa != fb) return fa < fb ? -1 : 1;
  }
  // One name is used up and all before it was equal, so the longer one sorts after: "abc" follows
  // "AB".
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  size_t i = 0, j = 0;
  // Runs over the prefix, so an empty prefix matches any text, and a text that ends first does not
  // match.
  while (j < prefix.size()) {
    if (i >= text.size()) return false;
    if (foldCodePoint(nextCodePoint(text, i)) != foldCodePoint(nextCodePoint(prefix, j)))
      return false;
  }
  return true;
}

std::string foldCase(std::string_view text) {
  std::string out;
  foldCaseInto(text, out);
  return out;
}

void foldCaseInto(std::string_view text, std::string& out) {
  // Keeps the buffer's capacity for the next call. The text must not be a view of out itself,
  // since its bytes are dropped here before they are read.
  out.clear();
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>((c >= 'A' && c <= 'Z') ? c + 32 : c));
      ++i;
      continue;
    }
    appendFolded(out, foldCodePoint(nextCodePoint(text, i)));
  }
}

bool equalsAsciiNoCase(std::string_view a, std::string_view b) {
  // With equal lengths, a matching prefix is the whole text.
  if (a.size() != b.size()) return false;
  return startsWithAsciiNoCase(a, b);
}

bool startsWithAsciiNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(text[i]),
                  y = static_cast<unsigned char>(prefix[i]);
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x != y) return false;
  }
  return true;
}

std::string toLowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

std::string toUpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

size_t leadingDigits(std::string_view text, uint64_t& value) {
  size_t i = 0;
  value = 0;
  bool overflow = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const uint64_t digit = static_cast<uint64_t>(text[i] - '0');
    // Tests whether value * 10 + digit would pass the limit before computing it. At the last digit
    // of 18446744073709551615 value equals the bound and fits; a final 6 lowers the bound by one
    // and overflows. The flag stays set while the remaining digits are passed over.
    if (value > (UINT64_MAX - digit) / 10) overflow = true;
    value = value * 10 + digit;
  }
  return overflow ? std::string_view::npos : i;
}

bool parseWholeDecimal(std::string_view text, uint32_t& value) {
  uint64_t v = 0;
  const size_t digits = leadingDigits(text, v);
  // An overflow is caught here as well, because npos never equals the size of the text. value is
  // written only on success.
  if (digits == 0 || digits != text.size() || v > UINT32_MAX) return false;
  value = static_cast<uint32_t>(v);
  return true;
}

int sizeUnitShift(char unit) {
  switch (unit) {
    case 'k':
    case 'K':
      return 10;
    case 'm':
    case 'M':
      return 20;
    case 'g':
    case 'G':
      return 30;
    case 't':
    case 'T':
      return 40;
    default:
      return -1;
  }
}

std::string typedNodePath(std::string_view typed) {
  static const char kHex[] = "0123456789abcdef";
  std::string path;
  path.reserve(typed.size());
  for (char ch : typed) {
    const unsigned char c = static_cast<unsigned char>(ch);
    // Unlike needsEscape, this leaves '|' and '\\' alone and takes the zero byte too. Example:
    // "a:b" becomes "a|3ab", while a typed "a|3ab" stays the same.
    if (c < 0x20 || c == ':') {
      path += '|';
      path += kHex[c >> 4];
      path += kHex[c & 15];
    } else {
      path += ch;
    }
  }
  return path;
}

}  // namespace velmor
