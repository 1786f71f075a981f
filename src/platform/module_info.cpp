// moduleContaining over dladdr and stat.
#include "platform/module_info.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include "platform/text.h"

namespace velmor {

bool moduleContaining(const void* address, ModuleFile& out) {
  out = ModuleFile{};
  Dl_info info{};
  if (dladdr(address, &info) == 0 || !info.dli_fname || !*info.dli_fname) return false;
  out.path = toStoredName(info.dli_fname);
  struct stat st;
  // stat takes the loader's own name, not the stored form. If it fails, the path still counts as
  // found and hasTime stays false.
  if (::stat(info.dli_fname, &st) == 0) {
    out.hasTime = true;
    out.writeTime = st.st_mtim.tv_sec;
  }
  return true;
}

}  // namespace velmor
