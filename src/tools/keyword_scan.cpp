// The byte pass with SSE2 where the compiler offers it (every x86-64) and a plain loop elsewhere
// and for the last bytes of a buffer.
#include "tools/keyword_scan.h"

#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmor {

namespace {

inline unsigned char lowerAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }
inline bool isLetter(unsigned char c) { return c >= 'a' && c <= 'z'; }

// How often a byte turns up in volume text, roughly: the numbers of every entry are hexadecimal,
// fields are split by ":", keys are decimal, and names are mostly lower-case letters.
int commonness(unsigned char c) {
  if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == ':' || c == '=' || c == ' ')
    return 9;
  if (c == '.' || c == '_' || c == '-') return 7;
  switch (c) {
    case 'i':
    case 'l':
    case 'n':
    case 'o':
    case 'r':
    case 's':
    case 't':
      return 6;
    default:
      break;
  }
  return isLetter(c) ? 4 : 2;
}

}  // namespace

KeywordScan::KeywordScan(std::string_view keyword) : keyword_(keyword) {
  // The rarest byte, and the rarest other place (a different byte where there is one).
  auto score = [this](size_t i) { return commonness(static_cast<unsigned char>(keyword_[i])); };
  size_t best = keyword_.size() - 1;
  for (size_t i = 0; i < keyword_.size(); ++i)
    if (score(i) < score(best)) best = i;
  size_t other = best;
  for (size_t i = 0; i < keyword_.size(); ++i) {
    if (i == best) continue;
    bool differs = keyword_[i] != keyword_[best];
    bool otherDiffers = other != best && keyword_[other] != keyword_[best];
    if (other == best || differs > otherDiffers ||
        (differs == otherDiffers && score(i) < score(other)))
      other = i;
  }
  firstAt_ = other < best ? other : best;
  secondAt_ = other < best ? best : other;
}

bool KeywordScan::matchesAt(const char* at) const {
  const unsigned char* t = reinterpret_cast<const unsigned char*>(at);
  for (size_t i = 0; i < keyword_.size(); ++i)
    if (lowerAscii(t[i]) != static_cast<unsigned char>(keyword_[i])) return false;
  return true;
}

#if defined(__x86_64__)
// The same pass thirty-two bytes at a time where the processor has AVX2.
// found comes back false when fewer than a step's bytes are left; the result is then where the
// narrower pass goes on.
__attribute__((target("avx2"))) size_t KeywordScan::nextWide(const char* data, size_t p, size_t n,
                                                             bool& keywordAt, bool& found) const {
  found = true;
  const size_t m = keyword_.size();
  const unsigned char k1 = keyword_[firstAt_], k2 = keyword_[secondAt_];
  const __m256i want1 = _mm256_set1_epi8(static_cast<char>(k1));
  const __m256i want2 = _mm256_set1_epi8(static_cast<char>(k2));
  const __m256i fold1 = _mm256_set1_epi8(isLetter(k1) ? 0x20 : 0);
  const __m256i fold2 = _mm256_set1_epi8(isLetter(k2) ? 0x20 : 0);
  const __m256i bracket = _mm256_set1_epi8('['), pipe = _mm256_set1_epi8('|');
  const __m256i backslash = _mm256_set1_epi8('\\'), endOfText = _mm256_set1_epi8(0x1A);
  while (p + secondAt_ + 32 <= n) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + p));
    __m256i special = _mm256_or_si256(
        _mm256_or_si256(_mm256_cmpeq_epi8(v, bracket), _mm256_cmpeq_epi8(v, pipe)),
        _mm256_or_si256(_mm256_cmpeq_epi8(v, backslash), _mm256_cmpeq_epi8(v, endOfText)));
    uint32_t specialMask = static_cast<uint32_t>(_mm256_movemask_epi8(special)) |
                           static_cast<uint32_t>(_mm256_movemask_epi8(v));
    __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + p + firstAt_));
    __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + p + secondAt_));
    __m256i pair = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(a, fold1), want1),
                                    _mm256_cmpeq_epi8(_mm256_or_si256(b, fold2), want2));
    uint32_t pairMask = static_cast<uint32_t>(_mm256_movemask_epi8(pair));
    if ((specialMask | pairMask) == 0) {
      p += 32;
      continue;
    }
    unsigned firstSpecial = specialMask ? static_cast<unsigned>(__builtin_ctz(specialMask)) : 32;
    for (uint32_t left = pairMask; left; left &= left - 1) {
      unsigned bit = static_cast<unsigned>(__builtin_ctz(left));
      if (bit > firstSpecial) break;
      if (p + bit + m <= n && matchesAt(data + p + bit)) {
        keywordAt = true;
        return p + bit;
      }
    }
    if (firstSpecial < 32) return p + firstSpecial;
    p += 32;
  }
  found = false;
  return p;
}
#endif

size_t KeywordScan::next(const char* data, size_t from, size_t n, bool& keywordAt) const {
  const size_t m = keyword_.size();
  size_t p = from;
  keywordAt = false;
#if defined(__x86_64__)
  static const bool wide = __builtin_cpu_supports("avx2");
  if (wide) {
    bool found = false;
    p = nextWide(data, p, n, keywordAt, found);
    if (found) return p;
  }
#endif
#if defined(__SSE2__)
  const unsigned char k1 = keyword_[firstAt_], k2 = keyword_[secondAt_];
  const __m128i want1 = _mm_set1_epi8(static_cast<char>(k1));
  const __m128i want2 = _mm_set1_epi8(static_cast<char>(k2));
  // Or-ing 0x20 lowers exactly the upper-case letters when the wanted byte is a letter.
  const __m128i fold1 = _mm_set1_epi8(isLetter(k1) ? 0x20 : 0);
  const __m128i fold2 = _mm_set1_epi8(isLetter(k2) ? 0x20 : 0);
  const __m128i bracket = _mm_set1_epi8('['), pipe = _mm_set1_epi8('|');
  const __m128i backslash = _mm_set1_epi8('\\'), endOfText = _mm_set1_epi8(0x1A);
  // Sixteen starting places at a time; the keyword test reads up to secondAt_ + 16 bytes ahead.
  while (p + secondAt_ + 16 <= n) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p));
    __m128i special =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, bracket), _mm_cmpeq_epi8(v, pipe)),
                     _mm_or_si128(_mm_cmpeq_epi8(v, backslash), _mm_cmpeq_epi8(v, endOfText)));
    unsigned specialMask = static_cast<unsigned>(_mm_movemask_epi8(special) | _mm_movemask_epi8(v));
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p + firstAt_));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p + secondAt_));
    __m128i pair = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, fold1), want1),
                                 _mm_cmpeq_epi8(_mm_or_si128(b, fold2), want2));
    unsigned pairMask = static_cast<unsigned>(_mm_movemask_epi8(pair));
    if ((specialMask | pairMask) == 0) {
      p += 16;
      continue;
    }
    unsigned firstSpecial = specialMask ? static_cast<unsigned>(__builtin_ctz(specialMask)) : 16;
    for (unsigned left = pairMask; left; left &= left - 1) {
      unsigned bit = static_cast<unsigned>(__builtin_ctz(left));
      if (bit > firstSpecial) break;
      if (p + bit + m <= n && matchesAt(data + p + bit)) {
        keywordAt = true;
        return p + bit;
      }
    }
    if (firstSpecial < 16) return p + firstSpecial;
    p += 16;
  }
#endif
  for (; p < n; ++p) {
    unsigned char c = static_cast<unsigned char>(data[p]);
    if (p + m <= n && matchesAt(data + p)) {
      keywordAt = true;
      return p;
    }
    if (c == '[' || isStopByte(c)) return p;
  }
  return n;
}

}  // namespace velmor
