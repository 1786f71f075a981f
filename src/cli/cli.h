// velmor-cli's frame: the command table, argument parsing, the open database and the output rules
// shared by every command. A command lives in a file of its own and adds itself to the table with
// one CommandRegistrar object, so a new command touches nothing else.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/status.h"
#include "store/main_doc.h"

namespace velmor {
class IndexKeeper;
}

namespace velmor::cli {

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 64;
constexpr int kExitRefused = 5;        // register: the request is refused before the run
constexpr int kExitInterrupted = 130;  // 128 + SIGINT, what shells report for a job ended by Ctrl+C

// How a command's Status becomes its exit status (exitStatus()).
enum class ExitStyle {
  Plain,         // 0 done, 1 refused or failed, 64 wrong usage
  Registration,  // the registration status 0 to 4, 5 refused before the run, 64 wrong usage
  Comparison,    // like diff: 0 identical, 1 differs, 2 a side or the usage is invalid
};

// Messages of the program that velmor-cli prints (the rest are the store's own texts).
inline constexpr const char kTextPathMissing[] = "The path does not exist.";
inline constexpr const char kTextCannotOpenDatabase[] =
    "Cannot open the database. Probably a misspelt path.";
inline constexpr const char kTextCannotStore[] =
    "Cannot write to the database file. Cannot store data.";

class Context;

struct Command {
  const char* name;   // "ls"
  const char* usage;  // the part after the name: "NODE"
  int order;          // place in the help text (smaller first)
  // args are the words after the command name. Returns how the command ended; messages are
  // printed by the command itself.
  Status (*run)(Context& context, const std::vector<std::string>& args);
  ExitStyle exits = ExitStyle::Plain;
};

// The one mapping of a command's Status to the process's exit status, by the command's style.
// After Ctrl+C a command that did not finish exits 130, whatever its style.
int exitStatus(const Command& command, const Status& status);

// Adds a command to the table; one static object per command, at namespace scope of its file.
class CommandRegistrar {
public:
  explicit CommandRegistrar(const Command& command);
};

// Every registered command, sorted by order.
std::vector<Command> commandTable();
const Command* findCommand(std::string_view name);

// ---- arguments

struct OptionDef {
  const char* name;  // with the dashes: "--storage"
  bool takesValue;
};

struct ParsedArgs {
  std::vector<std::string> positional;
  std::vector<std::pair<std::string, std::string>> options;  // in the order given; flags get ""

  bool has(std::string_view name) const;
  // The value of the last occurrence, or null.
  const std::string* value(std::string_view name) const;
};

// Splits options from positional words. Options may come anywhere; "--" ends them. With
// anyValued, an option not in the list is taken as "--KEY VALUE" (export's pane settings). On
// wrong usage returns false with a one-line reason in error.
bool parseArgs(const std::vector<std::string>& args, std::initializer_list<OptionDef> options,
               size_t minPositional, size_t maxPositional, ParsedArgs& out, std::string& error,
               bool anyValued = false);

// Prints "velmor-cli: REASON" and the command's usage line to standard error; returns
// StatusCode::InvalidArgument.
Status usageError(const Command& command, const std::string& reason);

// ---- the database and node arguments

class Context {
public:
  explicit Context(std::string databaseOption);
  // Brings the search index current when the command changed the catalogue.
  ~Context();

  // Resolves and opens the database on first use (--db; velmor.ini path_relative; the first
  // recent database; DATABASE in the current folder). Prints the program's message and returns
  // false when the home folder is not usable.
  bool openDatabase();
  MainDoc& doc() { return doc_; }

  // A NODE argument as typed: "\DATABASE\..." is a node path, anything else a path on disk (made
  // absolute). Bytes the stored form escapes (control bytes, ':') are put in stored form; "|" and
  // "\" are taken as the stored form's own. false (and the message printed) when the path has
  // empty, "." or ".." components or lies outside the open database.
  bool nodeArgument(const std::string& typed, std::string& nodePath);

private:
  std::string databaseOption_;
  MainDoc doc_;
  bool opened_ = false;
  std::unique_ptr<IndexKeeper> keeper_;
};

// A path typed by the user (real name, any bytes) in stored form, made absolute.
std::string storedDiskPath(const std::string& typed);

// Finds what a node argument names; prints kTextPathMissing and returns false when nothing does.
// An entry inside a volume must exist in its folder.
bool locateExisting(Context& context, const std::string& nodePath, NodeLocation& where);
// Opens the database and finds the node a typed argument names (node gets its stored path);
// prints why and returns false when any step fails.
bool existingNode(Context& context, const std::string& typed, std::string& node,
                  NodeLocation& where);
// As existingNode, for a node that must be a volume ("This is not a volume." otherwise).
bool existingVolume(Context& context, const std::string& typed, std::string& node,
                    NodeLocation& where);

// ---- output

// A stored name as the screen shows it: the real name, except bytes 0x00-0x1F, which keep their
// stored form so that one line stays one entry.
std::string printableName(std::string_view storedName);
// A plain text (comment, label) with bytes 0x00-0x1F in stored form.
std::string printableText(std::string_view text);
// "%Y-%m-%d %H:%M:%S" in local time; empty for kNoTime.
std::string formatLocalTime(uint32_t seconds);

void printLine(const std::string& line);  // standard output
void message(const std::string& text);    // standard error, one message

}  // namespace velmor::cli
