// velmor-cli job: a job file run without the window. "db_node" selects the cabinet, "disk_new"
// registers into it and prints the new volume's name (after "node_name" renamed it), "job_stop"
// ends the job; "disk_update" brings a volume up to date and prints its summary line; "exit" has
// nothing to close here. Exits 0 when every registration and update completed, 1 when one was
// refused or did not complete.
#include "app/job_file.h"
#include "cli/cli_register.h"
#include "platform/fs.h"
#include "platform/text.h"

namespace velmor::cli {

namespace {

Status runJobFile(Context& context, const std::vector<std::string>& args);

const Command kJob{"job", "FILE", 95, runJobFile};
CommandRegistrar registerJob(kJob);

class CliJobHost : public JobHost {
public:
  explicit CliJobHost(Context& context)
      : context_(context), selected_(context.doc().rootNodePath()) {}

  bool failed() const { return failed_; }

  void selectNode(const std::string& typed) override {
    std::string node;
    if (!context_.nodeArgument(typed, node)) {  // it printed why
      failed_ = true;
    } else if (!context_.doc().pathExists(node)) {
      message(kTextPathMissing);
      failed_ = true;
    } else {
      selected_ = node;
    }
  }

  Status registerDisk(const JobDiskRequest& job) override {
    newName_.clear();
    if (context_.doc().locate(selected_).kind != NodeLocation::DiskFolder) {
      message(kTextPathMissing);
      failed_ = true;
      return Status::refused();
    }
    RegistrationRequest request = requestOfJob(job, requestPath(job.devicePath));
    CliRequestAsker asker(std::string(), false);
    if (Status checked = checkRequest(request, asker); !checked.ok()) {
      failed_ = true;
      return Status::refused(checked.message());
    }
    Status status = runRegistration(context_, selected_, request, newName_);
    if (!status.ok()) failed_ = true;
    return status;
  }

  Status updateDisk(const std::string& volume, const std::string& device, bool rehash) override {
    newName_.clear();
    std::string node;
    NodeLocation where;
    UpdateRequest request;
    if (existingVolume(context_, volume, node, where)) {
      request.volumeNodePath = node;
      request.rehash = rehash;
      request.path = device.empty() ? std::string() : requestPath(device);
      if (device.empty() || !request.path.empty()) {
        CliRequestAsker asker(std::string(), false);
        UpdateSetup setup;
        setup.registration = registrationSetup();
        Status status = runVolumeUpdate(context_, request, asker, setup);
        if (!status.ok()) failed_ = true;
        return status;
      }
      message(kTextPathMissing);
    }
    failed_ = true;
    return Status::refused();
  }

  void renameNewVolume(const std::string& name) override {
    const std::string stored = toStoredName(name);
    if (context_.doc().rename(selected_, newName_, stored).ok()) {
      newName_ = stored;
    } else {
      message("velmor-cli: cannot rename " + printableName(newName_) + " to " +
              printableName(stored));
      failed_ = true;
    }
  }

  void refreshList() override {
    if (!newName_.empty()) printLine(printableName(newName_));
  }

  void requestExit() override {}

private:
  Context& context_;
  std::string selected_;  // the node a disk_new registers into
  std::string newName_;   // the volume the last disk_new made
  bool failed_ = false;
};

Status runJobFile(Context& context, const std::vector<std::string>& args) {
  ParsedArgs parsed;
  std::string error;
  if (!parseArgs(args, {}, 1, 1, parsed, error)) return usageError(kJob, error);
  if (!context.openDatabase()) return Status::failed();
  JobRunner runner(resolveJobPath(toStoredName(parsed.positional[0]), executableFolder()));
  CliJobHost host(context);
  runner.run(host);
  return host.failed() ? Status::failed() : Status::done();
}

}  // namespace

}  // namespace velmor::cli
