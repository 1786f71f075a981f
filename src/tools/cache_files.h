// Files of a database's cache folder ($XDG_CACHE_HOME/lanterfel/index/<database>): search indexes
// and duplicates columns. Each is written whole under a temporary name and renamed, so that a
// reader, or a second program, never meets half a file.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace velmor {

// A value at byte `at` of a cache file's bytes, unaligned, in this machine's byte order (a cache
// never leaves the machine that wrote it).
template <class T>
T readAt(const char* data, uint64_t at) {
  T v;
  std::memcpy(&v, data + at, sizeof v);
  return v;
}
template <class T>
void putAt(char* out, size_t at, T v) {
  std::memcpy(out + at, &v, sizeof v);
}

// FNV-1a of the bytes: the checksum of a cache file's header.
inline uint64_t fnv1a(const char* data, size_t n) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(data[i])) * 0x100000001b3ull;
  return h;
}

// Writes `bytes` as the file `target` inside `folder`, making the folder and its parents when
// missing. False when anything cannot be written; no temporary file is left then.
bool writeCacheFile(const std::string& folder, const std::string& target, std::string_view bytes);

// Removes the files of `folder` whose names end in `suffix`, but those named in `kept` (paths).
void pruneCacheFiles(const std::string& folder, std::string_view suffix,
                     const std::vector<std::string>& kept);

}  // namespace velmor
