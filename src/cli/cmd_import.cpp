// velmor-cli import: volume files from anywhere copied into a cabinet under free names.
#include "cli/cli.h"
#include "platform/text.h"
#include "store/import.h"
#include "store/write_outcome.h"

namespace velmor::cli {

namespace {

class PrintingReporter : public ImportReporter {
public:
  void showError(const std::string& text) override {
    failed_ = true;
    message(text);
  }
  void imported(const std::string&, const std::string& name) override { printLine(printableName(name)); }
  void copyFailed(const std::string& sourcePath, const std::string& name) override {
    failed_ = true;
    message(writeFailureText("Cannot copy the file.") + "\n\n" + toRealName(sourcePath));
  }
  bool failed() const { return failed_; }

private:
  bool failed_ = false;
};

int runImport(Context& context, const std::vector<std::string>& args);
const Command kImport{"import", "CABINET FILE...", 100, runImport};
CommandRegistrar registerImport(kImport);

int runImport(Context& context, const std::vector<std::string>& args) {
  ParsedArgs parsed;
  std::string error;
  if (!parseArgs(args, {}, 2, static_cast<size_t>(-1), parsed, error)) return usageError(kImport, error);
  std::string cabinet;
  NodeLocation where;
  if (!existingNode(context, parsed.positional[0], cabinet, where)) return kExitFailed;
  if (where.kind != NodeLocation::DiskFolder) {
    message("This is not a cabinet.");
    return kExitFailed;
  }
  std::vector<std::string> files;
  for (size_t i = 1; i < parsed.positional.size(); ++i) files.push_back(storedDiskPath(parsed.positional[i]));
  PrintingReporter reporter;
  importVolumeFiles(context.doc(), cabinet, files, reporter);
  return reporter.failed() ? kExitFailed : kExitDone;
}

}  // namespace

}  // namespace velmor::cli
