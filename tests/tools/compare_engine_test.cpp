// The compare engine on real folders and archives: judgements, verdicts and display classes under
// the judgement options, names differing in case, one-sided folders, a file that cannot be read
// for the content check, archive sides, invalid sides and Stop during a content check.
#include "tools/compare_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text.h"
#include "support/test_support.h"
#include "tools/compare_recorder.h"

namespace velmor {
namespace {

using test::CompareRecorder;
using test::runShell;
using test::TempDir;

// Every test here builds its sides with shell commands in a temporary folder, runs runCompare on
// them and checks what a CompareRecorder was told. The fixture gives all entries of both trees
// this one modification time, so a time verdict other than "=" comes from the two files that are
// touched again, 100 seconds either way. DOS times in a zip count in steps of two seconds, so an
// odd value would come back changed from the archive.
constexpr long kTime = 1700000000;  // even, so that zip's DOS times keep it

// Quotes a path for the shell as one word. Nothing inside is escaped, so the path must not hold a
// single quote itself.
std::string q(const std::string& s) { return "'" + s + "'"; }

// Builds an expected row in the layout of CompareRecorder::line, since the tests compare whole
// lines as text. A change of field order there has to be made here too.
std::string row(const std::string& path, const char* judgement, const char* size, const char* time,
                const char* attribute, int displayClass) {
  return path + "\t" + judgement + "\t" + size + "\t" + time + "\t" + attribute + "\t" +
         std::to_string(displayClass);
}

// The engine takes stored names, so a real path is converted first. Archive files go in the same
// way as folders.
CompareSide device(const std::string& path) { return CompareSide{false, toStoredName(path)}; }

// Two trees that differ in every way a pair can.
class CompareEngineTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { initTextLocale(); }

  void SetUp() override {
    // The order of the steps matters. Creating an entry changes the time of its folder, so the
    // common time is set once everything exists, and newer.txt and older.txt are moved away from
    // it last. With "set -e" a failing step ends the script with a nonzero code, which the
    // assertion below catches.
    std::string script =
        "set -e; cd " + q(dir_.path()) +
        "; mkdir -p L/CaseDir R/casedir L/Dir R/Dir L/LeftDir L/mix"
        "; printf abc > L/ABC.TXT; printf abc > R/abc.txt"
        "; printf 0123456789 > L/bigger.txt; printf 01234 > R/bigger.txt"
        "; printf aaaa > L/changed.txt; printf bbbb > R/changed.txt"
        "; for f in newer older same; do printf same > L/$f.txt; printf same > R/$f.txt; done"
        "; printf x > L/onlyleft.txt; printf x > R/onlyright.txt"
        "; mkfifo L/pipe; : > R/pipe"
        "; printf ro > L/ro.txt; printf ro > R/ro.txt; chmod 444 L/ro.txt"
        "; printf f > L/CaseDir/f.txt; printf f > R/casedir/f.txt"
        "; printf i > L/Dir/inner.txt; printf i > R/Dir/inner.txt"
        "; printf x > L/LeftDir/x.txt; printf m > L/mix/inside.txt; printf m > R/mix"
        "; find L R -exec touch -h -m -d @" +
        std::to_string(kTime) +
        " {} +"
        "; touch -m -d @" +
        std::to_string(kTime + 100) +
        " L/newer.txt"
        "; touch -m -d @" +
        std::to_string(kTime - 100) + " L/older.txt";
    ASSERT_EQ(runShell(script), 0);
  }

  // Compares L with R using a fresh recorder and fresh results, so nothing carries over between
  // option sets. The rows come back sorted as text; their placing order is checked by a test of
  // its own.
  std::vector<std::string> compare(const CompareOptions& options,
                                   CompareOutcome expected = CompareOutcome::Completed) {
    CompareRecorder recorder;
    CompareResults results;
    EXPECT_EQ(
        runCompare(device(dir_ / "L"), device(dir_ / "R"), options, nullptr, results, recorder),
        expected);
    EXPECT_EQ(recorder.status, kTextCompleted);
    // The results' own count must agree with the number of rows the sink received, so a row placed
    // without being reported, or reported twice, fails here.
    EXPECT_EQ(results.placedCount(), recorder.rows.size());
    return recorder.sortedRows();
  }

  TempDir dir_;
};

TEST_F(CompareEngineTest, JudgementsUnderTheOptions) {
  // Rows every option set below shares unless it says otherwise.
  const std::string leftOnly = row("onlyleft.txt", "right absen", "", "", "", 4);
  // A row for a one-sided entry has empty verdicts, as there is nothing to compare it with.
  // Display class 2 goes with an entry found only on the right, 4 with one found only on the left.
  const std::string rightOnly = row("onlyright.txt", "left absent", "", "", "", 2);
  // A folder found on one side gets a single row: no list below has a row for LeftDir\x.txt.
  const std::string leftDir = row("LeftDir", "right absen", "", "", "", 4);
  // A folder on the left meets a file on the right. The pair gets one row without verdicts, and
  // mix\inside.txt gets none.
  const std::string mix = row("mix", "right not folder", "", "", "", 0);
  // Ten bytes against five give ">", the verdict being told from the left side. The judgement
  // stays "size different" in the sets that compare contents as well.
  const std::string bigger = row("bigger.txt", "size different", ">", "=", "=", 0);
  const std::string same = row("same.txt", "identical", "=", "=", "=", 1);
  // L/ABC.TXT pairs with R/abc.txt, and the row shows the left side's spelling. The same holds for
  // CaseDir and the file below it.
  const std::string caseFile = row("ABC.TXT", "identical", "=", "=", "=", 1);
  const std::string caseDir = row("CaseDir", "identical", "=", "=", "=", 1);
  const std::string caseInner = row("CaseDir\\f.txt", "identical", "=", "=", "=", 1);
  const std::string dir = row("Dir", "identical", "=", "=", "=", 1);
  const std::string inner = row("Dir\\inner.txt", "identical", "=", "=", "=", 1);

  struct Case {
    const char* what;
    CompareOptions options;
    std::vector<std::string> expected;
  };
  CompareOptions defaults;
  CompareOptions contents;
  contents.digest = true;
  // Starts from the contents set, so digests are on here too. Clearing the two
  // IgnoreIfContentsEqual flags is what lets a time or attribute difference count although the
  // contents are equal.
  CompareOptions examineAll = contents;
  examineAll.examineTime = true;
  examineAll.examineTimeIgnoreIfContentsEqual = false;
  examineAll.examineAttribute = true;
  examineAll.examineAttributeIgnoreIfContentsEqual = false;
  // Digests stay off and the examine flags are left alone. Differing times and attributes then
  // leave a pair "identical", yet its verdict columns still show "<", ">" or "#".
  CompareOptions ignoreAll;
  ignoreAll.examineTimeIgnoreIfContentsEqual = false;
  ignoreAll.examineAttributeIgnoreIfContentsEqual = false;
  CompareOptions noFiles;
  noFiles.listupFile = false;
  // Only the rows of the folder pairs CaseDir and Dir go. The one-sided LeftDir and the mismatch
  // mix stay, and so do the files below the pairs.
  CompareOptions noFolders;
  noFolders.listupFolder = false;
  // CaseDir and Dir keep their own rows, but the files inside them are not listed.
  CompareOptions flat;
  flat.subfolders = false;
  // Only the display class changes: newer.txt, newer on the left, goes from 0 to 4, and older.txt,
  // newer on the right, from 0 to 2. Both are still judged "date different".
  CompareOptions newerSole;
  newerSole.listupLeftSoleIncludeNewer = true;
  newerSole.listupRightSoleIncludeNewer = true;

  // Two pairs tell the sets apart best. The files of changed.txt have equal size and time, so only
  // a content check finds them different. The fifo and the empty file named pipe have equal sizes
  // and differ in attributes, but with digests on the pair becomes "check sum different" because
  // the fifo cannot be read.
  const std::vector<Case> cases = {
      {"defaults: time and attributes count while contents are not compared",
       defaults,
       {caseFile, caseDir, caseInner, dir, inner, leftDir, bigger,
        row("changed.txt", "identical", "=", "=", "=", 1), mix,
        row("newer.txt", "date different", "=", ">", "=", 0),
        row("older.txt", "date different", "=", "<", "=", 0), leftOnly, rightOnly,
        row("pipe", "attribute different", "=", "=", "#", 0),
        row("ro.txt", "attribute different", "=", "=", "#", 0), same}},
      {"File Contents: equal contents make time and attributes not count; a fifo cannot be read",
       contents,
       {caseFile, caseDir, caseInner, dir, inner, leftDir, bigger,
        row("changed.txt", "check sum different", "=", "=", "=", 0), mix,
        row("newer.txt", "identical", "=", ">", "=", 1),
        row("older.txt", "identical", "=", "<", "=", 1), leftOnly, rightOnly,
        row("pipe", "check sum different", "=", "=", "#", 0),
        row("ro.txt", "identical", "=", "=", "#", 1), same}},
      {"examine time stamps and attributes even with equal contents",
       examineAll,
       {caseFile, caseDir, caseInner, dir, inner, leftDir, bigger,
        row("changed.txt", "check sum different", "=", "=", "=", 0), mix,
        row("newer.txt", "date different", "=", ">", "=", 0),
        row("older.txt", "date different", "=", "<", "=", 0), leftOnly, rightOnly,
        row("pipe", "check sum different", "=", "=", "#", 0),
        row("ro.txt", "attribute different", "=", "=", "#", 0), same}},
      {"ignore time stamps and attributes",
       ignoreAll,
       {caseFile, caseDir, caseInner, dir, inner, leftDir, bigger,
        row("changed.txt", "identical", "=", "=", "=", 1), mix,
        row("newer.txt", "identical", "=", ">", "=", 1),
        row("older.txt", "identical", "=", "<", "=", 1), leftOnly, rightOnly,
        row("pipe", "identical", "=", "=", "#", 1), row("ro.txt", "identical", "=", "=", "#", 1),
        same}},
      {"List up files off: folder pairs and folder/file mismatches only",
       noFiles,
       {caseDir, dir, leftDir, mix}},
      {"List up folders off: the rows below a folder pair keep their whole path",
       noFolders,
       {caseFile, caseInner, inner, leftDir, bigger,
        row("changed.txt", "identical", "=", "=", "=", 1), mix,
        row("newer.txt", "date different", "=", ">", "=", 0),
        row("older.txt", "date different", "=", "<", "=", 0), leftOnly, rightOnly,
        row("pipe", "attribute different", "=", "=", "#", 0),
        row("ro.txt", "attribute different", "=", "=", "#", 0), same}},
      {"Subfolders off",
       flat,
       {caseFile, caseDir, dir, leftDir, bigger, row("changed.txt", "identical", "=", "=", "=", 1),
        mix, row("newer.txt", "date different", "=", ">", "=", 0),
        row("older.txt", "date different", "=", "<", "=", 0), leftOnly, rightOnly,
        row("pipe", "attribute different", "=", "=", "#", 0),
        row("ro.txt", "attribute different", "=", "=", "#", 0), same}},
      {"newer sides classed with the sole entries",
       newerSole,
       {caseFile, caseDir, caseInner, dir, inner, leftDir, bigger,
        row("changed.txt", "identical", "=", "=", "=", 1), mix,
        row("newer.txt", "date different", "=", ">", "=", 4),
        row("older.txt", "date different", "=", "<", "=", 2), leftOnly, rightOnly,
        row("pipe", "attribute different", "=", "=", "#", 0),
        row("ro.txt", "attribute different", "=", "=", "#", 0), same}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> expected = c.expected;
    // The lists above are written in reading order, while compare() returns sorted lines, so both
    // must be sorted the same way. A missing or repeated row still shows.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(compare(c.options), expected) << c.what;
  }
}

TEST_F(CompareEngineTest, RowsComeInPreOrderWithFilesBeforeFolders) {
  CompareRecorder recorder;
  CompareResults results;
  // L is compared with itself so that each entry has a partner. LeftDir and mix are then folder
  // pairs, and their files are listed too.
  runCompare(device(dir_ / "L"), device(dir_ / "L"), CompareOptions{}, nullptr, results, recorder);
  std::vector<std::string> paths;
  // Follows the chain kept in the results instead of the recorder's list, so the links between
  // rows are tested as well.
  for (const CompareRow* r = results.first(); r; r = r->next)
    paths.push_back(CompareResults::pathOf(*r));
  const std::vector<std::string> expected = {
      "ABC.TXT",        "bigger.txt",   "changed.txt",    "newer.txt",
      "older.txt",      "onlyleft.txt", "pipe",           "ro.txt",
      "same.txt",       "CaseDir",      "CaseDir\\f.txt", "Dir",
      "Dir\\inner.txt", "LeftDir",      "LeftDir\\x.txt", "mix",
      "mix\\inside.txt"};
  EXPECT_EQ(paths, expected);
}

TEST_F(CompareEngineTest, InvalidSidesStartNoRun) {
  test::writeFile(dir_ / "plain.txt", "not an archive");
  test::writeFile(dir_ / "broken.zip", "not a zip either");
  struct Case {
    std::string left, right;
    CompareOutcome outcome;
  };
  const Case cases[] = {
      {dir_ / "L", dir_ / "missing", CompareOutcome::InvalidSide},
      {dir_ / "missing", dir_ / "R", CompareOutcome::InvalidSide},
      {dir_ / "L", dir_ / "plain.txt", CompareOutcome::InvalidSide},
      {"", dir_ / "R", CompareOutcome::InvalidSide},
      // A file the zip reader takes but cannot read lists as an empty folder.
      {dir_ / "L/Dir", dir_ / "broken.zip", CompareOutcome::Completed},
  };
  for (const Case& c : cases) {
    CompareRecorder recorder;
    CompareResults results;
    EXPECT_EQ(
        runCompare(device(c.left), device(c.right), CompareOptions{}, nullptr, results, recorder),
        c.outcome)
        << c.left << " / " << c.right;
    // The sink must hear of an invalid side exactly when the outcome says so; the unreadable zip
    // completes without that call.
    EXPECT_EQ(recorder.invalidSide, c.outcome == CompareOutcome::InvalidSide);
    if (c.outcome == CompareOutcome::InvalidSide) {
      EXPECT_TRUE(recorder.rows.empty());
    }
  }
}

TEST_F(CompareEngineTest, ArchiveSideListsLikeAFolderButCannotBeComparedByContents) {
  // Packing from inside the folder keeps "L/Dir" out of the member names. The archives are written
  // two levels up, so neither ends up in itself or in the other.
  ASSERT_EQ(runShell("cd " + q(dir_ / "L") +
                     "/Dir && zip -q -r ../../dir.zip . && tar czf ../../dir.tgz ."),
            0);
  for (const char* archive : {"dir.zip", "dir.tgz"}) {
    CompareOptions options;
    std::vector<std::string> rows;
    {
      CompareRecorder recorder;
      CompareResults results;
      ASSERT_EQ(runCompare(device(dir_ / "L/Dir"), device(dir_ / archive), options, nullptr,
                           results, recorder),
                CompareOutcome::Completed);
      // One row is expected for either format; the entry tar stores for "." itself must not
      // appear.
      EXPECT_EQ(recorder.rows,
                std::vector<std::string>{row("inner.txt", "identical", "=", "=", "=", 1)})
          << archive;
    }
    // The second run swaps the sides, so the archive is now on the left. The bytes are the same,
    // but a member cannot be read for the check, and the pair counts as different.
    options.digest = true;
    CompareRecorder recorder;
    CompareResults results;
    runCompare(device(dir_ / archive), device(dir_ / "L/Dir"), options, nullptr, results, recorder);
    EXPECT_EQ(recorder.rows,
              std::vector<std::string>{row("inner.txt", "check sum different", "=", "=", "=", 0)})
        << archive;
  }
}

TEST(CompareEngineStop, StopDuringAContentCheckEndsTheRunAtTheNextBlock) {
  TempDir dir;
  ASSERT_EQ(runShell("cd " + q(dir.path()) +
                     " && mkdir L R && head -c 5000000 /dev/zero > L/a.bin"
                     " && cp L/a.bin R/a.bin && printf x > L/b.txt && printf x > R/b.txt"),
            0);
  CompareOptions options;
  options.digest = true;
  CompareRecorder recorder;
  std::vector<uint32_t> positions;
  // The engine reports its position through this callback and asks stopRequested() for the flag
  // set here, so the stop comes at a known point in the middle of a.bin.
  recorder.onContentPosition = [&](uint32_t position) {
    positions.push_back(position);
    if (position >= 2000000) recorder.stop = true;
  };
  CompareResults results;
  EXPECT_EQ(runCompare(device(dir / "L"), device(dir / "R"), options, nullptr, results, recorder),
            CompareOutcome::Stopped);
  EXPECT_EQ(recorder.status, kTextStopped);
  // The range is the file size plus one: 5000000 + 1.
  EXPECT_EQ(recorder.contentRange, 5000001u);
  // Positions advance by 1000000 for each block. The flag is set during the call with 2000000, and
  // no call with 3000000 may follow.
  EXPECT_EQ(positions, (std::vector<uint32_t>{0, 1000000, 2000000}));
  EXPECT_TRUE(recorder.rows.empty())
      << "neither the stopped pair nor the pairs after it are judged";
}

}  // namespace
}  // namespace velmor
