// The list of databases opened before (most recent first, ten at most) and the print preview's
// page count, both kept in the profile: section "Recent File List" keys "File1".."File10", and
// section "Settings" key "PreviewPages".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings_store.h"

namespace velmor {

inline constexpr int kRecentDatabaseMax = 10;

// The stored paths (stored form), empty slots skipped.
std::vector<std::string> loadRecentDatabases(SettingsSession& session);
// Writes File1.. in order and empties the slots after the last path.
void saveRecentDatabases(SettingsSession& session, const std::vector<std::string>& paths);
// Puts `path` first; an equal path further down goes (paths on Linux compare exactly); at most ten.
void addRecentDatabase(std::vector<std::string>& paths, std::string_view path);

int32_t loadPreviewPages(SettingsSession& session);  // 0 when none is stored
void savePreviewPages(SettingsSession& session, int32_t pages);

}  // namespace velmor
