// FtpSource against a real FTP server (pyftpdlib on 127.0.0.1): the walk in MLSD, LIST and DOS
// styles, accounts, and every way a server can fail: down, dead silent, a folder it refuses, junk
// listings, a slow answer cancelled, and a connection that drops in the middle of a walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "register/ftp_source.h"
#include "register/ftp_test_server.h"
#include "support/test_support.h"

namespace velmor::test {
namespace {

// Holds copies, so a test can inspect the entries after the scan has returned and the source is
// closed.
struct Seen {
  std::string folder;
  EntryRecord entry;
  uint32_t number;
};

class RecordingSink : public EntrySink {
public:
  std::vector<Seen> seen;
  // Optional hook that runs inside the walk, right after an entry has been recorded. It lets a
  // test change the server's state while the scan is still under way.
  std::function<void(const Seen&)> onSeen;
  Status onEntry(ListedEntry& entry, const EntryKind& kind, std::string_view folderPath,
                 uint32_t number) override {
    EXPECT_FALSE(kind.regular);  // never opened for a digest
    seen.push_back({std::string(folderPath), entry, number});
    if (onSeen) onSeen(seen.back());
    return Status::done();
  }
  // Returns the first match, or nullptr when there is none. The pointer leads into the vector
  // seen, so it must not be kept across another scan, which may grow the vector and move its
  // elements.
  const EntryRecord* find(const std::string& folder, const std::string& name) const {
    for (const Seen& s : seen)
      if (s.folder == folder && s.entry.name == name) return &s.entry;
    return nullptr;
  }
  // The scanned root has the folder path "", so its entries come out as "/name" and deeper ones as
  // "/docs/name".
  std::vector<std::string> paths() const {
    std::vector<std::string> out;
    for (const Seen& s : seen) out.push_back(s.folder + "/" + s.entry.name);
    return out;
  }
};

// A progress sink whose Cancel is pressed once `cancelAfter` polls have been made (never when 0).
class CancellingSink : public SilentProgressSink {
public:
  int polls = 0;
  int cancelAfter = 0;

protected:
  // While cancelAfter is 0 the && stops before ++polls, so polls made earlier, such as those
  // during open, are not counted. Once the limit is reached every later poll reports a cancel too.
  bool takeCancel() override { return cancelAfter > 0 && ++polls >= cancelAfter; }
};

// pub/ a.txt (6 bytes, 2020-01-02 03:04:05 UTC), "with space.txt", "a:b", .hidden,
//      docs/ (inner.txt, deep/ (z.txt)), empty/, secret/ (x.txt)
void makeTree(const TempDir& temp) {
  makeDirs(temp / "root/pub/docs/deep");
  makeDirs(temp / "root/pub/empty");
  makeDirs(temp / "root/pub/secret");
  writeFile(temp / "root/pub/a.txt", "hello\n");
  writeFile(temp / "root/pub/with space.txt", "12345678");
  writeFile(temp / "root/pub/a:b", "c");
  writeFile(temp / "root/pub/.hidden", "h");
  writeFile(temp / "root/pub/docs/inner.txt", "inner");
  writeFile(temp / "root/pub/docs/deep/z.txt", "zz");
  writeFile(temp / "root/pub/secret/x.txt", "x");
  // Gives the file a known UTC time, which the expected values of the three listing styles are
  // derived from. Otherwise it would carry the moment the test ran.
  runShell("touch -d '2020-01-02 03:04:05 UTC' '" + temp / "root/pub/a.txt" + "'");
}

// Walks with subfolders included and reduces the result to its code; the message stays available
// through errorText() on the source.
StatusCode scanAll(FtpSource& source, RecordingSink& entries) {
  return source.scan(&entries, true, false, false).code();
}

// An invalid location is still split, so the host and path can be shown in a message. In the label
// ':' becomes '_', which turns "[::1]:2121" into "[__1]_2121".
TEST(FtpSource, LocationSplitAndLabel) {
  struct Case {
    const char* location;
    const char* hostPart;
    const char* host;
    int port;
    const char* path;
    const char* label;
    bool valid;
  } cases[] = {
      {"ftp://example", "example", "example", 21, "", "example", true},
      {"ftp://example/pub/docs", "example", "example", 21, "/pub/docs", "example", true},
      {"ftp://example:2121/pub", "example:2121", "example", 2121, "/pub", "example_2121", true},
      {"FTP://user:pw@example:2121/", "example:2121", "example", 2121, "/", "example_2121", true},
      {"ftp://[::1]:2121/x", "[::1]:2121", "[::1]", 2121, "/x", "[__1]_2121", true},
      {"ftp://example:99999/", "example:99999", "example", 21, "/", "example_99999", false},
      {"ftp://exa mple/", "exa mple", "exa mple", 21, "/", "exa mple", false},
      {"ftp://host?x/", "host?x", "host?x", 21, "/", "host?x", false},
  };
  for (const Case& c : cases) {
    const FtpLocation loc = splitFtpLocation(c.location);
    EXPECT_EQ(loc.hostPart, c.hostPart) << c.location;
    EXPECT_EQ(loc.host, c.host) << c.location;
    EXPECT_EQ(loc.valid, c.valid) << c.location;
    // The port of an invalid location is not part of the contract, so the value in such a row is
    // not compared.
    if (c.valid) {
      EXPECT_EQ(loc.port, c.port) << c.location;
    }
    EXPECT_EQ(loc.path, c.path) << c.location;
    EXPECT_EQ(ftpLabel(loc.hostPart), c.label) << c.location;
  }
  // The user ends at the first ':' and everything up to the '@' is the password, which may
  // therefore contain colons itself.
  const FtpLocation account = splitFtpLocation("ftp://alice:se:cret@host/pub");
  EXPECT_EQ(account.user, "alice");
  EXPECT_EQ(account.password, "se:cret");
}

struct StyleCase {
  const char* name;
  const char* options;
  bool mlsd;
  uint32_t aTxtTime;  // MLSD gives the second, DOS the minute, LIST of an old file the day
};

class FtpStyles : public ::testing::TestWithParam<StyleCase> {};

// Runs once per listing style on the same tree. Apart from the MLSD flag and the precision of the
// time, all three must deliver the same entries.
TEST_P(FtpStyles, WalksTheWholeTreeFolderByFolder) {
  TempDir temp;
  makeTree(temp);
  FtpTestServer server(temp / "root", GetParam().options);

  FtpSource source;
  std::string path = server.url("/pub/");
  ASSERT_TRUE(source.open(path, "", "").ok()) << source.errorText();
  EXPECT_EQ(source.usesMlsd(), GetParam().mlsd);
  // open takes the path by reference and may rewrite it. Here the typed trailing slash survives in
  // path, while rootPath() drops it so that subfolder paths can be appended.
  EXPECT_EQ(path, server.url("/pub/"));
  EXPECT_EQ(source.rootPath(), "/pub");
  EXPECT_EQ(source.info().label, "127.0.0.1_" + std::to_string(server.port()));
  EXPECT_EQ(source.info().fileSystemName, "FTP");
  // The capacity is expected to be 0 for an FTP source, unlike a local medium, where it bounds the
  // progress total.
  EXPECT_EQ(source.info().capacityTotal, 0u);

  RecordingSink entries;
  ASSERT_EQ(scanAll(source, entries), StatusCode::Ok) << source.errorText();
  source.close();

  // Every folder is written whole before its subfolders, which follow in listing order.
  std::vector<std::string> folders;
  // Joins runs of entries with the same folder into one item. A folder that was left and then
  // continued later would appear twice and break the comparison below. The folder empty/ is not in
  // the expected list because it has no entry that could name it.
  for (const Seen& s : entries.seen)
    if (folders.empty() || folders.back() != s.folder) folders.push_back(s.folder);
  EXPECT_EQ(folders.front(), "");
  EXPECT_TRUE(
      std::is_permutation(folders.begin(), folders.end(),
                          std::vector<std::string>{"", "/docs", "/docs/deep", "/secret"}.begin()));
  // The permutation check ignores order, so this adds the one rule that matters: a parent comes
  // before its subfolder.
  EXPECT_LT(std::find(folders.begin(), folders.end(), "/docs"),
            std::find(folders.begin(), folders.end(), "/docs/deep"));

  const EntryRecord* a = entries.find("", "a.txt");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->size, 6u);
  EXPECT_EQ(a->attributes & kAttrFolder, 0u);
  EXPECT_EQ(a->timeWrite, GetParam().aTxtTime);
  EXPECT_EQ(a->timeCreate, kNoTime);
  EXPECT_EQ(a->timeAccess, kNoTime);
  const EntryRecord* docs = entries.find("", "docs");
  ASSERT_NE(docs, nullptr);
  EXPECT_TRUE(docs->isFolder());
  EXPECT_EQ(docs->size, 0u);
  ASSERT_NE(entries.find("", "with space.txt"), nullptr);
  EXPECT_EQ(entries.find("", "with space.txt")->size, 8u);
  EXPECT_NE(entries.find("", "a|3ab"), nullptr);  // stored form of "a:b"
  EXPECT_NE(entries.find("", "empty"), nullptr);
  EXPECT_NE(entries.find("/docs/deep", "z.txt"), nullptr);
  // The flag is checked only if the entry was listed, so a server that leaves dot files out does
  // not fail the test.
  if (const EntryRecord* hidden = entries.find("", ".hidden")) {
    EXPECT_TRUE(hidden->attributes & kAttrHidden);
  }
  // Numbers count from 1 in each folder.
  for (const Seen& s : entries.seen)
    if (s.folder == "/docs/deep") {
      // z.txt is the only entry of its folder, so any other number would mean that counting had
      // carried on from the folders before it.
      EXPECT_EQ(s.number, 1u);
    }
}

// 2020-01-02 00:00:00 UTC is 1577923200, which is all that LIST shows of an old file. Adding
// 03:04:05, or 11045 seconds, gives the MLSD value 1577934245, and dropping the 5 seconds gives
// the DOS value 1577934240.
INSTANTIATE_TEST_SUITE_P(Styles, FtpStyles,
                         ::testing::Values(StyleCase{"mlsd", "", true, 1577934245u},
                                           StyleCase{"list", "--no-mlsd", false, 1577923200u},
                                           StyleCase{"dos", "--no-mlsd --listing dos", false,
                                                     1577934240u}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FtpSource, RootOfTheServerAndAnEmptyFolder) {
  TempDir temp;
  makeTree(temp);
  // The empty folder itself is served as the server's root, so this covers a location without any
  // path and a listing without entries. Neither counts as an error.
  FtpTestServer server(temp / "root/pub/empty");
  FtpSource source;
  std::string path = server.url();
  ASSERT_TRUE(source.open(path, "", "").ok());
  EXPECT_EQ(source.rootPath(), "");
  RecordingSink entries;
  EXPECT_EQ(scanAll(source, entries), StatusCode::Ok);
  EXPECT_TRUE(entries.seen.empty());
  EXPECT_EQ(source.errorText(), "");
}

TEST(FtpSource, AccountFromTheDialogOrTheLocationAndNeverInATextOrTheDevice) {
  TempDir temp;
  makeTree(temp);
  const std::string secret = "s3cret-pw";
  FtpTestServer server(temp / "root", "--user alice --password " + secret);

  {
    FtpSource source;
    std::string path = server.url("/pub");
    ASSERT_TRUE(source.open(path, "alice", secret).ok()) << source.errorText();
    RecordingSink entries;
    EXPECT_EQ(scanAll(source, entries), StatusCode::Ok);
    EXPECT_NE(entries.find("", "a.txt"), nullptr);
  }
  {
    FtpSource source;
    std::string path =
        "ftp://alice:" + secret + "@127.0.0.1:" + std::to_string(server.port()) + "/pub";
    ASSERT_TRUE(source.open(path, "", "").ok()) << source.errorText();
    // The account was taken out of the location and open wrote the bare address back, so the
    // password does not travel on with the path.
    EXPECT_EQ(path, server.url("/pub"));
    EXPECT_EQ(source.info().label.find("alice"), std::string::npos);
  }
  {
    FtpSource source;
    std::string path = server.url("/pub");
    // The wrong password contains the right one, so the search for the secret at the end of this
    // block also finds the attempted password if the message repeats it.
    EXPECT_EQ(source.open(path, "alice", "wrong-" + secret).code(), StatusCode::SourceFailed);
    const std::string& text = source.errorText();
    // rfind with position 0 matches only at the start, so this is a "begins with" test. 530 is the
    // server's own reply to the refused login.
    EXPECT_EQ(
        text.rfind("Failed to access the FTP server. Your path input invalid or the FTP server "
                   "down.\n\n67 530 ",
                   0),
        0u)
        << text;
    EXPECT_NE(text.find(" : connect\n530\n\n127.0.0.1:" + std::to_string(server.port())),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find(secret), std::string::npos);
  }
  {
    FtpSource anonymous;
    std::string path = server.url("/pub");
    EXPECT_EQ(anonymous.open(path, "", "").code(), StatusCode::SourceFailed);
  }
}

TEST(FtpSource, ServerDownOrSilent) {
  TempDir temp;
  makeTree(temp);
  int freePort = 0;
  {
    // Starts a server only to learn a port the system considers free. The destructor at the end of
    // the block returns after the process has died, so nothing listens there when the next source
    // connects.
    FtpTestServer gone(temp / "root");
    freePort = gone.port();
  }
  FtpSource down;
  std::string path = "ftp://127.0.0.1:" + std::to_string(freePort) + "/pub";
  EXPECT_EQ(down.open(path, "", "").code(), StatusCode::SourceFailed);
  EXPECT_EQ(down.errorText().rfind("Failed to access the FTP server.", 0), 0u);
  EXPECT_NE(down.errorText().find("\n\n7 "), std::string::npos) << down.errorText();
  // The line after "connect" holds the server's reply code. No server answered here, so it is 0,
  // where a refused login shows 530.
  EXPECT_NE(down.errorText().find(" : connect\n0\n\n127.0.0.1:" + std::to_string(freePort)),
            std::string::npos)
      << down.errorText();

  // A server that accepts and never answers ends at the timeout instead of hanging.
  FtpTestServer silent(temp / "root", "--silent");
  // Short timeouts keep the test quick; with the defaults it would wait far longer for the silent
  // server.
  FtpSource source(FtpTimeouts{1, 1});
  path = silent.url("/pub");
  EXPECT_EQ(source.open(path, "", "").code(), StatusCode::SourceFailed);
  EXPECT_NE(source.errorText().find("\n\n28 "), std::string::npos) << source.errorText();

  FtpSource bad;
  path = "ftp://no host/pub";
  // The space makes the location invalid, so open gives SourceUnavailable instead of SourceFailed,
  // and the message carries only the host, with no error number or reply.
  EXPECT_EQ(bad.open(path, "", "").code(), StatusCode::SourceUnavailable);
  EXPECT_EQ(bad.errorText(),
            "Failed to access the FTP server. Your path input invalid or the FTP "
            "server down.\n\nno host");
}

TEST(FtpSource, AFolderThatCannotBeEnteredEndsTheWalkKeepingWhatWasListed) {
  TempDir temp;
  makeTree(temp);
  FtpTestServer server(temp / "root", "--deny pub/secret");
  FtpSource source;
  std::string path = server.url("/pub");
  ASSERT_TRUE(source.open(path, "", "").ok());
  RecordingSink entries;
  EXPECT_EQ(scanAll(source, entries), StatusCode::SourceFailed);
  const std::string& text = source.errorText();
  EXPECT_EQ(text.rfind("An error occured accessing the FTP server.\n\n9 550 ", 0), 0u) << text;
  // The folder is named relative to the scanned root, "/secret" and not "/pub/secret".
  EXPECT_NE(text.find(" : change directory\n550\n\n/secret"), std::string::npos) << text;
  // The root's listing is handed on whole before any subfolder is entered, so the refused folder
  // itself is still among the entries.
  EXPECT_NE(entries.find("", "secret"), nullptr);
  EXPECT_NE(entries.find("", "a.txt"), nullptr);
}

TEST(FtpSource, JunkListingsAndVeryLongNames) {
  TempDir temp;
  makeTree(temp);
  FtpTestServer server(temp / "root", "--no-mlsd --listing garbage");
  FtpSource source;
  // The scan starts at docs, so its own files have the folder "" and the subfolder is "/deep".
  std::string path = server.url("/pub/docs");
  ASSERT_TRUE(source.open(path, "", "").ok());
  RecordingSink entries;
  EXPECT_EQ(scanAll(source, entries), StatusCode::Ok) << source.errorText();
  EXPECT_NE(entries.find("", "inner.txt"), nullptr);
  EXPECT_NE(entries.find("/deep", "z.txt"), nullptr);
  EXPECT_NE(entries.find("", std::string(259, 'L')), nullptr);
  // Each of these words belongs to a junk line the parser has to drop; finding one would mean that
  // a broken line had become an entry.
  for (const std::string& p : entries.paths()) {
    EXPECT_EQ(p.find("slash"), std::string::npos) << p;
    EXPECT_EQ(p.find("huge"), std::string::npos) << p;
    EXPECT_EQ(p.find("badmonth"), std::string::npos) << p;
    EXPECT_EQ(p.find("nul"), std::string::npos) << p;
    EXPECT_LE(p.size(), 300u);
  }
}

TEST(FtpSource, AFolderWithANameCutToFitIsEnteredByItsFullName) {
  TempDir temp;
  // 250 bytes on disk, 270 in stored form (each ':' is "|3a").
  const std::string longName = std::string(240, 'd') + std::string(10, ':');
  makeDirs(temp / ("root/" + longName));
  writeFile(temp / ("root/" + longName + "/inside.txt"), "i");
  FtpTestServer server(temp / "root");
  FtpSource source;
  std::string path = server.url("/");
  ASSERT_TRUE(source.open(path, "", "").ok());
  RecordingSink entries;
  EXPECT_EQ(scanAll(source, entries), StatusCode::Ok) << source.errorText();
  ASSERT_EQ(entries.seen.size(), 2u);
  const std::string cut = entries.seen[0].entry.name;
  // 240 letters leave 19 bytes of the 259. Six escapes of 3 bytes take 18 of them, and a seventh
  // would need 21, so the name ends at 258 bytes.
  EXPECT_EQ(cut, std::string(240, 'd') + "|3a|3a|3a|3a|3a|3a");  // no escape split at 259
  // The sink sees the folder under its cut name, while the server had to be asked for the full
  // one. Asking for the cut name would fail, and inside.txt would be missing.
  EXPECT_EQ(entries.seen[1].folder, "/" + cut);
  EXPECT_EQ(entries.seen[1].entry.name, "inside.txt");
}

TEST(FtpSource, CancelStopsASlowListingAtOnce) {
  TempDir temp;
  makeTree(temp);
  FtpTestServer server(temp / "root", "--slow 600");
  // Declared before the source, so it is destroyed after it and the source does not outlive the
  // sink it was given.
  CancellingSink progress;
  FtpSource source;
  source.init(progress);
  std::string path = server.url("/pub");
  // Cancelling is still off here, so open can finish undisturbed and the cancel falls into the
  // listing.
  ASSERT_TRUE(source.open(path, "", "").ok());
  // Some 2 s into a listing the server holds back for ten minutes (or the 60 s timeout).
  progress.cancelAfter = 40;
  RecordingSink entries;
  EXPECT_EQ(scanAll(source, entries), StatusCode::Cancelled);
  // A cancel is the user's choice and not a failure, so no message is left behind.
  EXPECT_EQ(source.errorText(), "");
  EXPECT_TRUE(entries.seen.empty());
}

TEST(FtpSource, ConnectionDroppedInTheMiddleOfAWalk) {
  TempDir temp;
  makeTree(temp);
  FtpTestServer server(temp / "root");
  FtpSource source;
  std::string path = server.url("/pub");
  ASSERT_TRUE(source.open(path, "", "").ok());
  RecordingSink entries;
  // The server dies while the walk is in the middle of the first subfolder it entered.
  entries.onSeen = [&](const Seen& s) {
    // The first entry with a non-empty folder shows that the walk has entered a subfolder. kill()
    // returns only when the server's sockets are closed, and further calls do nothing because the
    // pid has been cleared.
    if (!s.folder.empty()) server.kill();
  };
  EXPECT_EQ(scanAll(source, entries), StatusCode::SourceFailed);
  // Only the start of the message is compared, which tells a failure during the walk from one
  // while connecting. The details after it are left open.
  EXPECT_EQ(source.errorText().rfind("An error occured accessing the FTP server.\n\n", 0), 0u)
      << source.errorText();
  // Everything listed before the drop was handed on.
  EXPECT_NE(entries.find("", "a.txt"), nullptr);
  EXPECT_NE(entries.find("", "docs"), nullptr);
}

}  // namespace
}  // namespace velmor::test
