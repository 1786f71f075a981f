// Import of volume files into a cabinet: free names, the extension kept, files that are not
// volume files reported and skipped.
#include "store/import.h"

#include <gtest/gtest.h>

#include <vector>

#include "store/main_doc.h"
#include "store/volume_file.h"
#include "store/volume_fixture.h"
#include "support/test_support.h"

namespace velmor {
namespace {

using test::makeDirs;
using test::readFile;
using test::TempDir;
using test::VolumeFixture;
using test::writeFile;

// Keeps each kind of report in its own list, in the order of the calls, so that a test can compare
// whole lists after the import. The first argument of imported and copyFailed is dropped.
class CollectingReporter : public ImportReporter {
public:
  void showError(const std::string& text) override { errors.push_back(text); }
  void imported(const std::string&, const std::string& name) override { names.push_back(name); }
  void copyFailed(const std::string&, const std::string& name) override { failed.push_back(name); }
  std::vector<std::string> errors, names, failed;
};

class ImportTest : public ::testing::Test {
protected:
  // The sources lie outside the database folder, so a copy found in DB/Cab must come from the
  // import. One source has an extension and the other has none.
  void SetUp() override {
    makeDirs(tmp / "DB/Cab");
    makeDirs(tmp / "elsewhere");
    doc.open(tmp / "DB");
    VolumeFixture().file("", "a.txt", 1).write(tmp / "elsewhere/vol");
    VolumeFixture().file("", "b.txt", 2).write(tmp / "elsewhere/vol.dat");
  }
  TempDir tmp;
  MainDoc doc;
};

TEST_F(ImportTest, TheSameFileThreeTimesGetsFreeNames) {
  std::string source = tmp / "elsewhere/vol";
  // Each round leaves its copy in the cabinet, so the next one must move on to another name: vol
  // is taken after the first round, vol_2 after the second. Numbering starts at 2.
  for (const char* expected : {"vol", "vol_2", "vol_3"}) {
    bool copied = false;
    EXPECT_EQ(importVolumeFile(doc, "\\DB\\Cab", source, &copied), expected);
    EXPECT_TRUE(copied);
    EXPECT_EQ(readFile(tmp / "DB/Cab/" + expected), readFile(source));
  }
}

TEST_F(ImportTest, KeepsTheExtensionAndIgnoresCaseWhenChoosing) {
  writeFile(tmp / "DB/Cab/VOL.DAT", "someone else's");
  // Where the file system tells case apart, vol.dat would be free beside VOL.DAT, so the suffix
  // shows that names are compared ignoring case. The number follows the extension: vol.dat_2, not
  // vol_2.dat.
  EXPECT_EQ(importVolumeFile(doc, "\\DB\\Cab", tmp / "elsewhere/vol.dat"), "vol.dat_2");
  EXPECT_EQ(importVolumeFile(doc, "\\DB\\Cab", tmp / "elsewhere/vol.dat"), "vol.dat_3");
  EXPECT_EQ(readFile(tmp / "DB/Cab/VOL.DAT"), "someone else's");
}

TEST_F(ImportTest, ReportsFilesThatAreNotVolumesAndImportsTheRest) {
  writeFile(tmp / "elsewhere/notes.txt", "just text\n");
  writeFile(tmp / "elsewhere/empty-root",
            VolumeFixture().text());  // no root entries: not recognised
  VolumeFixture().file("", "c.txt", 3).write(tmp / "elsewhere/third");
  // The refused files stand between good ones, at indexes 1 and 3, so an import that stopped at
  // the first refusal would miss vol.dat and third.
  std::vector<std::string> sources = {tmp / "elsewhere/vol", tmp / "elsewhere/notes.txt",
                                      tmp / "elsewhere/vol.dat", tmp / "elsewhere/empty-root",
                                      tmp / "elsewhere/third"};
  CollectingReporter reporter;
  // The result is the name of the last file imported, not a count or a status.
  EXPECT_EQ(importVolumeFiles(doc, "\\DB\\Cab", sources, reporter), "third");
  EXPECT_EQ(reporter.names, (std::vector<std::string>{"vol", "vol.dat", "third"}));
  EXPECT_EQ(reporter.errors,
            (std::vector<std::string>{"This file is not a database. Skipped.\n\n" + sources[1],
                                      "This file is not a database. Skipped.\n\n" + sources[3]}));
  EXPECT_FALSE(test::pathExists(tmp / "DB/Cab/notes.txt"));
  EXPECT_FALSE(test::pathExists(tmp / "DB/Cab/empty-root"));
}

TEST_F(ImportTest, AVolumeFromTheWritingStepsIsImportedAndListed) {
  std::string source = tmp / "elsewhere/registered";
  VolumeHeader header;
  header.label = "CD";
  ASSERT_TRUE(createVolumeFile(source));
  ASSERT_TRUE(writeHeader(source, header).ok());
  VolumeWriter writer;
  ASSERT_TRUE(writer.open(source, false));
  EntryRecord entry;
  entry.name = "song|3a1";  // "song:1" in stored form
  entry.size = 7;
  entry.attributes = kAttrArchive;
  ASSERT_TRUE(writer.writeEntry("", entry, 1));
  ASSERT_TRUE(writer.close());
  // The 1 and the 7 match the single entry of size 7 written above.
  ASSERT_TRUE(writeTotals(source, 1, 0, 7, 0, RegistrationStatus::Complete).ok());

  CollectingReporter reporter;
  EXPECT_EQ(importVolumeFiles(doc, "\\DB\\Cab", {source}, reporter), "registered");
  EntryRecord found;
  // The node path uses the name the import returned, and the entry is looked up by its stored
  // form, not as song:1.
  ASSERT_TRUE(doc.findEntry("\\DB\\Cab\\registered", "song|3a1", &found));
  EXPECT_EQ(found.size, 7u);
}

TEST_F(ImportTest, AFailedCopyIsNoImport) {
  CollectingReporter reporter;
  std::vector<std::string> sources = {tmp / "elsewhere/vol"};
  // No cabinet named Missing was made, so the copy fails. The name must reach copyFailed alone,
  // and the result stays empty because nothing was imported.
  EXPECT_EQ(importVolumeFiles(doc, "\\DB\\Missing", sources, reporter), "");
  EXPECT_EQ(reporter.failed, (std::vector<std::string>{"vol"}));
  EXPECT_TRUE(reporter.names.empty());
}

}  // namespace
}  // namespace velmor
