// FtpSource: the volume source of an "ftp://" location. The location splits into a host part (up
// to the first "/" after "//") and a path part; a port in the host part ("host:2121") is used for
// the connection, and an account written into it ("user:secret@host") is taken off, so that
// neither the label, the device key nor any message ever holds a password. Folders are listed with
// MLSD when the server has it, else with LIST; failures become texts in the catalogue's layout:
// the message, then "code reply : operation" and the server's reply code.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "register/ftp_connection.h"
#include "register/volume_source.h"

namespace velmor {

// The parts of a typed location.
struct FtpLocation {
  std::string prefix;    // what precedes the host part as typed ("ftp://")
  std::string hostPart;  // host with its port, without an account ("example:2121")
  std::string host;      // "example", "127.0.0.1", "[::1]"
  int port = 21;
  bool valid = true;           // false when the host or the port cannot be used
  std::string user, password;  // an account written into the location, if any
  std::string path;            // "/pub/docs", or empty
};

FtpLocation splitFtpLocation(std::string_view location);
// The volume label of a host part: ":" and "/" made "_", cut to 259 bytes ("example_2121").
std::string ftpLabel(std::string_view hostPart);

class FtpSource : public VolumeSource {
public:
  // translate gives a message's text in the user's language (the English text otherwise).
  explicit FtpSource(FtpTimeouts timeouts = {},
                     std::function<std::string(const char*)> translate = nullptr);
  ~FtpSource() override;

  // Connects and logs in; the account comes from user and password, else from the location.
  // path is rewritten to the location without an account (the device key). 0 connected;
  // 2 the connection or login failed; 3 the location cannot be used; 1 Cancel was pressed.
  Status open(std::string& path, const std::string& user, const std::string& password) override;
  void close() override;
  // Enters and lists the whole folder (stored-form path, "" for the server's "/"). Non-zero with
  // errorText on failure; non-zero with errorText empty when Cancel stopped it.
  Status beginListing(const std::string& folderPath, ArchiveListing* listing) override;
  void endListing() override;
  bool nextEntry(ListedEntry& out, EntryKind& kind) override;

  int foldersListed() const { return foldersListed_; }
  bool usesMlsd() const { return connection_.usesMlsd(); }

private:
  std::string failureText(const char* message, bool withHost) const;
  // The server path (real names) of a stored-form folder path, through any folder whose name
  // was cut to fit the catalogue.
  std::string serverPath(const std::string& folderPath) const;

  FtpTimeouts timeouts_;
  std::function<std::string(const char*)> translate_;
  FtpLocation location_;
  FtpConnection connection_;
  bool connected_ = false;
  int foldersListed_ = 0;
  std::vector<FtpListedEntry> entries_;
  size_t next_ = 0;
  std::string listedPath_;                         // server path of the folder being listed
  std::map<std::string, std::string> cutFolders_;  // stored path with a cut name -> server path
};

}  // namespace velmor
