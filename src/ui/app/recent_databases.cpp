/*
 * Converts between the stored names of the profile's list and the real paths shown; reading opens
 * a session without committing, while remembering loads, changes, saves and then commits.
 */
#include "ui/app/recent_databases.h"

#include "app/recent_list.h"
#include "ui/common/ui_text.h"

namespace velmor {

QStringList recentDatabases() {
  SettingsSession session(SettingsSource::profile());
  QStringList paths;
  for (const std::string& path : loadRecentDatabases(session)) paths << realNameText(path);
  return paths;
}

void rememberDatabase(const QString& path) {
  SettingsSession session(SettingsSource::profile());
  std::vector<std::string> paths = loadRecentDatabases(session);
  addRecentDatabase(paths, storedNameOf(path));
  saveRecentDatabases(session, paths);
  session.commit();
}

}  // namespace velmor
