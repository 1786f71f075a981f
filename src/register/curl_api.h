// The libcurl functions Velmor calls, as a table of addresses resolved when an FTP location is
// first needed. Nothing links libcurl: every other command starts without loading it and the many
// libraries it pulls in. curl.h still gives the types and constants.
#pragma once

#include <curl/curl.h>

#include <string>

namespace velmor {

// X(member, function) for every libcurl function in the table. The members are named apart from
// the functions because curl.h defines some of those names as macros.
#define VELMOR_CURL_FUNCTIONS(X)                   \
  X(global_init, curl_global_init)                 \
  X(version_info, curl_version_info)               \
  X(easy_init, curl_easy_init)                     \
  X(easy_setopt, curl_easy_setopt)                 \
  X(easy_getinfo, curl_easy_getinfo)               \
  X(easy_strerror, curl_easy_strerror)             \
  X(easy_cleanup, curl_easy_cleanup)               \
  X(multi_init, curl_multi_init)                   \
  X(multi_add_handle, curl_multi_add_handle)       \
  X(multi_remove_handle, curl_multi_remove_handle) \
  X(multi_perform, curl_multi_perform)             \
  X(multi_poll, curl_multi_poll)                   \
  X(multi_info_read, curl_multi_info_read)         \
  X(multi_cleanup, curl_multi_cleanup)             \
  X(slist_append, curl_slist_append)               \
  X(slist_free_all, curl_slist_free_all)

struct CurlApi {
#define VELMOR_CURL_MEMBER(member, function) decltype(&::function) member = nullptr;
  VELMOR_CURL_FUNCTIONS(VELMOR_CURL_MEMBER)
#undef VELMOR_CURL_MEMBER
};

// The table, loaded on the first call from any thread and kept for the life of the process, with
// curl_global_init done once before it is handed out; null when the library cannot be opened, lacks
// one of the functions or fails to initialise (curlApiError tells why).
const CurlApi* curlApi();
// The loader's (or libcurl's) message once curlApi() has answered null; empty while it is usable.
const std::string& curlApiError();

// The library's file name as the loader is asked for it ("libcurl.so.4").
const char* curlLibraryName();

}  // namespace velmor
