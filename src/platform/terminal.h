// The terminal facts a command-line front end needs: whether a standard stream is a terminal, so
// that a question is asked only where someone can answer it, and a line read without echo.
#pragma once

#include <string>

namespace velmor {

// True when the standard stream (0 input, 1 output, 2 error) is a terminal.
bool isTerminal(int stream);

// Reads one line from standard input, without echo while it is a terminal (a password), and
// without its line break. false when the input ended before any byte.
bool readSecretLine(std::string& out);

}  // namespace velmor
