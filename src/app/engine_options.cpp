// The rows of the engines' options, with their keys and defaults.
#include "app/engine_options.h"

#include "platform/text.h"

namespace velmor {

namespace {

using O = OutputOptions;

// Ties settings keys to record members and their defaults, in one table of rows per record.
// Loading, saving and the default records all take these tables, so a default is written in one
// place. The output options have a single table template, built once for export and once for
// print, so both use the same keys with defaults of their own. The export and print records hold
// those options beside their own rows and store both in one section. The tables are static, so the
// spans handed out stay valid.
template <bool Print>
constexpr int32_t pick(int32_t exportDefault, int32_t printDefault) {
  // pick<Print>(1, 40) gives 1 in the export table and 40 in the print table.
  return Print ? printDefault : exportDefault;
}

// The output option pane rows; Print selects the print layout's defaults.
template <bool Print>
struct OutputRows {
  // In each pick the first number is the export default and the second the print default. pick
  // works on integers, so switches compare its result with 0, and the delimiter, a text, chooses
  // with Print directly. The keys do not depend on Print.
  static constexpr SettingRow<O> rows[] = {
      boolRow("subfolder_yes", &O::subfolders, pick<Print>(1, 0) != 0),
      boolRow("folder_heading_yes", &O::folderHeading, pick<Print>(0, 1) != 0),
      textRow("field_delimiter", &O::fieldDelimiter, Print ? " " : ","),
      boolRow("field_quote_yes", &O::fieldQuote, pick<Print>(1, 0) != 0),
      longRow("volume_path_width", &O::volumePathWidth, pick<Print>(1, 0)),
      longRow("path_width", &O::pathWidth, pick<Print>(0, 0)),
      longRow("folder_name_width", &O::folderNameWidth, pick<Print>(1, 0)),
      longRow("file_name_width", &O::fileNameWidth, pick<Print>(1, 40)),
      longRow("file_size_width", &O::fileSizeWidth, pick<Print>(1, 14)),
      longRow("file_attr_width", &O::fileAttrWidth, pick<Print>(1, 5)),
      longRow("file_time_update_width", &O::fileTimeUpdateWidth, pick<Print>(1, 19)),
      longRow("file_time_create_width", &O::fileTimeCreateWidth, pick<Print>(1, 19)),
      longRow("file_time_access_width", &O::fileTimeAccessWidth, pick<Print>(1, 19)),
      longRow("volume_label_width", &O::volumeLabelWidth, pick<Print>(1, 10)),
      longRow("volume_serial_width", &O::volumeSerialWidth, pick<Print>(0, 0)),
      longRow("volume_capacity_used_width", &O::volumeCapacityUsedWidth, pick<Print>(1, 14)),
      longRow("volume_capacity_total_width", &O::volumeCapacityTotalWidth, pick<Print>(0, 0)),
      longRow("volume_numberof_file_width", &O::volumeNumberofFileWidth, pick<Print>(1, 9)),
      longRow("volume_numberof_folder_width", &O::volumeNumberofFolderWidth, pick<Print>(1, 9)),
      longRow("volume_registration_time_width", &O::volumeRegistrationTimeWidth,
              pick<Print>(1, 19)),
      longRow("volume_registration_pc_device_width", &O::volumeRegistrationPcDeviceWidth,
              pick<Print>(1, 12)),
      longRow("volume_description_storage_width", &O::volumeDescriptionStorageWidth,
              pick<Print>(1, 5)),
      longRow("volume_description_width", &O::volumeDescriptionWidth, pick<Print>(1, 5)),
      // Export only; kept last so that the print table is this one without its final row.
      boolRow("filter_folder_only_yes", &O::filterFolderOnly, false),
  };
};

// Builds a record of defaults by loading the rows from a session on an empty IniText: with nothing
// stored, the rows' own defaults come through. This keeps the default records in step with what a
// load gives for missing keys.
template <class R>
R defaultsOf(std::span<const SettingRow<R>> rows) {
  // A member without a row in the table keeps the value its own type gives it, as filterFolderOnly
  // does for the print defaults.
  R record;
  SettingsSession empty(SettingsSource::file({}), IniText());
  loadSettings(empty, "", "", record, rows);
  return record;
}

}  // namespace

// --- velmor.ini, config.ini

std::span<const SettingRow<DatabaseIniSettings>> DatabaseIniSettings::rows() {
  using R = DatabaseIniSettings;
  // Static, because the returned span points into the array after the call has ended.
  static constexpr SettingRow<R> kRows[] = {textRow("path_relative", &R::pathRelative, "")};
  return kRows;
}
VELMOR_RECORD_IO(DatabaseIniSettings)

std::span<const SettingRow<VolumeNewConfig>> VolumeNewConfig::rows() {
  using R = VolumeNewConfig;
  static constexpr SettingRow<R> kRows[] = {
      boolRow("mode_stable_yes_else_speed", &R::modeStable, false)};
  return kRows;
}
VELMOR_RECORD_IO(VolumeNewConfig)

// --- registration and search

std::span<const SettingRow<VolumeNewDialogSettings>> VolumeNewDialogSettings::rows() {
  using R = VolumeNewDialogSettings;
  // The switches are stored under keys of this record's own choosing; JobDiskRequest has a similar
  // table, but with checksum_yes where this one has digest_yes.
  static constexpr SettingRow<R> kRows[] = {
      boolRow("subfolder_yes", &R::subfolders, true),
      boolRow("archive_stepinto_yes", &R::archiveStepInto, false),
      boolRow("archive_selfextracting_yes", &R::archiveSelfExtracting, false),
      boolRow("digest_yes", &R::digest, false),
      boolRow("archive_yes", &R::archive, false),
  };
  return kRows;
}
VELMOR_RECORD_IO(VolumeNewDialogSettings)

std::span<const SettingRow<SearchDialogSettings>> SearchDialogSettings::rows() {
  using R = SearchDialogSettings;
  // By default a search looks at file and folder names; the description and label fields start
  // switched off.
  static constexpr SettingRow<R> kRows[] = {
      boolRow("field_file_name_yes", &R::fieldFileName, true),
      boolRow("field_folder_name_yes", &R::fieldFolderName, true),
      boolRow("field_file_description_yes", &R::fieldFileDescription, false),
      boolRow("field_volume_label_yes", &R::fieldVolumeLabel, false),
      boolRow("field_description_yes", &R::fieldDescription, false),
      boolRow("subfolder_yes", &R::subfolders, true),
  };
  return kRows;
}
VELMOR_RECORD_IO(SearchDialogSettings)

// --- compare

std::span<const SettingRow<CompareOptions>> CompareOptions::rows() {
  using R = CompareOptions;
  // The two rows ending in ignore_if_contents_equal_yes start on while their examine rows start
  // off. The table does not link them: each is read and stored under its own key.
  static constexpr SettingRow<R> kRows[] = {
      boolRow("subfolder_yes", &R::subfolders, true),
      boolRow("digest_yes", &R::digest, false),
      boolRow("examine_time_yes", &R::examineTime, false),
      boolRow("examine_time_ignore_if_contents_equal_yes", &R::examineTimeIgnoreIfContentsEqual,
              true),
      boolRow("examine_attribute_yes", &R::examineAttribute, false),
      boolRow("examine_attribute_ignore_if_contents_equal_yes",
              &R::examineAttributeIgnoreIfContentsEqual, true),
      boolRow("listup_left_sole_include_newer_yes", &R::listupLeftSoleIncludeNewer, false),
      boolRow("listup_right_sole_include_newer_yes", &R::listupRightSoleIncludeNewer, false),
      boolRow("listup_file_yes", &R::listupFile, true),
      boolRow("listup_folder_yes", &R::listupFolder, true),
  };
  return kRows;
}

// --- the output option pane and its two hosts

const std::array<int32_t OutputOptions::*, OutputOptions::kFieldCount>&
OutputOptions::widthFields() {
  // Same order as the width rows of OutputRows, from volumePathWidth to volumeDescriptionWidth. A
  // new width needs a row there, an entry here and a higher kFieldCount: too many entries do not
  // compile, but too few would leave null member pointers at the end.
  static constexpr std::array<int32_t O::*, kFieldCount> kFields = {
      &O::volumePathWidth,
      &O::pathWidth,
      &O::folderNameWidth,
      &O::fileNameWidth,
      &O::fileSizeWidth,
      &O::fileAttrWidth,
      &O::fileTimeUpdateWidth,
      &O::fileTimeCreateWidth,
      &O::fileTimeAccessWidth,
      &O::volumeLabelWidth,
      &O::volumeSerialWidth,
      &O::volumeCapacityUsedWidth,
      &O::volumeCapacityTotalWidth,
      &O::volumeNumberofFileWidth,
      &O::volumeNumberofFolderWidth,
      &O::volumeRegistrationTimeWidth,
      &O::volumeRegistrationPcDeviceWidth,
      &O::volumeDescriptionStorageWidth,
      &O::volumeDescriptionWidth,
  };
  return kFields;
}

std::span<const SettingRow<OutputOptions>> OutputOptions::exportRows() {
  return OutputRows<false>::rows;
}

std::span<const SettingRow<OutputOptions>> OutputOptions::printRows() {
  std::span<const SettingRow<O>> all = OutputRows<true>::rows;
  // Drops the final row, filter_folder_only_yes, so the print side neither loads nor saves it. A
  // row added after it would be dropped in its place.
  return all.first(all.size() - 1);
}

OutputOptions OutputOptions::exportDefaults() { return defaultsOf(exportRows()); }
OutputOptions OutputOptions::printDefaults() { return defaultsOf(printRows()); }

std::span<const SettingRow<ExportDialogSettings>> ExportDialogSettings::rows() {
  using R = ExportDialogSettings;
  // Holds the one setting outside the option pane; the pane's own rows are loaded and saved
  // separately into options.
  static constexpr SettingRow<R> kRows[] = {
      boolRow("media_file_yes_else_clipboard", &R::mediaFile, true)};
  return kRows;
}

void ExportDialogSettings::load(const SettingsSource& source) {
  SettingsSession session(source);
  loadSettings(session, kSection, "", *this, rows());
  // Reads from the same section as the rows above, so no key may appear in both tables.
  loadSettings(session, kSection, "", options, OutputOptions::exportRows());
}

bool ExportDialogSettings::save(const SettingsSource& source) const {
  SettingsSession session(source);
  saveSettings(session, kSection, "", *this, rows());
  saveSettings(session, kSection, "", options, OutputOptions::exportRows());
  // Both tables go through one session and a single commit, whose result is the caller's only sign
  // of success or failure.
  return session.commit();
}

std::span<const SettingRow<PrintLayoutSettings>> PrintLayoutSettings::rows() {
  using R = PrintLayoutSettings;
  // Weight and italic are number rows like the size, not switches, so their members take the
  // stored number.
  static constexpr SettingRow<R> kRows[] = {
      longRow("space_top_bottom", &R::spaceTopBottom, 17),
      longRow("space_left_right", &R::spaceLeftRight, 17),
      longRow("space_between_lines", &R::spaceBetweenLines, 0),
      longRow("font_style_size", &R::fontStyleSize, 7),
      longRow("font_style_weight", &R::fontStyleWeight, 0),
      longRow("font_style_italic", &R::fontStyleItalic, 0),
      textRow("font_style_name", &R::fontStyleName, ""),
  };
  return kRows;
}

void PrintLayoutSettings::load(const SettingsSource& source) {
  SettingsSession session(source);
  loadSettings(session, kSection, "", *this, rows());
  // Must be the print table: the export table has the same keys, but a missing file_name_width
  // would then load as 1 instead of 40.
  loadSettings(session, kSection, "", options, OutputOptions::printRows());
}

bool PrintLayoutSettings::save(const SettingsSource& source) const {
  SettingsSession session(source);
  saveSettings(session, kSection, "", *this, rows());
  // The same rows as in load, so that what is written here is what the next load looks for.
  saveSettings(session, kSection, "", options, OutputOptions::printRows());
  return session.commit();
}

// --- job steps

std::span<const SettingRow<JobDiskRequest>> JobDiskRequest::rows() {
  using R = JobDiskRequest;
  // Not interchangeable with the table of VolumeNewDialogSettings: the subfolder and the two
  // archive_ keys for stepping in and self-extracting agree, but checksum_yes and
  // diskimage_archive_yes exist only here.
  static constexpr SettingRow<R> kRows[] = {
      textRow("device_path", &R::devicePath, ""),
      boolRow("subfolder_yes", &R::subfolders, true),
      boolRow("archive_stepinto_yes", &R::archiveStepInto, false),
      boolRow("archive_selfextracting_yes", &R::archiveSelfExtracting, false),
      boolRow("checksum_yes", &R::checksum, false),
      boolRow("diskimage_archive_yes", &R::diskImageArchive, false),
      textRow("node_name", &R::nodeName, ""),
  };
  return kRows;
}

// --- velmor-cli options

bool settingKeyMatches(const SettingDef& setting, std::string_view key) {
  // Letter case is ignored for ASCII letters, so SUBFOLDER_YES matches subfolder_yes; the whole
  // key has to match, not just its start.
  return equalsAsciiNoCase(setting.key, key);
}

IniText settingTextAsFile(std::string_view key, std::string_view text) {
  IniText file;
  // The section name is fixed, so a reader of the result has to ask for section x. Key
  // subfolder_yes with text 0 gives a file holding that one value.
  file.set("x", key, text);
  return file;
}

}  // namespace velmor
