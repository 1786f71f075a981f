/*
 * Checks how window state survives a trip through the profile file: input histories, column and
 * pane sizes, window placements, recent databases and the preview page count. The profile tests
 * write raw ini text or save through a SettingsSession, then compare the loaded values or the
 * exact bytes of the file. A session has to end or be committed before the file shows its changes,
 * which is why many of them stand in a block of their own. The placement test needs no profile and
 * works on screen rectangles alone.
 */
#include "app/control_state.h"

#include <gtest/gtest.h>

#include "app/app_test_support.h"
#include "app/recent_list.h"

namespace velmor {
namespace {

using test::ProfileTest;
using Items = std::vector<std::string>;

// Opens a session of its own for the load, so a test that has closed its saving session gets back
// what went into the profile.
InputHistory loaded(const char* name = "keyword_mru_") {
  SettingsSession session(SettingsSource::profile());
  InputHistory h;
  h.load(session, "searchDialog", name);
  return h;
}

TEST_F(ProfileTest, HistoryMovesEntriesToTheFront) {
  setProfileBytes(
      "[searchDialog]\nkeyword_mru_1=\"x\"\nkeyword_mru_2=\"ABC\"\nkeyword_mru_3=\"y\"\n");
  InputHistory h = loaded();
  EXPECT_EQ(h.first(), "x");
  // Matches the stored "ABC" regardless of letter case: the old entry goes, the new spelling takes
  // the front, and "x" and "y" keep their order.
  h.add("abc");
  h.add("");  // an empty text is not stored
  EXPECT_EQ(h.items(), (Items{"abc", "x", "y"}));
  {
    // No commit() is called here; the end of the block closes the session, and the file is
    // compared after that.
    SettingsSession session(SettingsSource::profile());
    h.save(session, "searchDialog", "keyword_mru_");
  }
  EXPECT_EQ(profileBytes(),
            "[searchDialog]\nkeyword_mru_1=\"abc\"\nkeyword_mru_2=\"x\"\nkeyword_mru_3=\"y\"\n");
}

TEST_F(ProfileTest, HistoryKeepsTwentyAndStopsAtAGap) {
  InputHistory h;
  // One more than the history holds: the 21st add pushes out "entry 1", which leaves "entry 21"
  // down to "entry 2".
  for (int i = 1; i <= 21; ++i) h.add("entry " + std::to_string(i));
  ASSERT_EQ(h.items().size(), 20u);
  EXPECT_EQ(h.items().front(), "entry 21");
  EXPECT_EQ(h.items().back(), "entry 2");
  {
    SettingsSession session(SettingsSource::profile());
    h.save(session, "s", "file_path_mru");
  }
  InputHistory back;
  {
    SettingsSession session(SettingsSource::profile());
    back.load(session, "s", "file_path_mru");
  }
  EXPECT_EQ(back.items(), h.items());
  EXPECT_EQ(profileBytes().find("file_path_mru21"), std::string::npos);

  // The empty third value ends the list on loading, so "d" in slot 4 is not read although it is in
  // the file.
  setProfileBytes(
      "[searchDialog]\nkeyword_mru_1=\"a\"\nkeyword_mru_2=\"b\"\nkeyword_mru_3=\"\"\nkeyword_mru_4="
      "\"d\"\n");
  InputHistory gap = loaded();
  EXPECT_EQ(gap.items(), (Items{"a", "b"}));
  // Saving a longer list later must not bring "d" back behind it.
  gap.add("c");
  {
    SettingsSession session(SettingsSource::profile());
    gap.save(session, "searchDialog", "keyword_mru_");
  }
  // Three entries now fill slots 1 to 3 and close the gap in front of slot 4. That exactly three
  // come back shows that the old "d" no longer follows them.
  EXPECT_EQ(loaded().items(), (Items{"c", "a", "b"}));
}

TEST_F(ProfileTest, ColumnsPanesAndPlacements) {
  setProfileBytes(
      "[folderView]\ncolumn_size_show_yes=0\ncolumn_size_width=120\ncolumn_name_width=0\n"
      "column_comment_width=-4\n"
      "[mainFrame]\nviewArrangeType_1B_mainView_width=0\nviewArrangeType_1B_mainView_height=333\n");
  SettingsSession session(SettingsSource::profile());
  auto columns = loadColumns(session, "folderView", FolderViewSettings::kColumns);
  ASSERT_EQ(columns.size(), 21u);
  EXPECT_EQ(columns[0], (ColumnState{true, 200}));   // stored width 0: the default
  EXPECT_EQ(columns[1], (ColumnState{false, 120}));  // hidden, its width remembered
  // The stored width of -4 is refused like the 0 above, and the column falls back to its default.
  EXPECT_EQ(columns[7], (ColumnState{true, 80}));
  columns[1].shown = true;
  saveColumns(session, "folderView", FolderViewSettings::kColumns, columns);

  PaneSize pane = loadPane(session, "mainFrame", "viewArrangeType_1B_mainView_", 500, 250);
  // Width and height are judged separately: the stored width 0 is replaced, while the stored
  // height 333 stands.
  EXPECT_EQ(pane, (PaneSize{250, 333}));
  savePane(session, "mainFrame", "viewArrangeType_2_folderView_", PaneSize{10, 20});

  // The negative x has to come back unchanged, since loading does not move a window onto a screen;
  // that is the work of placeOnScreens().
  WindowPlacement placement{true, {-100, 50, 640, 480}};
  saveWindowPlacement(session, "diffDialog", "", placement);
  const WindowRect present{30, 40, 800, 600};
  // Read back through the same session before commit(), so a session must see its own unsaved
  // changes.
  EXPECT_EQ(loadWindowPlacement(session, "diffDialog", "", present, 0, 0, 100, 100), placement);
  // Nothing stored: the defaults, or the present size where a default is negative.
  EXPECT_EQ(loadWindowPlacement(session, "searchDialog", "p_", present, 5, 6, -1, 300),
            (WindowPlacement{false, {5, 6, 800, 300}}));
  // This session lives on to the end of the test, so its changes are written out here, before the
  // profile is replaced below.
  ASSERT_TRUE(session.commit());

  setProfileBytes("[w]\nwindow_position_x_size=5\nwindow_position_y_size=12\n");
  SettingsSession fresh(SettingsSource::profile());
  // Neither stored size is kept: the width 5 gives way to the present 300, and the height 12
  // becomes 16, more than the present height of 10. The default of 100 is used for neither.
  EXPECT_EQ(loadWindowPlacement(fresh, "w", "", WindowRect{0, 0, 300, 10}, 0, 0, 100, 100).rect,
            (WindowRect{0, 0, 300, 16}));
}

TEST_F(ProfileTest, ColumnAndPaneKeysAreWrittenAsNumbers) {
  {
    SettingsSession session(SettingsSource::profile());
    // The key passed in already ends in "_width", and the suffixes are added behind it, hence the
    // doubled "_width_width" in the expected text. Numbers are written without the quotes that
    // history texts get.
    saveColumn(session, "diffDialog", "diffResult_column_path_width", ColumnState{false, 410});
    savePane(session, "mainFrame", "viewArrangeType_2_folderView_", PaneSize{10, 20});
  }
  EXPECT_EQ(profileBytes(),
            "[diffDialog]\ndiffResult_column_path_width_show_yes=0\ndiffResult_column_path_width_"
            "width=410\n\n"
            "[mainFrame]\nviewArrangeType_2_folderView_width=10\nviewArrangeType_2_folderView_"
            "height=20\n");
}

TEST(WorkArea, PlacesWindowsBackOnAScreen) {
  // The screens stand side by side and end at x = 3200, so a left edge of 3209 passes and 3210
  // does not. On the left, -790 + 800 leaves 10 pixels visible. At the top, -24 plus the caption
  // of 24 reaches 0; at the bottom, the limit for the first screen is 1040 + 10.
  const WindowRect screens[] = {{0, 0, 1920, 1040}, {1920, 0, 1280, 1024}};
  const WindowRect present{100, 100, 640, 480};
  const int caption = 24;
  const WindowRect moved{100, 100, 800, 600};  // the present place with the wanted size
  struct Case {
    WindowRect wanted;
    WindowRect expected;
  } cases[] = {
      {{200, 150, 800, 600}, {200, 150, 800, 600}},
      {{3000, 10, 800, 600}, {3000, 10, 800, 600}},  // on the second screen
      {{3209, 10, 800, 600}, {3209, 10, 800, 600}},  // left edge less than right + 10
      {{3210, 10, 800, 600}, moved},                 // beyond the right edge + 10
      {{-790, 10, 800, 600}, {-790, 10, 800, 600}},  // 10 pixels still on the screen
      {{-791, 10, 800, 600}, moved},
      {{10, -24, 800, 600}, {10, -24, 800, 600}},  // the title bar just inside
      {{10, -25, 800, 600}, moved},                // the title bar above the work area
      {{10, 1049, 800, 600}, {10, 1049, 800, 600}},
      {{10, 1050, 800, 600}, moved},  // below the first screen, left of the second
  };
  for (const Case& c : cases)
    EXPECT_EQ(placeOnScreens(c.wanted, present, screens, caption), c.expected)
        << c.wanted.x << "," << c.wanted.y;
  // The present place is off every screen too: the top left of the first one.
  EXPECT_EQ(placeOnScreens({9000, 9000, 800, 600}, {8000, 8000, 10, 10}, screens, caption),
            (WindowRect{0, 0, 800, 600}));
  // Extreme stored values do not overflow.
  EXPECT_EQ(
      placeOnScreens({2147483647, 2147483647, 2147483647, 2147483647}, present, screens, caption),
      (WindowRect{100, 100, 2147483647, 2147483647}));
  // With no screens to test against, the wanted place is returned as it is.
  EXPECT_EQ(placeOnScreens({5, 5, 50, 50}, present, {}, caption), (WindowRect{5, 5, 50, 50}));
}

TEST_F(ProfileTest, RecentDatabasesAndPreviewPages) {
  std::vector<std::string> recent;
  // Eleven adds into a list of ten drop "/data/db1". Adding "/data/db5" again moves it to the
  // front without lengthening the list, so "/data/db2" stays last.
  for (int i = 1; i <= 11; ++i) addRecentDatabase(recent, "/data/db" + std::to_string(i));
  addRecentDatabase(recent, "/data/db5");
  ASSERT_EQ(recent.size(), 10u);
  EXPECT_EQ(recent[0], "/data/db5");
  EXPECT_EQ(recent[1], "/data/db11");
  EXPECT_EQ(recent[9], "/data/db2");
  {
    SettingsSession session(SettingsSource::profile());
    saveRecentDatabases(session, recent);
    savePreviewPages(session, 2);
  }
  EXPECT_NE(profileBytes().find("[Recent File List]\nFile1=\"/data/db5\"\n"), std::string::npos);
  SettingsSession session(SettingsSource::profile());
  EXPECT_EQ(loadRecentDatabases(session), recent);
  EXPECT_EQ(loadPreviewPages(session), 2);
  // The shorter list replaces ten stored entries; the load after it must not pick up the old
  // second one and those behind it.
  saveRecentDatabases(session, {"/only"});
  EXPECT_EQ(loadRecentDatabases(session), (std::vector<std::string>{"/only"}));
}

}  // namespace
}  // namespace velmor
