// A real FTP server for the tests: tests/fixtures/ftp_server.py (pyftpdlib) on 127.0.0.1 and a
// port the system picks, started in the background and killed when the object dies.
#pragma once

#include <string>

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
  TempDir state_;
  std::string pid_;
  int port_ = 0;
};

}  // namespace velmor::test
