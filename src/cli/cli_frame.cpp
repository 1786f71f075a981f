// The command table, argument parsing and the output rules of velmor-cli.
#include <algorithm>
#include <cstdio>
#include <ctime>

#include "cli/cli.h"
#include "platform/interrupt.h"
#include "platform/text.h"
#include "store/volume_file.h"

namespace velmor::cli {

namespace {

// Function-local so that registrars in other files may run before or after this file's statics.
std::vector<Command>& table() {
  // findCommand hands out pointers into this vector and a push_back can move its elements, so such
  // a pointer must not be kept across a later registration.
  static std::vector<Command> commands;
  return commands;
}

// Names are compared whole, dashes included, so a command lists its option as "--csv" and not
// "csv". Null means the command does not know the word.
const OptionDef* findOption(std::initializer_list<OptionDef> options, std::string_view name) {
  for (const OptionDef& option : options)
    if (name == option.name) return &option;
  return nullptr;
}

// Writes one byte as '|' and two lower-case hexadecimal digits: 0x0a becomes "|0a".
void appendStoredByte(std::string& out, unsigned char c) {
  static const char kHex[] = "0123456789abcdef";
  out.push_back('|');
  out.push_back(kHex[c >> 4]);
  out.push_back(kHex[c & 15]);
}

}  // namespace

CommandRegistrar::CommandRegistrar(const Command& command) { table().push_back(command); }

// Sorts a copy, so the registered table keeps its own order. Commands with equal order numbers,
// such as check and dupes at 207, stay in the order they were registered.
std::vector<Command> commandTable() {
  std::vector<Command> sorted = table();
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Command& a, const Command& b) { return a.order < b.order; });
  return sorted;
}

const Command* findCommand(std::string_view name) {
  for (const Command& command : table())
    if (name == command.name) return &command;
  return nullptr;
}

bool ParsedArgs::has(std::string_view name) const {
  for (const auto& option : options)
    if (option.first == name) return true;
  return false;
}

// The last occurrence wins when an option is repeated. Null means it was not given, which differs
// from an empty value. The pointer leads into options and lasts only as long as they stay
// unchanged.
const std::string* ParsedArgs::value(std::string_view name) const {
  const std::string* found = nullptr;
  for (const auto& option : options)
    if (option.first == name) found = &option.second;
  return found;
}

bool parseArgs(const std::vector<std::string>& args, std::initializer_list<OptionDef> options,
               size_t minPositional, size_t maxPositional, ParsedArgs& out, std::string& error,
               bool anyValued) {
  out = ParsedArgs();
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    // A word of one or two characters, such as "-" or "-x", is positional. After a lone "--" so is
    // everything else: "-- --csv" yields the positional "--csv".
    if (optionsEnded || word.size() < 3 || word.compare(0, 2, "--") != 0) {
      if (word == "--" && !optionsEnded) {
        optionsEnded = true;
        continue;
      }
      out.positional.push_back(word);
      continue;
    }
    const OptionDef* known = findOption(options, word);
    // With anyValued, a word missing from the list is accepted and must be followed by a value;
    // listed options keep their own rule.
    bool takesValue = known ? known->takesValue : anyValued;
    if (!known && !anyValued) {
      error = "unknown option " + word;
      return false;
    }
    if (!takesValue) {
      out.options.emplace_back(word, std::string());
      continue;
    }
    if (i + 1 >= args.size()) {
      error = "option " + word + " needs a value";
      return false;
    }
    // The next word is taken as the value whatever it looks like, even if it begins with "--", and
    // the increment keeps it from being parsed again.
    out.options.emplace_back(word, args[++i]);
  }
  if (out.positional.size() < minPositional) {
    error = "missing argument";
    return false;
  }
  if (out.positional.size() > maxPositional) {
    error = "too many arguments";
    return false;
  }
  return true;
}

Status usageError(const Command& command, const std::string& reason) {
  std::fprintf(stderr, "velmor-cli: %s\nusage: velmor-cli [--db HOME] %s %s\n", reason.c_str(),
               command.name, command.usage);
  return Status::invalidArgument(reason);
}

// Success is decided first, so an interrupt that arrives after the work is done still exits as
// done. For every other status an interrupt outranks the command's own exit style.
int exitStatus(const Command& command, const Status& status) {
  if (status.ok()) return kExitDone;
  if (interruptRequested()) return kExitInterrupted;
  const StatusCode code = status.code();
  switch (command.exits) {
    case ExitStyle::Plain:
      return code == StatusCode::InvalidArgument ? kExitUsage : kExitFailed;
    case ExitStyle::Registration:
      // These four outcomes exit with their registration status number, so that scripts can tell
      // them apart; other failures except a usage error count as refused.
      switch (code) {
        case StatusCode::Cancelled:
        case StatusCode::SourceFailed:
        case StatusCode::SourceUnavailable:
        case StatusCode::WriteFailed:
          return static_cast<int>(registrationStatusOf(status));
        case StatusCode::InvalidArgument:
          return kExitUsage;
        default:
          return kExitRefused;
      }
    case ExitStyle::Comparison:
      // As with diff, 1 means the sides differ and 2 means trouble; a cancelled comparison also
      // gives 1.
      return code == StatusCode::Differs || code == StatusCode::Cancelled ? 1 : 2;
  }
  return kExitFailed;
}

std::string printableName(std::string_view storedName) {
  // Escaping comes last, on the real name, so that a control byte in it cannot split an output
  // line or add a tab-separated field.
  return printableText(toRealName(storedName));
}

std::string printableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // Where char is signed, bytes from 0x80 up would be negative and pass the test below; the cast
    // keeps UTF-8 text whole.
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20)
      appendStoredByte(out, c);
    else
      out.push_back(ch);
  }
  return out;
}

std::string formatLocalTime(uint32_t seconds) {
  // An unset time gives an empty text, so the column in a listing stays but holds nothing.
  if (seconds == kNoTime) return std::string();
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (!localtime_r(&t, &local)) return std::string();
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
  return buf;
}

void printLine(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

void message(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
}

}  // namespace velmor::cli
