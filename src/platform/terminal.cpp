// Terminal queries for velmor-cli.
#include "platform/terminal.h"

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace velmor {

// Stream numbers outside 0 to 2 give false without asking the system.
bool isTerminal(int stream) { return stream >= 0 && stream <= 2 && ::isatty(stream) == 1; }

bool readSecretLine(std::string& out) {
  out.clear();
  termios saved{};
  const bool hide = ::isatty(0) == 1 && ::tcgetattr(0, &saved) == 0;
  if (hide) {
    termios quiet = saved;
    // ECHONL still echoes the line break, so the cursor moves on after Enter although the typed
    // characters stay hidden.
    quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
    quiet.c_lflag |= ECHONL;
    ::tcsetattr(0, TCSAFLUSH, &quiet);
  }
  // Tells an empty line (true, with out empty) from input that ended at once (false).
  bool any = false;
  for (int c; (c = std::getchar()) != EOF;) {
    any = true;
    if (c == '\n') break;
    out.push_back(static_cast<char>(c));
  }
  if (!out.empty() && out.back() == '\r') out.pop_back();
  if (hide) ::tcsetattr(0, TCSAFLUSH, &saved);
  return any;
}

}  // namespace velmor
