// The registration tests' database fixture and volume file reader.
#include "register/register_fixture.h"

#include <gtest/gtest.h>

#include "platform/fs.h"
#include "platform/text.h"

namespace velmor::test {

// Cuts the file at each '\n' and files key lines under the last header seen, so sections and keys
// that occur twice are both kept, in file order.
VolumeText VolumeText::read(const std::string& path) {
  VolumeText text;
  std::string bytes = readFile(path);
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find('\n', at);
    // A last line without a newline still counts: it ends at the file's size, and the next start
    // lies past it, which ends the loop.
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      text.sections.push_back({line.substr(1, line.size() - 2), {}});
      continue;
    }
    size_t eq = line.find('=');
    // Lines without '=' and key lines before the first header are dropped, since `back()` needs a
    // section to exist.
    if (eq == std::string::npos || text.sections.empty()) continue;
    std::string key = line.substr(0, eq);
    while (!key.empty() && key.front() == ' ') key.erase(0, 1);
    // Only the first '=' splits the line, so "a=b=c" gives key "a" and value "b=c".
    text.sections.back().keys.emplace_back(key, line.substr(eq + 1));
  }
  return text;
}

const VolumeText::Section* VolumeText::section(const std::string& name) const {
  for (const Section& s : sections)
    if (s.name == name) return &s;
  return nullptr;
}

// The first match wins. The marker text keeps an absent key apart from one with an empty value.
std::string VolumeText::value(const std::string& section, const std::string& key) const {
  if (const Section* s = this->section(section))
    for (const auto& [k, v] : s->keys)
      if (k == key) return v;
  return "<missing>";
}

std::vector<std::string> VolumeText::runs() const {
  std::vector<std::string> out;
  for (const Section& s : sections)
    if (s.name.rfind("dir:", 0) == 0) out.push_back(s.name);
  return out;
}

std::vector<std::pair<std::string, std::string>> VolumeText::entries(
    const std::string& folder) const {
  std::vector<std::pair<std::string, std::string>> out;
  // The closing ':' keeps folders with a common start apart: "big" gives "dir:\big:", which
  // matches "dir:\big:101" but not "dir:\bigger:1". The root gives "dir:\:".
  const std::string prefix = "dir:\\" + folder + ":";
  for (const Section& s : sections)
    if (s.name.rfind(prefix, 0) == 0 && s.name.find(':', prefix.size()) == std::string::npos)
      out.insert(out.end(), s.keys.begin(), s.keys.end());
  return out;
}

std::vector<std::string> VolumeText::fields(const std::string& value) {
  // Starting with one empty field means even an empty value yields a field, so `entry` can read
  // `f[0]` unchecked. "a::b" gives three fields, the middle one empty.
  std::vector<std::string> out(1);
  for (char c : value) {
    if (c == ':')
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

std::vector<std::string> VolumeText::entry(const std::string& folder,
                                           const std::string& name) const {
  for (const auto& kv : entries(folder)) {
    std::vector<std::string> f = fields(kv.second);
    if (f[0] == name) return f;
  }
  return {};
}

RegistrationFixture::RegistrationFixture() {
  doc.open(temp / "DB");
  cabinetFolder = temp / "DB/Cab";
  makeDirs(cabinetFolder);
  tree = temp / "tree";
  makeDirs(tree);
}

RegistrationFixture::Outcome RegistrationFixture::registerPath(const std::string& path,
                                                               RegistrationRequest request,
                                                               ProgressSink* sink) {
  Outcome out;
  request.path = toStoredName(path);
  RecordingAsker asker;
  // A refusal fails the test without stopping it; the caller gets an outcome whose status is still
  // -1.
  if (!checkRequest(request, asker).ok()) {
    ADD_FAILURE() << "refused: " << (asker.refusals.empty() ? "" : asker.refusals[0]);
    return out;
  }
  SilentProgressSink silent;
  RegistrationSetup setup;
  const Status result =
      registerIntoCabinet(doc, cabinet, request, sink ? *sink : silent, setup, out.name);
  out.status = static_cast<int>(registrationStatusOf(result));
  out.message = result.message();
  out.encryptedMembers = request.encryptedMembers;
  // Built only after the run, which sets the name, including endings such as "_error" or
  // "_cancel".
  out.file = cabinetFolder + "/" + toRealName(out.name);
  if (pathExists(out.file)) out.text = VolumeText::read(out.file);
  return out;
}

}  // namespace velmor::test
