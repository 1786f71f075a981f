// The section name hash, eight bytes at a time.
#include "tools/section_index.h"

#include <cstring>

namespace velmor {

// Mixes the name's length and its lower-cased eight-byte words into one hash, so names differing
// only in ASCII case hash alike, as SectionIndex's case-ignoring lookup needs.
uint64_t hashSectionName(std::string_view name) {
  constexpr uint64_t kHigh = 0x8080808080808080ull, kOnes = 0x0101010101010101ull;
  auto lowered = [](uint64_t w) {
    uint64_t low7 = w & ~kHigh;
    // With top bits cleared, no sum carries into the next byte: 'A' gives 0x80, 'Z' + 0x25 only
    // 0x7F.
    uint64_t atLeastA = low7 + kOnes * (0x80 - 'A');
    uint64_t aboveZ = low7 + kOnes * (0x80 - 'Z' - 1);
    uint64_t upper = atLeastA & ~aboveZ & ~w & kHigh;
    return w | (upper >> 2);
  };
  auto mix = [](uint64_t h, uint64_t w) {
    h ^= w;
    h *= 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
  };
  uint64_t h = name.size() * 0xC2B2AE3D27D4EB4Full;
  size_t i = 0;
  for (; i + 8 <= name.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, name.data() + i, 8);
    h = mix(h, lowered(w));
  }
  if (i < name.size()) {
    // Zeros pad the tail; the length in the seed separates them from real NUL bytes.
    uint64_t w = 0;
    std::memcpy(&w, name.data() + i, name.size() - i);
    h = mix(h, lowered(w));
  }
  return h;
}

}  // namespace velmor
