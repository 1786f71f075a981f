// The status line of search and export on a terminal.
#include "cli/tool_status.h"

#include <cstdio>

#include "cli/cli.h"
#include "platform/interrupt.h"
#include "platform/terminal.h"

namespace velmor::cli {

namespace {

// Keeps the line on one row of an ordinary terminal: the tail of a long path is the telling part.
constexpr size_t kMaxShown = 76;

}  // namespace

ToolStatus::ToolStatus() : terminal_(isTerminal(2)) { installInterruptFlag(); }

ToolStatus::~ToolStatus() {
  if (drawn_) std::fputs("\r\x1b[K", stderr);
}

void ToolStatus::show(std::string_view nodePath, int percent) {
  if (!terminal_) return;
  std::string path = printableName(nodePath);
  line_.assign("\r\x1b[K");
  if (percent >= 0) line_.append(std::to_string(percent)).append("% ");
  if (path.size() > kMaxShown) {
    size_t cut = path.size() - kMaxShown;
    while (cut < path.size() && (static_cast<unsigned char>(path[cut]) & 0xC0) == 0x80) ++cut;
    line_.append("...").append(path, cut, std::string::npos);
  } else {
    line_.append(path);
  }
  std::fputs(line_.c_str(), stderr);
  std::fflush(stderr);
  drawn_ = true;
}

bool ToolStatus::interrupted() const { return interruptRequested(); }

}  // namespace velmor::cli
