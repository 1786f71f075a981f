// Update Volume and Verify over real folders: digests reused only for files that did not change
// (a rewrite in place with its update time set back is read again), the notes carried over, and
// every way an update can fail leaves the old volume byte for byte.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <thread>

#include "platform/fs.h"
#include "register/check_request.h"
#include "register/digest.h"
#include "register/messages.h"
#include "register/registration.h"
#include "store/main_doc.h"
#include "store/section_engine.h"
#include "store/volume_doc.h"
#include "support/test_support.h"
#include "tools/compare_recorder.h"
#include "tools/volume_update.h"
#include "tools/volume_verify.h"

namespace velmor {
namespace {

using test::readFile;
using test::writeFile;
namespace fs = std::filesystem;

class Asker : public RequestAsker {
public:
  void showRefusal(const std::string&) override {}
  bool askFtpAccount(std::string&, std::string&) override { return true; }
};

// Runs `action` at the n-th poll of the walk (a user's Cancel, another program, a pulled medium).
class PollingSink : public SilentProgressSink {
public:
  int polls = 0;
  int at = -1;
  std::function<bool()> action;  // true: cancel

protected:
  bool takeCancel() override { return ++polls == at && action && action(); }
};

class UpdateTest : public ::testing::Test {
protected:
  void SetUp() override {
    doc.open(temp / "DB");
    ASSERT_TRUE(doc.createCabinet("\\DB", "Cab").ok());
    medium = temp / "medium";
    test::makeDirs(medium + "/sub");
    writeFile(medium + "/same.txt", "unchanged contents");
    writeFile(medium + "/inplace.txt", "AAAA");
    writeFile(medium + "/edited.txt", "old text");
    writeFile(medium + "/gone.txt", "to be removed");
    writeFile(medium + "/sub/deep.txt", "deep file");
    writeFile(medium + "/sub/noted.txt", "has a note");
  }

  // Registers the medium with digests; the files' change times then lie before its start.
  void registerMedium(bool digests = true) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    RegistrationRequest request;
    request.path = medium;
    request.digestChecked = digests;
    Asker asker;
    ASSERT_TRUE(checkRequest(request, asker).ok());
    SilentProgressSink sink;
    const Status status =
        registerIntoCabinet(doc, "\\DB\\Cab", request, sink, RegistrationSetup(), name);
    ASSERT_TRUE(status.ok()) << status.message();
    node = "\\DB\\Cab\\" + name;
    file = temp / ("DB/Cab/" + name);
  }

  StatusCode update(UpdateSummary& summary, std::string& message, bool rehash = false,
                    ProgressSink* sink = nullptr, const UpdateSetup& setup = UpdateSetup()) {
    UpdateRequest request;
    request.volumeNodePath = node;
    request.rehash = rehash;
    Asker asker;
    SilentProgressSink silent;
    const Status status = updateVolume(doc, request, asker, sink ? *sink : silent, setup, summary);
    message = status.message();
    return status.code();
  }

  EntryRecord entry(const std::string& folder, const std::string& name) {
    EntryRecord found;
    enumerateFolder(file, folder, [&](const EntryRecord& e, bool) {
      if (e.name != name) return 0;
      found = e;
      return 1;
    });
    return found;
  }

  std::vector<std::string> cabinetFiles() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(temp / "DB/Cab"))
      names.push_back(e.path().filename());
    return names;
  }

  static uint32_t crcOf(const std::string& text) { return crc32Of(text.data(), text.size()); }

public:
  test::TempDir temp;
  MainDoc doc;
  std::string medium, name, node, file;
};

TEST_F(UpdateTest, ReadsOnlyWhatChangedAndKeepsTheNotes) {
  registerMedium();
  ASSERT_TRUE(setEntryComment(file, "\\same.txt", "kept: by path").ok());
  ASSERT_TRUE(setEntryComment(file, "\\sub\\noted.txt", "moves along").ok());
  ASSERT_TRUE(setEntryComment(file, "\\gone.txt", "dropped").ok());
  ASSERT_TRUE(writeDescription(file, "shelf 3", "first line\r\nsecond line").ok());
  ASSERT_TRUE(setValue("VOLUME", "label", std::string("Given by hand"), file).ok());
  FileIdentity before;
  ASSERT_TRUE(fileIdentity(file, before));

  // Rewritten in place with the same size and its update time set back: only the change time tells.
  const auto inplaceTime = fs::last_write_time(medium + "/inplace.txt");
  writeFile(medium + "/inplace.txt", "BBBB");
  fs::last_write_time(medium + "/inplace.txt", inplaceTime);
  writeFile(medium + "/edited.txt", "new text, longer");
  writeFile(medium + "/added.txt", "brand new");
  fs::remove(medium + "/gone.txt");
  test::makeDirs(medium + "/elsewhere");
  fs::rename(medium + "/sub/noted.txt", medium + "/elsewhere/noted.txt");

  UpdateSummary summary;
  std::string message;
  ASSERT_EQ(update(summary, message), StatusCode::Ok) << message;
  EXPECT_EQ(message, "");

  // same.txt and deep.txt are reused; inplace, edited, added and the moved noted.txt are read.
  EXPECT_EQ(summary.digestsReused, 2u);
  EXPECT_EQ(summary.digestsRead, 4u);
  EXPECT_EQ(entry("\\", "inplace.txt").digest, crcOf("BBBB"));
  EXPECT_EQ(entry("\\", "edited.txt").digest, crcOf("new text, longer"));
  EXPECT_EQ(entry("\\", "same.txt").digest, crcOf("unchanged contents"));
  EXPECT_EQ(entry("\\sub", "deep.txt").digest, crcOf("deep file"));
  EXPECT_EQ(entry("\\", "gone.txt").name, "");

  EXPECT_EQ(entry("\\", "same.txt").comment, "kept: by path");
  EXPECT_EQ(entry("\\elsewhere", "noted.txt").comment, "moves along");
  EXPECT_EQ(summary.commentsKept, 1u);
  EXPECT_EQ(summary.commentsMoved, 1u);
  EXPECT_EQ(summary.commentsDropped, 1u);
  // added.txt, elsewhere, elsewhere\noted.txt; gone.txt, sub\noted.txt; inplace, edited and the
  // folders whose update time moved (the root is no entry of its own).
  EXPECT_EQ(summary.added, 3u);
  EXPECT_EQ(summary.removed, 2u);

  std::unique_ptr<VolumeDoc> after = loadVolume(file);
  EXPECT_EQ(after->label, "Given by hand");
  EXPECT_EQ(after->storageLocation, "shelf 3");
  EXPECT_EQ(after->description, "first line\r\nsecond line\r\n");
  EXPECT_EQ(after->digestType, 1u);
  EXPECT_EQ(after->errorType, RegistrationStatus::Complete);
  EXPECT_EQ(after->numberOfFiles, 6u);

  // The same name, a new file put in place in one rename, and no file left beside it.
  FileIdentity now;
  ASSERT_TRUE(fileIdentity(file, now));
  EXPECT_NE(now.inode, before.inode);
  EXPECT_EQ(cabinetFiles(), std::vector<std::string>{name});

  // The medium now verifies whole, by contents.
  CompareResults results;
  test::CompareRecorder recorder;
  VerifyReport report;
  EXPECT_EQ(verifyVolume(doc, node, "", results, recorder, report), CompareOutcome::Completed);
  EXPECT_TRUE(report.byDigest);
  EXPECT_EQ(report.identical, 6u);
  EXPECT_TRUE(report.allIdentical());
}

TEST_F(UpdateTest, AVolumeWithoutCapacityReusesNoDigest) {
  // A network share's header is written again after its walk: date_time then holds the walk's
  // end, and a file rewritten during the walk (update time kept) has a change time before it.
  registerMedium();
  const auto inplaceTime = fs::last_write_time(medium + "/inplace.txt");
  writeFile(medium + "/inplace.txt", "BBBB");
  fs::last_write_time(medium + "/inplace.txt", inplaceTime);
  char walkEnd[16];
  std::snprintf(walkEnd, sizeof walkEnd, "%08x", static_cast<unsigned>(std::time(nullptr) + 2));
  ASSERT_TRUE(setValue("REGISTER", "date_time", std::string(walkEnd), file).ok());
  ASSERT_TRUE(setValue("VOLUME", "capacity_total", std::string("0"), file).ok());

  UpdateSummary summary;
  std::string message;
  ASSERT_EQ(update(summary, message), StatusCode::Ok) << message;
  EXPECT_EQ(entry("\\", "inplace.txt").digest, crcOf("BBBB"));
  EXPECT_EQ(summary.digestsReused, 0u);
  EXPECT_EQ(summary.digestsRead, 6u);
}

TEST_F(UpdateTest, RehashReadsEveryFileAndChangesAreComparedBeforeTheReplacement) {
  registerMedium();
  writeFile(medium + "/added.txt", "brand new");
  fs::remove(medium + "/gone.txt");
  std::vector<std::string> rows;
  UpdateSetup setup;
  CompareResults results;
  test::CompareRecorder recorder;
  setup.beforeReplace = [&](const std::string& oldNode, const std::string& newNode) {
    EXPECT_EQ(oldNode, node);
    runCompare({true, oldNode}, {true, newNode}, updateChangeOptions(), &doc, results, recorder);
  };
  UpdateSummary summary;
  std::string message;
  ASSERT_EQ(update(summary, message, true, nullptr, setup), StatusCode::Ok) << message;
  EXPECT_EQ(summary.digestsReused, 0u);
  EXPECT_EQ(summary.digestsRead, 6u);
  size_t added = 0;
  for (const CompareRow* row = results.first(); row; row = row->next)
    if (row->judgement == kJudgeLeftAbsent) {
      ++added;
      EXPECT_EQ(CompareResults::pathOf(*row), "added.txt");
    }
  EXPECT_EQ(added, 1u);
  EXPECT_EQ(summary.added, 1u);
  EXPECT_EQ(summary.removed, 1u);
}

TEST_F(UpdateTest, WhateverStopsItLeavesTheOldVolumeAsItWas) {
  registerMedium();
  ASSERT_TRUE(setEntryComment(file, "\\same.txt", "note").ok());
  const std::string original = readFile(file);
  writeFile(medium + "/added.txt", "brand new");

  struct Case {
    const char* what;
    StatusCode status;
    const char* message;
    std::function<bool(UpdateTest&)> action;  // at the walk's third poll; true: cancel
  };
  const std::vector<Case> cases = {
      {"cancelled", StatusCode::Cancelled, kMsgUpdateCancelled, [](UpdateTest&) { return true; }},
      {"the medium vanishes", StatusCode::SourceFailed, kMsgUpdateMediumLost,
       [](UpdateTest& t) {
         fs::rename(t.medium, t.medium + ".away");
         return false;
       }},
      {"another program edits the volume", StatusCode::Busy, kMsgUpdateVolumeChanged,
       [](UpdateTest& t) {
         EXPECT_TRUE(
             setValue("DESCRIPTION", "storage_location", std::string("edited meanwhile"), t.file)
                 .ok());
         return false;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(file, original);
    PollingSink sink;
    sink.at = 3;
    sink.action = [&] { return c.action(*this); };
    UpdateSummary summary;
    std::string message;
    EXPECT_EQ(update(summary, message, false, &sink), c.status);
    EXPECT_EQ(message, c.message);
    EXPECT_GE(sink.polls, 3);
    if (c.status == StatusCode::Busy)
      EXPECT_NE(readFile(file).find("edited meanwhile"), std::string::npos);
    else
      EXPECT_EQ(readFile(file), original);
    EXPECT_EQ(cabinetFiles(), std::vector<std::string>{name});
    if (fs::exists(medium + ".away")) fs::rename(medium + ".away", medium);
  }
}

TEST_F(UpdateTest, AMediumThatIsNotThereChangesNothing) {
  registerMedium(false);
  const std::string original = readFile(file);
  UpdateSummary summary;
  std::string message;

  // Gone altogether.
  fs::rename(medium, medium + ".away");
  EXPECT_EQ(update(summary, message), StatusCode::SourceUnavailable);
  EXPECT_EQ(message, kMsgDeviceFailed);
  EXPECT_EQ(readFile(file), original);

  // Not mounted: the mount point is left, an empty folder of another file system.
  test::makeDirs(medium);
  ASSERT_TRUE(setValue("VOLUME", "file_system_type", std::string("vfat"), file).ok());
  const std::string unmounted = readFile(file);
  EXPECT_EQ(update(summary, message), StatusCode::SourceUnavailable);
  EXPECT_EQ(message, kMsgDeviceFailed);
  EXPECT_EQ(readFile(file), unmounted);
  EXPECT_EQ(cabinetFiles(), std::vector<std::string>{name});
}

TEST_F(UpdateTest, TheOptionsComeFromTheOldVolume) {
  registerMedium(false);
  // Registered without subfolders and with an image of a floppy it is not any more.
  ASSERT_TRUE(setValue("REGISTER", "subDirectory_yes", std::string("00000000"), file).ok());
  ASSERT_TRUE(setValue("ARCHIVE", "type", std::string("raw"), file).ok());
  UpdateSummary summary;
  std::string message;
  ASSERT_EQ(update(summary, message), StatusCode::Ok) << message;
  EXPECT_TRUE(summary.imageDropped);
  EXPECT_FALSE(summary.byDigest);
  EXPECT_EQ(summary.digestsRead, 0u);
  std::unique_ptr<VolumeDoc> after = loadVolume(file);
  EXPECT_EQ(after->archiveType, ArchiveType::None);
  EXPECT_EQ(after->subFolders, 0u);
  EXPECT_EQ(after->digestType, 0u);
  EXPECT_EQ(entry("\\sub", "deep.txt").name, "");  // not walked
  EXPECT_EQ(entry("\\", "sub").name, "sub");

  // Without digests, verify goes by size and update time.
  writeFile(medium + "/edited.txt", "now longer than before");
  CompareResults results;
  test::CompareRecorder recorder;
  VerifyReport report;
  EXPECT_EQ(verifyVolume(doc, node, "", results, recorder, report), CompareOutcome::Completed);
  EXPECT_FALSE(report.byDigest);
  EXPECT_EQ(report.changed, 1u);
  EXPECT_EQ(report.added, 0u);
  EXPECT_EQ(verifyVolume(doc, node, temp / "nothing", results, recorder, report),
            CompareOutcome::InvalidSide);
}

}  // namespace
}  // namespace velmor
