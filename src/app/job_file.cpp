// The job step runner.
#include "app/job_file.h"

#include "platform/fs.h"
#include "platform/text.h"

namespace velmor {

std::string resolveJobPath(const std::string& given, const std::string& programFolder) {
  if (given.empty()) return {};
  std::string path = absolutePath(given);
  if (!isRegularFile(path) && given[0] != '/') path = absolutePath(programFolder + "/" + given);
  return path;
}

std::string trimQuotedValue(std::string_view value) {
  size_t b = 0, e = value.size();
  while (b < e && (value[b] == ' ' || value[b] == '\t')) ++b;
  while (e > b && (value[e - 1] == ' ' || value[e - 1] == '\t')) --e;
  value = value.substr(b, e - b);
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    value = value.substr(1, value.size() - 2);
  return std::string(value);
}

void JobRunner::run(JobHost& host) {
  stop_ = false;
  while (step_ < kLastStep) {
    ++step_;
    section_ = "step:" + std::to_string(step_);
    // A fresh read for every step: a registration may take long, and the file may change meanwhile.
    SettingsSession session(SettingsSource::file(path_));
    std::string command;
    session.getText(section_, "command", "", 0, command);
    if (!command.empty()) runStep(host, command, session);
    if (stop_) break;
  }
}

void JobRunner::runStep(JobHost& host, const std::string& command, SettingsSession& session) {
  if (equalsAsciiNoCase(command, "db_node")) {
    std::string nodePath;
    session.getText(section_, "node_path", "", 0, nodePath);
    host.selectNode(trimQuotedValue(nodePath));
  } else if (equalsAsciiNoCase(command, "disk_new")) {
    JobDiskRequest request;
    loadSettings(session, section_, "", request, JobDiskRequest::rows());
    request.devicePath = trimQuotedValue(request.devicePath);
    const Status status = host.registerDisk(request);
    if (status.code() == StatusCode::Refused) return;
    if (status.ok() && !request.nodeName.empty()) host.renameNewVolume(request.nodeName);
    host.refreshList();
  } else if (equalsAsciiNoCase(command, "disk_update")) {
    // "node_path" names the volume; "device_path" and "rehash_yes" are optional.
    std::string nodePath, devicePath, rehash;
    session.getText(section_, "node_path", "", 0, nodePath);
    session.getText(section_, "device_path", "", 0, devicePath);
    session.getText(section_, "rehash_yes", "false", 0, rehash);
    // The host has shown how the update ended; the list is refreshed either way.
    static_cast<void>(host.updateDisk(trimQuotedValue(nodePath), trimQuotedValue(devicePath),
                                      equalsAsciiNoCase(trimQuotedValue(rehash), "true")));
    host.refreshList();
  } else if (equalsAsciiNoCase(command, "job_stop")) {
    stop_ = true;
  } else if (equalsAsciiNoCase(command, "exit")) {
    host.requestExit();
  }
}

void runJob(const CommandLine& commandLine, JobHost& host) {
  if (!commandLine.hasJob || commandLine.jobPath.empty()) return;
  static const std::string resolved =
      resolveJobPath(toStoredName(commandLine.jobPath), programFolder());
  JobRunner runner(resolved);
  runner.run(host);
}

}  // namespace velmor
