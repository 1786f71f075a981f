// The rows of the windows' own settings, with their keys and defaults.
#include "app/window_settings.h"

namespace velmor {

std::span<const SettingRow<VolumeImportDialogSettings>> VolumeImportDialogSettings::rows() {
  using R = VolumeImportDialogSettings;
  // Static storage keeps the table alive after the return; the span only points into it.
  static constexpr SettingRow<R> kRows[] = {textRow("folder_path", &R::folderPath, "")};
  return kRows;
}
VELMOR_RECORD_IO(VolumeImportDialogSettings)

std::span<const SettingRow<MainFrameSettings>> MainFrameSettings::rows() {
  using R = MainFrameSettings;
  // The defaults here repeat the member initialisers in the header, so change both together.
  static constexpr SettingRow<R> kRows[] = {
      enumRow("viewArrangeType", &R::viewArrangeType, kArrangementNames, kArrange1B),
      boolRow("toolbar_show_yes", &R::toolbarShow, true),
      boolRow("statusbar_show_yes", &R::statusbarShow, true),
  };
  return kRows;
}
VELMOR_RECORD_IO(MainFrameSettings)

const char* MainFrameSettings::arrangementName() const {
  // enumName() gives null for a value not in the table; the fallback is the name of the default
  // arrangement, so key prefixes are never empty.
  const char* name = enumName(kArrangementNames, viewArrangeType);
  return name ? name : "viewArrangeType_1B_";
}

std::string MainFrameSettings::panePrefix(const PaneDefault& pane) const {
  // Each arrangement has its own pane keys: kArrange2 with kFolderView gives
  // "viewArrangeType_2_folderView_".
  return std::string(arrangementName()) + pane.name;
}

std::span<const SettingRow<FolderViewSettings>> FolderViewSettings::rows() {
  using R = FolderViewSettings;
  static constexpr SettingRow<R> kRows[] = {
      enumRow("sort_type_forFolder", &R::sortTypeForFolder, kSortOrderNames, kSortByName),
      enumRow("sort_type_forCabinet", &R::sortTypeForCabinet, kSortOrderNames, kSortByName),
      boolRow("sort_separate_dir_file_yes", &R::sortSeparateDirFile, true),
      boolRow("hilite_row_yes_else_name", &R::hiliteRow, false),
  };
  return kRows;
}
VELMOR_RECORD_IO(FolderViewSettings)

std::span<const SettingRow<DiffDialogSettings>> DiffDialogSettings::rows() {
  using R = DiffDialogSettings;
  // These keys share one section, with no prefix, with the CompareOptions rows, so a new key must
  // not repeat one of theirs.
  static constexpr SettingRow<R> kRows[] = {
      boolRow("show_equal_yes", &R::showEqual, true),
      boolRow("show_left_only_yes", &R::showLeftOnly, true),
      boolRow("show_right_only_yes", &R::showRightOnly, true),
      boolRow("show_autoscroll_yes", &R::showAutoscroll, true),
  };
  return kRows;
}

void DiffDialogSettings::load(const SettingsSource& source) {
  SettingsSession session(source);
  // The template argument is named so that *this is taken as its CompareOptions base, the type
  // those rows' member pointers belong to.
  loadSettings<CompareOptions>(session, kSection, "", *this, CompareOptions::rows());
  loadSettings(session, kSection, "", *this, rows());
  // Loading can leave edits, since a profile number held as text is turned into a number. A failed
  // write is ignored here, and the loaded values still stand.
  session.commit();
}

bool DiffDialogSettings::save(const SettingsSource& source) const {
  SettingsSession session(source);
  saveSettings<CompareOptions>(session, kSection, "", *this, CompareOptions::rows());
  saveSettings(session, kSection, "", *this, rows());
  // Both groups are written in this one commit, so its result covers them together.
  return session.commit();
}

}  // namespace velmor
