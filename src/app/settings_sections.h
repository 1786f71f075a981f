// Every group of settings the program keeps, as a plain record with its table of rows, so that a
// window or velmor-cli loads or saves a whole section in one call. The defaults of a
// default-constructed record are the table's defaults. Histories, column sets, pane sizes and
// window placements of these sections are kept by app/control_state.h; their names are listed here.
#pragma once

#include <cstdint>
#include <array>
#include <span>
#include <string>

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

// Loads from / saves to the profile unless a source is given; load() stores back numbers that it
// found written as texts. save() returns false when the store could not be written.
#define VELMOR_SETTINGS_RECORD(Type)                                         \
  static std::span<const SettingRow<Type>> rows();                           \
  void load(const SettingsSource& source = SettingsSource::profile());       \
  bool save(const SettingsSource& source = SettingsSource::profile()) const; \
  bool operator==(const Type&) const = default;

// [database] in velmor.ini beside the program.
struct DatabaseIniSettings {
  static constexpr const char* kSection = "database";
  static constexpr const char* kFileName = "velmor.ini";
  std::string pathRelative;
  VELMOR_SETTINGS_RECORD(DatabaseIniSettings)
};

// [volumeNew] in config.ini beside the program: flush the volume file after every line.
struct VolumeNewConfig {
  static constexpr const char* kSection = "volumeNew";
  static constexpr const char* kFileName = "config.ini";
  bool modeStable = false;
  VELMOR_SETTINGS_RECORD(VolumeNewConfig)
};

struct VolumeImportDialogSettings {
  static constexpr const char* kSection = "volumeImportDialog";
  std::string folderPath;
  VELMOR_SETTINGS_RECORD(VolumeImportDialogSettings)
};

struct VolumeNewDialogSettings {
  static constexpr const char* kSection = "volumeNewDialog";
  static constexpr const char* kDevicePathHistory = "device_path_mru_";
  bool subfolders = true;
  bool archiveStepInto = false;
  bool archiveSelfExtracting = false;
  bool digest = false;
  bool archive = false;
  VELMOR_SETTINGS_RECORD(VolumeNewDialogSettings)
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

struct DiffDialogSettings {
  static constexpr const char* kSection = "diffDialog";
  static constexpr const char* kPath1History = "path_1_mru_";
  static constexpr const char* kPath2History = "path_2_mru_";
  static constexpr ColumnDef kColumns[] = {
      {"diffResult_column_path_width", 400}, {"diffResult_column_state_width", 150},
      {"diffResult_column_size_width", 20},  {"diffResult_column_time_width", 20},
      {"diffResult_column_attr_width", 30},  {"diffResult_column_sequence_width", 60}};
  bool subfolders = true;
  bool digest = false;
  bool examineTime = false;
  bool examineTimeIgnoreIfContentsEqual = true;
  bool examineAttribute = false;
  bool examineAttributeIgnoreIfContentsEqual = true;
  bool listupLeftSoleIncludeNewer = false;
  bool listupRightSoleIncludeNewer = false;
  bool listupFile = true;
  bool listupFolder = true;
  bool showEqual = true;
  bool showLeftOnly = true;
  bool showRightOnly = true;
  bool showAutoscroll = true;
  VELMOR_SETTINGS_RECORD(DiffDialogSettings)
};

struct SearchDialogSettings {
  static constexpr const char* kSection = "searchDialog";
  static constexpr const char* kKeywordHistory = "keyword_mru_";
  static constexpr const char* kFolderHistory = "folder_mru_";
  bool fieldFileName = true;
  bool fieldFolderName = true;
  bool fieldFileDescription = false;
  bool fieldVolumeLabel = false;
  bool fieldDescription = false;
  bool subfolders = true;
  VELMOR_SETTINGS_RECORD(SearchDialogSettings)
};

// The export option pane, shared by the export dialog and the print layout with other defaults.
// The widths are in field list order; a field is produced when its width is 1 or more.
struct OutputOptions {
  bool subfolders = true;
  bool folderHeading = false;
  bool filterFolderOnly = false;  // export only: the print layout keeps no key for it
  std::string fieldDelimiter = ",";
  bool fieldQuote = true;
  int32_t volumePathWidth = 1;
  int32_t pathWidth = 0;
  int32_t folderNameWidth = 1;
  int32_t fileNameWidth = 1;
  int32_t fileSizeWidth = 1;
  int32_t fileAttrWidth = 1;
  int32_t fileTimeUpdateWidth = 1;
  int32_t fileTimeCreateWidth = 1;
  int32_t fileTimeAccessWidth = 1;
  int32_t volumeLabelWidth = 1;
  int32_t volumeSerialWidth = 0;
  int32_t volumeCapacityUsedWidth = 1;
  int32_t volumeCapacityTotalWidth = 0;
  int32_t volumeNumberofFileWidth = 1;
  int32_t volumeNumberofFolderWidth = 1;
  int32_t volumeRegistrationTimeWidth = 1;
  int32_t volumeRegistrationPcDeviceWidth = 1;
  int32_t volumeDescriptionStorageWidth = 1;
  int32_t volumeDescriptionWidth = 1;

  static constexpr int kFieldCount = 19;
  // The width members in field list order (cabinet, folder + file name, ..., comments).
  static const std::array<int32_t OutputOptions::*, kFieldCount>& widthFields();
  static std::span<const SettingRow<OutputOptions>> exportRows();
  static std::span<const SettingRow<OutputOptions>> printRows();
  static OutputOptions exportDefaults();  // same as OutputOptions{}
  static OutputOptions printDefaults();
  bool operator==(const OutputOptions&) const = default;
};

struct ExportDialogSettings {
  static constexpr const char* kSection = "ExportDialog";
  static constexpr const char* kFilePathHistory = "file_path_mru";
  bool mediaFile = true;  // true: write to a file, false: to the clipboard
  OutputOptions options = OutputOptions::exportDefaults();
  VELMOR_SETTINGS_RECORD(ExportDialogSettings)
};

struct PrintLayoutSettings {
  static constexpr const char* kSection = "PrintLayoutDialog";
  int32_t spaceTopBottom = 17;  // millimetres
  int32_t spaceLeftRight = 17;
  int32_t spaceBetweenLines = 0;
  int32_t fontStyleSize = 7;  // points
  int32_t fontStyleWeight = 0;
  int32_t fontStyleItalic = 0;
  std::string fontStyleName;  // empty: the printer's current face
  OutputOptions options = OutputOptions::printDefaults();
  VELMOR_SETTINGS_RECORD(PrintLayoutSettings)
};

// The "disk_new" keys of a job step: the options of a new volume registration.
struct JobDiskRequest {
  std::string devicePath;
  bool subfolders = true;
  bool archiveStepInto = false;
  bool archiveSelfExtracting = false;
  bool checksum = false;
  bool diskImageArchive = false;
  std::string nodeName;  // when not empty, the new volume is renamed to it
  static std::span<const SettingRow<JobDiskRequest>> rows();
  bool operator==(const JobDiskRequest&) const = default;
};

// Sets the member whose row has `key` (ASCII case ignored) from a text in its file form, as a
// velmor-cli option gives it; a text row takes the text as it is. False when no row has the key.
template <class R>
bool setSettingFromText(R& record, std::span<const SettingRow<R>> rows, std::string_view key,
                        std::string_view text);

#undef VELMOR_SETTINGS_RECORD

// --- implementation of the template above

bool settingKeyMatches(const SettingDef& setting, std::string_view key);
// A file text whose only section "x" holds `key`=`text`, read by setSettingFromText.
IniText settingTextAsFile(std::string_view key, std::string_view text);

template <class R>
bool setSettingFromText(R& record, std::span<const SettingRow<R>> rows, std::string_view key,
                        std::string_view text) {
  for (const SettingRow<R>& row : rows) {
    if (!settingKeyMatches(row.setting, key)) continue;
    if (auto* member = std::get_if<std::string R::*>(&row.field)) {
      record.*(*member) = std::string(text);
      return true;
    }
    SettingsSession session(SettingsSource::file({}), settingTextAsFile(row.setting.key, text));
    std::visit([&](auto m) { loadField(session, "x", row.setting.key, row.setting, record.*m); },
               row.field);
    return true;
  }
  return false;
}

}  // namespace velmor
