// velmor-cli dupes: the duplicate files below a node (the whole database by default). Each group
// is a heading line of four tab-separated fields (size in bytes, number of files, bytes wasted,
// the CRC-32 in eight hexadecimal digits or "probable" for a group matched by size and name), then
// one node path a line; an empty line stands between groups. Heading lines never begin with a
// backslash and path lines always do. --csv writes the groups as CSV instead.
#include <cstdio>

#include "cli/cli.h"
#include "cli/tool_status.h"
#include "tools/duplicates.h"

namespace velmor::cli {

namespace {

class StatusSink : public DuplicateSink {
public:
  explicit StatusSink(ToolStatus& status) : status_(status) {}
  void showVolume(std::string_view volumeNodePath, size_t done, size_t total) override {
    status_.show(volumeNodePath, total ? static_cast<int>(done * 100 / total) : -1);
  }
  bool keepGoing() override { return !status_.interrupted(); }

private:
  ToolStatus& status_;
};

void write(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

Status runDupes(Context& context, const std::vector<std::string>& args);
const Command kDupes{"dupes", "[NODE] [--min-size N[K|M|G|T]] [--csv]", 207, runDupes};
CommandRegistrar registerDupes(kDupes);

Status runDupes(Context& context, const std::vector<std::string>& args) {
  ParsedArgs parsed;
  std::string error;
  if (!parseArgs(args, {{"--min-size", true}, {"--csv", false}}, 0, 1, parsed, error))
    return usageError(kDupes, error);
  uint64_t minimum = 1;
  if (const std::string* text = parsed.value("--min-size"); text && !parseByteCount(*text, minimum))
    return usageError(kDupes,
                      "--min-size takes a byte count: digits with K, M, G or T (powers of 1024)");

  if (!context.openDatabase()) return Status::failed();
  std::string start = context.doc().rootNodePath();
  if (!parsed.positional.empty() && !context.nodeArgument(parsed.positional[0], start))
    return Status::failed();
  if (!context.doc().pathExists(start)) {
    message(kTextPathMissing);
    return Status::failed();
  }

  DuplicateFinder finder(context.doc());
  finder.setMinimumSize(minimum);
  DuplicateSummary summary;
  std::vector<DuplicateGroup> groups;
  {
    ToolStatus status;
    StatusSink sink(status);
    groups = finder.find(start, sink, summary);
  }
  if (summary.stopped) return Status::failed();
  if (summary.unreadable)
    message(std::to_string(summary.unreadable) +
            " volume file(s) could not be read and were left out.");

  static char buffer[1 << 16];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  std::string text;
  if (parsed.has("--csv")) text = duplicatesCsvHeading();
  for (size_t g = 0; g < groups.size(); ++g) {
    const DuplicateGroup& group = groups[g];
    if (parsed.has("--csv")) {
      appendDuplicatesCsv(group, g + 1, text);
    } else {
      char heading[96];
      if (group.probable)
        std::snprintf(heading, sizeof heading, "%llu\t%zu\t%llu\tprobable\n",
                      static_cast<unsigned long long>(group.size), group.files.size(),
                      static_cast<unsigned long long>(group.wastedBytes()));
      else
        std::snprintf(heading, sizeof heading, "%llu\t%zu\t%llu\t%08x\n",
                      static_cast<unsigned long long>(group.size), group.files.size(),
                      static_cast<unsigned long long>(group.wastedBytes()), group.digest);
      if (g) text.push_back('\n');
      text.append(heading);
      // Node paths in stored form, so that each can be given back to another command.
      for (const DuplicateFile& file : group.files) text.append(file.nodePath).push_back('\n');
    }
    if (text.size() >= (1u << 16)) {
      write(text);
      text.clear();
    }
  }
  write(text);
  std::fflush(stdout);
  return std::ferror(stdout) ? Status::writeFailed() : Status::done();
}

}  // namespace

}  // namespace velmor::cli
