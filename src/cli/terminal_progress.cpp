// Drawing the status line: redrawn in place with a carriage return, cut to the terminal's usual
// width from the front of the path so that the name being read stays visible.
#include "cli/terminal_progress.h"

#include <cstdio>
#include <cstdlib>

#include "cli/cli.h"
#include "platform/interrupt.h"
#include "platform/terminal.h"

namespace velmor::cli {

namespace {

constexpr size_t kWidth = 79;

// The last `bytes` bytes of text at most, starting on a character boundary.
std::string_view tailOf(std::string_view text, size_t bytes) {
  if (text.size() <= bytes) return text;
  size_t at = text.size() - bytes;
  while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xc0) == 0x80) ++at;
  return text.substr(at);
}

}  // namespace

TerminalProgress::TerminalProgress() : shown_(isTerminal(2)) { installInterruptFlag(); }

TerminalProgress::~TerminalProgress() {
  if (drawn_) std::fputs("\r\033[K", stderr);
}

void TerminalProgress::drain() {
  if (!shown_) return;
  line_.assign(1, '\r');
  line_ += step_;
  std::string percent = position_ >= 0 ? percentText(position_) : std::string();
  if (!percent.empty()) line_ += " " + percent;
  if (fileBar_ && fileUpper_ > 1) {
    uint64_t share = static_cast<uint64_t>(filePosition_) * 100 / fileUpper_;
    line_ += " (file " + std::to_string(share > 100 ? 100 : share) + "%)";
  }
  line_ += "  ";
  size_t room = line_.size() < kWidth ? kWidth - line_.size() : 0;
  line_ += tailOf(printableName(path_), room);
  line_ += "\033[K";
  std::fwrite(line_.data(), 1, line_.size(), stderr);
  std::fflush(stderr);
  drawn_ = true;
}

bool TerminalProgress::takeCancel() { return interruptRequested(); }

}  // namespace velmor::cli
