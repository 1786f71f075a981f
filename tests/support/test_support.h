// Helpers every test binary shares: a real temporary folder per test and small file utilities.
#pragma once

#include <string>

namespace velmor::test {

// A fresh folder under $TMPDIR (or /tmp), removed with everything below it when the object dies.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + relative
  std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

private:
  std::string path_;
};

void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);
void makeDirs(const std::string& path);
bool pathExists(const std::string& path);
// A word for a shell command line, in single quotes, whatever it holds.
std::string shellQuote(const std::string& word);
// Runs a shell command; returns its exit status (the test fails on -1).
int runShell(const std::string& command);
// Runs a shell command and returns what it printed on standard output.
std::string captureShell(const std::string& command, int* status = nullptr);

}  // namespace velmor::test
