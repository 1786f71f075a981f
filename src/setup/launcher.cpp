// The launcher's pieces: its folder, setup.ini, starting a program beside it, and the
// administrator test with its refusal text.
#include "launcher.h"

#include <grp.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

namespace setup {

namespace {

constexpr size_t kMainBytes = 257;
constexpr size_t kAppNameBytes = 99;

// Dropping '\r' lets files with CRLF line ends parse like LF ones. The result is a view into the
// caller's text and lives no longer than it.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// The casts matter: std::tolower is undefined for negative values, which a plain char can hold for
// bytes above 127.
bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// A file that cannot be opened gives an empty string, so readLauncherConfig then falls back to its
// defaults.
std::string readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces the first "%s" of a message with the user's name.
std::string withName(const char* format, const std::string& name) {
  std::string text = format;
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, name);
  return text;
}

}  // namespace

// readlink writes no terminating zero, so the path is built from the returned length.
// "/media/cd/setup" gives "/media/cd", and "/setup" gives "/" rather than an empty string. When
// the link cannot be read, the current folder "." stands in.
std::string launcherFolder() {
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return ".";
  std::string path(buffer, static_cast<size_t>(n));
  const size_t slash = path.find_last_of('/');
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Reads line by line and returns at the first match, so a repeated key keeps its first value. A
// section that appears twice is searched both times.
std::string readIniValue(std::string_view iniText, std::string_view section, std::string_view key,
                         const std::string& def, size_t maxBytes) {
  bool inSection = false;
  size_t start = 0;
  // The last line needs no newline: end becomes the text's size, start moves one past it and the
  // loop stops.
  while (start <= iniText.size()) {
    size_t end = iniText.find('\n', start);
    if (end == std::string_view::npos) end = iniText.size();
    const std::string_view line = trim(iniText.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      const size_t close = line.find(']');
      // For "[setup]" the bracket is at 6, so substr(1, 5) is "setup". A header without "]" ends
      // the current section.
      inSection =
          close != std::string_view::npos && equalsNoCase(trim(line.substr(1, close - 1)), section);
      continue;
    }
    if (!inSection) continue;
    // Only the first '=' splits the line, so a value may contain more of them.
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos || !equalsNoCase(trim(line.substr(0, eq)), key)) continue;
    std::string_view value = trim(line.substr(eq + 1));
    // Blanks were trimmed before this, so those inside the quotes survive. The size test keeps a
    // lone quote from counting as both ends.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    // A key present with nothing after '=' returns an empty string, not def. The cut comes after
    // unquoting, so the quotes do not count towards maxBytes.
    return std::string(value.substr(0, maxBytes));
  }
  return def;
}

LauncherConfig readLauncherConfig(const std::string& folder) {
  const std::string text = readWholeFile(folder + "/setup.ini");
  LauncherConfig config;
  // The backslash replacement below covers the default too, which becomes "main/setup.exe".
  config.mainInstaller = readIniValue(text, "setup", "main", "main\\setup.exe", kMainBytes);
  for (char& c : config.mainInstaller)
    if (c == '\\') c = '/';
  config.appName = readIniValue(text, "Startup", "AppName", "", kAppNameBytes);
  return config;
}

bool runBeside(const std::string& folder, const std::string& name) {
  const std::string path = folder + "/" + name;
  struct stat st;
  // An empty name leaves just the folder with a slash, which is no regular file and so is refused
  // here.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // The whole path is one program path: no shell ever splits or interprets it.
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  pid_t child = 0;
  // posix_spawn returns its error number instead of -1. The child gets this process's environment,
  // and its id is not used afterwards.
  if (::posix_spawn(&child, path.c_str(), nullptr, nullptr, argv, environ) != 0) {
    std::fprintf(stderr, "setup: cannot start %s\n", path.c_str());
    return false;
  }
  return true;
}

bool isAdministrator(unsigned effectiveUid, const std::vector<std::string>& groupNames) {
  if (effectiveUid == 0) return true;
  for (const std::string& group : groupNames)
    if (group == "sudo" || group == "wheel" || group == "admin") return true;
  return false;
}

bool isAdministrator() {
  const uid_t uid = ::geteuid();
  const passwd* user = ::getpwuid(uid);
  if (!user) return true;
  int count = 64;
  std::vector<gid_t> groups(static_cast<size_t>(count));
  // On a list too small getgrouplist returns -1 and sets count to the number needed: with 80
  // groups the first call fails at 64, and the second has room for 80.
  if (::getgrouplist(user->pw_name, user->pw_gid, groups.data(), &count) < 0) {
    groups.resize(static_cast<size_t>(count));
    if (::getgrouplist(user->pw_name, user->pw_gid, groups.data(), &count) < 0) return true;
  }
  // Drops the unused slots, whose zeros would otherwise be looked up as group 0.
  groups.resize(static_cast<size_t>(count));
  std::vector<std::string> names;
  // getgrgid may reuse its result on the next call, so each name is copied; ids without a group
  // entry are passed over.
  for (gid_t gid : groups)
    if (const group* g = ::getgrgid(gid)) names.emplace_back(g->gr_name);
  return isAdministrator(uid, names);
}

std::string currentUserName() {
  const passwd* user = ::getpwuid(::geteuid());
  return user ? std::string(user->pw_name) : std::string();
}

bool userLanguageIsJapanese() {
  // The first variable that is set and not empty decides alone: LC_ALL=en_US with LANG=ja_JP gives
  // false.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return std::string_view(value).substr(0, 2) == "ja";
  }
  return false;
}

std::string refusalMessage(const std::string& userName, bool japanese) {
  if (japanese)
    return withName(
        "アドミニストレータ権限がないのでインストールできません。\n\n"
        "ログインアカウント %s にアドミニストレータ権限を与えてからインストールしてください。",
        userName);
  return withName(
      "Cannot install this software without the Administrator privilege. \n\n"
      "Grant the Administrator privilege on the login account '%s' before install.",
      userName);
}

int runLauncher(const std::string& folder) {
  const LauncherConfig config = readLauncherConfig(folder);
  // The administrator check belonged to Windows 2000 and XP; it never applies here.
  constexpr bool kCheckApplies = false;
  // With the constant false, && stops before isAdministrator, so no account lookup takes place.
  if (kCheckApplies && !isAdministrator()) {
    std::fprintf(stderr, "%s\n%s\n", config.appName.c_str(),
                 refusalMessage(currentUserName(), userLanguageIsJapanese()).c_str());
    return 0;
  }
  // Both results are ignored: a missing installer does not keep the second from being tried, and
  // the two may run at the same time.
  runBeside(folder, config.mainInstaller);
  runBeside(folder, "setupis.exe");
  return 0;
}

}  // namespace setup
