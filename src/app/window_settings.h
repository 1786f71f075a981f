// What only the windows keep: sort orders and pane arrangements, list columns, dialog paths and the
// compare window's filters, each group a plain record with its table of rows like the engines'
// options (app/engine_options.h). Histories, column sets, pane sizes and window placements of these
// sections are kept by app/control_state.h; their names are listed here.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "app/engine_options.h"
#include "app/setting_rows.h"

namespace velmor {

// File list sort orders (the values double as the command identifiers of the sort menu).
enum : int32_t {
  kSortByName = 32777,
  kSortBySize = 32778,
  kSortByTime = 32779,
  kSortByRegisterTime = 32786
};
inline constexpr EnumName kSortOrderNames[] = {{kSortByName, "name"},
                                               {kSortBySize, "size"},
                                               {kSortByTime, "time"},
                                               {kSortByRegisterTime, "vol_register_time"}};

// Pane arrangements of the main window.
enum : int32_t { kArrange1 = 0, kArrange1B = 1, kArrange2 = 2, kArrange3 = 3 };
inline constexpr EnumName kArrangementNames[] = {{kArrange1, "viewArrangeType_1_"},
                                                 {kArrange1B, "viewArrangeType_1B_"},
                                                 {kArrange2, "viewArrangeType_2_"},
                                                 {kArrange3, "viewArrangeType_3_"}};

inline constexpr int kHistoryMax = 20;

// A list column remembered as name + "_show_yes" and name + "_width".
struct ColumnDef {
  const char* name;
  int32_t defaultWidth;
};

struct VolumeImportDialogSettings {
  static constexpr const char* kSection = "volumeImportDialog";
  std::string folderPath;
  VELMOR_SETTINGS_RECORD(VolumeImportDialogSettings)
};

// The restore dialog keeps only a history.
struct VolumeRestoreDialogNames {
  static constexpr const char* kSection = "volumeRestoreDialog";
  static constexpr const char* kKeywordHistory = "keyword_mru_";
};

// The archiver library list keeps only its columns.
struct ArchiverDllDialogNames {
  static constexpr const char* kSection = "ArchiverDllDialog";
  static constexpr ColumnDef kColumns[] = {
      {"dll_list_column_archiver_type", 40},         {"dll_list_column_archiver_name", 80},
      {"dll_list_column_archiver_version", 60},      {"dll_list_column_module_path", 250},
      {"dll_list_column_module_time", 110},          {"dll_list_column_module_file_version", 80},
      {"dll_list_column_module_product_version", 80}};
};

// A splitter pane of the main window: the key prefix is the arrangement's name and the pane's.
struct PaneDefault {
  const char* name;
  int32_t height;
  int32_t width;
};

struct MainFrameSettings {
  static constexpr const char* kSection = "mainFrame";
  static constexpr PaneDefault kMainView = {"mainView_", 500, 250};
  static constexpr PaneDefault kFolderView = {"folderView_", 500, 250};
  static constexpr PaneDefault kPropertyView = {"propertyView_", 100, 250};
  int32_t viewArrangeType = kArrange1B;
  bool toolbarShow = true;
  bool statusbarShow = true;
  // The arrangement's name (the window position's prefix); "viewArrangeType_1B_" for an unknown
  // one.
  const char* arrangementName() const;
  // The key prefix of a pane in the present arrangement ("viewArrangeType_1B_mainView_").
  std::string panePrefix(const PaneDefault& pane) const;
  VELMOR_SETTINGS_RECORD(MainFrameSettings)
};

struct FolderViewSettings {
  static constexpr const char* kSection = "folderView";
  static constexpr ColumnDef kColumns[] = {
      {"column_name", 200},
      {"column_size", 80},
      {"column_time_update", 110},
      {"column_time_create", 50},
      {"column_time_access", 30},
      {"column_attribute", 50},
      {"column_digest", 0},
      {"column_comment", 80},
      {"column_vol_label", 100},
      {"column_vol_register_time", 100},
      {"column_vol_register_computer", 90},
      {"column_vol_register_device", 40},
      {"column_vol_description", 80},
      {"column_vol_storage_location", 100},
      {"column_vol_capacity_used", 90},
      {"column_vol_capacity_total", 90},
      {"column_vol_numberof_file", 50},
      {"column_vol_numberof_dir", 50},
      {"column_vol_serial", 50},
      {"column_vol_fileSystemType", 50},
      {"column_vol_fileSystemFlag", 50},
  };
  int32_t sortTypeForFolder = kSortByName;
  int32_t sortTypeForCabinet = kSortByName;
  bool sortSeparateDirFile = true;
  bool hiliteRow = false;  // true: the whole row is highlighted, false: the name only
  VELMOR_SETTINGS_RECORD(FolderViewSettings)
};

// The compare window: the judgement rules (its base, what the compare engine reads) and the
// window's own filters and columns, all in one section.
struct DiffDialogSettings : CompareOptions {
  static constexpr const char* kSection = "diffDialog";
  static constexpr const char* kPath1History = "path_1_mru_";
  static constexpr const char* kPath2History = "path_2_mru_";
  static constexpr ColumnDef kColumns[] = {
      {"diffResult_column_path_width", 400}, {"diffResult_column_state_width", 150},
      {"diffResult_column_size_width", 20},  {"diffResult_column_time_width", 20},
      {"diffResult_column_attr_width", 30},  {"diffResult_column_sequence_width", 60}};
  bool showEqual = true;
  bool showLeftOnly = true;
  bool showRightOnly = true;
  bool showAutoscroll = true;
  // The window's own rows; load() and save() take the rules' rows first, then these.
  VELMOR_SETTINGS_RECORD(DiffDialogSettings)
};

}  // namespace velmor
