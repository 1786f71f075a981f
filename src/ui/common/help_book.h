// The HTML manual. It lies beside the program in the folder "help" (copied there from docs/help by
// the build), with the Japanese pages in "help/jp"; a page is taken from the language folder when
// the language is Japanese and the page exists there, else from "help". Pages open in the program's
// own help window (HelpWindow).
#pragma once

#include <QString>

namespace velmor {

// The page of each window; dialogs of every subsystem pass theirs to openHelpPage.
namespace help_page {
inline constexpr const char* kIndex = "index.html";
inline constexpr const char* kMainWindow = "main_window.html";
inline constexpr const char* kOpenDatabase = "open_database.html";
inline constexpr const char* kNewDatabase = "new_database.html";
inline constexpr const char* kNewOneRegister = "new_one_register.html";
inline constexpr const char* kScanning = "scanning.html";
inline constexpr const char* kFind = "find.html";
inline constexpr const char* kExport = "export.html";
inline constexpr const char* kCompare = "compare.html";
inline constexpr const char* kCompareOptions = "compare_options.html";
inline constexpr const char* kPrintLayout = "print_layout.html";
inline constexpr const char* kViewOption = "view_option.html";
inline constexpr const char* kNameClash = "name_clash.html";
inline constexpr const char* kArchiverDlls = "archiver_dlls.html";
inline constexpr const char* kVolumeRestore = "volume_restore.html";
inline constexpr const char* kUpdateVolume = "update_volume.html";
inline constexpr const char* kFtpAccount = "ftp_account.html";
inline constexpr const char* kImport = "import.html";
inline constexpr const char* kSupport = "support.html";
inline constexpr const char* kAbout = "about.html";
}  // namespace help_page

// The folder of the program's own files (velmor.ini, the manual): the running program's folder
// unless start-up named another one. Real path.
QString uiProgramFolder();
void setUiProgramFolder(const QString& folder);

// The folder of the English pages: the program folder + "/help" unless set.
QString helpFolder();
void setHelpFolder(const QString& folder);

// The file that shows `page` in the present language (it may not exist when the manual is missing).
QString helpPagePath(const QString& page);
// Shows the page in the help window; false when the manual lacks it.
bool openHelpPage(const QString& page);

}  // namespace velmor
