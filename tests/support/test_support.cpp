/*
 * Gives tests a private folder on the real file system, plus plain byte-for-byte file access and
 * shell commands. A TempDir makes its folder on construction and deletes it on destruction, so
 * paths built from it are valid only while it lives. The shell helpers turn the wait status into
 * one number.
 */
#include "support/test_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>

namespace velmor::test {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/velmor-test-XXXXXX";
  // mkdtemp replaces the X characters in place, so pattern holds the real name afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Tests may leave read-only folders behind; give the owner write access before removing.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // Links are skipped because permissions() would follow them and change a folder outside.
    // Access is granted before increment() descends into the folder.
    if (it->is_directory(ec) && !it->is_symlink(ec))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
  }
  std::filesystem::remove_all(path_, ec);
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void makeDirs(const std::string& path) { std::filesystem::create_directories(path); }

bool pathExists(const std::string& path) {
  std::error_code ec;
  // Looks at the link itself, so a dangling link counts as existing.
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

int runShell(const std::string& command) {
  int rc = std::system(command.c_str());
  if (rc == -1) return -1;
  // Death by a signal gives 128 plus its number, such as 137 for signal 9.
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : 128 + WTERMSIG(rc);
}

std::string shellQuote(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) {
    // A quote closes the word, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

std::string captureShell(const std::string& command, int* status) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    if (status) *status = -1;
    return out;
  }
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  int rc = pclose(pipe);
  if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : 128 + WTERMSIG(rc);
  return out;
}

}  // namespace velmor::test
