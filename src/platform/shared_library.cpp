// The shared library calls over dlopen, dlsym and dlclose.
#include "platform/shared_library.h"

#include <dlfcn.h>

namespace velmor {

namespace {

// dlerror's text, or fallback when the loader kept none.
std::string loaderMessage(const char* fallback) {
  const char* text = dlerror();
  return text && *text ? std::string(text) : std::string(fallback);
}

}  // namespace

void* openSharedLibrary(const char* soname, std::string& error) {
  dlerror();
  void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!library) error = loaderMessage(soname);
  return library;
}

void* sharedLibrarySymbol(void* library, const char* name, std::string& error) {
  if (!library) {
    error = std::string(name) + ": library not open";
    return nullptr;
  }
  dlerror();
  void* address = dlsym(library, name);
  if (!address) error = loaderMessage(name);
  return address;
}

void closeSharedLibrary(void* library) {
  if (library) dlclose(library);
}

}  // namespace velmor
