// The setup launcher: a small program of its own on the installation medium, beside the real
// installer. It reads "setup.ini" from its own folder and starts the installer named there (and
// "setupis.exe" when it exists) without waiting. The administrator check belongs to the Windows
// systems that needed it; here it is kept as functions (and its refusal text in both languages),
// and the launcher always starts the installers. Shares no code with Velmor.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace setup {

// The folder of the running launcher, without a trailing slash.
std::string launcherFolder();

// A value of an initialisation file: section and key names ignore ASCII case, blanks around the
// value are dropped and one pair of surrounding double quotes is removed; def when missing. The
// value is cut to maxBytes.
std::string readIniValue(std::string_view iniText, std::string_view section, std::string_view key,
                         const std::string& def, size_t maxBytes);

// The installer to start: "main" of section "setup" (default "main\setup.exe"), every "\" read
// as "/"; and the caption "AppName" of section "Startup" (default empty).
struct LauncherConfig {
  std::string mainInstaller;
  std::string appName;
};
LauncherConfig readLauncherConfig(const std::string& folder);

// Starts folder/name as a program when that file exists, directly (never through a shell) and
// without waiting for it. false when there is no such file or it could not be started.
bool runBeside(const std::string& folder, const std::string& name);

// The administrator test: the effective user is root, or belongs to one of the groups "sudo",
// "wheel" or "admin".
bool isAdministrator(unsigned effectiveUid, const std::vector<std::string>& groupNames);
// The same for the user running the launcher; yes when the user cannot be looked up.
bool isAdministrator();

// The logged-on user's name ("" when unknown).
std::string currentUserName();
// Whether the user's language is Japanese (LC_ALL, LC_MESSAGES or LANG starts with "ja").
bool userLanguageIsJapanese();
// The refusal shown to a user without administrator rights, with the user's name put in.
std::string refusalMessage(const std::string& userName, bool japanese);

// The whole launch: reads setup.ini in folder and starts the installers. The administrator check
// does not apply on this system. Returns the exit code (always 0).
int runLauncher(const std::string& folder);

}  // namespace setup
