// The request check shared by the dialog, job files and velmor-cli.
#include <gtest/gtest.h>

#include "platform/text.h"
#include "register/check_request.h"
#include "register/messages.h"
#include "support/test_support.h"

namespace velmor::test {
namespace {

// Records refusals and answers the FTP account with fixed texts.
class RecordingAsker : public RequestAsker {
public:
  std::vector<std::string> refusals;
  int accountQuestions = 0;
  bool accountGiven = true;

  // Kept in order, so a test can compare the whole vector and notice a missing message as well as
  // a second one.
  void showRefusal(const std::string& message) override { refusals.push_back(message); }
  // Fills in the account even when the answer is false, so a cancelled question can be told only
  // by the return value.
  bool askFtpAccount(std::string& user, std::string& password) override {
    ++accountQuestions;
    user = "user";
    password = "secret";
    return accountGiven;
  }
};

// checkRequest writes its findings into the request it is given, so the request and the asker are
// returned along with the status.
struct Checked {
  Status result;
  RegistrationRequest request;
  RecordingAsker asker;
};

// Each call starts with a new asker, so refusals and question counts never carry over from one
// case to the next.
Checked check(const std::string& path, bool image = false, bool digest = false,
              bool accountGiven = true) {
  Checked c;
  c.request.path = path;
  c.request.imageChecked = image;
  c.request.digestChecked = digest;
  c.asker.accountGiven = accountGiven;
  c.result = checkRequest(c.request, c.asker);
  return c;
}

TEST(CheckRequest, KindFollowsThePath) {
  TempDir temp;
  writeFile(temp / "backup.zip", "x");
  makeDirs(temp / "Data");

  // Only the digest box is ticked here: computeDigests must be set and archiveImage stay clear,
  // which shows the two boxes are not mixed up.
  Checked folder = check(temp / "Data", false, true);
  EXPECT_TRUE(folder.result.ok());
  EXPECT_EQ(folder.request.kind, kKindLocal);
  EXPECT_TRUE(folder.request.computeDigests);
  EXPECT_FALSE(folder.request.archiveImage);

  Checked file = check(temp / "backup.zip");
  EXPECT_TRUE(file.result.ok());
  EXPECT_EQ(file.request.kind, kKindLocalArchive);

  // The upper-case scheme must still be recognised as FTP, and the account is asked for once and
  // copied into the request.
  Checked ftp = check("FTP://127.0.0.1/pub");
  EXPECT_TRUE(ftp.result.ok());
  EXPECT_EQ(ftp.request.kind, kKindFtp);
  EXPECT_EQ(ftp.asker.accountQuestions, 1);
  EXPECT_EQ(ftp.request.user, "user");
  EXPECT_EQ(ftp.request.password, "secret");
}

TEST(CheckRequest, RefusalsTellTheirMessage) {
  TempDir temp;
  writeFile(temp / "fixed.img", std::string(1000, 'x'));
  // 1474560 is 80 tracks * 2 sides * 18 sectors * 512 bytes; the 1000 bytes of fixed.img are not
  // even whole sectors.
  writeFile(temp / "floppy.img", std::string(1474560, 0));
  struct Case {
    std::string path;
    bool image;
    StatusCode result;
    const char* message;  // null: no message
  } cases[] = {
      {temp / "missing", false, StatusCode::Refused, kMsgPathMissing},
      {"", false, StatusCode::Refused, kMsgPathMissing},
      {toStoredName("\\DATABASE\\Cab"), false, StatusCode::Refused, kMsgPathMissing},
      {temp.path(), true, StatusCode::Refused, kMsgNotArchivable},  // a folder on a fixed disk
      {temp / "fixed.img", true, StatusCode::Refused, kMsgNotArchivable},
      {temp / "floppy.img", true, StatusCode::Ok, nullptr},  // the size of a 1.44 MB floppy
  };
  for (const Case& c : cases) {
    Checked r = check(c.path, c.image);
    EXPECT_EQ(r.result.code(), c.result) << c.path;
    if (c.message)
      EXPECT_EQ(r.asker.refusals, std::vector<std::string>{c.message}) << c.path;
    else
      EXPECT_TRUE(r.asker.refusals.empty()) << c.path;
  }

  // A cancelled FTP account refuses without a message.
  Checked cancelled = check("ftp://127.0.0.1/", false, false, false);
  // Cancelled rather than Refused lets a caller tell the user's own choice from a path that was
  // turned down.
  EXPECT_EQ(cancelled.result.code(), StatusCode::Cancelled);
  EXPECT_TRUE(cancelled.asker.refusals.empty());
}

TEST(CheckRequest, TypedPathsLoseLeadingBlanksOnly) {
  // The trailing blank stays, since a file name may end in one.
  EXPECT_EQ(normaliseTypedPath("  /media/Photos "), "/media/Photos ");
  EXPECT_EQ(normaliseTypedPath("\t/x"), "/x");
  EXPECT_TRUE(isFtpLocation("fTp://host"));
  EXPECT_FALSE(isFtpLocation("ftp:/host"));
}

}  // namespace
}  // namespace velmor::test
