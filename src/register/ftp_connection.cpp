// FtpConnection over one libcurl easy handle driven by a multi handle of its own: the multi handle
// keeps the control connection between calls (libcurl logs in again by itself when the server
// dropped an idle one), and driving it ourselves lets Cancel answer within 50 ms of any wait.
// Folders are entered with a single CWD of the absolute path; every server reply line reaches the
// header callback, where the last failing reply and the server's features are picked up.
// libcurl is loaded at the first connect; when it cannot be, connect fails with the loader's
// message.
#include "register/ftp_connection.h"

#include <cstring>

#include "platform/text.h"
#include "register/curl_api.h"

namespace velmor {

namespace {

bool isFinalReply(std::string_view line) {
  return line.size() >= 4 && line[0] >= '1' && line[0] <= '5' && line[1] >= '0' && line[1] <= '9' &&
         line[2] >= '0' && line[2] <= '9' && line[3] == ' ';
}

// A reply the server gives to a command it does not know or has not implemented.
bool notImplemented(long code) { return code == 500 || code == 502 || code == 504; }

}  // namespace

struct FtpConnection::Impl {
  const CurlApi* api = nullptr;  // set by connect once libcurl is loaded
  CURLM* multi = nullptr;        // holds the connection between calls
  CURL* curl = nullptr;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  std::string base;    // "ftp://host:port"
  std::string secret;  // only to keep it out of failure texts
  std::function<bool()> poll;
  std::string failedReply;     // the last reply line of 400 or more in this call
  bool watchFeatures = false;  // during connect: look for MLST/MLSD in the FEAT reply
  bool sawMlst = false;
  FtpListingParser* parser = nullptr;
  curl_slist* quote = nullptr;

  static size_t onHeader(char* data, size_t size, size_t count, void* self) {
    Impl& impl = *static_cast<Impl*>(self);
    std::string_view text(data, size * count);
    while (!text.empty()) {
      const size_t lf = text.find('\n');
      std::string_view line = text.substr(0, lf);
      text = lf == std::string_view::npos ? std::string_view() : text.substr(lf + 1);
      while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
      if (impl.watchFeatures && !line.empty() && line[0] == ' ') {
        const std::string_view feature = trimBlanks(line);
        if (startsWithAsciiNoCase(feature, "MLST") || startsWithAsciiNoCase(feature, "MLSD"))
          impl.sawMlst = true;
      }
      if (isFinalReply(line) && line[0] >= '4') impl.failedReply.assign(line.substr(0, 500));
    }
    return size * count;
  }

  static size_t onData(char* data, size_t size, size_t count, void* self) {
    Impl& impl = *static_cast<Impl*>(self);
    if (impl.parser) impl.parser->feed(std::string_view(data, size * count));
    return size * count;
  }

  // Runs the transfer on the multi handle, asking poll every 50 ms of waiting.
  CURLcode run(bool& cancelled) {
    api->multi_add_handle(multi, curl);
    CURLcode result = CURLE_OK;
    int running = 1;
    for (;;) {
      if (api->multi_perform(multi, &running) != CURLM_OK) {
        result = CURLE_RECV_ERROR;
        break;
      }
      if (running == 0) {
        int left = 0;
        result = CURLE_RECV_ERROR;
        while (CURLMsg* msg = api->multi_info_read(multi, &left))
          if (msg->msg == CURLMSG_DONE && msg->easy_handle == curl) result = msg->data.result;
        break;
      }
      if (poll && poll()) {
        cancelled = true;
        result = CURLE_ABORTED_BY_CALLBACK;
        break;
      }
      api->multi_poll(multi, nullptr, 0, 50, nullptr);
    }
    api->multi_remove_handle(multi, curl);
    return result;
  }
};

std::string escapeUrlPath(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(path.size());
  for (unsigned char c : path) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~' || c == '/') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

FtpConnection::FtpConnection() : impl_(std::make_unique<Impl>()) {}

FtpConnection::~FtpConnection() { close(); }

bool FtpConnection::connect(const std::string& host, int port, const std::string& user,
                            const std::string& password, const FtpTimeouts& timeouts,
                            std::function<bool()> cancelPoll) {
  close();
  Impl& d = *impl_;
  operation_ = "connect";
  d.api = curlApi();
  if (!d.api) {
    lastError_ = CURLE_FAILED_INIT;
    replyCode_ = 0;
    description_ = curlApiError();
    return false;
  }
  const CurlApi& api = *d.api;
  d.multi = api.multi_init();
  d.curl = d.multi ? api.easy_init() : nullptr;
  if (!d.curl) {
    lastError_ = CURLE_FAILED_INIT;
    replyCode_ = 0;
    description_ = api.easy_strerror(CURLE_FAILED_INIT);
    return false;
  }
  d.poll = std::move(cancelPoll);
  d.secret = password;
  d.base = "ftp://" + host + ":" + std::to_string(port);

  CURL* c = d.curl;
  api.easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
  api.easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  api.easy_setopt(c, CURLOPT_ERRORBUFFER, d.errorBuffer);
  api.easy_setopt(c, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
  api.easy_setopt(c, CURLOPT_CONNECTTIMEOUT, timeouts.connectSeconds);
  api.easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeouts.responseSeconds);
  api.easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  api.easy_setopt(c, CURLOPT_LOW_SPEED_TIME, timeouts.responseSeconds);
  api.easy_setopt(c, CURLOPT_HEADERFUNCTION, &Impl::onHeader);
  api.easy_setopt(c, CURLOPT_HEADERDATA, &d);
  api.easy_setopt(c, CURLOPT_WRITEFUNCTION, &Impl::onData);
  api.easy_setopt(c, CURLOPT_WRITEDATA, &d);
  if (!user.empty()) {
    api.easy_setopt(c, CURLOPT_USERNAME, user.c_str());
    api.easy_setopt(c, CURLOPT_PASSWORD, password.c_str());
  }

  // FEAT tells whether the server has MLSD; a server without FEAT is not an error ("*").
  d.quote = api.slist_append(nullptr, "*FEAT");
  api.easy_setopt(c, CURLOPT_QUOTE, d.quote);
  d.watchFeatures = true;
  d.sawMlst = false;
  const bool ok = perform("connect", std::string(), false);
  d.watchFeatures = false;
  api.easy_setopt(c, CURLOPT_QUOTE, nullptr);
  api.slist_free_all(d.quote);
  d.quote = nullptr;
  mlsd_ = d.sawMlst;
  return ok;
}

bool FtpConnection::changeDirectory(const std::string& serverPath) {
  return perform("change directory", serverPath, false);
}

bool FtpConnection::list(const std::string& serverPath, int64_t now,
                         std::vector<FtpListedEntry>& out) {
  for (;;) {
    FtpListingParser parser(mlsd_ ? FtpListingStyle::Mlsd : FtpListingStyle::List, now);
    impl_->parser = &parser;
    const bool ok = perform("list", serverPath, true);
    impl_->parser = nullptr;
    if (ok) {
      parser.finish();
      for (FtpListedEntry& e : parser.entries()) out.push_back(std::move(e));
      return true;
    }
    // A server that announced MLST but refuses MLSD is listed the old way.
    if (!mlsd_ || cancelled_ || !notImplemented(replyCode_)) return false;
    mlsd_ = false;
  }
}

bool FtpConnection::perform(const char* operation, const std::string& serverPath, bool body) {
  Impl& d = *impl_;
  operation_ = operation;
  description_.clear();
  if (!d.curl) {
    lastError_ = CURLE_FAILED_INIT;
    replyCode_ = 0;
    const CurlApi* loaded = curlApi();
    description_ = loaded ? loaded->easy_strerror(CURLE_FAILED_INIT) : curlApiError();
    return false;
  }
  const CurlApi& api = *d.api;
  std::string url = d.base + "/" + escapeUrlPath(serverPath);
  if (url.back() != '/') url += '/';
  api.easy_setopt(d.curl, CURLOPT_URL, url.c_str());
  api.easy_setopt(d.curl, CURLOPT_NOBODY, body ? 0L : 1L);
  api.easy_setopt(d.curl, CURLOPT_CUSTOMREQUEST, body && mlsd_ ? "MLSD" : nullptr);
  d.failedReply.clear();
  d.errorBuffer[0] = '\0';
  cancelled_ = false;

  const CURLcode result = d.run(cancelled_);
  long code = 0;
  api.easy_getinfo(d.curl, CURLINFO_RESPONSE_CODE, &code);
  replyCode_ = code;
  lastError_ = static_cast<int>(result);
  if (result == CURLE_OK) return true;

  if (!d.failedReply.empty())
    description_ = d.failedReply;
  else if (d.errorBuffer[0])
    description_ = d.errorBuffer;
  else
    description_ = api.easy_strerror(result);
  while (!description_.empty() && (description_.back() == '\n' || description_.back() == '\r'))
    description_.pop_back();
  // A server could echo what it was sent; the password never reaches a message.
  if (!d.secret.empty()) {
    for (size_t at = description_.find(d.secret); at != std::string::npos;
         at = description_.find(d.secret, at + 3))
      description_.replace(at, d.secret.size(), "***");
  }
  return false;
}

void FtpConnection::close() {
  Impl& d = *impl_;
  // Handles exist only when connect found libcurl loaded.
  if (d.curl) d.api->easy_cleanup(d.curl);
  d.curl = nullptr;
  if (d.multi) d.api->multi_cleanup(d.multi);
  d.multi = nullptr;
  if (d.quote) d.api->slist_free_all(d.quote);
  d.quote = nullptr;
  std::fill(d.secret.begin(), d.secret.end(), '\0');
  d.secret.clear();
  d.poll = nullptr;
}

}  // namespace velmor
