// velmor-cli run for real by the tests of this folder: in a temporary folder, with a private
// profile, its standard output, error output and exit status kept.
#pragma once

#include <string>
#include <vector>

#include "support/test_support.h"

namespace velmor::test {

struct CliResult {
  int status = -1;
  std::string out, err;
};

// Runs velmor-cli with `args` in `dir`, its profile in dir/config and its caches in dir/cache.
// `env` goes before the program (variables such as "TZ=UTC", or a command that runs it as another
// user). Standard input is `input` (written to dir/stdin) when given, else /dev/null: never a
// terminal.
inline CliResult runCli(const TempDir& dir, const std::string& env,
                        const std::vector<std::string>& args, const std::string* input = nullptr) {
  std::string command =
      "cd " + shellQuote(dir.path()) + " && XDG_CONFIG_HOME=" + shellQuote(dir / "config") +
      " XDG_CACHE_HOME=" + shellQuote(dir / "cache") + " " + env + " " + shellQuote(VELMOR_CLI);
  for (const std::string& arg : args) command += " " + shellQuote(arg);
  if (input) writeFile(dir / "stdin", *input);
  command += " <" + (input ? shellQuote(dir / "stdin") : std::string("/dev/null"));
  command += " 2>" + shellQuote(dir / "stderr");
  CliResult result;
  result.out = captureShell(command, &result.status);
  result.err = readFile(dir / "stderr");
  return result;
}

}  // namespace velmor::test
