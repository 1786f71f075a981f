// velmor-cli: the catalogue from a shell.
#include <cstdio>
#include <cstring>

#include "platform/text.h"

namespace {

const char kUsage[] =
    "usage: velmor-cli [--db HOME] COMMAND ...\n"
    "  ls NODE | info VOLUME | mkcab PARENT NAME | rm NODE | rename NODE NAME\n"
    "  cp NODE CABINET | mv NODE CABINET | comment NODE TEXT\n"
    "  describe VOLUME [--storage TEXT] [--description TEXT]\n"
    "Node paths are written as in the program ('\\DATABASE\\Cabinet\\Disk 01').\n";

}  // namespace

int main(int argc, char** argv) {
  velmor::initTextLocale();
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    std::fputs(kUsage, argc < 2 ? stderr : stdout);
    return argc < 2 ? 64 : 0;
  }
  std::fprintf(stderr, "velmor-cli: unknown command '%s'\n", argv[1]);
  return 64;
}
