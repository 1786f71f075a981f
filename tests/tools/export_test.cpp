/*
 * Runs whole exports over small volume files in a temporary folder and compares the text they
 * produce. The fixture opens a MainDoc on an almost empty tree, each test adds its volumes, and
 * ExportWalk goes from the given node through cabinets, volumes and their folders, writing lines
 * to a ClipboardExportOutput. The walk also works with an ExportSink, which the stop test uses to
 * interrupt it from inside. Most tests set widths to 0 to drop the fields they do not need from
 * the expected lines.
 */
#include "tools/export_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/text.h"
#include "tools/tools_fixture.h"

namespace velmor {
namespace {

using test::TempDir;
using test::VolumeText;

// Times in the expected lines are UTC.
class ExportTest : public ::testing::Test {
protected:
  // The folders must exist before the document is opened on them. Volumes are written by the tests
  // after this point, so the walk has to find files that were not there at the time of opening.
  void SetUp() override {
    initTextLocale();
    setenv("TZ", "UTC", 1);
    tzset();
    test::makeDirs(dir / "DB/Cab/Sub");
    doc.open(dir / "DB");
  }

  // Returns the text even when the run fails or is stopped, so a test that cares about the outcome
  // has to pass result. Output, sink and walk are new for each call, and nothing carries over
  // between two exports in one test.
  std::string exportText(const std::string& node, const OutputOptions& options,
                         Status* result = nullptr) {
    ClipboardExportOutput out;
    ExportSink sink;
    ExportWalk walk(doc);
    Status r = walk.run(node, options, out, sink);
    if (result) *result = r;
    return out.text();
  }

  // Declared before doc, so that doc is destroyed first, while dir still exists.
  TempDir dir;
  MainDoc doc;
};

const char kT[] = "2003-06-30 09:16:48";

TEST_F(ExportTest, DefaultLineOfAFileInAVolumeRoot) {
  VolumeText v;
  v.file("", "a.txt", 1234);
  v.write(dir / "DB/Cab/Vol");
  // Starts as failed, so the check for ok proves that the run's status was handed back.
  Status result = Status::failed();
  std::string text = exportText("\\DB\\Cab\\Vol", OutputOptions::exportDefaults(), &result);
  EXPECT_TRUE(result.ok());
  // The cabinet field is empty because the export starts at the volume itself. The eight empty
  // fields at the end describe volumes and stay empty on the line of a file.
  EXPECT_EQ(text, std::string("\"\",\"\\\",\"a.txt\",\"1234\",\"20\",\"") + kT + "\",\"" + kT +
                      "\",\"" + kT + "\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n");

  // Field 2 alone, no quotes, one blank between fields.
  OutputOptions o;
  for (auto width : OutputOptions::widthFields()) o.*width = 0;
  o.pathWidth = 1;
  o.fileSizeWidth = 6;
  o.fieldQuote = false;
  o.fieldDelimiter = " ";
  EXPECT_EQ(exportText("\\DB\\Cab\\Vol", o), "\\a.txt   1234\r\n");
}

TEST_F(ExportTest, CabinetWithVolumesSubfoldersAndFoldersOnly) {
  VolumeText one;
  one.label = "Summer";
  one.storage = "Shelf \"B\"";
  one.description = {"first line", "second line"};
  one.computer = "pc";
  one.device = "/media/usb";
  one.usedBytes = 123456;
  one.usedFiles = 7;
  one.usedFolders = 2;
  // Added out of order on purpose: the expected lines come sorted, with A.TXT before b.txt and
  // Docs last.
  one.file("", "b.txt", 5).folder("", "Docs").file("", "A.TXT", 6).file("Docs", "in.doc", 7);
  one.write(dir / "DB/Cab/One");
  VolumeText two;
  two.file("", "z", 1);
  two.write(dir / "DB/Cab/Sub/Two");

  OutputOptions o;
  o.fileTimeUpdateWidth = o.fileTimeCreateWidth = o.fileTimeAccessWidth = 0;
  o.fileAttrWidth = 0;
  o.fieldQuote = true;
  std::string expected =
      // the volume file, with its header's fields
      "\"\\DB\\Cab\",\"\\\",\"One\",\"" + std::to_string(one.text().size()) +
      "\",\"Summer\",\"123456\",\"7\",\"2\",\"" + kT +
      "\",\"pc:/media/usb\",\"Shelf \"\"B\"\"\",\"first line second line\"\r\n"
      // its contents: files before folders, by name ignoring case, each folder's contents after it
      "\"\\DB\\Cab\\One\",\"\\\",\"A.TXT\",\"6\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
      "\"\\DB\\Cab\\One\",\"\\\",\"b.txt\",\"5\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
      "\"\\DB\\Cab\\One\",\"\\\",\"Docs\",\"0\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
      "\"\\DB\\Cab\\One\",\"\\Docs\",\"in.doc\",\"7\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n";
  std::string text = exportText("\\DB\\Cab", o);
  // Must stop the test on a mismatch: the substr below throws if the text is shorter than the
  // expected start.
  ASSERT_EQ(text.substr(0, expected.size()), expected);
  std::string rest = text.substr(expected.size());
  EXPECT_TRUE(rest.starts_with("\"\\DB\\Cab\",\"\\\",\"Sub\""));  // the cabinet after the volume
  EXPECT_NE(rest.find("\"\\DB\\Cab\\Sub\",\"\\\",\"Two\""), std::string::npos);
  EXPECT_NE(rest.find("\"\\DB\\Cab\\Sub\\Two\",\"\\\",\"z\",\"1\""), std::string::npos);

  // Folders only: volume files are skipped with their contents.
  o.filterFolderOnly = true;
  // The walk still enters Sub, but all it holds is the volume Two, so the line of Sub is the only
  // one.
  std::string folders = exportText("\\DB\\Cab", o);
  EXPECT_TRUE(folders.starts_with("\"\\DB\\Cab\",\"\\\",\"Sub\""));
  EXPECT_EQ(std::count(folders.begin(), folders.end(), '\n'), 1);
  EXPECT_EQ(folders.find("Two"), std::string::npos);
  EXPECT_EQ(exportText("\\DB\\Cab\\One", o),
            "\"\",\"\\\",\"Docs\",\"0\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n");

  // Without subfolders only the first level.
  o.filterFolderOnly = false;
  o.subfolders = false;
  std::string flat = exportText("\\DB\\Cab\\One", o);
  // The two files and Docs itself; in.doc lies one level deeper.
  EXPECT_EQ(std::count(flat.begin(), flat.end(), '\n'), 3);
  // Starting inside a volume: the cabinet field is empty, the folder text relative to the volume.
  EXPECT_EQ(exportText("\\DB\\Cab\\One\\Docs", o),
            "\"\",\"\\Docs\",\"in.doc\",\"7\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n");
}

TEST_F(ExportTest, WidthsDelimitersQuotesAndLineBreaks) {
  VolumeText v;
  v.file("", "ab", 1)
      .file("", "abcdef", 2)
      .file("", toStoredName("say \"hi\",\nbye\r\n"), 3)
      .file("", " ", 4);
  v.write(dir / "DB/Cab/Vol");
  OutputOptions o;
  for (auto width : OutputOptions::widthFields()) o.*width = 0;
  o.fileNameWidth = 10;
  o.fileSizeWidth = 3;
  o.fieldQuote = false;
  o.fieldDelimiter = "";
  // The sizes are right-aligned to 3 and follow the names directly, as the delimiter is empty. The
  // last name is longer than 10 and is neither cut nor padded.
  EXPECT_EQ(exportText("\\DB\\Cab\\Vol", o),
            "            4\r\n"  // a lone blank padded to 10 is ten blanks
            "ab          1\r\n"
            "abcdef      2\r\n"
            "say \"hi\", bye  3\r\n");
  o.fileNameWidth = 1;
  o.fileSizeWidth = 1;
  o.fieldQuote = true;
  o.fieldDelimiter = ";";
  EXPECT_EQ(exportText("\\DB\\Cab\\Vol", o),
            "\"\";\"4\"\r\n"  // a field of one blank is written empty
            "\"ab\";\"1\"\r\n"
            "\"abcdef\";\"2\"\r\n"
            "\"say \"\"hi\"\", bye\";\"3\"\r\n");
}

TEST_F(ExportTest, ClipboardStopsAtItsLimitWithTheTextSoFar) {
  VolumeText v;
  char name[8];
  for (int i = 0; i < 1200; ++i) std::snprintf(name, sizeof name, "n%04d", i), v.file("", name, 1);
  v.write(dir / "DB/Cab/Vol");
  OutputOptions o;
  for (auto width : OutputOptions::widthFields()) o.*width = 0;
  // Each line is 9,999 bytes of padded name and two of line break. 999 lines take 9,990,999 bytes;
  // one more would make 10,001,000 and pass the limit, so 1,200 files are more than enough.
  o.fileNameWidth = 9999;
  o.fieldQuote = false;
  ClipboardExportOutput out;
  ExportSink sink;
  ExportWalk walk(doc);
  EXPECT_EQ(walk.run("\\DB\\Cab\\Vol", o, out, sink).code(), StatusCode::Cancelled);
  EXPECT_TRUE(out.limitReached());
  EXPECT_EQ(out.blockBytes(), ClipboardExportOutput::kLimitBytes);
  EXPECT_EQ(out.text().size(), 999u * 10001u);  // every whole line that fits with its zero byte
  EXPECT_EQ(out.text().substr(out.text().size() - 10001, 5), "n0998");

  // A huge typed width is taken as the largest width.
  o.fileNameWidth = 2000000000;
  ClipboardExportOutput capped;
  // Only the length of the first line matters here, so the status is dropped.
  static_cast<void>(walk.run("\\DB\\Cab\\Vol", o, capped, sink));
  EXPECT_EQ(capped.text().find("\r\n"), static_cast<size_t>(kMaxFieldWidth));
}

// Asks the walk to stop each time the sink is drained, which happens inside the walk's own run. It
// keeps a reference, so the walk must outlive it.
class StoppingSink : public ExportSink {
public:
  explicit StoppingSink(ExportWalk& walk) : walk_(walk) {}

protected:
  void drain() override { walk_.requestStop(); }
  ExportWalk& walk_;
};

TEST_F(ExportTest, StopKeepsTheLinesWritten) {
  VolumeText v;
  for (int i = 0; i < 100; ++i) v.file("", "f" + std::to_string(100 + i), 1);
  v.write(dir / "DB/Cab/Vol");
  ExportWalk walk(doc);
  StoppingSink sink(walk);
  ClipboardExportOutput out;
  // The first drain comes at the 16th step: the collection of the folder ends there.
  EXPECT_EQ(walk.run("\\DB\\Cab\\Vol", OutputOptions::exportDefaults(), out, sink),
            Status::cancelled(kTextExportStopped));
  // Nothing is written yet, because a folder's entries are collected and put in order before its
  // first line goes out.
  EXPECT_EQ(out.text(), "");

  // Stopped while writing: the lines so far stay.
  VolumeText small;
  for (int i = 0; i < 10; ++i) small.file("", "g" + std::to_string(i), 1);
  small.write(dir / "DB/Cab/Small");
  StoppingSink late(walk);
  // Ten files are collected before the 16th step, so the stop now falls in the writing, after five
  // lines. The same walk is used again: the request that ended the first run must not end this one
  // at its start.
  EXPECT_EQ(walk.run("\\DB\\Cab\\Small", OutputOptions::exportDefaults(), out, late).code(),
            StatusCode::Cancelled);
  EXPECT_EQ(std::count(out.text().begin(), out.text().end(), '\n'), 5);
}

TEST_F(ExportTest, UnreadableVolumeHeadersGiveEmptyFields) {
  // Opening a FIFO for reading normally waits until something opens it for writing, so a walk that
  // read it like a volume file would hang here.
  ASSERT_EQ(test::runShell("mkfifo '" + dir / "DB/Cab/Fifo" + "'"), 0);
  OutputOptions o;
  o.fileTimeUpdateWidth = o.fileTimeCreateWidth = o.fileTimeAccessWidth = o.fileAttrWidth =
      o.fileSizeWidth = 0;
  std::string text = exportText("\\DB\\Cab", o);
  EXPECT_NE(text.find("\"\\DB\\Cab\",\"\\\",\"Fifo\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"),
            std::string::npos);
}

TEST_F(ExportTest, FolderOrderIgnoresCaseBeyondLongCommonStartsAndKeepsEqualNamesInListOrder) {
  VolumeText v;
  // Names that differ only in case, such as "apfel" and "Apfel", must keep this order. Others
  // share long starts: "dir_00220ABD" and "dir_00220abc" differ first at the twelfth character,
  // and "0123456789ABCDEF0" only by one character more than its neighbour, which must come first
  // although it is listed later.
  for (const char* name : {"zeta",
                           "Report_2026_December_b.txt",
                           "\xc3\x84pfel",
                           "apfel",
                           "dir_00220ABD",
                           "report_2026_december_A.txt",
                           "Apfel",
                           "abc",
                           "dir_00220abc",
                           "ab",
                           "file_0010",
                           "file_0009",
                           "\xc3\xa4pfel",
                           "XZY",
                           "x[",
                           "xA",
                           "x_y",
                           "@b",
                           "ABCDEFGH1",
                           "abcdefgh",
                           "0123456789ABCDEF0",
                           "0123456789abcdef"})
    v.file("", name, 1);
  v.folder("", "Alpha").folder("", "alpha2").folder("", "ALPHA1");
  v.write(dir / "DB/Cab/Vol");
  OutputOptions o;
  for (auto width : OutputOptions::widthFields()) o.*width = 0;
  o.fileNameWidth = 1;
  o.fieldQuote = false;
  // Case is ignored by comparing lower-case letters: "x[" and "x_" come before "xA" because '['
  // and '_' lie below 'a'. Compared in upper case, "xA" would come first.
  EXPECT_EQ(
      exportText("\\DB\\Cab\\Vol", o),
      "0123456789abcdef\r\n0123456789ABCDEF0\r\n@"
      "b\r\nab\r\nabc\r\nabcdefgh\r\nABCDEFGH1\r\napfel\r\nApfel\r\n"
      "dir_00220abc\r\ndir_00220ABD\r\nfile_0009\r\nfile_0010\r\nreport_2026_december_A.txt\r\n"
      "Report_2026_December_b.txt\r\nx[\r\nx_"
      "y\r\nxA\r\nXZY\r\nzeta\r\n\xc3\x84pfel\r\n\xc3\xa4pfel\r\n"
      "Alpha\r\nALPHA1\r\nalpha2\r\n");
}

}  // namespace
}  // namespace velmor
