/*
 * Checks the settings records built on the row tables: their defaults, the sections and keys they
 * use in the profile, two ini files and option texts from the command line. Records are saved or
 * given bytes, loaded into a fresh object and compared. The profile cases run under ProfileTest,
 * while those on ini files and command-line texts name their source or rows themselves.
 */
#include "app/window_settings.h"

#include <gtest/gtest.h>

#include "app/app_test_support.h"

namespace velmor {
namespace {

using test::ProfileTest;

// A record loaded from an empty profile equals a default-constructed one: the struct's initial
// values are the table's defaults.
template <class R>
void expectDefaultsMatchTable() {
  // Needs an empty profile: load() then assigns the default of each row, and a struct value that
  // disagrees with its table shows as a difference. kSection names the record in the failure
  // message.
  R loaded;
  loaded.load();
  EXPECT_EQ(loaded, R{}) << R::kSection;
}

TEST_F(ProfileTest, RecordDefaultsAreTheTableDefaults) {
  expectDefaultsMatchTable<VolumeImportDialogSettings>();
  expectDefaultsMatchTable<VolumeNewDialogSettings>();
  expectDefaultsMatchTable<MainFrameSettings>();
  expectDefaultsMatchTable<FolderViewSettings>();
  expectDefaultsMatchTable<DiffDialogSettings>();
  expectDefaultsMatchTable<SearchDialogSettings>();
  expectDefaultsMatchTable<ExportDialogSettings>();
  expectDefaultsMatchTable<PrintLayoutSettings>();
  expectDefaultsMatchTable<DatabaseIniSettings>();
  expectDefaultsMatchTable<VolumeNewConfig>();
  // OutputOptions serves two tables. Its initial values match the export one; the print defaults
  // are checked in the next test.
  EXPECT_EQ(OutputOptions::exportDefaults(), OutputOptions{});
  EXPECT_EQ(profileBytes(), "");  // loading wrote nothing
}

TEST_F(ProfileTest, ExportAndPrintShareKeysWithTheirOwnDefaults) {
  const OutputOptions print = OutputOptions::printDefaults();
  EXPECT_FALSE(print.subfolders);
  EXPECT_TRUE(print.folderHeading);
  EXPECT_EQ(print.fieldDelimiter, " ");
  EXPECT_FALSE(print.fieldQuote);
  EXPECT_EQ(print.fileNameWidth, 40);
  EXPECT_EQ(print.volumeRegistrationPcDeviceWidth, 12);
  EXPECT_EQ(OutputOptions::exportRows().size(), OutputOptions::printRows().size() + 1);

  ExportDialogSettings exportSettings;
  exportSettings.mediaFile = false;
  exportSettings.options.fieldDelimiter = "\t";
  exportSettings.options.filterFolderOnly = true;
  exportSettings.options.fileSizeWidth = 0;
  ASSERT_TRUE(exportSettings.save());
  PrintLayoutSettings printSettings;
  printSettings.fontStyleName = "IPAGothic";
  printSettings.options.fieldDelimiter = " ";
  printSettings.options.filterFolderOnly = true;  // has no key in the print layout
  ASSERT_TRUE(printSettings.save());

  ExportDialogSettings exportLoaded;
  exportLoaded.load();
  EXPECT_EQ(exportLoaded, exportSettings);
  PrintLayoutSettings printLoaded;
  printLoaded.load();
  PrintLayoutSettings printExpected = printSettings;
  // Without a row the member is neither saved nor loaded, so it keeps the initial value false of
  // the fresh record.
  printExpected.options.filterFolderOnly = false;
  EXPECT_EQ(printLoaded, printExpected);
  // find and rfind agree when the text occurs only once; a second section header, or a filter key
  // written by the print layout, would set them apart.
  EXPECT_EQ(profileBytes().find("[PrintLayoutDialog]"),
            profileBytes().rfind("[PrintLayoutDialog]"));
  EXPECT_EQ(profileBytes().find("filter_folder_only_yes"),
            profileBytes().rfind("filter_folder_only_yes"));

  // Tab is kept: the profile writes texts between quotes.
  EXPECT_NE(profileBytes().find("field_delimiter=\"\t\""), std::string::npos);
}

TEST_F(ProfileTest, MainFrameNamesItsPanesAfterTheArrangement) {
  MainFrameSettings frame;
  EXPECT_EQ(frame.panePrefix(MainFrameSettings::kMainView), "viewArrangeType_1B_mainView_");
  frame.viewArrangeType = kArrange3;
  ASSERT_TRUE(frame.save());
  EXPECT_NE(profileBytes().find("[mainFrame]\nviewArrangeType=\"viewArrangeType_3_\"\n"),
            std::string::npos);
  MainFrameSettings loaded;
  loaded.load();
  EXPECT_EQ(loaded.viewArrangeType, kArrange3);
  EXPECT_STREQ(loaded.arrangementName(), "viewArrangeType_3_");
  // An arrangement without a name, such as 7, falls back to the name of 1B, the same one a new
  // record uses.
  loaded.viewArrangeType = 7;
  EXPECT_STREQ(loaded.arrangementName(), "viewArrangeType_1B_");
}

TEST(SettingsSections, IniFilesBesideTheProgram) {
  test::TempDir dir;
  test::writeFile(dir / "config.ini", "[VOLUMENEW]\nMode_Stable_Yes_Else_Speed = TRUE\n");
  test::writeFile(dir / "velmor.ini", "[database]\npath_relative=\"data/main\"\n");
  // load takes its source as an argument here instead of using the profile. Blanks around the '='
  // and quotes around a value are not part of what is read.
  VolumeNewConfig config;
  config.load(SettingsSource::file(dir / "config.ini"));
  EXPECT_TRUE(config.modeStable);
  DatabaseIniSettings database;
  database.load(SettingsSource::file(dir / "velmor.ini"));
  EXPECT_EQ(database.pathRelative, "data/main");
}

TEST(SettingsSections, OptionsFromCommandLineTexts) {
  OutputOptions options;
  auto rows = OutputOptions::exportRows();
  // The result tells only whether the rows have the key, not whether the text was usable: "maybe"
  // and "wide" return true as well. The letter case of the key does not matter.
  EXPECT_TRUE(setSettingFromText(options, rows, "file_name_width", "10"));
  EXPECT_TRUE(setSettingFromText(options, rows, "FIELD_DELIMITER", " "));
  EXPECT_TRUE(setSettingFromText(options, rows, "subfolder_yes", "false"));
  EXPECT_TRUE(
      setSettingFromText(options, rows, "field_quote_yes", "maybe"));  // not the opposite: default
  EXPECT_TRUE(setSettingFromText(options, rows, "path_width", "wide"));  // no number: default
  EXPECT_FALSE(setSettingFromText(options, rows, "no_such_key", "1"));
  OutputOptions expected;
  expected.fileNameWidth = 10;
  expected.fieldDelimiter = " ";
  expected.subfolders = false;
  EXPECT_EQ(options, expected);
  // Fixes the number of width members and one position in their order, so a member added or moved
  // before fileNameWidth shows up here.
  EXPECT_EQ(OutputOptions::widthFields().size(), 19u);
  EXPECT_EQ(OutputOptions::widthFields()[3], &OutputOptions::fileNameWidth);
}

}  // namespace
}  // namespace velmor
