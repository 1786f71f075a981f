// Which database velmor-cli opens, and how typed node arguments become node paths.
#include <cstdlib>
#include <fstream>

#include "cli/cli.h"
#include "platform/fs.h"
#include "platform/text.h"

namespace velmor::cli {

namespace {

// One value of an initialisation file with the profile rules: section and key names ignore ASCII
// case, blanks around the value are dropped, one pair of surrounding quotes is removed.
std::string iniValue(const std::string& realPath, std::string_view section, std::string_view key) {
  std::ifstream in(realPath, std::ios::binary);
  std::string line;
  bool inSection = false;
  while (std::getline(in, line)) {
    std::string_view text = trimBlanks(line);
    if (!text.empty() && text.front() == '[') {
      size_t close = text.find(']');
      inSection = close != std::string_view::npos &&
                  equalsAsciiNoCase(trimBlanks(text.substr(1, close - 1)), section);
      continue;
    }
    size_t eq = text.find('=');
    if (!inSection || eq == std::string_view::npos) continue;
    if (!equalsAsciiNoCase(trimBlanks(text.substr(0, eq)), key)) continue;
    std::string_view value = trimBlanks(text.substr(eq + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    return std::string(value);
  }
  return std::string();
}

std::string profilePath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (config && *config == '/') {
    base = config;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home ? home : "") + "/.config";
  }
  return base + "/lanterfel/Velmor.ini";
}

bool isOwnSeparator(char c) { return c == '\\'; }

}  // namespace

std::string storedDiskPath(const std::string& typed) { return absolutePath(toStoredName(typed)); }

std::string resolveDatabasePath(const std::string& databaseOption) {
  std::string chosen = databaseOption;
  if (chosen.empty()) {
    std::string relative = iniValue(toRealName(executableFolder()) + "/velmor.ini", "database",
                                    "path_relative");
    if (!relative.empty()) chosen = toRealName(executableFolder()) + "/" + relative;
  }
  if (chosen.empty()) chosen = iniValue(profilePath(), "Recent File List", "File1");
  if (chosen.empty()) chosen = "DATABASE";
  return storedDiskPath(chosen);
}

bool Context::openDatabase() {
  if (!opened_) {
    doc_.open(resolveDatabasePath(databaseOption_));
    opened_ = true;
  }
  if (!doc_.isUsable()) message(kTextCannotOpenDatabase);
  return doc_.isUsable();
}

bool Context::nodeArgument(const std::string& typed, std::string& nodePath) {
  // Control bytes and ':' are never part of a stored name: take them as the real bytes they are.
  std::string text;
  text.reserve(typed.size());
  for (char ch : typed) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == ':') {
      static const char kHex[] = "0123456789abcdef";
      text += '|';
      text += kHex[c >> 4];
      text += kHex[c & 15];
    } else {
      text += ch;
    }
  }
  bool isNode = !text.empty() && isOwnSeparator(text[0]);
  if (!isNode) text = absolutePath(text);
  while (text.size() > 1 && (text.back() == '\\' || text.back() == '/')) text.pop_back();

  // Every component must be a plain name, so that no node path climbs out of where it points.
  // Both kinds begin with their separator; a lone "\" names no node, a lone "/" the disk's root.
  bool plain = text.size() > 1 || (!isNode && text == "/");
  for (size_t start = 1; plain && text.size() > 1 && start <= text.size();) {
    size_t end = text.find_first_of(isNode ? "\\" : "\\/", start);
    if (end == std::string::npos) end = text.size();
    std::string_view part(text.data() + start, end - start);
    if (part.empty() || part == "." || part == "..") plain = false;
    start = end + 1;
  }
  std::string root = doc_.rootNodePath();
  bool inside = !isNode || text == root || text.compare(0, root.size() + 1, root + "\\") == 0;
  if (!plain || !inside) {
    message(kTextPathMissing);
    return false;
  }
  nodePath = text;
  return true;
}

bool locateExisting(Context& context, const std::string& nodePath, NodeLocation& where) {
  where = context.doc().locate(nodePath);
  bool found = where.kind != NodeLocation::Missing;
  if (where.kind == NodeLocation::InVolume && !where.isVolume()) {
    // The folder path names an entry of its parent folder inside the volume.
    size_t cut = where.folderPath.find_last_of('\\');
    std::string parent = cut == 0 ? std::string("\\") : where.folderPath.substr(0, cut);
    std::string name = where.folderPath.substr(cut + 1);
    found = false;
    enumerateFolder(where.diskPath, parent, [&](const EntryRecord& entry, bool) {
      found = equalsNoCase(entry.name, name);
      return found ? 1 : 0;
    });
  }
  if (!found) message(kTextPathMissing);
  return found;
}

}  // namespace velmor::cli
