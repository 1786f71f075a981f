// Builds the CP932 table through iconv: one conversion per double-byte code, about 11,000 of them.
// glibc's CP932 is Microsoft's table, NEC and IBM extension rows included.
#include "platform/code_page.h"

#include <iconv.h>

#include <memory>
#include <mutex>

namespace velmor {

namespace {

// Only build() writes g_table, and call_once makes later callers wait for it, so readers need no
// lock.
std::once_flag g_once;
std::unique_ptr<Cp932Utf8[]> g_table;

// The gap 0xa0 to 0xdf holds single-byte codes (half-width katakana), which start no pair.
bool isLead(unsigned c) { return (c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xfc); }
bool isTrail(unsigned c) { return c >= 0x40 && c <= 0xfc && c != 0x7f; }

void build() {
  iconv_t cd = iconv_open("UTF-8", "CP932");
  // A normal return still uses up the once_flag: the table stays null for the process, with no
  // retry.
  if (cd == reinterpret_cast<iconv_t>(-1)) return;
  // make_unique zeroes the cells, so every code skipped below keeps length 0.
  auto table = std::make_unique<Cp932Utf8[]>(65536);
  for (unsigned lead = 0x81; lead <= 0xfc; ++lead) {
    if (!isLead(lead)) continue;
    for (unsigned trail = 0x40; trail <= 0xfc; ++trail) {
      if (!isTrail(trail)) continue;
      char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      char out[8];
      char* inPtr = in;
      char* outPtr = out;
      size_t inLeft = 2, outLeft = sizeof out;
      // Resets the conversion state, so a rejected code cannot affect the next.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
      size_t length = sizeof out - outLeft;
      if (r == static_cast<size_t>(-1) || inLeft != 0 || length == 0 || length > 3) continue;
      // Bytes 0x82 0xa0 give cell 130 * 256 + 160 = 33440, holding e3 81 82.
      Cp932Utf8& cell = table[lead * 256 + trail];
      cell.length = static_cast<uint8_t>(length);
      for (size_t i = 0; i < length; ++i) cell.bytes[i] = out[i];
    }
  }
  iconv_close(cd);
  g_table = std::move(table);
}

}  // namespace

const Cp932Utf8* cp932DoubleByteTable() {
  std::call_once(g_once, build);
  return g_table.get();
}

}  // namespace velmor
