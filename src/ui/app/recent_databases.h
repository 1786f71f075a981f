// The recent databases as the windows show them (real paths), over the profile's list of ten.
#pragma once

#include <QStringList>

namespace velmor {

QStringList recentDatabases();
// Puts `path` first (an equal entry moves up) and drops the oldest beyond ten.
void rememberDatabase(const QString& path);

}  // namespace velmor
