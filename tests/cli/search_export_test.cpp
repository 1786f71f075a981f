// velmor-cli search and export end to end: the real binary on a database in a temporary folder,
// with a private profile holding the Find window's and the Export dialog's settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "support/test_support.h"
#include "tools/tools_fixture.h"

namespace velmor {
namespace {

using test::readFile;
using test::shellQuote;
using test::TempDir;
using test::VolumeText;
using test::writeFile;

using Result = test::CliResult;

// Runs the command-line program on a small database built afresh for each test and compares its
// status and output streams, mostly byte for byte. SetUp writes one volume, Disk, in the cabinet
// Cab; its names, sizes and comment are what the expected texts are made of. A test that needs
// stored settings calls profile before run, since the program takes them from that file when it
// starts. Without that call the built-in defaults apply.
class SearchExportCli : public ::testing::Test {
protected:
  void SetUp() override {
    test::makeDirs(tmp / "DB/Cab");
    test::makeDirs(tmp / "config/lanterfel");
    VolumeText v;
    v.label = "Summer";
    // The entry a|3ab holds an escaped colon: search prints it as stored, export writes it as a:b.
    v.file("", "Photo list.txt", 1234, "holiday \\22pics\\22")
        .folder("", "Photos")
        .file("", "a|3ab", 5);
    v.file("Photos", "beach.jpg", 20).file("Photos", "photo.png", 30);
    v.write(tmp / "DB/Cab/Disk");
  }

  Result run(const std::vector<std::string>& args, const std::string& input = "") {
    std::vector<std::string> all = {"--db", tmp / "DB"};
    all.insert(all.end(), args.begin(), args.end());
    // The fixed time zone keeps the exported times the same on every machine.
    return test::runCli(tmp, "TZ=UTC", all, &input);
  }
  void profile(const std::string& text) { writeFile(tmp / "config/lanterfel/Velmor.ini", text); }

  TempDir tmp;
};

TEST_F(SearchExportCli, SearchPrintsHitNodePathsInWalkOrder) {
  // Upper case finds "Photo list.txt", "Photos" and "photo.png", so case is ignored. beach.jpg
  // stays out although its folder matches: an entry's own name counts, not its path.
  Result r = run({"search", "PHOTO"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "\\DB\\Cab\\Disk\\Photo "
            "list.txt\n\\DB\\Cab\\Disk\\Photos\n\\DB\\Cab\\Disk\\Photos\\photo.png\n");

  EXPECT_EQ(run({"search", "photo", "--fields", "folder"}).out, "\\DB\\Cab\\Disk\\Photos\n");
  EXPECT_EQ(run({"search", "pics", "--fields", "comment"}).out,
            "\\DB\\Cab\\Disk\\Photo list.txt\n");
  EXPECT_EQ(run({"search", "summer", "--fields", "label"}).out, "\\DB\\Cab\\Disk\n");
  // The text is compared with the unescaped name, while the printed path keeps the stored form.
  EXPECT_EQ(run({"search", ":", "--in", "\\DB\\Cab\\Disk"}).out, "\\DB\\Cab\\Disk\\a|3ab\n");
  // An empty text matches every entry, so this lists the three at the top of the volume, in the
  // order SetUp added them.
  EXPECT_EQ(run({"search", "", "--in", "\\DB\\Cab\\Disk", "--no-subfolders"}).out,
            "\\DB\\Cab\\Disk\\Photo list.txt\n\\DB\\Cab\\Disk\\Photos\n\\DB\\Cab\\Disk\\a|3ab\n");
  // A start that names nothing gives an empty list, not an error.
  r = run({"search", "x", "--in", "\\DB\\Cab\\Nowhere"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  // One unknown field makes the whole list a usage error, even beside a valid one.
  EXPECT_EQ(run({"search", "x", "--fields", "name,size"}).status, 64);
  EXPECT_EQ(run({"search"}).status, 64);
}

TEST_F(SearchExportCli, SearchDefaultsComeFromTheFindWindowSettings) {
  profile("[searchDialog]\nfield_file_name_yes=0\nsubfolder_yes=0\n");
  // Photo list.txt drops out because file names are off, and photo.png lies in a subfolder as
  // well.
  EXPECT_EQ(run({"search", "photo", "--in", "\\DB\\Cab\\Disk"}).out, "\\DB\\Cab\\Disk\\Photos\n");
  // Flags win over the profile: --fields replaces the stored choice, so the folder Photos is no
  // longer a hit.
  EXPECT_EQ(
      run({"search", "photo", "--in", "\\DB\\Cab\\Disk", "--subfolders", "--fields", "name"}).out,
      "\\DB\\Cab\\Disk\\Photo list.txt\n\\DB\\Cab\\Disk\\Photos\\photo.png\n");
}

TEST_F(SearchExportCli, ExportWritesTheDialogsBytes) {
  const std::string t = "2003-06-30 09:16:48";
  const std::string tail =
      "\",\"" + t + "\",\"" + t + "\",\"" + t + "\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n";
  // Rows go by name without regard to case, so a:b comes first although it was added last; the
  // contents of Photos follow the top level.
  const std::string expected = "\"\",\"\\\",\"a:b\",\"5\",\"20" + tail +
                               "\"\",\"\\\",\"Photo list.txt\",\"1234\",\"20" + tail +
                               "\"\",\"\\\",\"Photos\",\"0\",\"10" + tail +
                               "\"\",\"\\Photos\",\"beach.jpg\",\"20\",\"20" + tail +
                               "\"\",\"\\Photos\",\"photo.png\",\"30\",\"20" + tail;
  Result r = run({"export", "\\DB\\Cab\\Disk"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, expected);

  // The relative path is resolved against the temporary folder, where readFile then looks for it.
  r = run({"export", "\\DB\\Cab\\Disk", "--output", "out.csv"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(readFile(tmp / "out.csv"), expected);

  // Pane options as flags with their own keys; the rest from the profile.
  profile("[ExportDialog]\nfield_quote_yes=0\nvolume_path_width=0\n");
  // A width of 0 drops a column and a larger one pads it: "beach.jpg" has 9 characters, so width
  // 10 adds one space. Path, name, size and attributes remain, unquoted because of the profile.
  r = run({"export",
           "\\DB\\Cab\\Disk\\Photos",
           "--file_name_width",
           "10",
           "--field_delimiter",
           ";",
           "--file_time_update_width",
           "0",
           "--file_time_create_width",
           "0",
           "--file_time_access_width",
           "0",
           "--volume_label_width",
           "0",
           "--volume_capacity_used_width",
           "0",
           "--volume_numberof_file_width",
           "0",
           "--volume_numberof_folder_width",
           "0",
           "--volume_registration_time_width",
           "0",
           "--volume_registration_pc_device_width",
           "0",
           "--volume_description_storage_width",
           "0",
           "--volume_description_width",
           "0"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "\\Photos;beach.jpg ;20;20\r\n\\Photos;photo.png ;30;20\r\n");
  EXPECT_EQ(run({"export", "\\DB\\Cab\\Disk", "--no_such_key", "1"}).status, 64);
  // Unlike a search start, an export node that names nothing is a failure.
  EXPECT_EQ(run({"export", "\\DB\\Cab\\Nowhere"}).status, 1);
}

TEST_F(SearchExportCli, ExportOutputPathsAreCheckedBeforeWriting) {
  // A folder that does not exist, or a folder as the file: message 20039, nothing written.
  for (const char* bad : {"missing/out.csv", "DB", "DB/Cab/Disk/x.csv"}) {
    // The three cases are a missing parent folder, an existing folder, and a parent that is really
    // a volume file.
    Result r = run({"export", "\\DB\\Cab\\Disk", "--output", bad});
    EXPECT_EQ(r.status, 1) << bad;
    EXPECT_EQ(r.err,
              "Cannot write to the output file.\n\nInput correct file path. Or the file is write "
              "protected.\n")
        << bad;
  }
  EXPECT_FALSE(test::pathExists(tmp / "missing"));

  // An existing file: the question's default answer (Cancel) when nobody can answer it.
  writeFile(tmp / "old.csv", "keep me");
  // The piped "o" must not pass for consent: the run still fails and the old contents stay.
  Result r = run({"export", "\\DB\\Cab\\Disk", "--output", "old.csv"}, "o\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "The output file already exists.\n\nDo you want to overwrite it ?\n");
  EXPECT_EQ(readFile(tmp / "old.csv"), "keep me");
}

}  // namespace
}  // namespace velmor
