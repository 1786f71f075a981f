// FtpConnection: one logged-in connection to an FTP server over libcurl, with the three
// operations a registration needs (connect, change directory, list) and the facts of the last
// failure: libcurl's result code, the server's last reply line and code, and the operation's name
// ("connect", "change directory", "list"). Every network wait polls a callback, so Cancel stops a
// slow server at once, and timeouts end the wait on a server that has died.
// The password is handed to libcurl alone: it never appears in a URL, a text or a log.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "register/ftp_listing.h"

namespace velmor {

struct FtpTimeouts {
  long connectSeconds = 30;   // reaching the server and logging in
  long responseSeconds = 60;  // waiting for a reply or for listing data
};

class FtpConnection {
public:
  FtpConnection();
  ~FtpConnection();
  FtpConnection(const FtpConnection&) = delete;
  FtpConnection& operator=(const FtpConnection&) = delete;

  // host is a name, an IPv4 address or a bracketed IPv6 address; an empty user logs in
  // anonymously. cancelPoll is asked during every wait and must outlive the connection; true
  // stops the call (cancelled() then tells). false on failure.
  bool connect(const std::string& host, int port, const std::string& user,
               const std::string& password, const FtpTimeouts& timeouts,
               std::function<bool()> cancelPoll);
  // Enters an absolute folder of the server ("/pub/docs", real names).
  bool changeDirectory(const std::string& serverPath);
  // Lists that folder with MLSD when the server offers it, else with LIST; the entries are
  // appended to `out` in listing order.
  bool list(const std::string& serverPath, int64_t now, std::vector<FtpListedEntry>& out);
  void close();

  bool usesMlsd() const { return mlsd_; }
  bool cancelled() const { return cancelled_; }
  int lastError() const { return lastError_; }   // libcurl's result code, 0 after success
  long replyCode() const { return replyCode_; }  // the server's last reply code, 0 for none
  const std::string& description() const { return description_; }
  const std::string& operation() const { return operation_; }

private:
  struct Impl;
  bool perform(const char* operation, const std::string& serverPath, bool body);

  std::unique_ptr<Impl> impl_;
  bool mlsd_ = false;
  bool cancelled_ = false;
  int lastError_ = 0;
  long replyCode_ = 0;
  std::string description_;
  std::string operation_;
};

// The path of a folder as a URL path: every byte but letters, digits, "-._~/" percent-escaped.
std::string escapeUrlPath(const std::string& path);

}  // namespace velmor
