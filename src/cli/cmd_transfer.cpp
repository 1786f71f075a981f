// velmor-cli cp and mv: a volume or cabinet copied or moved into a cabinet. A name clash is asked
// on the terminal; without one the name clash dialog's default answer (quit) is taken.
#include <cstdio>
#include <iostream>

#include "cli/cli.h"
#include "platform/terminal.h"
#include "platform/text.h"

namespace velmor::cli {

namespace {

constexpr const char kTextClash[] = "The same name of data already eists on destination.";

class TerminalAsker : public TransferAsker {
public:
  TransferDecision askOverwrite(const std::string& sourcePath, const EntryRecord& source,
                                const std::string& destinationPath,
                                const EntryRecord& destination) override {
    shown_ = true;
    message(std::string(kTextClash) + "\n  " + printableName(sourcePath) + "\n  --> " +
            printableName(destinationPath));
    // A folder cannot replace a file or be replaced by one: the dialog offers only quit.
    if (source.isFolder() != destination.isFolder() || !isTerminal(0))
      return TransferDecision::Quit;
    for (;;) {
      std::fputs("[o]verwrite, overwrite [a]ll, [s]kip, skip a[l]l, [q]uit copying (default q): ",
                 stderr);
      std::fflush(stderr);
      std::string answer;
      if (!std::getline(std::cin, answer)) return TransferDecision::Quit;
      std::string_view word = trimBlanks(answer);
      if (word.empty() || word == "q" || word == "Q") return TransferDecision::Quit;
      if (word == "o" || word == "O") return TransferDecision::Overwrite;
      if (word == "a" || word == "A") return TransferDecision::OverwriteAll;
      if (word == "s" || word == "S") return TransferDecision::Skip;
      if (word == "l" || word == "L") return TransferDecision::SkipAll;
    }
  }
  void showError(const std::string& text) override {
    shown_ = true;
    message(text);
  }
  void showDebug(const std::string& text) override {
    shown_ = true;
    message(text);
  }
  bool shown() const { return shown_; }

private:
  bool shown_ = false;
};

Status runTransfer(Context& context, const std::vector<std::string>& args, const Command& command,
                   bool move) {
  ParsedArgs parsed;
  std::string error;
  if (!parseArgs(args, {}, 2, 2, parsed, error)) return usageError(command, error);
  std::string source, target;
  NodeLocation sourceWhere, targetWhere;
  if (!context.openDatabase() || !context.nodeArgument(parsed.positional[0], source) ||
      !context.nodeArgument(parsed.positional[1], target) ||
      !locateExisting(context, source, sourceWhere) ||
      !locateExisting(context, target, targetWhere))
    return Status::failed();
  if (!sourceWhere.isVolume() && sourceWhere.kind != NodeLocation::DiskFolder) {
    message("This is not a cabinet or a volume.");
    return Status::failed();
  }
  if (targetWhere.kind != NodeLocation::DiskFolder) {
    message("This is not a cabinet.");
    return Status::failed();
  }
  TerminalAsker asker;
  TransferDecision decision = TransferDecision::Overwrite;
  std::string name;
  Status result = context.doc().transfer(source, target, name, move, decision, asker);
  if (!name.empty()) printLine(printableName(name));
  if (!result.ok() && !asker.shown()) message(move ? "Cannot move." : "Cannot copy.");
  return result;
}

Status runCp(Context& context, const std::vector<std::string>& args);
Status runMv(Context& context, const std::vector<std::string>& args);
const Command kCp{"cp", "NODE CABINET", 60, runCp};
const Command kMv{"mv", "NODE CABINET", 70, runMv};
CommandRegistrar registerCp(kCp);
CommandRegistrar registerMv(kMv);

Status runCp(Context& context, const std::vector<std::string>& args) {
  return runTransfer(context, args, kCp, false);
}
Status runMv(Context& context, const std::vector<std::string>& args) {
  return runTransfer(context, args, kMv, true);
}

}  // namespace

}  // namespace velmor::cli
