// The evaluation of a query for one entry, in three-valued logic (an "unknown" for the tests that
// do not apply to cabinets and volume files), and what the query lets the walk and the index skip.
#include "tools/query_criteria.h"

#include <re2/re2.h>

#include <algorithm>

#include "platform/fs.h"
#include "platform/text.h"
#include "store/volume_doc.h"

namespace velmor {

namespace {

// "*" any run of characters, "?" one character; both texts folded, the name whole.
bool wildcardMatches(std::string_view pattern, std::string_view name) {
  size_t p = 0, t = 0;
  size_t starP = std::string_view::npos, starT = 0;
  while (t < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = ++p;
      starT = t;
      continue;
    }
    if (p < pattern.size() && pattern[p] == '?') {
      ++p;
      nextCodePoint(name, t);
      continue;
    }
    if (p < pattern.size() && pattern[p] == name[t]) {
      ++p;
      ++t;
      continue;
    }
    if (starP == std::string_view::npos) return false;
    // The last "*" takes one more character.
    p = starP;
    nextCodePoint(name, starT);
    t = starT;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// The cheap tests first: a conjunction stops at its first false, a disjunction at its first true.
int cost(QueryKind kind) {
  switch (kind) {
    case QueryKind::Size:
    case QueryKind::Date:
    case QueryKind::Type:
    case QueryKind::Crc:
      return 0;
    case QueryKind::Extension:
    case QueryKind::In:
    case QueryKind::Label:
      return 1;
    case QueryKind::Word:
    case QueryKind::Comment:
    case QueryKind::Wildcard:
      return 2;
    case QueryKind::Regex:
      return 3;
    default:
      return 4;
  }
}

}  // namespace

// One entry under test, with what several tests of it share, worked out on first use.
struct QueryCriteria::Subject {
  const EntryRecord& entry;
  bool onDisk;
  std::string_view walkPath;
  bool exists = false, volumeFile = false;
  std::string fullPath;
  std::unique_ptr<VolumeDoc> volume;  // a volume file's header, read once
  bool volumeRead = false;
  std::string_view real;
  bool haveReal = false;
  std::string_view folded;
  bool haveFolded = false;
};

QueryCriteria::~QueryCriteria() = default;

void QueryCriteria::setQuery(const QueryNode& root) {
  query_ = root;
  root_ = compile(query_);
  prepare();
}

void QueryCriteria::setFields(const KeywordFields& fields) {
  fields_ = fields;
  prepare();
}

QueryCriteria::Step QueryCriteria::compile(const QueryNode& node) {
  Step step;
  step.kind = node.kind;
  step.node = &node;
  for (const QueryNode& child : node.children) step.children.push_back(compile(child));
  std::stable_sort(step.children.begin(), step.children.end(),
                   [](const Step& a, const Step& b) { return cost(a.kind) < cost(b.kind); });
  if (node.kind == QueryKind::Word || node.kind == QueryKind::Comment ||
      node.kind == QueryKind::Label)
    step.matcher = KeywordMatcher(node.text);
  return step;
}

bool QueryCriteria::dependsOnEntry(const Step& step) const {
  if (step.kind == QueryKind::Word)
    return fields_.fileName || fields_.folderName || fields_.fileComment;
  if (step.kind == QueryKind::And || step.kind == QueryKind::Or || step.kind == QueryKind::Not) {
    for (const Step& child : step.children)
      if (dependsOnEntry(child)) return true;
    return false;
  }
  return true;
}

// The value of a query none of whose tests looks at an entry inside a volume: its words are false
// there.
QueryCriteria::Truth QueryCriteria::constantInside(const Step& step) const {
  switch (step.kind) {
    case QueryKind::And: {
      Truth t = True;
      for (const Step& child : step.children) t = std::min(t, constantInside(child));
      return t;
    }
    case QueryKind::Or: {
      Truth t = False;
      for (const Step& child : step.children) t = std::max(t, constantInside(child));
      return t;
    }
    case QueryKind::Not:
      return static_cast<Truth>(True - constantInside(step.children.front()));
    default:
      return False;
  }
}

// Texts every hit inside a volume holds in its folded real name or comment.
void QueryCriteria::collectLiterals(const Step& step, std::vector<std::string>& out) const {
  const QueryNode& node = *step.node;
  switch (step.kind) {
    case QueryKind::And:
      for (const Step& child : step.children) collectLiterals(child, out);
      break;
    case QueryKind::Word:
    case QueryKind::Comment:
      if (step.kind == QueryKind::Comment || fields_.fileName || fields_.folderName ||
          fields_.fileComment)
        out.push_back(step.matcher.folded());
      break;
    case QueryKind::Wildcard: {
      size_t start = 0;
      for (size_t i = 0; i <= node.text.size(); ++i) {
        if (i < node.text.size() && node.text[i] != '*' && node.text[i] != '?') continue;
        out.push_back(node.text.substr(start, i - start));
        start = i + 1;
      }
      break;
    }
    case QueryKind::Regex:
      for (std::string& run : regexLiterals(node.text)) out.push_back(std::move(run));
      break;
    case QueryKind::Extension:
      if (node.extensions.size() == 1) out.push_back("." + node.extensions.front());
      break;
    default:
      break;
  }
}

bool QueryCriteria::looksAtNumbers(const Step& step) {
  if (step.kind == QueryKind::Size || step.kind == QueryKind::Date || step.kind == QueryKind::Crc)
    return true;
  for (const Step& child : step.children)
    if (looksAtNumbers(child)) return true;
  return false;
}

// The size every hit inside a volume has at least: a size filter's lower bound, the largest of a
// conjunction's, the smallest of a disjunction's.
uint64_t QueryCriteria::sizeFloorOf(const Step& step) {
  switch (step.kind) {
    case QueryKind::Size:
      return step.node->low;
    case QueryKind::And: {
      uint64_t floor = 0;
      for (const Step& child : step.children) floor = std::max(floor, sizeFloorOf(child));
      return floor;
    }
    case QueryKind::Or: {
      uint64_t floor = UINT64_MAX;
      for (const Step& child : step.children) floor = std::min(floor, sizeFloorOf(child));
      return step.children.empty() ? 0 : floor;
    }
    default:
      return 0;
  }
}

void QueryCriteria::prepare() {
  if (!root_.node) return;
  testsNumbers_ = looksAtNumbers(root_);
  const bool entryDependent = dependsOnEntry(root_);
  descendInside_ = entryDependent || constantInside(root_) == True;
  std::vector<std::string> literals;
  if (entryDependent) collectLiterals(root_, literals);
  sizeFloor_ = entryDependent ? sizeFloorOf(root_) : 0;
  // The longest, and for the byte pass an ASCII one, or one character only itself folds to.
  std::stable_sort(literals.begin(), literals.end(),
                   [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  required_ = literals.empty() ? std::string() : literals.front();
  needle_ = LineNeedle{};
  for (const std::string& literal : literals) {
    if (literal.empty()) break;
    KeywordMatcher matcher(literal);
    if (matcher.foldedIsAscii()) {
      needle_ = LineNeedle{literal, true};
      break;
    }
    if (std::string anchor = matcher.anchor(); !anchor.empty()) {
      needle_ = LineNeedle{anchor, false};
      break;
    }
  }
}

void QueryCriteria::begin() {
  labelVolume_.clear();
  label_.clear();
}

std::string_view QueryCriteria::entryPrefilter() const {
  for (unsigned char c : required_)
    if (c >= 0x80) return {};
  return required_;
}

LineNeedle QueryCriteria::lineNeedle() const { return needle_; }

bool QueryCriteria::indexNeedle(std::string& folded, bool& below) const {
  folded = required_;
  below = descendInside_;
  return true;
}

// ---- one entry

int QueryCriteria::test(const EntryRecord& entry, bool onDisk, std::string_view walkPath,
                        bool& matched, bool& descend) {
  Subject s{entry, onDisk, walkPath};
  if (onDisk) {
    // As the keyword search: cabinets and volume files count as folders; a volume file's header
    // answers for its label and description.
    nodePath_.assign(walkPath).append("\\").append(entry.name);
    s.fullPath = doc_.fullPath(nodePath_);
    s.exists = pathExists(s.fullPath);
    s.volumeFile = isVolumePath(s.fullPath);
  }
  matched = root_.node && eval(root_, s) == True;
  if (descend) {
    const bool container =
        entry.isFolder() || (entry.flags & kEntryFlagArchiveStepped) != 0 || onDisk;
    descend = container && (onDisk || descendInside_);
  }
  return 0;
}

QueryCriteria::Truth QueryCriteria::eval(Step& step, Subject& s) {
  switch (step.kind) {
    case QueryKind::And: {
      Truth t = True;
      for (Step& child : step.children) {
        t = std::min(t, eval(child, s));
        if (t == False) break;
      }
      return t;
    }
    case QueryKind::Or: {
      Truth t = False;
      for (Step& child : step.children) {
        t = std::max(t, eval(child, s));
        if (t == True) break;
      }
      return t;
    }
    case QueryKind::Not:
      return static_cast<Truth>(True - eval(step.children.front(), s));
    case QueryKind::Word:
      return wordTruth(step.matcher, s);
    default:
      break;
  }
  if (s.onDisk) return Unknown;

  const EntryRecord& e = s.entry;
  const QueryNode& node = *step.node;
  if (!s.haveReal && (step.kind == QueryKind::Wildcard || step.kind == QueryKind::Regex ||
                      step.kind == QueryKind::Extension)) {
    s.real = e.name.find('|') == std::string::npos ? std::string_view(e.name)
                                                   : std::string_view(real_ = toRealName(e.name));
    s.haveReal = true;
  }
  switch (step.kind) {
    case QueryKind::Wildcard:
      if (!s.haveFolded) {
        foldCaseInto(s.real, folded_);
        s.folded = folded_;
        s.haveFolded = true;
      }
      return wildcardMatches(node.text, s.folded) ? True : False;
    case QueryKind::Regex:
      return RE2::PartialMatch(s.real, *node.regex) ? True : False;
    case QueryKind::Size:
      return e.size >= node.low && e.size <= node.high ? True : False;
    case QueryKind::Date:
      return e.timeWrite != kNoTime && e.timeWrite >= node.low && e.timeWrite <= node.high ? True
                                                                                           : False;
    case QueryKind::Extension: {
      const size_t dot = s.real.rfind('.');
      if (dot == std::string_view::npos) return False;
      const std::string_view ext = s.real.substr(dot + 1);
      for (const std::string& wanted : node.extensions)
        if (equalsNoCase(ext, wanted)) return True;
      return False;
    }
    case QueryKind::Type:
      switch (node.type) {
        case QueryEntryType::File:
          return e.isFolder() ? False : True;
        case QueryEntryType::Folder:
          return e.isFolder() ? True : False;
        case QueryEntryType::Archive:
          return (e.flags & kEntryFlagArchiveStepped) ? True : False;
      }
      return False;
    case QueryKind::Crc:
      return e.digest != 0 && e.digest == node.crc ? True : False;
    case QueryKind::Comment:
      return step.matcher.contains(e.comment) ? True : False;
    case QueryKind::Label:
      return step.matcher.contains(labelOf(s.walkPath)) ? True : False;
    case QueryKind::In: {
      // Below the node: the entry's folder is the node or lies below it.
      const std::string& at = node.text;
      if (!startsWithNoCase(s.walkPath, at)) return False;
      // startsWithNoCase may have matched letters of another byte length: compare the rest whole.
      size_t i = 0, j = 0;
      while (j < at.size()) {
        nextCodePoint(s.walkPath, i);
        nextCodePoint(at, j);
      }
      return i == s.walkPath.size() || s.walkPath[i] == '\\' ? True : False;
    }
    default:
      return False;
  }
}

QueryCriteria::Truth QueryCriteria::wordTruth(KeywordMatcher& matcher, Subject& s) {
  const EntryRecord& e = s.entry;
  const bool countsAsFolder = e.isFolder() || s.exists;
  if ((countsAsFolder ? fields_.folderName : fields_.fileName) && matcher.containsName(e.name))
    return True;
  if (fields_.fileComment && !s.volumeFile && matcher.contains(e.comment)) return True;
  if ((fields_.volumeLabel || fields_.description) && s.volumeFile && volumeMatches(matcher, s))
    return True;
  return False;
}

bool QueryCriteria::volumeMatches(KeywordMatcher& matcher, Subject& s) {
  // As the keyword search: only a regular file is read, and an unreadable header reads as empty.
  if (!isRegularFile(s.fullPath)) return matcher.empty();
  if (!s.volumeRead) {
    s.volume = loadVolume(s.fullPath);
    s.volumeRead = true;
  }
  if (fields_.volumeLabel && matcher.contains(s.volume->label)) return true;
  if (!fields_.description) return false;
  return matcher.contains(s.volume->description) || matcher.contains(s.volume->storageLocation);
}

// The label of the volume a walk path lies in; the last one is kept, since entries of one volume
// come one after another.
const std::string& QueryCriteria::labelOf(std::string_view walkPath) {
  if (!labelVolume_.empty() && walkPath.substr(0, labelVolume_.size()) == labelVolume_ &&
      (walkPath.size() == labelVolume_.size() || walkPath[labelVolume_.size()] == '\\'))
    return label_;
  label_.clear();
  labelVolume_.clear();
  NodeLocation where = doc_.locate(std::string(walkPath));
  if (where.kind != NodeLocation::InVolume) return label_;
  // The volume's node path: the walk path less as many components as the folder path has.
  size_t cut = walkPath.size();
  if (where.folderPath != "\\")
    for (size_t n = std::count(where.folderPath.begin(), where.folderPath.end(), '\\');
         n > 0 && cut != 0; --n)
      cut = walkPath.rfind('\\', cut - 1);
  if (cut == std::string_view::npos) return label_;
  labelVolume_ = walkPath.substr(0, cut);
  if (isRegularFile(where.diskPath)) label_ = loadVolume(where.diskPath)->label;
  return label_;
}

}  // namespace velmor
