// Opening a shared library at run time. libarchive and libcurl are opened this way on their first
// use: linked, they and the libraries they pull in would be loaded at every start, by every
// command.
#pragma once

#include <string>

namespace velmor {

// Opens the library soname ("libcurl.so.4"), searched the way the dynamic loader searches, with
// every symbol bound at once. null on failure, with the loader's message in error. The handle stays
// valid until closeSharedLibrary.
void* openSharedLibrary(const char* soname, std::string& error);

// The address of symbol name in library; null when it has none, with the loader's message in error.
void* sharedLibrarySymbol(void* library, const char* name, std::string& error);

// Closes a handle from openSharedLibrary; null is ignored. Addresses taken from it become invalid.
void closeSharedLibrary(void* library);

}  // namespace velmor
