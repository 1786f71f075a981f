// velmor-cli: the catalogue from a shell. Global options, then one command from the table.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "platform/text.h"

namespace {

void printUsage(std::FILE* out) {
  std::fputs("usage: velmor-cli [--db HOME] COMMAND ...\n", out);
  for (const velmor::cli::Command& command : velmor::cli::commandTable())
    std::fprintf(out, "  %s %s\n", command.name, command.usage);
  std::fputs(
      "Node paths are written as in the program ('\\DATABASE\\Cabinet\\Disk 01'); a path that\n"
      "does not begin with a backslash is a path on disk.\n",
      out);
}

}  // namespace

int main(int argc, char** argv) {
  velmor::initTextLocale();
  std::vector<std::string> words(argv + 1, argv + argc);
  std::string database;
  size_t at = 0;
  while (at < words.size() && (words[at].compare(0, 2, "--") == 0 || words[at] == "-h")) {
    const std::string& option = words[at];
    if (option == "--help" || option == "-h") {
      printUsage(stdout);
      return velmor::cli::kExitDone;
    }
    if (option == "--db" && at + 1 < words.size() && !words[at + 1].empty()) {
      database = words[at + 1];
      at += 2;
      continue;
    }
    std::fprintf(
        stderr, "velmor-cli: %s\n",
        option == "--db" ? "option --db needs a folder" : ("unknown option " + option).c_str());
    printUsage(stderr);
    return velmor::cli::kExitUsage;
  }
  if (at >= words.size()) {
    printUsage(stderr);
    return velmor::cli::kExitUsage;
  }
  const velmor::cli::Command* command = velmor::cli::findCommand(words[at]);
  if (!command) {
    std::fprintf(stderr, "velmor-cli: unknown command '%s'\n", words[at].c_str());
    printUsage(stderr);
    return velmor::cli::kExitUsage;
  }
  velmor::cli::Context context(database);
  std::vector<std::string> args(words.begin() + static_cast<long>(at) + 1, words.end());
  const int status = velmor::cli::exitStatus(*command, command->run(context, args));
  std::fflush(stdout);
  return status;
}
