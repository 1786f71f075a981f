// velmor-cli import: volume files from anywhere copied into a cabinet under free names; volume
// files written on Windows in CP932 are imported as their UTF-8 copies. With --windows-db a whole
// database folder written on Windows becomes cabinets below CABINET, with a summary at the end.
#include "cli/cli.h"
#include "platform/fs.h"
#include "platform/text.h"
#include "store/import.h"
#include "store/write_outcome.h"

namespace velmor::cli {

namespace {

// Receives the importer's callbacks and splits them: names of imported volumes go out through
// printLine, errors, warnings and conversion notes through message. It also remembers whether the
// run has to end in a failed status, which both import modes ask for after the importer returns.
class PrintingReporter : public ImportReporter {
public:
  explicit PrintingReporter(bool skipsFail) : skipsFail_(skipsFail) {}
  void showError(const std::string& text) override {
    // The flag is only ever set, so a later successful import cannot clear an earlier failure.
    if (skipsFail_) failed_ = true;
    message(text);
  }
  void showWarning(const std::string& text) override { message(text); }
  void imported(const std::string&, const std::string& name) override {
    printLine(printableName(name));
  }
  void converted(const std::string& sourcePath, const std::string&, uint64_t unmappable) override {
    std::string text = "Converted from CP932: " + toRealName(sourcePath);
    if (unmappable != 0)
      text += " (" + std::to_string(unmappable) + " byte sequences kept as |xx escapes)";
    message(text);
  }
  void copyFailed(const std::string& sourcePath, const std::string& name) override {
    // Unlike showError, this fails the run whatever skipsFail_ says.
    failed_ = true;
    message(writeFailureText("Cannot copy the file.") + "\n\n" + toRealName(sourcePath));
  }
  bool failed() const { return failed_; }

private:
  bool skipsFail_;
  bool failed_ = false;
};

// Declared ahead because kImport stores its address, while the body needs kImport for its usage
// errors.
Status runImport(Context& context, const std::vector<std::string>& args);
const Command kImport{"import", "CABINET FILE... | --windows-db FOLDER CABINET", 100, runImport};
CommandRegistrar registerImport(kImport);

// Accepts only a node whose kind is DiskFolder, so naming a volume is refused here. Use `cabinet`
// only after a true result.
bool cabinetArgument(Context& context, const std::string& typed, std::string& cabinet) {
  NodeLocation where;
  if (!existingNode(context, typed, cabinet, where)) return false;
  if (where.kind != NodeLocation::DiskFolder) {
    message("This is not a cabinet.");
    return false;
  }
  return true;
}

Status runWindowsDatabase(Context& context, const ParsedArgs& parsed) {
  // The value is dereferenced unchecked: runImport calls this only when --windows-db was given.
  const std::string folder = storedDiskPath(*parsed.value("--windows-db"));
  std::string cabinet;
  if (!cabinetArgument(context, parsed.positional[0], cabinet)) return Status::failed();
  if (!isFolder(folder)) {
    message("The path does not exist.");
    return Status::failed();
  }
  // In this mode an error passed to showError is printed but leaves the exit status alone; only
  // copyFailed turns it into a failure.
  PrintingReporter reporter(/*skipsFail=*/false);
  WindowsDatabaseSummary s = importWindowsDatabase(context.doc(), cabinet, folder, reporter);
  message(std::to_string(s.volumes) + " volumes imported into " + std::to_string(s.cabinets) +
          " cabinets: " + std::to_string(s.converted) + " converted from CP932, " +
          std::to_string(s.unknownText) + " neither UTF-8 nor CP932 (imported as they were), " +
          std::to_string(s.unmappable) + " byte sequences kept as |xx escapes, " +
          std::to_string(s.skipped) + " files skipped, " + std::to_string(s.failed) + " failed.");
  return reporter.failed() ? Status::failed() : Status::done();
}

Status runImport(Context& context, const std::vector<std::string>& args) {
  ParsedArgs parsed;
  std::string error;
  // The upper limit is the largest size_t, so any number of files fits; the exact count depends on
  // the mode and is tested below.
  if (!parseArgs(args, {{"--windows-db", true}}, 1, static_cast<size_t>(-1), parsed, error))
    return usageError(kImport, error);
  const bool windowsDb = parsed.value("--windows-db") != nullptr;
  if (windowsDb && parsed.positional.size() != 1)
    return usageError(kImport, "--windows-db takes one CABINET");
  // Two is the least here: the cabinet and one file.
  if (!windowsDb && parsed.positional.size() < 2) return usageError(kImport, "missing FILE");
  if (!context.openDatabase()) return Status::failed();
  if (windowsDb) return runWindowsDatabase(context, parsed);
  std::string cabinet;
  if (!cabinetArgument(context, parsed.positional[0], cabinet)) return Status::failed();
  std::vector<std::string> files;
  // Index 0 is the cabinet, so "import CAB a b" collects a and b.
  for (size_t i = 1; i < parsed.positional.size(); ++i)
    files.push_back(storedDiskPath(parsed.positional[i]));
  // Here one showError call is enough to make the command exit as failed, even when other files
  // were imported.
  PrintingReporter reporter(/*skipsFail=*/true);
  importVolumeFiles(context.doc(), cabinet, files, reporter);
  return reporter.failed() ? Status::failed() : Status::done();
}

}  // namespace

}  // namespace velmor::cli
