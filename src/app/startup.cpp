// Command line, language choice, program folder and database path resolution.
#include "app/startup.h"

#include <atomic>
#include <cstdlib>

#include "app/recent_list.h"
#include "app/engine_options.h"
#include "platform/fs.h"
#include "platform/text.h"

namespace velmor {

namespace {

// Atomic, so one thread may read the language while another sets it; nothing else is ordered by
// it.
std::atomic<UiLanguage> gLanguage{UiLanguage::English};

bool nonEmpty(const char* s) { return s && *s; }

}  // namespace

// The loop runs to the end so that a later "-job:" replaces an earlier one. A bare "-job:" returns
// true with an empty path; with no match jobPath keeps its old value.
bool findJobOption(const std::vector<std::string>& args, std::string& jobPath) {
  static constexpr std::string_view kJob = "-job:";
  bool found = false;
  for (const std::string& arg : args) {
    if (startsWithNoCase(arg, kJob)) {
      jobPath = arg.substr(kJob.size());
      found = true;
    }
  }
  return found;
}

CommandLine parseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  bool havePath = false;
  for (const std::string& arg : args) {
    // A whole parameter only: a database path such as /media/usb-ext must not choose the language.
    if (equalsAsciiNoCase(arg, "-e")) line.english = true;
    // Only the first word without a dash is taken, and later ones are ignored. A folder whose name
    // starts with "-" has to be typed with a path in front, such as "./-old".
    if (!havePath && !arg.empty() && arg[0] != '-') {
      line.databasePath = arg;
      havePath = true;
    }
  }
  line.hasJob = findJobOption(args, line.jobPath);
  return line;
}

CommandLine parseCommandLine(int argc, const char* const* argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return parseCommandLine(args);
}

UiLanguage chooseLanguage(bool englishForced, const char* lcAll, const char* lcMessages,
                          const char* lang) {
  if (englishForced) return UiLanguage::English;
  // The first variable that is not empty decides alone, and an empty one counts as unset. LC_ALL=C
  // with LANG=ja_JP.UTF-8 therefore gives English, because LANG is not looked at.
  const char* locale = nonEmpty(lcAll) ? lcAll : nonEmpty(lcMessages) ? lcMessages : lang;
  if (!nonEmpty(locale)) return UiLanguage::English;
  std::string_view name(locale);
  // "ja", "ja_JP.UTF-8", "ja_JP@..."; not "jam" or "javanese".
  if (name.size() >= 2 && equalsAsciiNoCase(name.substr(0, 2), "ja") &&
      (name.size() == 2 || name[2] == '_' || name[2] == '.' || name[2] == '@'))
    return UiLanguage::Japanese;
  return UiLanguage::English;
}

UiLanguage chooseLanguage(bool englishForced) {
  return chooseLanguage(englishForced, std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                        std::getenv("LANG"));
}

void setUiLanguage(UiLanguage language) { gLanguage = language; }
UiLanguage uiLanguage() { return gLanguage; }
std::string languageSubfolder() { return gLanguage == UiLanguage::Japanese ? "/jp" : ""; }

const std::string& programFolder() {
  // Set on the first call, which C++ makes once even when threads race; the returned reference
  // stays good until static objects are destroyed at exit.
  static const std::string folder = executableFolder();
  return folder;
}

std::string programFilePath(std::string_view name) {
  std::string path = programFolder();
  path.append("/").append(name);
  return path;
}

std::string resolveDatabasePath(const CommandLine& commandLine, const std::string& programFolder,
                                const std::vector<std::string>& recentDatabases) {
  // The sources are tried in order, each only while path is still empty, so a command-line path
  // means velmor.ini is not read.
  std::string path = toStoredName(commandLine.databasePath);
  if (path.empty()) {
    DatabaseIniSettings ini;
    ini.load(SettingsSource::file(programFolder + "/" + DatabaseIniSettings::kFileName));
    // The value is always joined below the program folder: "data" under /opt/app gives
    // /opt/app/data.
    if (!ini.pathRelative.empty()) path = programFolder + "/" + toStoredName(ini.pathRelative);
  }
  if (path.empty() && !recentDatabases.empty()) path = recentDatabases.front();
  if (path.empty()) path = "DATABASE";
  // Makes a relative command-line path and the "DATABASE" fallback depend on the current folder at
  // this call.
  return absolutePath(path);
}

std::string resolveDatabasePath(const CommandLine& commandLine) {
  SettingsSession profile(SettingsSource::profile());
  return resolveDatabasePath(commandLine, programFolder(), loadRecentDatabases(profile));
}

}  // namespace velmor
