// FtpSource: the location split, the connection, one folder listed whole at beginListing (so that
// Cancel and every network failure meet the walk at one place), and the failure texts.
#include "register/ftp_source.h"

#include <algorithm>
#include <cctype>

#include "platform/fs.h"
#include "platform/text.h"
#include "register/source_messages.h"

namespace velmor {

namespace {

// Brackets mark an IPv6 address, whose characters are checked but not its structure. Other hosts
// may hold letters, digits, ".", "-", "_" and bytes from 0x80 up for non-ASCII names. Blanks, "%"
// and a colon outside brackets are refused.
bool validHostName(std::string_view host) {
  if (host.empty()) return false;
  if (host.front() == '[') {
    if (host.size() < 3 || host.back() != ']') return false;
    for (char c : host.substr(1, host.size() - 2))
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
    return true;
  }
  for (char c : host) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (!(std::isalnum(u) || c == '.' || c == '-' || c == '_' || u >= 0x80)) return false;
  }
  return true;
}

}  // namespace

// Takes the text apart from left to right: "//u:x@host:2121/pub" gives prefix "//", user "u",
// password "x", hostPart "host:2121", host "host", port 2121 and path "/pub". Errors only clear
// valid; the other parts are still filled in, as the failure text needs them.
FtpLocation splitFtpLocation(std::string_view location) {
  FtpLocation out;
  size_t start = location.find("//");
  start = start == std::string_view::npos ? 0 : start + 2;
  out.prefix.assign(location.substr(0, start));
  const size_t slash = location.find('/', start);
  std::string_view hostPart =
      location.substr(start, slash == std::string_view::npos ? slash : slash - start);
  if (slash != std::string_view::npos) out.path.assign(location.substr(slash));

  // The last "@" ends the account, so a user name or password may contain "@" itself.
  const size_t at = hostPart.rfind('@');
  if (at != std::string_view::npos) {
    const std::string_view account = hostPart.substr(0, at);
    // The first colon ends the user name; later ones belong to the password.
    const size_t colon = account.find(':');
    out.user.assign(account.substr(0, colon));
    if (colon != std::string_view::npos) out.password.assign(account.substr(colon + 1));
    hostPart.remove_prefix(at + 1);
  }
  out.hostPart.assign(hostPart);

  std::string_view host = hostPart, port;
  if (!hostPart.empty() && hostPart.front() == '[') {
    const size_t close = hostPart.find(']');
    if (close != std::string_view::npos) {
      host = hostPart.substr(0, close + 1);
      std::string_view rest = hostPart.substr(close + 1);
      if (!rest.empty()) {
        if (rest.front() != ':') out.valid = false;
        port = rest.substr(1);
      }
    }
  } else if (const size_t colon = hostPart.rfind(':'); colon != std::string_view::npos) {
    // An IPv6 address without brackets is split at its last colon too, which leaves a colon in the
    // host, and validHostName then refuses it.
    host = hostPart.substr(0, colon);
    port = hostPart.substr(colon + 1);
  }
  out.host.assign(host);
  if (!validHostName(host)) out.valid = false;
  if (!port.empty()) {
    long value = 0;
    for (char c : port) {
      // Testing the value before adding the next digit keeps it at 655359 or less however long the
      // port text is, so long cannot overflow. The -1 makes the range check below fail.
      if (c < '0' || c > '9' || value > 65535) {
        value = -1;
        break;
      }
      value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535)
      out.valid = false;
    else
      out.port = static_cast<int>(value);
  }
  return out;
}

// Replaces the colon of a port as well: "host:2121" becomes "host_2121". The cut backs up to a
// character boundary, as in cutStoredName.
std::string ftpLabel(std::string_view hostPart) {
  std::string label(hostPart);
  for (char& c : label)
    if (c == ':' || c == '/') c = '_';
  if (label.size() > kMaxNameBytes) {
    size_t cut = kMaxNameBytes;
    while (cut > 0 && (static_cast<unsigned char>(label[cut]) & 0xc0) == 0x80) --cut;
    label.resize(cut);
  }
  return label;
}

FtpSource::FtpSource(FtpTimeouts timeouts, std::function<std::string(const char*)> translate)
    : timeouts_(timeouts), translate_(std::move(translate)) {
  separator_ = '/';
  local_ = false;
}

FtpSource::~FtpSource() { close(); }

// Reads the connection's record of its last failure, so it must run before another call on the
// connection replaces it. The host shown is hostPart, which carries no account.
std::string FtpSource::failureText(const char* message, bool withHost) const {
  std::string text = translate_ ? translate_(message) : std::string(message);
  text += "\n\n";
  text += std::to_string(connection_.lastError());
  text += ' ';
  text += connection_.description();
  text += " : ";
  text += connection_.operation();
  text += '\n';
  text += std::to_string(connection_.replyCode());
  text += "\n\n";
  if (withHost) text += location_.hostPart;
  return text;
}

// path is also an output: it is rewritten without the account before the first return, so a failed
// or cancelled open strips it too.
Status FtpSource::open(std::string& path, const std::string& user, const std::string& password) {
  close();
  errorText_.clear();
  location_ = splitFtpLocation(path);
  displayPrefix_ = location_.hostPart;
  // Trailing slashes go, so "/pub/" becomes "/pub" and joining a name gives no double slash. A
  // bare "/" becomes empty, which serverPath turns back into "/".
  std::string root = location_.path;
  while (!root.empty() && root.back() == '/') root.pop_back();
  rootPath_ = toStoredName(root);
  info_ = VolumeInfo();
  info_.label = ftpLabel(location_.hostPart);
  info_.fileSystemName = "FTP";
  // The device key holds the location without any account written into it.
  path = location_.prefix + location_.hostPart + location_.path;

  if (!location_.valid) {
    // No connection was tried, so there are no result or reply codes to show and failureText is
    // not used.
    std::string text = translate_ ? translate_(kMsgFtpConnectFailed) : kMsgFtpConnectFailed;
    errorText_ = text + "\n\n" + location_.hostPart;
    return Status::sourceUnavailable(errorText_);
  }
  // User and password come from the same place: with an empty user the password argument is
  // ignored too.
  const bool fromLocation = user.empty();
  const std::string& account = fromLocation ? location_.user : user;
  const std::string& secret = fromLocation ? location_.password : password;
  const bool ok = connection_.connect(location_.host, location_.port, account, secret, timeouts_,
                                      [this] { return sink().cancelPoll(); });
  // secret may refer to this very string, so wiping has to wait until connect has returned. The
  // bytes are overwritten first because clear alone need not erase them.
  std::fill(location_.password.begin(), location_.password.end(), '\0');
  location_.password.clear();
  // Checked before ok, since a cancelled connect returns false as well and would be reported as a
  // failure.
  if (connection_.cancelled()) return Status::cancelled();
  if (!ok) {
    errorText_ = failureText(kMsgFtpConnectFailed, true);
    return connection_.lastError() == 2 /* CURLE_FAILED_INIT */
               ? Status::sourceUnavailable(errorText_)
               : Status::sourceFailed(errorText_);
  }
  connected_ = true;
  return Status::done();
}

void FtpSource::close() {
  endListing();
  connection_.close();
  connected_ = false;
  // The map belongs to one location; kept for the next, it could send a walk to a folder of the
  // old server.
  cutFolders_.clear();
}

std::string FtpSource::serverPath(const std::string& folderPath) const {
  if (folderPath.empty()) return "/";
  if (!cutFolders_.empty()) {
    // Tries the longest prefix first. If "/pub/Cut" maps to "/pub/CutLong", then "/pub/Cut/sub"
    // misses whole, matches at length 8 and gives "/pub/CutLong/sub". The deepest match suffices
    // because its value already holds the full names of its parents.
    for (size_t end = folderPath.size(); end != std::string::npos && end > 0;
         end = folderPath.rfind('/', end - 1)) {
      auto found = cutFolders_.find(folderPath.substr(0, end));
      if (found != cutFolders_.end()) return found->second + toRealName(folderPath.substr(end));
    }
  }
  return toRealName(folderPath);
}

Status FtpSource::beginListing(const std::string& folderPath, ArchiveListing*) {
  entries_.clear();
  next_ = 0;
  if (!connected_) {
    errorText_ = failureText(kMsgFtpFailed, false);
    return Status::sourceFailed(errorText_);
  }
  listedPath_ = serverPath(folderPath);
  if (!connection_.changeDirectory(listedPath_) ||
      !connection_.list(listedPath_, static_cast<int64_t>(nowSeconds()), entries_)) {
    // Entries that arrived before the failure are dropped, so half a folder is not passed off as a
    // complete one.
    entries_.clear();
    if (connection_.cancelled()) return Status::cancelled();
    errorText_ = failureText(kMsgFtpFailed, false);
    return Status::sourceFailed(errorText_);
  }
  ++foldersListed_;
  // A folder whose name was cut to fit the catalogue is entered by its full name later.
  for (const FtpListedEntry& e : entries_) {
    // Must run before nextEntry moves the records out, and a parent has to be listed before its
    // cut subfolder can be found by serverPath.
    if (e.record.isFolder() && toRealName(e.record.name) != e.realName) {
      std::string server = listedPath_;
      if (server.back() != '/') server += '/';
      cutFolders_[folderPath + "/" + e.record.name] = server + e.realName;
    }
  }
  return Status::done();
}

void FtpSource::endListing() {
  entries_.clear();
  next_ = 0;
}

bool FtpSource::nextEntry(ListedEntry& out, EntryKind& kind) {
  if (next_ >= entries_.size()) return false;
  FtpListedEntry& e = entries_[next_++];
  // The record is moved out, so an entry can be handed over once per listing.
  out = std::move(e.record);
  kind = EntryKind();
  kind.link = e.link;
  return true;
}

}  // namespace velmor
