// The walks (search, export) keep one path buffer that each level extends in place and cuts back
// when it is done, so that no entry costs an allocation.
#pragma once

#include <string>

namespace velmor {

// Cuts a path buffer back to its length at construction on scope exit. The buffer must outlive
// the mark.
struct PathMark {
  std::string& path;
  size_t size;
  explicit PathMark(std::string& p) : path(p), size(p.size()) {}
  ~PathMark() { path.resize(size); }
  PathMark(const PathMark&) = delete;
  PathMark& operator=(const PathMark&) = delete;
};

}  // namespace velmor
