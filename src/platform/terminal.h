// The terminal facts a command-line front end needs: whether a standard stream is a terminal, so
// that a question is asked only where someone can answer it.
#pragma once

namespace velmor {

// True when the standard stream (0 input, 1 output, 2 error) is a terminal.
bool isTerminal(int stream);

}  // namespace velmor
