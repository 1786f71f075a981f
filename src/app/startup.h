// The part of start-up that needs no window: the command line, the user-interface language and its
// help sub-folder, the program folder, and which database home folder to open. The windowed
// program and velmor-cli both start here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmor {

struct CommandLine {
  // The first parameter that does not start with "-", as typed (a real path, maybe relative).
  std::string databasePath;
  // A parameter is exactly "-e" (either letter case); "-e" inside another parameter does not count.
  bool english = false;
  // A "-job:" parameter was given; jobPath is the rest of the last one.
  bool hasJob = false;
  std::string jobPath;
};

// `args` are the parameters without the program name; each is one token.
CommandLine parseCommandLine(const std::vector<std::string>& args);
CommandLine parseCommandLine(int argc, const char* const* argv);  // skips argv[0]
// The rest of the last parameter that starts with "-job:" (letter case ignored); false when none.
bool findJobOption(const std::vector<std::string>& args, std::string& jobPath);

enum class UiLanguage { English, Japanese };

// Japanese when the user's locale (LC_ALL, else LC_MESSAGES, else LANG) names the language "ja"
// and English is not forced; English otherwise.
UiLanguage chooseLanguage(bool englishForced);
UiLanguage chooseLanguage(bool englishForced, const char* lcAll, const char* lcMessages,
                          const char* lang);
// The language chosen at start-up for the whole process (English until set).
void setUiLanguage(UiLanguage language);
UiLanguage uiLanguage();
// "/jp" while the interface is Japanese, else empty: the sub-folder of the manual's pages.
std::string languageSubfolder();

// Names are stored as the file system lists them; there is no older system family to convert for.
constexpr bool isNtFamily() { return true; }

// The folder of the running program (stored form, no trailing slash), computed once. velmor.ini and
// config.ini are read there.
const std::string& programFolder();
// programFolder() + "/" + name.
std::string programFilePath(std::string_view name);

// Which database to open, the first that is not empty of: the command-line path; velmor.ini's
// [database] path_relative under `programFolder`; the first recent database; "DATABASE". The result
// is absolute against the current folder, in stored form.
std::string resolveDatabasePath(const CommandLine& commandLine, const std::string& programFolder,
                                const std::vector<std::string>& recentDatabases);
// The same with the program folder and the recent list of the profile.
std::string resolveDatabasePath(const CommandLine& commandLine);

}  // namespace velmor
