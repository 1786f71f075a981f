// Loads the libarchive table once, by the soname the build found.
#include "register/archive_api.h"

#include <mutex>

#include "platform/shared_library.h"

#ifndef VELMOR_ARCHIVE_SONAME
#define VELMOR_ARCHIVE_SONAME "libarchive.so.13"
#endif

namespace velmor {

namespace {

std::once_flag g_once;
ArchiveApi g_api;
bool g_loaded = false;
bool g_broken = false;
std::string g_error;

void load() {
  std::string error;
  void* library = openSharedLibrary(VELMOR_ARCHIVE_SONAME, error);
  bool complete = library != nullptr;
#define VELMOR_ARCHIVE_RESOLVE(member, function)                                                  \
  if (complete) {                                                                                 \
    g_api.member =                                                                                \
        reinterpret_cast<decltype(g_api.member)>(sharedLibrarySymbol(library, #function, error)); \
    complete = g_api.member != nullptr;                                                           \
  }
  VELMOR_ARCHIVE_FUNCTIONS(VELMOR_ARCHIVE_RESOLVE)
#undef VELMOR_ARCHIVE_RESOLVE
  // A library without one of the functions is not used at all; an opened one stays open, since
  // unloading libraries that registered handlers of their own is not safe.
  g_loaded = complete;
  g_broken = library && !complete;
  if (!complete) {
    g_api = ArchiveApi{};
    g_error = error;
  }
}

}  // namespace

const ArchiveApi* archiveApi() {
  std::call_once(g_once, load);
  return g_loaded ? &g_api : nullptr;
}

const std::string& archiveApiError() { return g_error; }

bool archiveLibraryBroken() { return g_broken; }

const char* archiveLibraryName() { return VELMOR_ARCHIVE_SONAME; }

}  // namespace velmor
