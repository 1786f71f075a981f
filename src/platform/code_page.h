// The Japanese Windows code page (CP932) as a table: what each double-byte code stands for, taken
// once from the C library's converter, so that catalogues written on Windows can be read as UTF-8.
#pragma once

#include <cstdint>

namespace velmor {

// One CP932 double-byte character in UTF-8: length 0 when CP932 maps no character to the code.
struct Cp932Utf8 {
  uint8_t length;
  char bytes[3];
};

// The table indexed by lead byte * 256 + trail byte; built on the first call from any thread and
// kept for the process. null when the C library has no CP932 converter.
const Cp932Utf8* cp932DoubleByteTable();

}  // namespace velmor
