// velmor-cli search: the keyword search of the Find window, one hit node path a line in walk
// order. Fields and "Subfolders" default to the Find window's settings.
#include <cstdio>

#include "app/settings_sections.h"
#include "cli/cli.h"
#include "cli/tool_status.h"
#include "tools/keyword_criteria.h"
#include "tools/search_walk.h"

namespace velmor::cli {

namespace {

class PrintingHits : public SearchSink {
public:
  PrintingHits(ToolStatus& status, SearchWalk& walk) : status_(status), walk_(walk) {}
  void addHit(std::string_view nodePath, const EntryRecord&, bool) override {
    // Node paths are printed in stored form: any printed path can be given back to a command.
    std::fwrite(nodePath.data(), 1, nodePath.size(), stdout);
    std::fputc('\n', stdout);
  }
  void showProgress(std::string_view nodePath) override { progress_.assign(nodePath); }

protected:
  void drain() override {
    status_.show(progress_);
    if (status_.interrupted()) walk_.requestStop();
  }

private:
  ToolStatus& status_;
  SearchWalk& walk_;
  std::string progress_;
};

// "name,folder,comment,label,description": the switches named are on, the others off.
bool parseFields(const std::string& list, KeywordFields& fields, std::string& error) {
  fields = KeywordFields{false, false, false, false, false};
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    std::string word = list.substr(start, end - start);
    if (word == "name") fields.fileName = true;
    else if (word == "folder") fields.folderName = true;
    else if (word == "comment") fields.fileComment = true;
    else if (word == "label") fields.volumeLabel = true;
    else if (word == "description") fields.description = true;
    else {
      error = "unknown field '" + word + "' (name, folder, comment, label, description)";
      return false;
    }
    start = end + 1;
  }
  return true;
}

int runSearch(Context& context, const std::vector<std::string>& args);
const Command kSearch{"search", "KEYWORD [--in NODE] [--subfolders|--no-subfolders] "
                                "[--fields name,folder,comment,label,description] [--no-index]",
                      200, runSearch};
CommandRegistrar registerSearch(kSearch);

int runSearch(Context& context, const std::vector<std::string>& args) {
  ParsedArgs parsed;
  std::string error;
  if (!parseArgs(args, {{"--in", true}, {"--subfolders", false}, {"--no-subfolders", false}, {"--fields", true},
                  {"--no-index", false}},
                 1, 1, parsed, error))
    return usageError(kSearch, error);

  SearchDialogSettings settings;
  settings.load();
  KeywordFields fields = KeywordFields::fromSettings(settings);
  if (const std::string* list = parsed.value("--fields"); list && !parseFields(*list, fields, error))
    return usageError(kSearch, error);
  bool subfolders = settings.subfolders;
  for (const auto& [option, value] : parsed.options) {
    if (option == "--subfolders") subfolders = true;
    if (option == "--no-subfolders") subfolders = false;
  }

  if (!context.openDatabase()) return kExitFailed;
  std::string start = context.doc().rootNodePath();
  if (const std::string* in = parsed.value("--in"); in && !context.nodeArgument(*in, start)) return kExitFailed;

  static char buffer[1 << 16];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  KeywordCriteria criteria(context.doc());
  criteria.setKeyword(parsed.positional[0]);
  criteria.setFields(fields);
  SearchWalk walk(context.doc());
  // Volumes whose index is current are answered from it; the others are walked and indexed.
  SearchIndex index(SearchIndex::folderFor(context.doc().homePath()));
  if (!parsed.has("--no-index")) walk.setIndex(&index);
  ToolStatus status;
  PrintingHits hits(status, walk);
  int answer = walk.run(start, subfolders, criteria, hits);
  std::fflush(stdout);
  return answer == 0 ? kExitDone : kExitFailed;
}

}  // namespace

}  // namespace velmor::cli
