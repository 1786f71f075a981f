// Feeds arbitrary bytes as a job file to the job runner, and arbitrary words as a command line to
// its parser. A job file comes from the user's disk: any text must run as steps or be skipped.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/job_file.h"
#include "app/startup.h"

namespace {

std::string workFile() {
  std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string folder = base + "/velmor-fuzz-job-XXXXXX";
  if (!mkdtemp(folder.data())) std::abort();
  return folder + "/job.ini";
}

// Counts what the runner asks for; every step that registers is answered by the first byte left.
class CountingHost : public velmor::JobHost {
public:
  void selectNode(const std::string&) override { ++calls; }
  velmor::Status registerDisk(const velmor::JobDiskRequest& request) override {
    ++calls;
    return request.devicePath.empty() ? velmor::Status::refused() : velmor::Status::done();
  }
  velmor::Status updateDisk(const std::string&, const std::string&, bool) override {
    ++calls;
    return velmor::Status::refused();
  }
  void renameNewVolume(const std::string& name) override {
    if (name.empty()) std::abort();  // only a registration with a name renames
    ++calls;
  }
  void refreshList() override { ++calls; }
  void requestExit() override { ++calls; }
  int calls = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = workFile();
  FuzzedDataProvider fdp(data, size);

  std::vector<std::string> args;
  const size_t argCount = fdp.ConsumeIntegralInRange<size_t>(0, 6);
  for (size_t i = 0; i < argCount; ++i) args.push_back(fdp.ConsumeRandomLengthString(64));
  velmor::parseCommandLine(args);

  std::string text = fdp.ConsumeRemainingBytesAsString();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  CountingHost host;
  velmor::JobRunner runner(path);
  runner.run(host);
  if (runner.stepNumber() < 1 || runner.stepNumber() > velmor::JobRunner::kLastStep) std::abort();
  // At most five calls per step: register, rename, refresh.
  if (host.calls > 5 * velmor::JobRunner::kLastStep) std::abort();
  return 0;
}
