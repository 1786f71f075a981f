// Loads the libcurl table once, by the soname the build found, and initialises libcurl.
#include "register/curl_api.h"

#include <mutex>

#include "platform/shared_library.h"

#ifndef VELMOR_CURL_SONAME
#define VELMOR_CURL_SONAME "libcurl.so.4"
#endif

namespace velmor {

namespace {

std::once_flag g_once;
CurlApi g_api;
bool g_loaded = false;
std::string g_error;

void load() {
  std::string error;
  void* library = openSharedLibrary(VELMOR_CURL_SONAME, error);
  bool complete = library != nullptr;
#define VELMOR_CURL_RESOLVE(member, function)                                                     \
  if (complete) {                                                                                 \
    g_api.member =                                                                                \
        reinterpret_cast<decltype(g_api.member)>(sharedLibrarySymbol(library, #function, error)); \
    complete = g_api.member != nullptr;                                                           \
  }
  VELMOR_CURL_FUNCTIONS(VELMOR_CURL_RESOLVE)
#undef VELMOR_CURL_RESOLVE
  if (complete) {
    // libcurl's global set-up is not thread-safe; done here it runs once, before any other call.
    const CURLcode init = g_api.global_init(CURL_GLOBAL_DEFAULT);
    if (init != CURLE_OK) {
      error = std::string("curl_global_init: ") + g_api.easy_strerror(init);
      complete = false;
    }
  }
  // The library stays open even when unusable: it may have set up state that unloading would break.
  g_loaded = complete;
  if (!complete) {
    g_api = CurlApi{};
    g_error = error;
  }
}

}  // namespace

const CurlApi* curlApi() {
  std::call_once(g_once, load);
  return g_loaded ? &g_api : nullptr;
}

const std::string& curlApiError() { return g_error; }

const char* curlLibraryName() { return VELMOR_CURL_SONAME; }

}  // namespace velmor
