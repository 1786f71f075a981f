// Database sides: a volume against the medium it was registered from (digests, a volume without
// them, a file that cannot be read), cabinets against cabinets and against a folder on disk, a node
// that names nothing, and the device side the window prepares for a node.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/text.h"
#include "register/digest.h"
#include "store/main_doc.h"
#include "store/volume_fixture.h"
#include "support/test_support.h"
#include "tools/compare_engine.h"
#include "tools/compare_recorder.h"

namespace velmor {
namespace {

using test::CompareRecorder;
using test::runShell;
using test::TempDir;

constexpr uint32_t kTime = 0x3f000000;  // the fixture's folder time; every file gets it too

std::string q(const std::string& s) { return "'" + s + "'"; }

uint32_t crcOf(const std::string& text) { return crc32Of(text.data(), text.size()); }

std::string row(const std::string& path, const char* judgement, const char* size = "=",
                const char* time = "=", const char* attribute = "=") {
  int displayClass = std::string(judgement) == "identical"     ? 1
                     : std::string(judgement) == "left absent" ? 2
                     : std::string(judgement) == "right absen" ? 4
                                                               : 0;
  return path + "\t" + judgement + "\t" + size + "\t" + time + "\t" + attribute + "\t" +
         std::to_string(displayClass);
}

// DB/Cab/Disk describes the folder `live` (a.txt, b.txt, Sub/c.txt), registered from it with
// digests; DB/Plain/Disk is the same volume registered without them.
class CompareDatabaseTest : public ::testing::Test {
protected:
  void SetUp() override {
    initTextLocale();
    live_ = dir_ / "live";
    ASSERT_EQ(runShell("set -e; mkdir -p " + q(live_ + "/Sub") + " " + q(dir_ / "DB/Cab") + " " +
                       q(dir_ / "DB/Plain") + "; cd " + q(live_) +
                       "; printf alpha > a.txt; printf bravo > b.txt; printf charlie > Sub/c.txt"
                       "; find . -exec touch -h -m -d @" +
                       std::to_string(kTime) + " {} +"),
              0);
    test::VolumeFixture volume;
    volume.file("", "a.txt", 5, kTime, crcOf("alpha"))
        .file("", "b.txt", 5, kTime, crcOf("bravo"))
        .folder("", "Sub")
        .file("Sub", "c.txt", 7, kTime, crcOf("charlie"));
    std::string text = volume.text();
    replace(text, "device=/media/disk", "device=" + live_);
    test::writeFile(dir_ / "DB/Plain/Disk", text);
    replace(text, "digest_type=00000000", "digest_type=00000001");
    test::writeFile(dir_ / "DB/Cab/Disk", text);
    doc_.open(dir_ / "DB");
  }

  static void replace(std::string& text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  }

  std::vector<std::string> compare(const CompareSide& left, const CompareSide& right,
                                   const CompareOptions& options = {}) {
    CompareRecorder recorder;
    CompareResults results;
    EXPECT_EQ(runCompare(left, right, options, &doc_, results, recorder),
              CompareOutcome::Completed);
    return recorder.rows;
  }

  static CompareSide node(const std::string& path) { return CompareSide{true, path}; }
  static CompareSide device(const std::string& path) {
    return CompareSide{false, toStoredName(path)};
  }

  TempDir dir_;
  std::string live_;
  MainDoc doc_;
};

TEST_F(CompareDatabaseTest, VolumeAgainstItsMedium) {
  const std::vector<std::string> same = {row("a.txt", "identical"), row("b.txt", "identical"),
                                         row("Sub", "identical"), row("Sub\\c.txt", "identical")};
  EXPECT_EQ(compare(node("\\DB\\Cab\\Disk"), device(live_)), same);
  CompareOptions contents;
  contents.digest = true;
  EXPECT_EQ(compare(node("\\DB\\Cab\\Disk"), device(live_), contents), same);

  // Same size and time, other bytes; and a file that cannot be opened (a link of the same size).
  ASSERT_EQ(runShell("cd " + q(live_) +
                     " && printf BRAVO > b.txt && rm a.txt && ln -s 12345 a.txt"
                     " && touch -h -m -d @" +
                     std::to_string(kTime) + " a.txt b.txt"),
            0);
  std::vector<std::string> rows = compare(node("\\DB\\Cab\\Disk"), device(live_), contents);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].substr(0, rows[0].find('\t', 6)), "a.txt\tcheck sum different");
  EXPECT_EQ(rows[1], row("b.txt", "check sum different"));
  EXPECT_EQ(compare(device(live_), node("\\DB\\Cab\\Disk"), contents)[1],
            row("b.txt", "check sum different"))
      << "the database on the right";

  // Without stored digests there is nothing to compare the contents with: equal sizes stand.
  rows = compare(node("\\DB\\Plain\\Disk"), device(live_), contents);
  EXPECT_EQ(rows[1], row("b.txt", "identical"));
}

TEST_F(CompareDatabaseTest, CabinetsPairTheirVolumesAndCompareTheirContents) {
  ASSERT_EQ(runShell("mkdir " + q(dir_ / "DB/Cab2") + " && cp -p " + q(dir_ / "DB/Cab/Disk") + " " +
                     q(dir_ / "DB/Cab2/Disk") + " && cp -p " + q(dir_ / "DB/Plain/Disk") + " " +
                     q(dir_ / "DB/Cab2/Other")),
            0);
  EXPECT_EQ(compare(node("\\DB\\Cab"), node("\\DB\\Cab2")),
            (std::vector<std::string>{
                row("Disk", "identical"), row("Disk\\a.txt", "identical"),
                row("Disk\\b.txt", "identical"), row("Disk\\Sub", "identical"),
                row("Disk\\Sub\\c.txt", "identical"), row("Other", "left absent", "", "", "")}));
}

TEST_F(CompareDatabaseTest, CabinetAgainstAFolderOnDisk) {
  // A volume file meets a folder of its name, another volume meets nothing.
  ASSERT_EQ(runShell("mkdir -p " + q(dir_ / "media/Disk") + " && cp " + q(dir_ / "DB/Cab/Disk") +
                     " " + q(dir_ / "DB/Cab/Extra")),
            0);
  std::vector<std::string> rows = compare(node("\\DB\\Cab"), device(dir_ / "media"));
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<std::string>{row("Disk", "right not folder", "", "", ""),
                                            row("Extra", "right absen", "", "", "")}));
}

TEST_F(CompareDatabaseTest, ANodeThatNamesNothingListsNothing) {
  EXPECT_EQ(compare(node("\\DB\\Nothing\\Here"), device(live_)),
            (std::vector<std::string>{row("a.txt", "left absent", "", "", ""),
                                      row("b.txt", "left absent", "", "", ""),
                                      row("Sub", "left absent", "", "", "")}));
}

TEST_F(CompareDatabaseTest, DeviceSidePreparedFromTheVolumeHeader) {
  EXPECT_EQ(deviceSideFor(doc_, "\\DB\\Cab\\Disk"), live_);
  EXPECT_EQ(deviceSideFor(doc_, "\\DB\\Cab\\Disk\\Sub"), live_ + "/Sub");
  EXPECT_EQ(deviceSideFor(doc_, "\\DB\\Cab"), "");
  EXPECT_EQ(deviceSideFor(doc_, "\\DB"), "");
}

}  // namespace
}  // namespace velmor
