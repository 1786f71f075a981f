// The pair list of one folder being compared: every entry listed on the left and then on the right
// is merged into a list of pairs, one per name, by the catalogue's merge rule:
//
//   The list keeps non-folders before folders and names ascending (compareNoCase of the real
//   names). An entry E of side S joins the pair of its name when there is one (replacing an
//   element of side S: a side that lists a name twice keeps the later entry); a folder E that
//   meets the pair through a non-folder first takes the pair to its own place. Otherwise E gets a
//   new pair, placed by a walk from the head that looks at each pair's left element and then its
//   right element: an element that sorts before E is passed; one that sorts after E stops the
//   walk and E goes before it, except that a right entry passes left elements (remembering the
//   first of them) and stops only at right elements. At the end E goes before the remembered
//   pair, or last.
//
// The pair of E's name is looked for in the whole list, not only up to where the walk would stop:
// with a side listed out of order, a right file "x" would otherwise stop at some right element
// before it reached the left folder "x", and one name would come out as two one-sided rows.
//
// Walking the list for every entry would make a folder of n entries cost n*n comparisons. Here the
// pairs sit in a tree kept in list order (a treap by position) whose nodes know the greatest left
// and right element of their subtree, beside a hash table from the folded name to its pair. Where
// the walk stops is then found in log(n) steps, and the list comes out pair for pair as the walk
// builds it, also when a side lists its entries out of order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/entry_record.h"
#include "tools/compare_sources.h"

namespace velmor {

// One side's entry of a pair: what judging and the result row need of the entry record.
struct PairElement {
  bool present = false;
  bool onDisk = false;  // a cabinet folder or a volume file listed from the database's disk
  uint32_t attributes = 0;
  uint32_t timeWrite = kNoTime;
  uint64_t size = 0;
  uint32_t digest = 0;
  uint32_t nameOffset = 0;  // the stored name, in the list's text pool
  uint32_t nameLength = 0;

  bool isFolder() const { return (attributes & kAttrFolder) != 0; }
};

class PairList {
public:
  static constexpr uint32_t kNone = 0xffffffffu;

  // Empties the list, keeping its memory for the next folder.
  void clear();
  // Merges one listed entry of `side` (kLeftSide or kRightSide) into the list. All left entries
  // come before the first right entry.
  void add(int side, const EntryRecord& entry, bool onDisk);

  // The pairs in list order (indexes for element()); valid until the next add or clear.
  const std::vector<uint32_t>& inOrder();
  size_t size() const { return nodes_.size(); }

  const PairElement& element(uint32_t pair, int side) const { return nodes_[pair].element[side]; }
  std::string_view name(const PairElement& element) const {
    return std::string_view(text_).substr(element.nameOffset, element.nameLength);
  }

private:
  struct Node {
    PairElement element[2];
    uint32_t keyOffset = 0;  // the folded name key shared by both elements
    uint32_t keyLength = 0;
    uint32_t left = kNone, right = kNone, parent = kNone;
    uint32_t priority = 0;
    uint32_t greatest[2] = {kNone, kNone};  // node with the greatest element of each side below
  };
  // The entry being merged.
  struct Probe {
    bool folder;
    std::string_view key;
  };

  std::string_view keyOf(uint32_t node) const {
    return std::string_view(text_).substr(nodes_[node].keyOffset, nodes_[node].keyLength);
  }
  // <0, 0, >0: element `side` of `node` against the probe (folders after non-folders).
  int compareElement(uint32_t node, int side, const Probe& probe) const;
  int compareElements(uint32_t a, uint32_t b, int side) const;
  uint32_t greaterOf(uint32_t a, uint32_t b, int side) const;

  // The first pair in list order with an element of a side in `sideMask` that sorts after the
  // probe.
  uint32_t firstGreater(const Probe& probe, unsigned sideMask) const;
  bool subtreeHasGreater(uint32_t node, const Probe& probe, unsigned sideMask) const;
  // Where a pair for the probe of `side` goes (insert before the result; kNone: append).
  uint32_t placeFor(const Probe& probe, int side) const;

  void update(uint32_t node);
  void updateUpward(uint32_t node);
  void rotateUp(uint32_t node);
  void insertBefore(uint32_t node, uint32_t before);
  void unlink(uint32_t node);
  void setElement(PairElement& element, const EntryRecord& entry, bool onDisk);

  uint32_t lookup(std::string_view key) const;
  void remember(uint32_t node);
  void growTable();

  std::vector<Node> nodes_;
  std::string text_;  // names and keys of this folder's entries
  std::string probeKey_;
  uint32_t root_ = kNone;
  uint32_t random_ = 0x9e3779b9u;
  std::vector<uint32_t> order_;
  std::vector<uint32_t> stack_;

  // Open-addressing table from a name key to the pair of that name. A slot belongs to the
  // present folder only when its generation is the table's, so clearing costs nothing.
  struct Slot {
    uint32_t node = kNone;
    uint32_t generation = 0;
  };
  std::vector<Slot> table_;
  uint32_t generation_ = 1;
  size_t tableUsed_ = 0;
};

}  // namespace velmor
