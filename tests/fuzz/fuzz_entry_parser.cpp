// Feeds arbitrary bytes to the entry value parser and the comment escaping.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "store/volume_doc.h"
#include "store/volume_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  velmor::EntryRecord entry;
  velmor::parseEntryValue(bytes, entry);
  // A capped name is at most 259 real bytes, each written as at most three stored ones.
  if (entry.name.size() > 3 * velmor::kMaxNameBytes) std::abort();
  if (entry.name.find(':') != std::string::npos) std::abort();

  std::string escaped = velmor::escapeComment(bytes);
  for (char c : escaped)
    if (c == ':' || c == '\r' || c == '\n' || c == 0x1A) std::abort();
  if (velmor::unescapeComment(escaped) != bytes) std::abort();
  velmor::unescapeComment(bytes);

  if (size >= 8) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | data[i];
    std::string text = velmor::formatThousands(v), digits;
    for (char c : text)
      if (c != ',') digits.push_back(c);
    if (digits != std::to_string(v)) std::abort();
  }
  return 0;
}
