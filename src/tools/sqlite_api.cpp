// Loads the SQLite table once, by the soname the build found.
#include "tools/sqlite_api.h"

#include <mutex>

#include "platform/shared_library.h"

#ifndef VELMOR_SQLITE_SONAME
// Fills the function table at run time: the first sqliteApi() call runs load() under call_once,
// and later calls return the same outcome, so a failed load is not retried.
#define VELMOR_SQLITE_SONAME "libsqlite3.so.0"
#endif

namespace velmor {

namespace {

std::once_flag g_once;
SqliteApi g_api;
bool g_loaded = false;
std::string g_error;

void load() {
  std::string error;
  void* library = openSharedLibrary(VELMOR_SQLITE_SONAME, error);
  bool complete = library != nullptr;
// After the first missing symbol, complete stays false and the remaining lookups are skipped,
// which leaves that symbol's error in place.
#define VELMOR_SQLITE_RESOLVE(member, function)                                                   \
  if (complete) {                                                                                 \
    g_api.member =                                                                                \
        reinterpret_cast<decltype(g_api.member)>(sharedLibrarySymbol(library, #function, error)); \
    complete = g_api.member != nullptr;                                                           \
  }
  VELMOR_SQLITE_FUNCTIONS(VELMOR_SQLITE_RESOLVE)
#undef VELMOR_SQLITE_RESOLVE
  g_loaded = complete;
  if (!complete) {
    // Drops the addresses already resolved, so no half-filled table remains.
    g_api = SqliteApi{};
    g_error = error;
  }
}

}  // namespace

const SqliteApi* sqliteApi() {
  std::call_once(g_once, load);
  return g_loaded ? &g_api : nullptr;
}

// Does not trigger the load: the text is empty until a sqliteApi() call has failed.
const std::string& sqliteApiError() { return g_error; }

const char* sqliteLibraryName() { return VELMOR_SQLITE_SONAME; }

}  // namespace velmor
