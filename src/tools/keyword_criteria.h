// KeywordCriteria: the keyword search. An entry is a hit when the keyword is in its name (folder
// names and file names each with their own switch; cabinets and volume files count as folders), in
// its comment, or, for a volume file, in the volume's label, description or storage location.
#pragma once

#include <string>
#include <string_view>

#include "app/engine_options.h"
#include "store/main_doc.h"
#include "tools/keyword_match.h"
#include "tools/search_walk.h"

namespace velmor {

// The five switches of the keyword pane.
struct KeywordFields {
  bool fileName = true;
  bool folderName = true;
  bool fileComment = false;
  bool volumeLabel = false;
  bool description = false;  // the volume's comment or its storage location

  static KeywordFields fromSettings(const SearchDialogSettings& settings);
  void toSettings(SearchDialogSettings& settings) const;
  bool operator==(const KeywordFields&) const = default;
};

class KeywordCriteria : public SearchCriteria {
public:
  // The document must outlive the criteria.
  explicit KeywordCriteria(const MainDoc& doc) : doc_(doc) {}

  // Taken at the start of each run; the keyword is used exactly as typed.
  void setKeyword(std::string_view keyword);
  const std::string& keyword() const { return matcher_.keyword(); }
  void setFields(const KeywordFields& fields) { fields_ = fields; }
  const KeywordFields& fields() const { return fields_; }

  int test(const EntryRecord& entry, bool onDisk, std::string_view walkPath, bool& matched,
           bool& descend) override;
  // An entry inside a volume is a hit only by its name or comment, both tested against the folded
  // keyword: an ASCII one can be looked for in the entry's text first. With none of the entry
  // fields on, the walk never goes below a volume's top folder, which is read as it is.
  std::string_view entryPrefilter() const override {
    return entryTests() && matcher_.foldedIsAscii() ? std::string_view(matcher_.folded())
                                                    : std::string_view();
  }
  // The ASCII keyword itself, or one character of another keyword that only itself folds to.
  LineNeedle lineNeedle() const override { return entryTests() ? needle_ : LineNeedle{}; }
  // The folded keyword; with none of the entry fields on no entry inside a volume is a hit.
  bool indexNeedle(std::string& folded, bool& below) const override {
    below = entryTests();
    folded = below ? matcher_.folded() : std::string();
    return true;
  }
  bool testsNumbers() const override { return false; }

private:
  bool volumeMatches(const std::string& fullPath);
  bool entryTests() const { return fields_.fileName || fields_.folderName || fields_.fileComment; }

  const MainDoc& doc_;
  KeywordMatcher matcher_;
  LineNeedle needle_;
  KeywordFields fields_;
  std::string nodePath_;
};

}  // namespace velmor
