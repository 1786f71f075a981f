// velmor-cli search: the keyword search of the Find window, or a query (--query), one hit node
// path a line in walk order. Fields and "Subfolders" default to the Find window's settings.
#include <cstdio>

#include "app/engine_options.h"
#include "cli/cli.h"
#include "cli/tool_status.h"
#include "platform/text.h"
#include "tools/keyword_criteria.h"
#include "tools/query_criteria.h"
#include "tools/search_walk.h"

namespace velmor::cli {

namespace {

class PrintingHits : public SearchSink {
public:
  PrintingHits(ToolStatus& status, SearchWalk& walk) : status_(status), walk_(walk) {}
  void addHit(std::string_view nodePath, const EntryRecord&, bool) override {
    // Node paths are printed in stored form: any printed path can be given back to a command.
    // Lines are gathered and written in large pieces: a common word has hundreds of thousands.
    lines_.append(nodePath).push_back('\n');
    if (lines_.size() >= kFlushBytes) flush();
  }
  void flush() {
    std::fwrite(lines_.data(), 1, lines_.size(), stdout);
    lines_.clear();
  }
  void showProgress(std::string_view nodePath) override { progress_.assign(nodePath); }
  bool wantsNumbers() const override { return false; }  // only node paths are printed

protected:
  void drain() override {
    status_.show(progress_);
    if (status_.interrupted()) walk_.requestStop();
  }

private:
  ToolStatus& status_;
  SearchWalk& walk_;
  std::string progress_;
  static constexpr size_t kFlushBytes = 1 << 16;
  std::string lines_;
};

// "name,folder,comment,label,description": the switches named are on, the others off.
bool parseFields(const std::string& list, KeywordFields& fields, std::string& error) {
  fields = KeywordFields{false, false, false, false, false};
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    std::string word = list.substr(start, end - start);
    if (word == "name")
      fields.fileName = true;
    else if (word == "folder")
      fields.folderName = true;
    else if (word == "comment")
      fields.fileComment = true;
    else if (word == "label")
      fields.volumeLabel = true;
    else if (word == "description")
      fields.description = true;
    else {
      error = "unknown field '" + word + "' (name, folder, comment, label, description)";
      return false;
    }
    start = end + 1;
  }
  return true;
}

// Display columns of a text up to a byte offset: two for the wide characters of East Asian
// scripts, one for any other, so that a caret stands under the place in a terminal.
size_t columns(std::string_view text) {
  size_t n = 0;
  for (size_t i = 0; i < text.size();) {
    uint32_t cp = nextCodePoint(text, i);
    bool wide = (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
                (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
                (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
                (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp < 0x110000);
    n += wide ? 2 : 1;
  }
  return n;
}

// "velmor-cli: query: at character N, expected ...", the query and a caret under the place.
Status queryError(const std::string& query, const QueryError& error) {
  std::fprintf(stderr, "velmor-cli: query: at character %zu, %s\n", error.position,
               error.expectedText().c_str());
  size_t offset = 0;
  for (size_t chars = 1; offset < query.size() && chars < error.position; ++chars)
    nextCodePoint(query, offset);
  std::string shown = printableText(query);
  if (shown == query && query.find('\t') == std::string::npos)
    std::fprintf(stderr, "  %s\n  %s^\n", query.c_str(),
                 std::string(columns(std::string_view(query).substr(0, offset)), ' ').c_str());
  return Status::invalidArgument(error.expectedText());
}

Status runSearch(Context& context, const std::vector<std::string>& args);
const Command kSearch{"search",
                      "KEYWORD | --query EXPR [--in NODE] [--subfolders|--no-subfolders] "
                      "[--fields name,folder,comment,label,description] [--no-index]",
                      200, runSearch};
CommandRegistrar registerSearch(kSearch);

Status runSearch(Context& context, const std::vector<std::string>& args) {
  ParsedArgs parsed;
  std::string error;
  if (!parseArgs(args,
                 {{"--in", true},
                  {"--subfolders", false},
                  {"--no-subfolders", false},
                  {"--fields", true},
                  {"--no-index", false},
                  {"--query", true}},
                 0, 1, parsed, error))
    return usageError(kSearch, error);
  const std::string* query = parsed.value("--query");
  if ((query != nullptr) == (parsed.positional.size() == 1))
    return usageError(kSearch, query ? "a KEYWORD and --query: give one of them"
                                     : "a KEYWORD or --query EXPR is needed");
  // A query that cannot run is refused before the database is read.
  ParsedQuery parsedQuery;
  if (query) {
    parsedQuery = parseQuery(*query);
    if (!parsedQuery.ok) return queryError(*query, parsedQuery.error);
  }

  SearchDialogSettings settings;
  settings.load();
  KeywordFields fields = KeywordFields::fromSettings(settings);
  if (const std::string* list = parsed.value("--fields");
      list && !parseFields(*list, fields, error))
    return usageError(kSearch, error);
  bool subfolders = settings.subfolders;
  for (const auto& [option, value] : parsed.options) {
    if (option == "--subfolders") subfolders = true;
    if (option == "--no-subfolders") subfolders = false;
  }

  if (!context.openDatabase()) return Status::failed();
  std::string start = context.doc().rootNodePath();
  if (const std::string* in = parsed.value("--in"); in && !context.nodeArgument(*in, start))
    return Status::failed();

  KeywordCriteria keywordCriteria(context.doc());
  QueryCriteria queryCriteria(context.doc());
  SearchCriteria* criteria = &keywordCriteria;
  if (query) {
    queryCriteria.setQuery(parsedQuery.root);
    queryCriteria.setFields(fields);
    criteria = &queryCriteria;
  } else {
    keywordCriteria.setKeyword(parsed.positional[0]);
    keywordCriteria.setFields(fields);
  }
  SearchWalk walk(context.doc());
  // Volumes whose index is current are answered from it; the others are walked and indexed.
  SearchIndex index(SearchIndex::folderFor(context.doc().homePath()));
  if (!parsed.has("--no-index")) walk.setIndex(&index);
  ToolStatus status;
  PrintingHits hits(status, walk);
  Status answer = walk.run(start, subfolders, *criteria, hits);
  hits.flush();
  std::fflush(stdout);
  return answer;
}

}  // namespace

}  // namespace velmor::cli
