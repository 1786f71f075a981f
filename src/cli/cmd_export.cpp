// velmor-cli export: a node to a file or to standard output in one of the formats below. The line
// formats are the Export dialog's lines with its settings (section "ExportDialog"); each option of
// the pane can be given as --KEY VALUE with the setting's own key.
#include <cstdio>
#include <iostream>
#include <span>

#include "app/engine_options.h"
#include "cli/cli.h"
#include "cli/tool_status.h"
#include "platform/terminal.h"
#include "platform/text.h"
#include "tools/export_output.h"
#include "tools/export_records.h"
#include "tools/export_sfv.h"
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

// One export run as a format sees it: the node, the pane's options, and where the bytes go. A
// format that needs a file of its own (SQLite) gets its path; the others write to `output`.
struct ExportJob {
  ExportWalk& walk;
  ExportSink& sink;
  const std::string& node;
  const OutputOptions& options;
  ExportOutput& output;
  const std::string& path;  // stored form; empty for standard output
  std::string failure;      // a message to print when the run fails before its end
};

Status writeLines(ExportJob& job) {
  return job.walk.run(job.node, job.options, job.output, job.sink);
}

Status writeJsonLines(ExportJob& job) {
  JsonLinesWriter writer(job.output);
  Status result = job.walk.run(job.node, job.options, writer, job.sink);
  writer.finish();
  return result;
}

Status writeSqlite(ExportJob& job) {
  SqliteWriter writer;
  if (!writer.create(job.path)) {
    job.failure = writer.errorText();
    return Status::writeFailed(job.failure);
  }
  Status result = job.walk.run(job.node, job.options, writer, job.sink);
  if (!writer.finish()) {
    job.failure = writer.errorText();
    return Status::writeFailed(job.failure);
  }
  return result;
}

// "sfv": every file with its CRC-32; files without one are counted on standard error.
Status writeSfv(ExportJob& job) {
  SfvWriter writer(job.output, toRealName(job.node));
  Status result = job.walk.run(job.node, job.options, writer, job.sink);
  if (!writer.finish()) result = Status::cancelled(kTextExportStopped);
  if (writer.withoutDigest() > 0)
    message("velmor-cli: " + std::to_string(writer.withoutDigest()) +
            " files without a digest left out");
  return result;
}

void sfvPreset(OutputOptions& options) {
  options.subfolders = true;
  options.filterFolderOnly = false;
}

// "text": the lines with one blank between fields and no quotes, unless the command line sets them.
void textPreset(OutputOptions& options) {
  options.fieldDelimiter = " ";
  options.fieldQuote = false;
}

struct ExportFormat {
  std::string_view name;
  bool fileOnly;                           // needs --output FILE
  void (*preset)(OutputOptions& options);  // before the --KEY VALUE options; may be null
  Status (*write)(ExportJob& job);
};

constexpr ExportFormat kFormats[] = {
    {"csv", false, nullptr, writeLines},    {"text", false, textPreset, writeLines},
    {"sqlite", true, nullptr, writeSqlite}, {"jsonl", false, nullptr, writeJsonLines},
    {"sfv", false, sfvPreset, writeSfv},
};

const ExportFormat* findFormat(std::string_view name) {
  for (const ExportFormat& f : kFormats)
    if (f.name == name) return &f;
  return nullptr;
}

std::string formatNames() {
  std::string names;
  for (const ExportFormat& f : kFormats) names.append(names.empty() ? "" : "|").append(f.name);
  return names;
}

Status runExport(Context& context, const std::vector<std::string>& args);
const Command kExport{
    "export",
    "NODE [--format csv|text|sqlite|jsonl|sfv] [--output FILE|-] [--KEY VALUE ...] "
    "(keys of [ExportDialog]: --subfolder_yes 0, --field_delimiter ';', "
    "--file_name_width 10 ...)",
    210, runExport};
CommandRegistrar registerExport(kExport);

Status runExport(Context& context, const std::vector<std::string>& args) {
  ParsedArgs parsed;
  std::string error;
  if (!parseArgs(args, {{"--output", true}, {"--format", true}}, 1, 1, parsed, error, true))
    return usageError(kExport, error);
  const std::string* formatName = parsed.value("--format");
  const ExportFormat* format = findFormat(formatName ? *formatName : "csv");
  if (!format) return usageError(kExport, "--format is one of " + formatNames());

  ExportDialogSettings settings;
  settings.load();
  OutputOptions options = settings.options;
  if (format->preset) format->preset(options);
  for (const auto& [option, value] : parsed.options) {
    if (option == "--output" || option == "--format") continue;
    if (!setSettingFromText(options, OutputOptions::exportRows(),
                            std::string_view(option).substr(2), value))
      return usageError(kExport, "unknown option " + option);
  }

  if (!context.openDatabase()) return Status::failed();
  std::string node;
  NodeLocation where;
  if (!context.nodeArgument(parsed.positional[0], node) || !locateExisting(context, node, where))
    return Status::failed();

  // The output file is checked and confirmed before anything is written.
  const std::string* output = parsed.value("--output");
  bool toFile = output && *output != "-";
  if (format->fileOnly && !toFile)
    return usageError(kExport, std::string(format->name) + " needs --output FILE");
  FileExportOutput file;
  std::string path;
  if (toFile) {
    path = storedDiskPath(std::string(trimBlanks(*output)));
    bool exists = false;
    if (!checkExportPath(path, exists).ok()) {
      message(kTextExportPathInvalid);
      return Status::failed();
    }
    if (exists && !confirmOverwrite()) return Status::failed();
    if (!format->fileOnly && !file.create(path)) {
      message(kTextCannotCreateFile);
      return Status::failed();
    }
  }
  static char buffer[1 << 16];
  if (!toFile) std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  StreamExportOutput stream(stdout);

  ExportWalk walk(context.doc());
  ToolStatus status;
  StatusSink sink(status, walk);
  ExportJob job{walk, sink, node, options, toFile ? static_cast<ExportOutput&>(file) : stream,
                path, {}};
  Status result = format->write(job);
  bool written = toFile ? format->fileOnly || file.close() : std::fflush(stdout) == 0;
  if (!job.failure.empty()) {
    message(job.failure);
    return Status::failed();
  }
  if (!written) {
    message(kTextExportPathInvalid);
    return Status::failed();
  }
  if (!result.ok()) message(result.message());
  return result;
}

}  // namespace

}  // namespace velmor::cli
