// QueryCriteria: the search by a query (tools/query_parse.h). Plain words test an entry as the
// keyword search does, in the fields chosen for it; wildcards, regular expressions and filters test
// the entries inside volumes only. A cabinet or a volume file is therefore a hit only through plain
// words: for it every other test is "unknown", and a query is a hit only where it is surely true
// (so "!ext:jpg" finds no cabinet, and "photo | size:>1G" finds a volume called Photos).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store/main_doc.h"
#include "tools/keyword_criteria.h"
#include "tools/keyword_match.h"
#include "tools/query_parse.h"
#include "tools/search_walk.h"

namespace velmor {

class VolumeDoc;

class QueryCriteria : public SearchCriteria {
public:
  // The document must outlive the criteria.
  explicit QueryCriteria(const MainDoc& doc) : doc_(doc) {}
  ~QueryCriteria() override;

  // The query of the next runs: the root of a query parseQuery accepted.
  void setQuery(const QueryNode& root);
  // The fields the plain words look in.
  void setFields(const KeywordFields& fields);
  const KeywordFields& fields() const { return fields_; }

  void begin() override;
  int test(const EntryRecord& entry, bool onDisk, std::string_view walkPath, bool& matched,
           bool& descend) override;
  // Every hit inside a volume holds the longest text the query requires of its folded name or
  // comment (a plain word, a wildcard's or a pattern's literal part, ".ext", a comment word).
  std::string_view entryPrefilter() const override;
  LineNeedle lineNeedle() const override;
  bool indexNeedle(std::string& folded, bool& below) const override;
  uint64_t indexSizeFloor() const override { return sizeFloor_; }
  // Only size:, date: and crc: look at an entry's numbers.
  bool testsNumbers() const override { return testsNumbers_; }

  // The literal chosen for the narrowing (exposed for tests): empty when the query requires none.
  const std::string& requiredText() const { return required_; }

private:
  enum Truth : uint8_t { False = 0, Unknown = 1, True = 2 };
  struct Step {
    QueryKind kind = QueryKind::And;
    std::vector<Step> children;
    const QueryNode* node = nullptr;
    KeywordMatcher matcher;
  };
  struct Subject;

  Step compile(const QueryNode& node);
  Truth eval(Step& step, Subject& s);
  Truth wordTruth(KeywordMatcher& matcher, Subject& s);
  bool volumeMatches(KeywordMatcher& matcher, Subject& s);
  const std::string& labelOf(std::string_view walkPath);
  bool dependsOnEntry(const Step& step) const;
  Truth constantInside(const Step& step) const;
  void collectLiterals(const Step& step, std::vector<std::string>& out) const;
  static bool looksAtNumbers(const Step& step);
  static uint64_t sizeFloorOf(const Step& step);
  void prepare();

  const MainDoc& doc_;
  QueryNode query_;
  Step root_;
  KeywordFields fields_;
  bool descendInside_ = true;
  bool testsNumbers_ = true;
  uint64_t sizeFloor_ = 0;
  std::string required_;
  LineNeedle needle_;
  std::string nodePath_, real_, folded_, label_, labelVolume_;
};

}  // namespace velmor
