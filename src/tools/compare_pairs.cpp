// The pair list as a treap by position. A node is one pair; the in-order sequence of the tree is
// the list. Each node carries, per side, the node holding the greatest element of that side below
// it, so that "the first pair whose right element sorts after E" is one walk down from the root.
#include "tools/compare_pairs.h"

#include <functional>

#include "tools/compare_name_key.h"

namespace velmor {

namespace {

constexpr unsigned kLeftMask = 1u << kLeftSide;
constexpr unsigned kRightMask = 1u << kRightSide;

}  // namespace

void PairList::clear() {
  nodes_.clear();
  text_.clear();
  root_ = kNone;
  order_.clear();
  if (++generation_ == 0) {  // after four billion folders: start the table afresh
    for (Slot& slot : table_) slot = Slot{};
    generation_ = 1;
  }
  tableUsed_ = 0;
}

int PairList::compareElement(uint32_t node, int side, const Probe& probe) const {
  bool folder = nodes_[node].element[side].isFolder();
  if (folder != probe.folder) return folder ? 1 : -1;
  return compareNameKeys(keyOf(node), probe.key);
}

int PairList::compareElements(uint32_t a, uint32_t b, int side) const {
  bool folderA = nodes_[a].element[side].isFolder(), folderB = nodes_[b].element[side].isFolder();
  if (folderA != folderB) return folderA ? 1 : -1;
  return compareNameKeys(keyOf(a), keyOf(b));
}

uint32_t PairList::greaterOf(uint32_t a, uint32_t b, int side) const {
  if (a == kNone) return b;
  if (b == kNone) return a;
  return compareElements(b, a, side) > 0 ? b : a;
}

void PairList::update(uint32_t node) {
  Node& n = nodes_[node];
  for (int side = 0; side < 2; ++side) {
    uint32_t best = n.element[side].present ? node : kNone;
    if (n.left != kNone) best = greaterOf(best, nodes_[n.left].greatest[side], side);
    if (n.right != kNone) best = greaterOf(best, nodes_[n.right].greatest[side], side);
    n.greatest[side] = best;
  }
}

void PairList::updateUpward(uint32_t node) {
  for (; node != kNone; node = nodes_[node].parent) update(node);
}

void PairList::rotateUp(uint32_t node) {
  uint32_t parent = nodes_[node].parent;
  uint32_t grand = nodes_[parent].parent;
  if (nodes_[parent].left == node) {
    uint32_t inner = nodes_[node].right;
    nodes_[parent].left = inner;
    if (inner != kNone) nodes_[inner].parent = parent;
    nodes_[node].right = parent;
  } else {
    uint32_t inner = nodes_[node].left;
    nodes_[parent].right = inner;
    if (inner != kNone) nodes_[inner].parent = parent;
    nodes_[node].left = parent;
  }
  nodes_[parent].parent = node;
  nodes_[node].parent = grand;
  if (grand == kNone)
    root_ = node;
  else if (nodes_[grand].left == parent)
    nodes_[grand].left = node;
  else
    nodes_[grand].right = node;
  update(parent);
  update(node);
}

void PairList::insertBefore(uint32_t node, uint32_t before) {
  random_ ^= random_ << 13;
  random_ ^= random_ >> 17;
  random_ ^= random_ << 5;
  Node& n = nodes_[node];
  n.left = n.right = n.parent = kNone;
  n.priority = random_;
  update(node);
  if (root_ == kNone) {
    root_ = node;
    return;
  }
  // The new node becomes the last node before `before`: the rightmost of its left subtree, or its
  // left child; appending makes it the rightmost node of all.
  uint32_t at;
  bool asLeft = false;
  if (before == kNone) {
    at = root_;
    while (nodes_[at].right != kNone) at = nodes_[at].right;
  } else if (nodes_[before].left == kNone) {
    at = before;
    asLeft = true;
  } else {
    at = nodes_[before].left;
    while (nodes_[at].right != kNone) at = nodes_[at].right;
  }
  (asLeft ? nodes_[at].left : nodes_[at].right) = node;
  nodes_[node].parent = at;
  while (nodes_[node].parent != kNone &&
         nodes_[node].priority > nodes_[nodes_[node].parent].priority)
    rotateUp(node);
  updateUpward(nodes_[node].parent);
}

void PairList::unlink(uint32_t node) {
  for (;;) {
    uint32_t left = nodes_[node].left, right = nodes_[node].right;
    if (left == kNone || right == kNone) break;
    rotateUp(nodes_[left].priority > nodes_[right].priority ? left : right);
  }
  uint32_t child = nodes_[node].left != kNone ? nodes_[node].left : nodes_[node].right;
  uint32_t parent = nodes_[node].parent;
  if (child != kNone) nodes_[child].parent = parent;
  if (parent == kNone)
    root_ = child;
  else if (nodes_[parent].left == node)
    nodes_[parent].left = child;
  else
    nodes_[parent].right = child;
  nodes_[node].left = nodes_[node].right = nodes_[node].parent = kNone;
  updateUpward(parent);
}

bool PairList::subtreeHasGreater(uint32_t node, const Probe& probe, unsigned sideMask) const {
  for (int side = 0; side < 2; ++side) {
    if (!(sideMask & (1u << side))) continue;
    uint32_t best = nodes_[node].greatest[side];
    if (best != kNone && compareElement(best, side, probe) > 0) return true;
  }
  return false;
}

uint32_t PairList::firstGreater(const Probe& probe, unsigned sideMask) const {
  uint32_t at = root_;
  if (at == kNone || !subtreeHasGreater(at, probe, sideMask)) return kNone;
  for (;;) {
    const Node& n = nodes_[at];
    if (n.left != kNone && subtreeHasGreater(n.left, probe, sideMask)) {
      at = n.left;
      continue;
    }
    for (int side = 0; side < 2; ++side)
      if ((sideMask & (1u << side)) && n.element[side].present &&
          compareElement(at, side, probe) > 0)
        return at;
    at = n.right;  // the greater element is there, since the subtree has one
  }
}

uint32_t PairList::lookup(std::string_view key) const {
  if (table_.empty()) return kNone;
  size_t mask = table_.size() - 1;
  for (size_t i = std::hash<std::string_view>{}(key)&mask;; i = (i + 1) & mask) {
    const Slot& slot = table_[i];
    if (slot.generation != generation_) return kNone;
    if (keyOf(slot.node) == key) return slot.node;
  }
}

void PairList::growTable() {
  std::vector<Slot> old;
  old.swap(table_);
  table_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
  uint32_t oldGeneration = generation_;
  generation_ = 1;
  tableUsed_ = 0;
  size_t mask = table_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.generation != oldGeneration) continue;
    size_t i = std::hash<std::string_view>{}(keyOf(slot.node)) & mask;
    while (table_[i].generation == generation_) i = (i + 1) & mask;
    table_[i] = slot;
    table_[i].generation = generation_;
    ++tableUsed_;
  }
}

void PairList::remember(uint32_t node) {
  if ((tableUsed_ + 1) * 2 > table_.size()) growTable();
  std::string_view key = keyOf(node);
  size_t mask = table_.size() - 1;
  for (size_t i = std::hash<std::string_view>{}(key)&mask;; i = (i + 1) & mask) {
    Slot& slot = table_[i];
    if (slot.generation != generation_) {
      slot = Slot{node, generation_};
      ++tableUsed_;
      return;
    }
  }
}

uint32_t PairList::placeFor(const Probe& probe, int side) const {
  // A left entry stops at any element after it; a right entry only at a right one, and otherwise
  // goes before the first left element after it.
  uint32_t stop = firstGreater(probe, side == kLeftSide ? kLeftMask | kRightMask : kRightMask);
  if (stop != kNone || side == kLeftSide) return stop;
  return firstGreater(probe, kLeftMask);
}

void PairList::setElement(PairElement& element, const EntryRecord& entry, bool onDisk) {
  element.present = true;
  element.onDisk = onDisk;
  element.attributes = entry.attributes;
  element.timeWrite = entry.timeWrite;
  element.size = entry.size;
  element.digest = entry.digest;
  element.nameOffset = static_cast<uint32_t>(text_.size());
  element.nameLength = static_cast<uint32_t>(entry.name.size());
  text_ += entry.name;
}

void PairList::add(int side, const EntryRecord& entry, bool onDisk) {
  probeKey_.clear();
  appendNameKey(probeKey_, entry.name);
  const Probe probe{entry.isFolder(), probeKey_};

  uint32_t same = lookup(probe.key);
  if (same != kNone) {
    // The entry joins the pair of its name. The walk meets the pair's left element first when it
    // has one; a folder met through a non-folder takes the pair to its place among the folders.
    const Node& pair = nodes_[same];
    const PairElement& met =
        pair.element[kLeftSide].present ? pair.element[kLeftSide] : pair.element[kRightSide];
    bool move = probe.folder && !met.isFolder();
    if (move) unlink(same);
    setElement(nodes_[same].element[side], entry, onDisk);
    if (move)
      insertBefore(same, placeFor(probe, side));
    else
      updateUpward(same);
    return;
  }

  uint32_t node = static_cast<uint32_t>(nodes_.size());
  nodes_.emplace_back();
  nodes_[node].keyOffset = static_cast<uint32_t>(text_.size());
  nodes_[node].keyLength = static_cast<uint32_t>(probeKey_.size());
  text_ += probeKey_;
  setElement(nodes_[node].element[side], entry, onDisk);
  insertBefore(node, placeFor(probe, side));
  remember(node);
}

const std::vector<uint32_t>& PairList::inOrder() {
  order_.clear();
  stack_.clear();
  uint32_t at = root_;
  while (at != kNone || !stack_.empty()) {
    while (at != kNone) {
      stack_.push_back(at);
      at = nodes_[at].left;
    }
    at = stack_.back();
    stack_.pop_back();
    order_.push_back(at);
    at = nodes_[at].right;
  }
  return order_;
}

}  // namespace velmor
