// The recent-database list and the preview page count in the profile.
#include "app/recent_list.h"

#include <algorithm>

namespace velmor {

namespace {
constexpr const char* kRecentSection = "Recent File List";
std::string slotKey(int n) { return "File" + std::to_string(n); }
}  // namespace

// Slots are read by number, not up to the first gap, so a missing File2 does not hide File3. The
// order of the remaining paths is kept.
std::vector<std::string> loadRecentDatabases(SettingsSession& session) {
  std::vector<std::string> paths;
  for (int n = 1; n <= kRecentDatabaseMax; ++n) {
    std::string path;
    session.getText(kRecentSection, slotKey(n), "", 0, path);
    if (!path.empty()) paths.push_back(std::move(path));
  }
  return paths;
}

// All the slots are written even for a short list; otherwise paths left over from a longer list
// would come back on the next load.
void saveRecentDatabases(SettingsSession& session, const std::vector<std::string>& paths) {
  for (int n = 1; n <= kRecentDatabaseMax; ++n) {
    size_t i = static_cast<size_t>(n - 1);
    session.writeText(kRecentSection, slotKey(n),
                      i < paths.size() ? std::string_view(paths[i]) : std::string_view());
  }
}

void addRecentDatabase(std::vector<std::string>& paths, std::string_view path) {
  if (path.empty()) return;
  // Copied before the erase, because `path` may view an element of `paths` that the erase moves or
  // destroys.
  std::string entry(path);
  // Erasing before inserting keeps a full list intact: putting one of ten paths first again drops
  // none.
  std::erase(paths, entry);
  paths.insert(paths.begin(), std::move(entry));
  if (paths.size() > static_cast<size_t>(kRecentDatabaseMax)) paths.resize(kRecentDatabaseMax);
}

int32_t loadPreviewPages(SettingsSession& session) {
  return session.getNumber("Settings", "PreviewPages", 0);
}

void savePreviewPages(SettingsSession& session, int32_t pages) {
  session.writeNumber("Settings", "PreviewPages", pages);
}

}  // namespace velmor
