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

// The run sections of a volume file in file order, each with its header line, after the header.
struct RunSections {
  std::string head;
  std::vector<std::pair<std::string, std::string>> runs;  // section name, its text

  explicit RunSections(const std::string& text) {
    size_t at = text.find("[dir:");
    head = text.substr(0, at);
    while (at < text.size()) {
      size_t next = text.find("\n[", at);
      next = next == std::string::npos ? text.size() : next + 1;
      runs.emplace_back(text.substr(at + 1, text.find(']', at) - at - 1),
                        text.substr(at, next - at));
      at = next;
    }
  }
  std::string text() const {
    std::string t = head;
    for (const auto& run : runs) t += run.second;
    return t;
  }
  // The folders ("\a") in the order of their first runs.
  std::vector<std::string> folders() const {
    std::vector<std::string> names;
    for (const auto& [name, text] : runs)
      if (name.size() > 2 && name.compare(name.size() - 2, 2, ":1") == 0)
        names.push_back(name.substr(4, name.size() - 6));
    return names;
  }
  // Where the runs of a folder begin and end.
  std::pair<size_t, size_t> group(const std::string& folder) const {
    const std::string prefix = "dir:" + folder + ":";
    size_t first = 0;
    while (runs[first].first.compare(0, prefix.size(), prefix) != 0) ++first;
    size_t last = first;
    while (last < runs.size() && runs[last].first.compare(0, prefix.size(), prefix) == 0) ++last;
    return {first, last};
  }
  std::vector<std::pair<std::string, std::string>> copy(const std::string& folder) const {
    auto [first, last] = group(folder);
    return {runs.begin() + first, runs.begin() + last};
  }
  // The runs of `folder` taken out, to be put back with insert().
  std::vector<std::pair<std::string, std::string>> take(const std::string& folder) {
    auto taken = copy(folder);
    auto [first, last] = group(folder);
    runs.erase(runs.begin() + first, runs.begin() + last);
    return taken;
  }
  void insert(size_t at, std::vector<std::pair<std::string, std::string>> group,
              const std::string& renameFrom = {}, const std::string& renameTo = {}) {
    for (auto& [name, text] : group)
      if (!renameFrom.empty()) {
        const std::string from = "dir:" + renameFrom + ":", to = "dir:" + renameTo + ":";
        name.replace(0, from.size(), to);
        text.replace(1, from.size(), to);
      }
    runs.insert(runs.begin() + at, group.begin(), group.end());
  }
  size_t entryLines() const {
    size_t lines = 0;
    for (const auto& run : runs)
      for (size_t at = run.second.find("\n "); at != std::string::npos;
           at = run.second.find("\n ", at + 1))
        ++lines;
    return lines;
  }
};

TEST_F(UpdateTest, OldRunsOutOfTheWalksOrderPairEveryFileWithItsOwnEntry) {
  // Every folder holds a same.txt of one size and time but other contents: an entry taken from
  // the wrong folder would lend it a wrong digest. "many" spans runs and more than one block of
  // reading.
  fs::remove_all(medium);
  const std::vector<std::string> folders = {"a", "b", "c", "many"};
  const auto time = fs::file_time_type::clock::now() - std::chrono::hours(24);
  for (const std::string& folder : folders) {
    test::makeDirs(medium + "/" + folder);
    writeFile(medium + "/" + folder + "/same.txt", folder.substr(0, 1) + "123");
    fs::last_write_time(medium + "/" + folder + "/same.txt", time);
  }
  for (int i = 0; i < 1000; ++i)
    writeFile(medium + "/many/m" + std::to_string(i) + std::string(200, 'p'), std::to_string(i));
  registerMedium();
  writeFile(medium + "/many/m500" + std::string(200, 'p'), "rewritten");
  const std::string registered = readFile(file);
  const size_t files = 4 + 1000;

  // Each edit keeps what a listing of the volume reads; the totals are set to the entry lines.
  struct Case {
    const char* what;
    std::function<void(RunSections&, const std::vector<std::string>&)> edit;  // walk order
  };
  const std::vector<Case> cases = {
      {"as written", [](RunSections&, const std::vector<std::string>&) {}},
      {"two folders' runs swapped",
       [](RunSections& v, const std::vector<std::string>& order) {
         v.insert(v.group(order[1]).first, v.take(order[2]));
       }},
      {"a folder gone from the medium before all",
       [](RunSections& v, const std::vector<std::string>& order) {
         v.insert(0, v.copy(order[1]), order[1], "\\gone");
       }},
      {"the next folder's runs before, and a later copy of them that no listing reads",
       [](RunSections& v, const std::vector<std::string>& order) {
         v.insert(v.group(order[1]).first, v.take(order[2]));
         v.insert(v.group(order[1]).second, v.copy(order[1]), order[1], order[2]);
       }},
      {"a folder's second run at the end",
       [](RunSections& v, const std::vector<std::string>&) {
         auto second = v.runs[v.group("\\many").first + 1];
         v.runs.erase(v.runs.begin() + v.group("\\many").first + 1);
         v.runs.push_back(second);
       }},
      {"keys out of order in a run",
       [](RunSections& v, const std::vector<std::string>&) {
         std::string& text = v.runs[v.group("\\many").first].second;
         const size_t one = text.find("\n 1="), two = text.find("\n 2="),
                      three = text.find("\n 3=");
         text = text.substr(0, one) + text.substr(two, three - two) + text.substr(one, two - one) +
                text.substr(three);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunSections volume(registered);
    const std::vector<std::string> order = volume.folders();
    ASSERT_EQ(order.size(), 5u);
    c.edit(volume, order);
    writeFile(file, volume.text());
    char total[16];
    std::snprintf(total, sizeof total, "%08zx", volume.entryLines() - folders.size());
    ASSERT_TRUE(setValue("VOLUME", "numberOf_files", std::string(total), file).ok());

    UpdateSummary summary;
    std::string message;
    ASSERT_EQ(update(summary, message), StatusCode::Ok) << message;
    EXPECT_EQ(summary.digestsRead, 1u);
    EXPECT_EQ(summary.digestsReused, files - 1);
    for (const std::string& folder : folders) {
      size_t checked = 0;
      enumerateFolder(file, "\\" + folder, [&](const EntryRecord& e, bool) {
        EXPECT_EQ(e.digest, crcOf(readFile(medium + "/" + folder + "/" + e.name))) << e.name;
        ++checked;
        return 0;
      });
      EXPECT_EQ(checked, folder == "many" ? 1001u : 1u);
    }
  }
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
