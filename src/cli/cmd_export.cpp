// velmor-cli export: the Export dialog's lines for a node, to a file or to standard output, with
// the dialog's settings (section "ExportDialog"); each option of the pane can be given as
// --KEY VALUE with the setting's own key.
#include <cstdio>
#include <iostream>

#include "app/settings_sections.h"
#include "cli/cli.h"
#include "cli/tool_status.h"
#include "platform/terminal.h"
#include "platform/text.h"
#include "tools/export_output.h"
#include "tools/export_walk.h"

namespace velmor::cli {

namespace {

class StatusSink : public ExportSink {
public:
  StatusSink(ToolStatus& status, ExportWalk& walk) : status_(status), walk_(walk) {}
  void showPercent(int percent) override { percent_ = percent; }

protected:
  void showPath(std::string_view nodePath) override { status_.show(nodePath, percent_); }
  void drain() override {
    if (status_.interrupted()) walk_.requestStop();
  }

private:
  ToolStatus& status_;
  ExportWalk& walk_;
  int percent_ = -1;
};

// The overwrite question: asked on a terminal, answered with the dialog's default (Cancel)
// otherwise.
bool confirmOverwrite() {
  message(kTextExportOverwrite);
  if (!isTerminal(0)) return false;
  for (;;) {
    std::fputs("[o]k, [c]ancel (default c): ", stderr);
    std::fflush(stderr);
    std::string answer;
    if (!std::getline(std::cin, answer)) return false;
    std::string_view word = trimBlanks(answer);
    if (word.empty() || word == "c" || word == "C") return false;
    if (word == "o" || word == "O") return true;
  }
}

int runExport(Context& context, const std::vector<std::string>& args);
const Command kExport{"export", "NODE [--output FILE|-] [--KEY VALUE ...] (keys of [ExportDialog]: "
                                "--subfolder_yes 0, --field_delimiter ';', --file_name_width 10 ...)",
                      210, runExport};
CommandRegistrar registerExport(kExport);

int runExport(Context& context, const std::vector<std::string>& args) {
  ParsedArgs parsed;
  std::string error;
  if (!parseArgs(args, {{"--output", true}}, 1, 1, parsed, error, true)) return usageError(kExport, error);

  ExportDialogSettings settings;
  settings.load();
  OutputOptions options = settings.options;
  for (const auto& [option, value] : parsed.options) {
    if (option == "--output") continue;
    if (!setSettingFromText(options, OutputOptions::exportRows(), std::string_view(option).substr(2), value))
      return usageError(kExport, "unknown option " + option);
  }

  if (!context.openDatabase()) return kExitFailed;
  std::string node;
  NodeLocation where;
  if (!context.nodeArgument(parsed.positional[0], node) || !locateExisting(context, node, where))
    return kExitFailed;

  // The output file is checked and confirmed before anything is written.
  const std::string* output = parsed.value("--output");
  bool toFile = output && *output != "-";
  FileExportOutput file;
  if (toFile) {
    std::string path = storedDiskPath(std::string(trimBlanks(*output)));
    bool exists = false;
    if (checkExportPath(path, exists) != 0) {
      message(kTextExportPathInvalid);
      return kExitFailed;
    }
    if (exists && !confirmOverwrite()) return kExitFailed;
    if (!file.create(path)) {
      message(kTextCannotCreateFile);
      return kExitFailed;
    }
  }
  static char buffer[1 << 16];
  if (!toFile) std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  StreamExportOutput stream(stdout);

  ExportWalk walk(context.doc());
  ToolStatus status;
  StatusSink sink(status, walk);
  int result = walk.run(node, options, toFile ? static_cast<ExportOutput&>(file) : stream, sink);
  bool written = toFile ? file.close() : std::fflush(stdout) == 0;
  if (!written) {
    message(kTextExportPathInvalid);
    return kExitFailed;
  }
  if (result != kMsgExportFinished) {
    message(exportMessageText(result));
    return kExitFailed;
  }
  return kExitDone;
}

}  // namespace

}  // namespace velmor::cli
