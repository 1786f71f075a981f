// Job files: an initialisation file named on the command line with "-job:" whose sections
// "step:1" .. "step:101" each hold a "command" ("db_node", "disk_new", "disk_update", "job_stop",
// "exit", letter case ignored) and that command's keys. The runner reads the file afresh for every
// step and acts through a JobHost, which the window and velmor-cli implement. A job file is never
// written.
#pragma once

#include <string>
#include <string_view>

#include "app/engine_options.h"
#include "app/startup.h"
#include "platform/status.h"

namespace velmor {

class JobHost {
public:
  virtual ~JobHost() = default;
  // "db_node": select the node with this node path in the tree.
  virtual void selectNode(const std::string& nodePath) = 0;
  // "disk_new": check the request as the new-volume dialog does on OK and, when it passes, register
  // a new volume into the selected cabinet. Returns how the registration ended, Refused when the
  // request was refused before any registration; the host shows its own messages.
  virtual Status registerDisk(const JobDiskRequest& request) = 0;
  // "disk_update": brings the volume at volumeNodePath up to date with its medium (devicePath, or
  // the device it was registered from when empty), reading every file again with rehash. Returns
  // how the update ended (ok: replaced; else the volume was left as it was); the host shows its own
  // messages.
  virtual Status updateDisk(const std::string& volumeNodePath, const std::string& devicePath,
                            bool rehash) = 0;
  // Renames the volume that the last registerDisk completed (its node follows in the tree).
  virtual void renameNewVolume(const std::string& name) = 0;
  // Shows the catalogue's present state in the file list after a registration.
  virtual void refreshList() = 0;
  // "exit": ask the program to close once it next handles its events. The job goes on with its
  // following steps, so "exit" belongs in the last step that should run.
  virtual void requestExit() = 0;
};

// The path of a job file: absolute against the current folder; when no file is there and the path
// is relative, the same path under `programFolder`. Stored form in and out.
std::string resolveJobPath(const std::string& given, const std::string& programFolder);

// A value with blanks and tabs at both ends removed and then, when it is at least two characters
// long and starts and ends with a double quote, those two quotes removed.
std::string trimQuotedValue(std::string_view value);

class JobRunner {
public:
  static constexpr int kLastStep = 101;

  // `jobFilePath` is the resolved path (stored form); a missing file runs as an empty job.
  explicit JobRunner(std::string jobFilePath) : path_(std::move(jobFilePath)) {}

  // Runs the steps from step:1 to step:101, gaps skipped, until a "job_stop" step. The host must
  // stay alive for the call.
  void run(JobHost& host);

  int stepNumber() const { return step_; }  // the last step examined
  const std::string& section() const { return section_; }
  bool stopped() const { return stop_; }

private:
  void runStep(JobHost& host, const std::string& command, SettingsSession& session);

  std::string path_;
  int step_ = 0;
  std::string section_;
  bool stop_ = false;
};

// The job of the command line, if any: resolves its path against the current folder and the program
// folder once per process and runs it. Nothing happens without a "-job:" option.
void runJob(const CommandLine& commandLine, JobHost& host);

}  // namespace velmor
