// Terminal queries for velmor-cli.
#include "platform/terminal.h"

#include <unistd.h>

namespace velmor {

bool isTerminal(int stream) { return stream >= 0 && stream <= 2 && ::isatty(stream) == 1; }

}  // namespace velmor
