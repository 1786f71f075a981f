// Shared pieces of the registration tests: a database with one cabinet in a temporary folder, a
// run of the registration into it, and the volume file read back as sections and keys.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "register/check_request.h"
#include "register/registration.h"
#include "store/main_doc.h"
#include "support/test_support.h"

namespace velmor::test {

// The volume file as written: sections in file order, each with its key lines in order.
struct VolumeText {
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> keys;
  };
  std::vector<Section> sections;

  static VolumeText read(const std::string& path);
  const Section* section(const std::string& name) const;
  // The value of a key, or "<missing>".
  std::string value(const std::string& section, const std::string& key) const;
  // Names of the folder sections ("dir:\Photos:101") in file order.
  std::vector<std::string> runs() const;
  // Entry values of every run of one folder ("" for the root), in order, with their keys.
  std::vector<std::pair<std::string, std::string>> entries(const std::string& folder) const;
  // The fields of one entry's value split at ':'.
  static std::vector<std::string> fields(const std::string& value);
  // The entry of `name` (stored form) in `folder`, or an empty list.
  std::vector<std::string> entry(const std::string& folder, const std::string& name) const;
};

// Tells refusals and answers the FTP account with fixed texts.
class RecordingAsker : public RequestAsker {
public:
  std::vector<std::string> refusals;
  int accountQuestions = 0;
  bool accountGiven = true;

  void showRefusal(const std::string& message) override { refusals.push_back(message); }
  bool askFtpAccount(std::string& user, std::string& password) override {
    ++accountQuestions;
    user = "user";
    password = "secret";
    return accountGiven;
  }
};

class RegistrationFixture {
public:
  RegistrationFixture();

  TempDir temp;
  MainDoc doc;
  std::string cabinet = "\\DB\\Cab";
  std::string cabinetFolder;  // on disk
  std::string tree;           // an empty folder to fill

  struct Outcome {
    int status = -1;
    std::string name;
    std::string message;
    std::string file;  // cabinetFolder + "/" + name
    VolumeText text;
    uint64_t encryptedMembers = 0;  // as the run told it
  };

  // Checks the request like the dialog does and registers it with the given sink (silent when
  // none). The request's path is a real path.
  Outcome registerPath(const std::string& path, RegistrationRequest request = RegistrationRequest(),
                       ProgressSink* sink = nullptr);
};

}  // namespace velmor::test
