// Where a shared library that Velmor uses lives: the archiver library list shows each library's
// file and file time.
#pragma once

#include <cstdint>
#include <string>

namespace velmor {

struct ModuleFile {
  std::string path;  // stored form, as the dynamic loader found the library
  bool hasTime = false;
  int64_t writeTime = 0;  // seconds since 1970 of the library file (links followed)
};

// Fills out for the shared library holding address (a function of that library). false when the
// address belongs to no loaded library file.
bool moduleContaining(const void* address, ModuleFile& out);

}  // namespace velmor
