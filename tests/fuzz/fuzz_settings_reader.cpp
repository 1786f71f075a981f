// Feeds arbitrary bytes as a settings file to the initialisation file reader, then sets values
// under names drawn from the input and checks that each reads back as it was written.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/ini_text.h"

namespace {

// Names with the characters that matter to the reader: brackets, "=", ";", quotes, blanks, case.
std::string nameFrom(FuzzedDataProvider& fdp) {
  static const char alphabet[] = "Aa[]=;\"' \t\r\nZz09:_";
  std::string raw = fdp.ConsumeRandomLengthString(12), name;
  for (char c : raw)
    name.push_back(alphabet[static_cast<unsigned char>(c) % (sizeof alphabet - 1)]);
  return name;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  const int edits = fdp.ConsumeIntegralInRange<int>(0, 4);
  struct Edit {
    std::string section, key, value;
  } plan[4];
  for (int i = 0; i < edits; ++i) {
    plan[i].section = nameFrom(fdp);
    plan[i].key = nameFrom(fdp);
    plan[i].value = fdp.ConsumeRandomLengthString(40);
  }
  velmor::IniText ini(fdp.ConsumeRemainingBytesAsString());

  std::string_view value;
  ini.find("a", "a", value);
  for (int i = 0; i < edits; ++i) {
    const Edit& e = plan[i];
    if (!ini.set(e.section, e.key, e.value)) continue;
    // What a reader gets back: the first line, blanks around it dropped, one pair of quotes
    // removed.
    std::string_view expected = velmor::unquoteValue(trimmed(velmor::firstLineOf(e.value)));
    std::string_view found;
    if (!ini.find(e.section, e.key, found)) std::abort();
    if (found != expected) std::abort();
  }
  return 0;
}
