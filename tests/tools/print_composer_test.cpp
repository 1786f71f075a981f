/*
 * Checks how part of a catalogue becomes printed lines and how those lines are dealt out to pages.
 * The fixture writes a small database to a temporary directory and opens it; its tests point a
 * PrintComposer at a root with reset, then read the result as one run through line or by page and
 * row through cell. Rows 0 and 1 of a page are its header, so the listing begins at row 2, and the
 * counts given to recordRows settle which line a later page starts with.
 */
#include "tools/print_composer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text.h"
#include "tools/tools_fixture.h"

namespace velmor {
namespace {

using test::TempDir;
using test::VolumeText;

// Only the name, size and attribute columns, so that expected lines stay readable.
OutputOptions narrowOptions(bool subfolders, bool headings) {
  OutputOptions o = OutputOptions::printDefaults();
  // A width of 0 leaves a column out, so all listed widths are cleared before the three wanted
  // ones are set.
  for (auto member : OutputOptions::widthFields()) o.*member = 0;
  o.fileNameWidth = 8;
  o.fileSizeWidth = 6;
  o.fileAttrWidth = 3;
  o.fieldDelimiter = "|";
  o.fieldQuote = false;
  o.subfolders = subfolders;
  o.folderHeading = headings;
  return o;
}

class PrintComposerTest : public ::testing::Test {
protected:
  void SetUp() override {
    initTextLocale();
    // Making Empty also makes Cab, the parent folder that the volume file written below needs.
    test::makeDirs(dir / "DB/Cab/Empty");
    VolumeText vol;
    vol.label = "LABEL1";
    vol.storage = "Shelf 3";
    vol.usedBytes = 1234567;
    // b.txt is added before a.txt and both before Sub, so the expected order Sub, a.txt, b.txt
    // differs from the order of adding.
    vol.file("", "b.txt", 20).file("", "a.txt", 10).folder("", "Sub").file("Sub", "c.txt", 1000);
    vol.write(dir / "DB/Cab/Vol");
    doc.open(dir / "DB");
  }

  // Asks for rising line numbers from 0 until line returns false, which marks the end of the
  // listing.
  std::vector<std::string> allLines(PrintComposer& composer) {
    std::vector<std::string> lines;
    std::string text;
    for (int n = 0; composer.line(n, text); ++n) lines.push_back(text);
    return lines;
  }

  // Members are destroyed in reverse order, so doc goes before the directory it was opened on.
  TempDir dir;
  MainDoc doc;
};

TEST_F(PrintComposerTest, VolumeListingWithHeadingsAndSubfolders) {
  PrintComposer composer(doc);
  composer.reset("\\DB\\Cab\\Vol", narrowOptions(false, true));
  std::vector<std::string> top = {" ",
                                  "\\DB\\Cab\\Vol :",
                                  " ",
                                  "Sub     |     0|D  ",
                                  "a.txt   |    10|A  ",
                                  "b.txt   |    20|A  "};
  EXPECT_EQ(allLines(composer), top);

  // Reusing the composer shows that reset starts a new listing with nothing left over from the
  // previous one.
  composer.reset("\\DB\\Cab\\Vol", narrowOptions(true, true));
  std::vector<std::string> deep = top;
  for (const char* line : {" ", "\\DB\\Cab\\Vol\\Sub :", " ", "c.txt   | 1,000|A  "})
    deep.push_back(line);
  EXPECT_EQ(allLines(composer), deep);

  // Without headings the entries follow each other; "Folders only" keeps the folder lines.
  composer.reset("\\DB\\Cab\\Vol", narrowOptions(true, false));
  EXPECT_EQ(allLines(composer),
            (std::vector<std::string>{"Sub     |     0|D  ", "a.txt   |    10|A  ",
                                      "b.txt   |    20|A  ", "c.txt   | 1,000|A  "}));
  OutputOptions foldersOnly = narrowOptions(true, false);
  foldersOnly.filterFolderOnly = true;
  composer.reset("\\DB\\Cab\\Vol", foldersOnly);
  EXPECT_EQ(allLines(composer), (std::vector<std::string>{"Sub     |     0|D  "}));
}

TEST_F(PrintComposerTest, CabinetPrintsVolumeFieldsInDefaultLayout) {
  PrintComposer composer(doc);
  OutputOptions options = OutputOptions::printDefaults();
  composer.reset("\\DB\\Cab", options);
  std::string text;
  ASSERT_TRUE(composer.cell(1, 0, text));
  EXPECT_EQ(text, "page 1");
  ASSERT_TRUE(composer.cell(1, 1, text));
  EXPECT_EQ(text, std::string(213, '-'));
  std::vector<std::string> lines = allLines(composer);
  ASSERT_EQ(lines.size(), 5u);  // blank, heading, blank, Empty, Vol
  EXPECT_EQ(lines[1], "\\DB\\Cab :");
  // The name fills 40 columns and a blank follows, so the next column starts at 41. For Empty that
  // is the size; for Vol the label comes first and moves the size to 52.
  EXPECT_EQ(lines[3].substr(0, 41), std::string("Empty") + std::string(35, ' ') + " ");
  EXPECT_EQ(lines[3].substr(41, 14), std::string(13, ' ') + "0");  // a cabinet is a folder entry
  const std::string& vol = lines[4];
  EXPECT_EQ(vol.substr(0, 41), std::string("Vol") + std::string(37, ' ') + " ");
  EXPECT_EQ(vol.substr(41, 11), "LABEL1     ");
  EXPECT_EQ(vol.substr(52, 14), "     1,234,567");
  EXPECT_NE(vol.find("host:/media/disk"), std::string::npos);
  EXPECT_NE(vol.find("Shelf 3"), std::string::npos);
  // Names of one cabinet in name order, the volume's size and times are not printed.
  EXPECT_EQ(vol.find(" A "), std::string::npos);
}

TEST_F(PrintComposerTest, PagesMapToLinesByRecordedRowCounts) {
  PrintComposer composer(doc);
  composer.reset("\\DB\\Cab\\Vol", narrowOptions(true, true));
  std::vector<std::string> lines = allLines(composer);
  ASSERT_EQ(lines.size(), 10u);
  // Five rows a page: the header rows and three lines.
  composer.recordRows(1, 5);
  composer.recordRows(2, 5);
  composer.recordRows(2, 9);  // only the first count of a kind is kept
  EXPECT_EQ(composer.laterPageRows(), 5);
  std::string text;
  for (int page = 1; page <= 4; ++page)
    for (int row = 2; row < 5; ++row) {
      // Each page carries 5 - 2 = 3 lines. Page 4, row 2 gives 3 * 3 + 0 = 9, the last of ten
      // lines; rows 3 and 4 give 10 and 11, where cell must return false.
      size_t n = static_cast<size_t>((page - 1) * 3 + row - 2);
      bool there = composer.cell(page, row, text);
      ASSERT_EQ(there, n < lines.size()) << page << "/" << row;
      if (there) {
        EXPECT_EQ(text, lines[n]);
      }
    }
  // A jump back walks again from the start.
  ASSERT_TRUE(composer.cell(1, 3, text));
  EXPECT_EQ(text, lines[1]);
  ASSERT_TRUE(composer.cell(3, 2, text));
  EXPECT_EQ(text, lines[6]);
}

TEST_F(PrintComposerTest, EmptyRootAndMissingVolumeEndAtOnce) {
  PrintComposer composer(doc);
  std::string text;
  // Empty is a real folder and Gone was never created; both keep the header rows and have no line
  // below them.
  for (const char* root : {"\\DB\\Cab\\Empty", "\\DB\\Cab\\Gone"}) {
    composer.reset(root, OutputOptions::printDefaults());
    EXPECT_TRUE(composer.cell(1, 1, text));
    EXPECT_FALSE(composer.cell(1, 2, text)) << root;
  }
  composer.release();
  EXPECT_FALSE(composer.line(0, text));
}

TEST(PrintRowsTest, RowsThatFit) {
  struct Case {
    // The gap counts between rows only: from 5 to 51 there are 46 units, exactly 4 * 10 + 3 * 2,
    // so four rows fit.
    int height, gap, top, bottom, rows;
  } cases[] = {
      {10, 0, 5, 5, 0},  {10, 0, 5, 14, 0}, {10, 0, 5, 15, 1},
      {10, 2, 5, 51, 4}, {10, 2, 0, 10, 1}, {1, 0, 0, 100000, kMaxPrintRows},
  };
  for (const Case& c : cases)
    EXPECT_EQ(printRowsThatFit(c.height, c.gap, c.top, c.bottom), c.rows)
        << c.height << " " << c.bottom;
}

}  // namespace
}  // namespace velmor
