// The options the catalogue's engines read (registration, search, compare, export and print), each
// group a plain record with its table of rows, so that a window or velmor-cli loads or saves a
// whole section in one call. The defaults of a default-constructed record are the table's defaults.
// What only the windows keep (their layout, columns, panes) is in app/window_settings.h.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "app/setting_rows.h"

namespace velmor {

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

// The registration options of the New volume dialog.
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

// The search criteria of the Find window.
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

// The judgement rules of a compare, as the "diffDialog" section keeps them (beside the compare
// window's own settings, DiffDialogSettings).
struct CompareOptions {
  bool subfolders = true;
  bool digest = false;  // "File Contents"
  bool examineTime = false;
  bool examineTimeIgnoreIfContentsEqual = true;
  bool examineAttribute = false;
  bool examineAttributeIgnoreIfContentsEqual = true;
  bool listupLeftSoleIncludeNewer = false;
  bool listupRightSoleIncludeNewer = false;
  bool listupFile = true;
  bool listupFolder = true;
  static std::span<const SettingRow<CompareOptions>> rows();
  bool operator==(const CompareOptions&) const = default;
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

// Sets the member whose row has `key` (ASCII case ignored) from a text in its file form, as a
// velmor-cli option gives it; a text row takes the text as it is. False when no row has the key.
template <class R>
bool setSettingFromText(R& record, std::span<const SettingRow<R>> rows, std::string_view key,
                        std::string_view text);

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
