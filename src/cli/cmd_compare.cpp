// velmor-cli compare: two folder trees side by side, one result row a line, exit status like diff.
// A side that begins with a backslash is a node of the database, anything else a path on disk (a
// folder or an archive file). The judgement rules are the compare window's, from their defaults
// (not from the window's stored options, so that a script gives the same answer on every account).
#include <cstdio>
#include <string>

#include "cli/cli.h"
#include "cli/compare_lines.h"
#include "platform/text.h"
#include "tools/compare_engine.h"

namespace velmor::cli {

namespace {

// "examine", "ignore" or "ignore-if-equal" into the pair of switches of the Compare Options dialog.
bool judgementMode(const std::string* text, bool& examine, bool& ignoreIfContentsEqual) {
  if (!text) return true;
  if (*text == "examine")
    examine = true, ignoreIfContentsEqual = false;
  else if (*text == "ignore")
    examine = false, ignoreIfContentsEqual = false;
  else if (*text == "ignore-if-equal")
    examine = false, ignoreIfContentsEqual = true;
  else
    return false;
  return true;
}

Status runCompare(Context& context, const std::vector<std::string>& args);
const Command kCompare{
    "compare",
    "LEFT RIGHT [--digest] [--time examine|ignore|ignore-if-equal] "
    "[--attr examine|ignore|ignore-if-equal] [--no-files] [--no-folders] [--no-subfolders]",
    80, runCompare, ExitStyle::Comparison};
CommandRegistrar registerCompare(kCompare);

Status runCompare(Context& context, const std::vector<std::string>& args) {
  ParsedArgs parsed;
  std::string error;
  if (!parseArgs(args,
                 {{"--digest", false},
                  {"--time", true},
                  {"--attr", true},
                  {"--no-files", false},
                  {"--no-folders", false},
                  {"--no-subfolders", false}},
                 2, 2, parsed, error)) {
    return usageError(kCompare, error);
  }
  CompareOptions options;
  options.digest = parsed.has("--digest");
  options.listupFile = !parsed.has("--no-files");
  options.listupFolder = !parsed.has("--no-folders");
  options.subfolders = !parsed.has("--no-subfolders");
  if (!judgementMode(parsed.value("--time"), options.examineTime,
                     options.examineTimeIgnoreIfContentsEqual)) {
    return usageError(kCompare, "--time takes examine, ignore or ignore-if-equal");
  }
  if (!judgementMode(parsed.value("--attr"), options.examineAttribute,
                     options.examineAttributeIgnoreIfContentsEqual)) {
    return usageError(kCompare, "--attr takes examine, ignore or ignore-if-equal");
  }

  CompareSide sides[2];
  bool needsDatabase = false;
  for (int side = 0; side < 2; ++side) {
    const std::string& typed = parsed.positional[side];
    sides[side].database = !typed.empty() && typed.front() == '\\';
    needsDatabase |= sides[side].database;
  }
  if (needsDatabase && !context.openDatabase()) return Status::notFound();
  for (int side = 0; side < 2; ++side) {
    const std::string& typed = parsed.positional[side];
    if (!sides[side].database) {
      sides[side].path = typed.empty() ? std::string() : storedDiskPath(typed);
    } else if (!context.nodeArgument(typed, sides[side].path)) {
      message(kTextInvalidSide);
      return Status::refused();
    }
  }

  CompareLinePrinter sink;
  CompareResults results;
  CompareOutcome outcome = velmor::runCompare(
      sides[0], sides[1], options, needsDatabase ? &context.doc() : nullptr, results, sink);
  if (outcome == CompareOutcome::InvalidSide) return Status::refused();
  if (outcome == CompareOutcome::Stopped) return Status::cancelled();
  return sink.different() ? Status::differs() : Status::done();
}

}  // namespace

}  // namespace velmor::cli
