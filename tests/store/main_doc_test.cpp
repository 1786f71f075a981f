// MainDoc on real folders: opening, the split of node paths, listings, and the structural
// operations with their refusals.
#include "store/main_doc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "platform/fs.h"
#include "support/test_support.h"
#include "store/volume_fixture.h"

namespace velmor {
namespace {

using test::makeDirs;
using test::readFile;
using test::TempDir;
using test::VolumeFixture;
using test::writeFile;

// Records what a transfer shows and answers the name clash questions from a list.
class ScriptedAsker : public TransferAsker {
public:
  explicit ScriptedAsker(std::vector<TransferDecision> answers = {})
      : answers_(std::move(answers)) {}
  // Logs the question before answering it, so asked.size() also counts questions that the list had
  // no answer for.
  TransferDecision askOverwrite(const std::string& source, const EntryRecord& s,
                                const std::string& destination, const EntryRecord& d) override {
    asked.push_back(source + " -> " + destination);
    // True when a file meets a folder, false when both sides are of the same kind.
    mixed.push_back(s.isFolder() != d.isFolder());
    // A list that has run out answers Quit. A test that expects no question can therefore use a
    // default asker: an unexpected clash ends the transfer instead of overwriting something.
    if (next_ >= answers_.size()) return TransferDecision::Quit;
    return answers_[next_++];
  }
  void showError(const std::string& text) override { errors.push_back(text); }
  void showDebug(const std::string& text) override { debug.push_back(text); }

  std::vector<std::string> asked, errors, debug;
  std::vector<bool> mixed;

private:
  std::vector<TransferDecision> answers_;
  size_t next_ = 0;
};

class MainDocTest : public ::testing::Test {
protected:
  // Builds the tree that the tests rely on: cabinet Cab holds the empty cabinet Sub and the volume
  // Disk, and Disk holds a.txt (10 bytes) and the folder Photos with b.jpg (20 bytes). If the
  // ASSERT at the end fails, googletest skips the test body.
  void SetUp() override {
    home = tmp / "DB";
    makeDirs(home + "/Cab/Sub");
    VolumeFixture()
        .folder("", "Photos")
        .file("", "a.txt", 10)
        .file("Photos", "b.jpg", 20)
        .write(home + "/Cab/Disk");
    doc.open(home);
    ASSERT_TRUE(doc.isUsable());
  }

  // Collects the names of the direct children of a node. The set drops order and duplicates, so
  // tests that care about order fill a vector themselves.
  std::set<std::string> names(const std::string& node) {
    std::set<std::string> out;
    doc.enumerateChildren(node, [&](const EntryRecord& e, bool) {
      out.insert(e.name);
      // Zero lets the listing go on; another value would stop it and become the result of
      // enumerateChildren.
      return 0;
    });
    return out;
  }

  // Members are destroyed in reverse order, so doc goes away before the TempDir it works in.
  TempDir tmp;
  std::string home;
  MainDoc doc;
};

TEST(MainDocOpen, CreatesAMissingHomeFolderOneLevelOnly) {
  TempDir tmp;
  MainDoc doc;
  doc.open(tmp / "DATABASE");
  EXPECT_TRUE(doc.isUsable());
  EXPECT_TRUE(test::pathExists(tmp / "DATABASE"));
  EXPECT_EQ(doc.parentFolder(), tmp.path());
  EXPECT_EQ(doc.databaseName(), "DATABASE");
  EXPECT_EQ(doc.rootNodePath(), "\\DATABASE");

  // Here the parent folder is absent too, so nothing is created. The same MainDoc was usable a
  // moment ago, which shows that a failed open also clears the earlier state.
  doc.open(tmp / "missing/DATABASE");
  EXPECT_FALSE(doc.isUsable());
  EXPECT_FALSE(test::pathExists(tmp / "missing"));

  // A plain file in the place of the home folder makes the open fail, and the file keeps its
  // content.
  writeFile(tmp / "plain", "x");
  doc.open(tmp / "plain");
  EXPECT_FALSE(doc.isUsable());
  EXPECT_EQ(readFile(tmp / "plain"), "x");
}

TEST_F(MainDocTest, SplitsNodePathsAtTheLongestExistingPart) {
  // One node path with the results wanted from locate and volumePartLength. For a disk folder
  // volumePart is -1; inside a volume it is the length of the path up to and including the
  // volume's name, so \DB\Cab\Disk gives 1+2+1+3+1+4 = 12. For a missing node it is the length of
  // the part that exists, 7 for \DB\Cab.
  struct Case {
    std::string node;
    NodeLocation::Kind kind;
    std::string diskPath, folderPath;
    int volumePart;
  };
  std::string disk = home + "/Cab/Disk";
  std::vector<Case> cases = {
      {"\\DB", NodeLocation::DiskFolder, home, "", -1},
      {"\\DB\\Cab\\Sub", NodeLocation::DiskFolder, home + "/Cab/Sub", "", -1},
      {"\\DB\\Cab\\Disk", NodeLocation::InVolume, disk, "\\", 12},
      {"\\DB\\Cab\\Disk\\Photos", NodeLocation::InVolume, disk, "\\Photos", 12},
      {"\\DB\\Cab\\Disk\\Photos\\2003\\x", NodeLocation::InVolume, disk, "\\Photos\\2003\\x", 12},
      {"\\DB\\Cab\\Missing\\x", NodeLocation::Missing, "", "", 7},
      {disk + "\\Photos", NodeLocation::InVolume, disk, "\\Photos", static_cast<int>(disk.size())},
      {home + "/Cab", NodeLocation::DiskFolder, home + "/Cab", "", -1},
  };
  // InVolume says nothing about the folder inside the volume: \Photos\2003\x is not in the fixture
  // and is still split off as folderPath. The last two cases pass real disk paths instead of node
  // paths, so there volumePart counts the bytes of the disk path.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    NodeLocation where = doc.locate(c.node);
    EXPECT_EQ(where.kind, c.kind);
    EXPECT_EQ(where.diskPath, c.diskPath);
    EXPECT_EQ(where.folderPath, c.folderPath);
    EXPECT_EQ(doc.volumePartLength(c.node), c.volumePart);
  }
  EXPECT_EQ(doc.fullPath("\\DB\\Cab\\Disk"), disk);
  EXPECT_TRUE(doc.pathExists("\\DB\\Cab\\Disk"));
  // Photos does exist inside the volume, but pathExists answers for the disk alone. The exists
  // method is the one that also looks into volumes.
  EXPECT_FALSE(doc.pathExists("\\DB\\Cab\\Disk\\Photos"));
}

TEST_F(MainDocTest, ListsDiskAndVolumeChildrenWithTheirOrigin) {
  std::map<std::string, bool> seen;
  // The flag tells where an entry was read from, not what it is: the volume Disk counts as on
  // disk, while its own children do not.
  doc.enumerateChildren("\\DB\\Cab", [&](const EntryRecord& e, bool onDisk) {
    seen[e.name] = onDisk;
    return 0;
  });
  EXPECT_EQ(seen, (std::map<std::string, bool>{{"Disk", true}, {"Sub", true}}));

  // A vector keeps the order, which here is the one in which SetUp added the entries. The file
  // b.jpg is absent because a listing goes one level deep.
  std::vector<std::string> inside;
  doc.enumerateChildren("\\DB\\Cab\\Disk", [&](const EntryRecord& e, bool onDisk) {
    EXPECT_FALSE(onDisk);
    inside.push_back(e.name);
    return 0;
  });
  EXPECT_EQ(inside, (std::vector<std::string>{"Photos", "a.txt"}));

  // One name as the pattern, ignoring case, on disk and inside a volume; a stop value comes back.
  EXPECT_EQ(names("\\DB\\Cab").size(), 2u);
  int count = 0;
  EXPECT_EQ(doc.enumerateChildren(
                "\\DB\\Cab", [&](const EntryRecord&, bool) { return ++count, 7; }, "disk"),
            7);
  // The 5 can come back only if the callback was handed a.txt in its stored case, although the
  // pattern was A.TXT.
  EXPECT_EQ(doc.enumerateChildren(
                "\\DB\\Cab\\Disk",
                [](const EntryRecord& e, bool) { return e.name == "a.txt" ? 5 : 0; }, "A.TXT"),
            5);
  EXPECT_TRUE(names("\\DB\\Nowhere").empty());

  // A half-written replacement left by a killed process is no volume of the cabinet.
  writeFile(home + "/Cab/.velmor-save-x1y2Z9", readFile(home + "/Cab/Disk"));
  // The hidden file is a byte copy of Disk, so its content would pass as a volume; its name has to
  // keep it out of the listing.
  EXPECT_EQ(names("\\DB\\Cab"), (std::set<std::string>{"Disk", "Sub"}));
}

// The listing of a volume follows every change of its file, made here or by another program,
// with nothing released first.
TEST_F(MainDocTest, VolumeListingsFollowEveryChangeOfTheFile) {
  const std::string disk = home + "/Cab/Disk";
  // Each volume text holds one file with a name of its own, so the listing shows which version of
  // the file was read.
  auto volumeWith = [](const std::string& name) {
    return VolumeFixture().file("", name, 1).text();
  };
  // This source bears the name Disk as well, so copying it into Cab clashes with the volume there.
  writeFile(home + "/Cab/Sub/Disk", volumeWith("copied.txt"));
  writeFile(home + "/Cab/Other", volumeWith("renamed.txt"));
  ScriptedAsker asker;
  // The steps build on each other and must stay in this order. The delete, for instance, frees the
  // name Disk, without which the rename after it would be refused.
  struct Step {
    const char* what;
    std::function<void()> change;
    std::set<std::string> want;
  } steps[] = {
      {"as written", [] {}, {"Photos", "a.txt"}},
      {"overwritten by a copy",
       [&] {
         // The decision is preset, so the clash is settled without a question. Were one asked, the
         // empty asker would answer Quit and the copy would not take place.
         TransferDecision decision = TransferDecision::OverwriteAll;
         std::string name;
         ASSERT_TRUE(
             doc.transfer("\\DB\\Cab\\Sub\\Disk", "\\DB\\Cab", name, false, decision, asker).ok());
       },
       {"copied.txt"}},
      {"deleted", [&] { ASSERT_TRUE(doc.deleteVolume("\\DB\\Cab\\Disk").ok()); }, {}},
      {"another renamed to its name",
       [&] { ASSERT_TRUE(doc.rename("\\DB\\Cab", "Other", "Disk").ok()); },
       {"renamed.txt"}},
      {"replaced by another program",
       [&] {
         // The new content is written beside the volume and then renamed over it, so the path
         // leads to a different file. The last step instead writes to the existing path, so both
         // ways of changing a file are covered.
         writeFile(home + "/Cab/.spare", volumeWith("replaced.txt"));
         std::filesystem::rename(home + "/Cab/.spare", disk);
       },
       {"replaced.txt"}},
      {"rewritten in place by another program",
       [&] { writeFile(disk, volumeWith("rewritten in place.txt")); },
       {"rewritten in place.txt"}},
  };
  for (const Step& step : steps) {
    // An ASSERT that fails inside a step leaves just that lambda, so the listing below is still
    // compared.
    step.change();
    EXPECT_EQ(names("\\DB\\Cab\\Disk"), step.want) << step.what;
  }
}

// A listing started from another listing's callback, of another volume or of the same one, runs
// on its own: both list every entry.
TEST_F(MainDocTest, NestedListingsEachListWhole) {
  VolumeFixture big;
  for (int i = 1; i <= 250; ++i) big.file("", "f" + std::to_string(i), 1);
  big.write(home + "/Cab/Big");
  std::vector<std::string> outer;
  std::vector<size_t> inner;
  doc.enumerateChildren("\\DB\\Cab\\Big", [&](const EntryRecord& e, bool) {
    outer.push_back(e.name);
    // This holds at entries 60, 120, 180 and 240, so the inner listings run four times in the
    // middle of the outer one. Each time they add 2 for Disk and 250 for Big, which makes the
    // eight numbers expected below.
    if (outer.size() % 60 == 0) {
      inner.push_back(names("\\DB\\Cab\\Disk").size());
      inner.push_back(names("\\DB\\Cab\\Big").size());
    }
    return 0;
  });
  // This must be an ASSERT, since the next line reads index 249.
  ASSERT_EQ(outer.size(), 250u);
  EXPECT_EQ(outer[249], "f250");
  EXPECT_EQ(inner, (std::vector<size_t>{2, 250, 2, 250, 2, 250, 2, 250}));
}

TEST_F(MainDocTest, FindEntryIgnoresCaseButPrefersTheExactName) {
  makeDirs(home + "/Cab/sub");  // Linux lets "Sub" and "sub" live side by side
  EntryRecord found;
  ASSERT_TRUE(doc.findEntry("\\DB\\Cab", "sub", &found));
  EXPECT_EQ(found.name, "sub");
  ASSERT_TRUE(doc.findEntry("\\DB\\Cab", "SUB", &found));
  // With no exact match either folder may be found, so the test accepts both.
  EXPECT_TRUE(found.name == "Sub" || found.name == "sub");
  EXPECT_TRUE(doc.exists("\\DB\\Cab\\disk"));
  EXPECT_TRUE(doc.exists("\\DB\\Cab\\Disk\\PHOTOS"));
  // The file a.txt lies in the root of the volume, so asking for it below Photos must fail.
  EXPECT_FALSE(doc.exists("\\DB\\Cab\\Disk\\Photos\\a.txt"));
  ASSERT_TRUE(doc.findEntry("\\DB\\Cab\\Disk\\Photos", "B.JPG", &found));
  EXPECT_EQ(found.size, 20u);
}

TEST_F(MainDocTest, CreatesCabinetsUnderFreeNames) {
  // The name is proposed but not reserved: the next call moves on to NEW2 because createCabinet
  // has made NEW in between. As with copies, the number starts at 2.
  EXPECT_EQ(freeCabinetName(doc, "\\DB\\Cab"), "NEW");
  ASSERT_TRUE(doc.createCabinet("\\DB\\Cab", "NEW").ok());
  EXPECT_EQ(freeCabinetName(doc, "\\DB\\Cab"), "NEW2");
  ASSERT_TRUE(doc.createCabinet("\\DB\\Cab", "NEW2").ok());
  EXPECT_EQ(freeCabinetName(doc, "\\DB\\Cab"), "NEW3");
  EXPECT_FALSE(doc.createCabinet("\\DB\\Cab", "new").ok());  // a child of that name exists
  // The name is held by the volume Disk, a file, so a new cabinet must not clash with volumes
  // either, whatever the case.
  EXPECT_FALSE(doc.createCabinet("\\DB\\Cab", "disk").ok());
  // An empty name, the dot names and names with either separator would not name one new child of
  // the node.
  for (const char* bad : {"", ".", "..", "a/b", "a\\b"})
    EXPECT_FALSE(doc.createCabinet("\\DB", bad).ok()) << bad;
  // A stored name reaches the disk as its real name.
  ASSERT_TRUE(doc.createCabinet("\\DB", "a|3ab|0ac").ok());
  // In the stored name |3a stands for the colon and |0a for the line feed, so a|3ab|0ac becomes
  // a:b, a line break and c.
  EXPECT_TRUE(test::pathExists(home + "/a:b\nc"));
}

TEST_F(MainDocTest, DeletesCabinetsDepthFirstWithoutFollowingLinks) {
  TempDir outside;
  writeFile(outside / "keep", "k");
  makeDirs(home + "/Cab/Sub/Deeper");
  writeFile(home + "/Cab/Sub/Deeper/vol", "v");
  // The link sits in the tree to be deleted and leads to the folder with keep. A delete that
  // descended through it would remove keep as well.
  std::filesystem::create_directory_symlink(outside.path(), home + "/Cab/Sub/link");
  EXPECT_TRUE(doc.deleteCabinet("\\DB\\Cab").ok());
  EXPECT_FALSE(test::pathExists(home + "/Cab"));
  EXPECT_EQ(readFile(outside / "keep"), "k");

  // A link given as the cabinet itself is removed, not its target's contents.
  std::filesystem::create_directory_symlink(outside.path(), home + "/Linked");
  EXPECT_TRUE(doc.deleteCabinet("\\DB\\Linked").ok());
  EXPECT_EQ(readFile(outside / "keep"), "k");
}

TEST_F(MainDocTest, DeleteVolumeRemovesTheFile) {
  EXPECT_TRUE(doc.deleteVolume("\\DB\\Cab\\Disk").ok());
  EXPECT_FALSE(test::pathExists(home + "/Cab/Disk"));
  // Deleting a volume that is already gone is a failure, not a silent success.
  EXPECT_FALSE(doc.deleteVolume("\\DB\\Cab\\Disk").ok());
}

TEST_F(MainDocTest, RenameNeverReplacesAnExistingName) {
  writeFile(home + "/Cab/Other", "other");
  std::string disk = readFile(home + "/Cab/Disk");
  EXPECT_FALSE(doc.rename("\\DB\\Cab", "Disk", "Other").ok());
  // Linux would accept OTHER beside Other, so this refusal must come from a comparison that
  // ignores case. The next line shows that a cabinet's name blocks a volume too.
  EXPECT_FALSE(doc.rename("\\DB\\Cab", "Disk", "OTHER").ok());
  EXPECT_FALSE(doc.rename("\\DB\\Cab", "Disk", "Sub").ok());
  EXPECT_EQ(readFile(home + "/Cab/Disk"), disk);
  EXPECT_EQ(readFile(home + "/Cab/Other"), "other");
  EXPECT_FALSE(doc.rename("\\DB\\Cab", "Missing", "New").ok());
  EXPECT_FALSE(doc.rename("\\DB\\Cab", "Disk", "../escape").ok());

  // Compared without case, the new name matches the entry being renamed. That entry must not count
  // as a clash with itself, or its case could never be changed.
  EXPECT_TRUE(doc.rename("\\DB\\Cab", "Disk", "disk").ok());  // a change of case only
  EXPECT_EQ(readFile(home + "/Cab/disk"), disk);
  EXPECT_TRUE(doc.rename("\\DB", "Cab", "Cabinet").ok());
  EXPECT_TRUE(test::pathExists(home + "/Cabinet/Sub"));
}

TEST_F(MainDocTest, NodePathsThatClimbOutNameNothing) {
  // Node paths may come from a job file: ".." must not reach the folders beside the database.
  writeFile(tmp / "victim", "v");
  makeDirs(tmp / "victimdir/inner");
  ScriptedAsker asker;
  TransferDecision decision = TransferDecision::Overwrite;
  std::string name;
  EXPECT_EQ(doc.locate("\\DB\\..\\victimdir").kind, NodeLocation::Missing);
  // An empty part between two backslashes makes the node Missing, although a file system would
  // read the doubled separator as a single one.
  EXPECT_EQ(doc.locate("\\DB\\Cab\\\\Sub").kind, NodeLocation::Missing);
  EXPECT_FALSE(doc.deleteVolume("\\DB\\..\\victim").ok());
  EXPECT_FALSE(doc.deleteCabinet("\\DB\\Cab\\..\\..\\victimdir").ok());
  EXPECT_FALSE(doc.createCabinet("\\DB\\..", "made").ok());
  EXPECT_FALSE(doc.rename("\\DB\\..", "victim", "renamed").ok());
  // This would be a move, so if the path were accepted, victim would vanish from its folder as
  // well as appear in Cab.
  EXPECT_FALSE(doc.transfer("\\DB\\..\\victim", "\\DB\\Cab", name, true, decision, asker).ok());
  // The destination is checked like the source: a single dot is refused even though it would stay
  // inside the database.
  EXPECT_FALSE(doc.transfer("\\DB\\Cab\\Disk", "\\DB\\.", name, true, decision, asker).ok());
  EXPECT_EQ(readFile(tmp / "victim"), "v");
  EXPECT_TRUE(test::pathExists(tmp / "victimdir/inner"));
  EXPECT_FALSE(test::pathExists(tmp / "made"));
  EXPECT_TRUE(test::pathExists(home + "/Cab/Disk"));
}

TEST_F(MainDocTest, CopiesIntoTheOwnCabinetUnderCopyNames) {
  ScriptedAsker asker;
  TransferDecision decision = TransferDecision::Overwrite;
  std::string name;
  // The fourth argument is false for a copy and true for a move. The name is an output that
  // receives the name given to the result.
  EXPECT_TRUE(doc.transfer("\\DB\\Cab\\Disk", "\\DB\\Cab", name, false, decision, asker).ok());
  EXPECT_EQ(name, "Disk(copy)");
  EXPECT_TRUE(doc.transfer("\\DB\\Cab\\Disk", "\\DB\\Cab", name, false, decision, asker).ok());
  EXPECT_EQ(name, "Disk(copy2)");
  EXPECT_EQ(readFile(home + "/Cab/Disk(copy2)"), readFile(home + "/Cab/Disk"));
  // The free name is found without a question, although a volume called Disk is already there.
  EXPECT_TRUE(asker.asked.empty());
  EXPECT_TRUE(asker.errors.empty());
}

TEST_F(MainDocTest, RefusesMovesIntoTheOwnFolderAndSubfolders) {
  ScriptedAsker asker;
  TransferDecision decision = TransferDecision::Overwrite;
  // Starts with some text so that the check below proves that a refused transfer clears the name.
  std::string name = "stale";
  EXPECT_FALSE(doc.transfer("\\DB\\Cab\\Disk", "\\DB\\Cab", name, true, decision, asker).ok());
  EXPECT_EQ(name, "");
  EXPECT_FALSE(doc.transfer("\\DB\\Cab", "\\DB\\Cab\\Sub", name, true, decision, asker).ok());
  // A cabinet cannot be copied into itself even though this is no move, while a volume copied into
  // its own cabinet gets a copy name. The refusal uses the same text as the one for a subfolder.
  EXPECT_FALSE(doc.transfer("\\DB\\Cab", "\\DB\\Cab", name, false, decision, asker).ok());
  EXPECT_EQ(asker.errors,
            (std::vector<std::string>{kTextOriginalFolder, kTextSubfolder, kTextSubfolder}));
  EXPECT_TRUE(test::pathExists(home + "/Cab/Disk"));
  EXPECT_TRUE(test::pathExists(home + "/Cab/Sub"));
  EXPECT_FALSE(test::pathExists(home + "/Cab/Sub/Cab"));
}

TEST_F(MainDocTest, CopiesACabinetWithItsWholeSubTree) {
  // The innermost folder holds nothing, so it appears in the target only if folders are copied for
  // their own sake and not just as parents of files.
  makeDirs(home + "/Cab/Sub/Deeper/Empty");
  writeFile(home + "/Cab/Sub/v1", "one");
  writeFile(home + "/Cab/Sub/Deeper/v2", "two");
  makeDirs(home + "/Target");
  ScriptedAsker asker;
  TransferDecision decision = TransferDecision::Overwrite;
  std::string name;
  EXPECT_TRUE(doc.transfer("\\DB\\Cab", "\\DB\\Target", name, false, decision, asker).ok());
  EXPECT_EQ(name, "Cab");
  EXPECT_EQ(readFile(home + "/Target/Cab/Disk"), readFile(home + "/Cab/Disk"));
  EXPECT_EQ(readFile(home + "/Target/Cab/Sub/v1"), "one");
  EXPECT_EQ(readFile(home + "/Target/Cab/Sub/Deeper/v2"), "two");
  EXPECT_TRUE(std::filesystem::is_directory(home + "/Target/Cab/Sub/Deeper/Empty"));

  // A move takes the whole cabinet along.
  EXPECT_TRUE(
      doc.transfer("\\DB\\Target\\Cab", "\\DB\\Cab\\Sub", name, true, decision, asker).ok());
  EXPECT_EQ(name, "Cab");
  EXPECT_FALSE(test::pathExists(home + "/Target/Cab"));
  // The first Cab/Sub is the destination and the second belongs to the moved copy, which brought
  // its own Sub along.
  EXPECT_EQ(readFile(home + "/Cab/Sub/Cab/Sub/Deeper/v2"), "two");
}

TEST_F(MainDocTest, OverwriteAllHoldsForLikeClashesButAFileMeetingAFolderAsksAgain) {
  // Target already holds the cabinet with an older volume, an extra volume and the same
  // sub-cabinet.
  makeDirs(home + "/Target/Cab/Sub");
  writeFile(home + "/Target/Cab/Disk", "old");
  writeFile(home + "/Target/Cab/Extra", "extra");
  writeFile(home + "/Cab/Sub/v1", "new v1");
  writeFile(home + "/Target/Cab/Sub/v1", "old v1");
  // The first answer is for cabinet Cab meeting Target/Cab, the second for the volume Vol meeting
  // a folder. A third question would get Quit as well, so the tests below count the questions.
  ScriptedAsker asker({TransferDecision::OverwriteAll, TransferDecision::Quit});
  // The decision is passed by reference through every transfer of one paste. An answer given for
  // one item therefore governs the following ones, which is why this variable is not reset between
  // the calls.
  TransferDecision decision = TransferDecision::Overwrite;
  std::string name;
  EXPECT_TRUE(doc.transfer("\\DB\\Cab", "\\DB\\Target", name, false, decision, asker).ok());
  EXPECT_EQ(asker.asked.size(), 1u);  // only the top clash asked
  EXPECT_EQ(decision, TransferDecision::OverwriteAll);
  EXPECT_EQ(readFile(home + "/Target/Cab/Disk"), readFile(home + "/Cab/Disk"));
  EXPECT_EQ(readFile(home + "/Target/Cab/Sub/v1"), "new v1");
  EXPECT_EQ(readFile(home + "/Target/Cab/Extra"), "extra");  // merged, not replaced

  // Same paste, next item: a volume meets a cabinet of its name; the question comes back.
  makeDirs(home + "/Target/Vol");
  writeFile(home + "/Cab/Vol", "vol");
  // The decision is still OverwriteAll here, but a file against a folder is asked about all the
  // same. The answer Quit makes the transfer fail, clears the name and is stored in decision.
  EXPECT_FALSE(doc.transfer("\\DB\\Cab\\Vol", "\\DB\\Target", name, false, decision, asker).ok());
  ASSERT_EQ(asker.asked.size(), 2u);
  EXPECT_TRUE(asker.mixed[1]);
  EXPECT_EQ(name, "");
  EXPECT_EQ(decision, TransferDecision::Quit);
  EXPECT_TRUE(std::filesystem::is_directory(home + "/Target/Vol"));

  // After quit, an item without a clash is still transferred; a clashing one ends unasked.
  writeFile(home + "/Cab/Fresh", "f");
  EXPECT_TRUE(doc.transfer("\\DB\\Cab\\Fresh", "\\DB\\Target", name, false, decision, asker).ok());
  EXPECT_EQ(name, "Fresh");
  EXPECT_FALSE(
      doc.transfer("\\DB\\Cab\\Disk", "\\DB\\Target\\Cab", name, false, decision, asker).ok());
  // Disk exists in Target/Cab, so this was a clash; the count stays at 2 because the stored Quit
  // settled it.
  EXPECT_EQ(asker.asked.size(), 2u);
}

TEST_F(MainDocTest, SkipLeavesTheDestinationAndNamesNothing) {
  makeDirs(home + "/Target");
  writeFile(home + "/Target/Disk", "old");
  ScriptedAsker asker({TransferDecision::Skip});
  TransferDecision decision = TransferDecision::Overwrite;
  std::string name;
  // A skipped item still reports ok, so it is the empty name that tells the caller nothing was
  // transferred. Although this is a move, the source must stay.
  EXPECT_TRUE(doc.transfer("\\DB\\Cab\\Disk", "\\DB\\Target", name, true, decision, asker).ok());
  EXPECT_EQ(name, "");
  EXPECT_EQ(readFile(home + "/Target/Disk"), "old");
  EXPECT_TRUE(test::pathExists(home + "/Cab/Disk"));
}

TEST_F(MainDocTest, MovesAVolumeAndReportsAFailedMove) {
  makeDirs(home + "/Target");
  ScriptedAsker asker;
  TransferDecision decision = TransferDecision::Overwrite;
  std::string name;
  // Read before the move, because afterwards the source is no longer there to compare with.
  std::string bytes = readFile(home + "/Cab/Disk");
  EXPECT_TRUE(doc.transfer("\\DB\\Cab\\Disk", "\\DB\\Target", name, true, decision, asker).ok());
  EXPECT_EQ(name, "Disk");
  EXPECT_EQ(readFile(home + "/Target/Disk"), bytes);
  EXPECT_FALSE(test::pathExists(home + "/Cab/Disk"));

  // The same move again: the source is gone.
  EXPECT_FALSE(doc.transfer("\\DB\\Cab\\Disk", "\\DB\\Cab\\Sub", name, true, decision, asker).ok());
  // One message in all, so the successful move above wrote none.
  ASSERT_EQ(asker.debug.size(), 1u);
  // On Linux 2 is ENOENT. The message lists the source and then the full destination, with the
  // volume's name already appended to the cabinet's path.
  EXPECT_EQ(asker.debug[0], "MoveFile err=2 (No such file or directory)\n " + home +
                                "/Cab/Disk\n " + home + "/Cab/Sub/Disk");
}

TEST_F(MainDocTest, CommentsAreStoredOnlyOnEntriesInsideVolumes) {
  // A comment of exactly kMaxCommentBytes is still accepted, and one byte more is refused, not
  // cut.
  std::string limit(kMaxCommentBytes, 'c');
  EXPECT_EQ(doc.setComment("\\DB\\Cab\\Disk\\a.txt", limit + "c").code(), StatusCode::Refused);
  EXPECT_TRUE(doc.setComment("\\DB\\Cab\\Disk\\a.txt", limit).ok());
  EntryRecord entry;
  ASSERT_TRUE(doc.findEntry("\\DB\\Cab\\Disk", "a.txt", &entry));
  EXPECT_EQ(entry.comment, limit);
  EXPECT_TRUE(doc.setComment("\\DB\\Cab\\Disk\\Photos\\b.jpg", "fine").ok());
  // A volume and a cabinet exist but lie on the disk, so they give Refused. A name that is absent
  // from an existing volume gives NotFound, which keeps the two failures apart.
  EXPECT_EQ(doc.setComment("\\DB\\Cab\\Disk", "x").code(), StatusCode::Refused);
  EXPECT_EQ(doc.setComment("\\DB\\Cab\\Sub", "x").code(), StatusCode::Refused);
  EXPECT_EQ(doc.setComment("\\DB\\Cab\\Disk\\none.txt", "x").code(), StatusCode::NotFound);
}

}  // namespace
}  // namespace velmor
