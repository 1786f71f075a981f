// SectionIndex: the sections of one volume file met so far, by name without ASCII letter case,
// for the volume reader. Names are not kept: where two hashes are equal, the reader reads the
// header lines again to tell the names apart. Internal to src/tools.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace velmor {

// A hash of a section name with ASCII letter case ignored.
uint64_t hashSectionName(std::string_view name);

struct IndexedSection {
  uint64_t header = 0;  // where its header line starts: the name is read from there, not kept
  uint64_t body = 0;
  uint64_t lastFound = 0;
  bool hasLast = false;
};

// The sections met so far: open addressing over the hashes of their names. Names are not kept:
// where two hashes are equal, the caller reads the header lines to tell the names apart. The infos
// live in chunks, so a listing may keep a pointer to its section while nested listings add others.
class SectionIndex {
public:
  // Keeps the memory of the last file: the next volume of a walk is usually of a similar size,
  // and fresh pages cost a fault each.
  void clear() {
    if (slots_.empty())
      slots_.resize(kInitialSlots);
    else
      std::fill(slots_.begin(), slots_.end(), Slot{});
    infoCount_ = 0;
  }
  // sameName(info) tells whether a section of an equal hash has the name looked for.
  template <class SameName>
  IndexedSection* find(uint64_t hash, SameName&& sameName) {
    if (slots_.empty()) return nullptr;
    for (size_t i = hash & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
      const Slot& slot = slots_[i];
      if (slot.info == kEmpty) return nullptr;
      if (slot.hash == hash && sameName(info(slot.info))) return &info(slot.info);
    }
  }
  // Of the sections of this hash that sameName accepts, the one met first in the file (the lowest
  // info number): a probe chain need not keep file order once the table has grown.
  template <class SameName>
  IndexedSection* findFirst(uint64_t hash, SameName&& sameName) {
    if (slots_.empty()) return nullptr;
    uint32_t best = kEmpty;
    for (size_t i = hash & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
      const Slot& slot = slots_[i];
      if (slot.info == kEmpty) break;
      if (slot.hash == hash && slot.info < best && sameName(info(slot.info))) best = slot.info;
    }
    return best == kEmpty ? nullptr : &info(best);
  }
  // The first section of a name wins: a later one of the same name is not added.
  template <class SameName>
  IndexedSection* insert(uint64_t hash, uint64_t header, uint64_t body, SameName&& sameName,
                         bool& added) {
    if (slots_.empty()) clear();
    if ((infoCount_ + 1) * 4 > slots_.size() * 3) grow();
    size_t i = hash & (slots_.size() - 1);
    for (;; i = (i + 1) & (slots_.size() - 1)) {
      Slot& slot = slots_[i];
      if (slot.info == kEmpty) break;
      if (slot.hash == hash && sameName(info(slot.info))) {
        added = false;
        return &info(slot.info);
      }
    }
    if (infoCount_ / kChunkInfos == chunks_.size())
      chunks_.push_back(std::make_unique<IndexedSection[]>(kChunkInfos));
    const uint32_t at = static_cast<uint32_t>(infoCount_++);
    slots_[i] = Slot{hash, at};
    info(at) = IndexedSection{header, body};
    added = true;
    return &info(at);
  }

private:
  static constexpr uint32_t kEmpty = UINT32_MAX;
  static constexpr size_t kInitialSlots = 1024;
  struct Slot {
    uint64_t hash = 0;
    uint32_t info = kEmpty;
  };
  void grow() {
    spare_.assign(slots_.size() * 2, Slot{});
    spare_.swap(slots_);
    for (const Slot& slot : spare_) {
      if (slot.info == kEmpty) continue;
      size_t i = slot.hash & (slots_.size() - 1);
      while (slots_[i].info != kEmpty) i = (i + 1) & (slots_.size() - 1);
      slots_[i] = slot;
    }
  }

  IndexedSection& info(uint32_t at) { return chunks_[at / kChunkInfos][at % kChunkInfos]; }

  std::vector<Slot> slots_, spare_;
  // Chunks that never move, kept from file to file.
  static constexpr size_t kChunkInfos = 4096;
  std::vector<std::unique_ptr<IndexedSection[]>> chunks_;
  size_t infoCount_ = 0;
};

}  // namespace velmor
