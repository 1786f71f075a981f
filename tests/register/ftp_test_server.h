// A real FTP server for the tests: tests/fixtures/ftp_server.py (pyftpdlib) on 127.0.0.1 and a
// port the system picks, started in the background and killed when the object dies. Header-only:
// the register and cli test programs both start it.
#pragma once

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/test_support.h"

namespace velmor::test {

class FtpTestServer {
public:
  // root: the folder served; options: further arguments of the fixture script.
  FtpTestServer(const std::string& root, const std::string& options = "");
  ~FtpTestServer();
  FtpTestServer(const FtpTestServer&) = delete;
  FtpTestServer& operator=(const FtpTestServer&) = delete;

  int port() const { return port_; }
  // "ftp://127.0.0.1:PORT" + path
  std::string url(const std::string& path = "") const;
  // Kills the server with SIGKILL and returns once it has died (its sockets are closed then).
  void kill();

private:
  static std::string quoted(const std::string& text) { return "'" + text + "'"; }

  TempDir state_;
  std::string pid_;
  int port_ = 0;
};

inline FtpTestServer::FtpTestServer(const std::string& root, const std::string& options) {
  const std::string portFile = state_ / "port";
  const std::string pidFile = state_ / "pid";
  // Debian's python3, which has pyftpdlib, whatever python3 comes first on PATH.
  runShell("/usr/bin/python3 " + quoted(std::string(VELMOR_TEST_DATA) + "/fixtures/ftp_server.py") +
           " --root " + quoted(root) + " --port-file " + quoted(portFile) + " " + options + " >" +
           quoted(state_ / "log") + " 2>&1 & echo $! >" + quoted(pidFile));
  pid_ = readFile(pidFile);
  while (!pid_.empty() && (pid_.back() == '\n')) pid_.pop_back();
  for (int i = 0; i < 600 && !pathExists(portFile); ++i) {
    if (runShell("kill -0 " + pid_ + " 2>/dev/null") != 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!pathExists(portFile))
    throw std::runtime_error("the FTP test server did not start: " + readFile(state_ / "log"));
  port_ = std::stoi(readFile(portFile));
}

inline FtpTestServer::~FtpTestServer() { kill(); }

inline std::string FtpTestServer::url(const std::string& path) const {
  return "ftp://127.0.0.1:" + std::to_string(port_) + path;
}

inline void FtpTestServer::kill() {
  if (pid_.empty()) return;
  // Gone or a zombie: either way its sockets are closed.
  runShell("kill -9 " + pid_ + " 2>/dev/null; while [ -e /proc/" + pid_ +
           " ] && ! grep -q ' Z ' /proc/" + pid_ + "/stat 2>/dev/null; do sleep 0.02; done");
  pid_.clear();
}

}  // namespace velmor::test
