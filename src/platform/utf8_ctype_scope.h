// Character conversions of outside libraries (libarchive's member names) follow the thread's
// LC_CTYPE. A process still in the "C" locale would lose every non-ASCII name; this scope runs a
// stretch of code under a UTF-8 LC_CTYPE and restores the thread's locale afterwards.
#pragma once

namespace velmor {

class Utf8CtypeScope {
public:
  // Does nothing when the thread's character type is UTF-8 already (the program's normal state).
  Utf8CtypeScope();
  ~Utf8CtypeScope();
  Utf8CtypeScope(const Utf8CtypeScope&) = delete;
  Utf8CtypeScope& operator=(const Utf8CtypeScope&) = delete;

private:
  void* previous_ = nullptr;  // the thread's locale to restore; null when nothing was changed
  void* own_ = nullptr;       // the locale made for the scope
};

}  // namespace velmor
