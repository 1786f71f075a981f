// The duplicates search in three steps: every file of every volume below the node as a small item
// (size, digest, a tag of its folded name, where it is), read from the volumes' duplicates
// columns; the items grouped by a hash of (size, digest) and of (size, name tag); and the groups'
// members read again through the volumes' indexes for their node paths and checked.
#include "tools/duplicates.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <unordered_map>

#include "platform/text.h"
#include "store/volume_doc.h"
#include "tools/dupes_column.h"
#include "tools/export_fields.h"

namespace velmor {

namespace {

uint64_t mix(uint64_t a, uint64_t b) {
  uint64_t h = a * 0x9e3779b97f4a7c15ull ^ (b + 0x632be59bd9b4e019ull + (a << 6) + (a >> 2));
  h ^= h >> 31;
  h *= 0xbf58476d1ce4e5b9ull;
  h ^= h >> 29;
  return h;
}

// Which entries of a volume lie below a folder of it: an entry is inside when its chain of parents
// names the folder's components from the root, compared ignoring case like node paths.
std::vector<bool> entriesBelow(VolumeIndex& index, std::string_view folderPath) {
  std::vector<std::string> parts;
  for (size_t at = 0; at < folderPath.size();) {
    size_t next = folderPath.find('\\', at);
    if (next == std::string_view::npos) next = folderPath.size();
    if (next > at) parts.emplace_back(folderPath.substr(at, next - at));
    at = next + 1;
  }
  const size_t n = index.entryCount();
  // matched[i]: how many leading components the entry's chain (itself included) names; -1 off it.
  std::vector<int> matched(n, -1);
  std::vector<bool> inside(n, false);
  EntryRecord record;
  const int want = static_cast<int>(parts.size());
  for (size_t i = 0; i < n; ++i) {
    const uint32_t parent = index.parent(i);
    const int above = parent == VolumeIndex::kNoParent ? 0 : matched[parent];
    if (above < 0) continue;
    if (above == want) {
      matched[i] = want;
      inside[i] = true;
      continue;
    }
    parseEntryText(index.entryText(i), record);
    if (equalsNoCase(record.name, parts[static_cast<size_t>(above)])) matched[i] = above + 1;
  }
  return inside;
}

}  // namespace

// One file as the grouping sees it.
struct DuplicateFinder::Item {
  uint64_t size;
  uint32_t name;    // the name's tag (DupesNameKey)
  uint32_t digest;  // 0: no digest
  uint32_t slot;    // the volume
  uint32_t entry;   // its number in the volume's index
};

struct DuplicateFinder::VolumeSlot {
  std::string nodePath;    // the volume's node path
  std::string diskPath;    // the volume file
  std::string folderPath;  // where the search starts inside it: "\" for the whole volume
};

namespace {

struct Keyed {
  uint64_t key;
  uint32_t item;
};

// The runs of two or more equal keys of a sorted list: `emit` gets each (first, last).
template <class Emit>
void forEachRun(std::vector<Keyed>& keyed, Emit&& emit) {
  std::sort(keyed.begin(), keyed.end(), [](const Keyed& x, const Keyed& y) {
    return x.key != y.key ? x.key < y.key : x.item < y.item;
  });
  const Keyed* last = keyed.data() + keyed.size();
  for (const Keyed* it = keyed.data(); it != last;) {
    const Keyed* run = it;
    while (run != last && run->key == it->key) ++run;
    if (run - it > 1) emit(it, run);
    it = run;
  }
}

}  // namespace

DuplicateFinder::DuplicateFinder(const MainDoc& doc, SearchIndex* index)
    : doc_(doc),
      ownIndex_(SearchIndex::folderFor(doc.homePath())),
      index_(index ? index : &ownIndex_) {}

void DuplicateFinder::collectVolumes(const std::string& nodePath,
                                     std::vector<VolumeSlot>& out) const {
  NodeLocation where = doc_.locate(nodePath);
  if (where.kind == NodeLocation::InVolume) {
    // The volume's node path: the node path less the folder inside it.
    std::string volumeNode = nodePath;
    if (where.folderPath != "\\") volumeNode.resize(nodePath.size() - where.folderPath.size());
    out.push_back({volumeNode, where.diskPath, where.folderPath});
    return;
  }
  if (where.kind != NodeLocation::DiskFolder) return;
  std::vector<std::string> children;
  doc_.enumerateChildren(nodePath, [&](const EntryRecord& entry, bool onDisk) {
    if (onDisk && !entry.name.empty()) children.push_back(nodePath + "\\" + entry.name);
    return 0;
  });
  for (const std::string& child : children) collectVolumes(child, out);
}

std::vector<DuplicateGroup> DuplicateFinder::find(const std::string& startPath, DuplicateSink& sink,
                                                  DuplicateSummary& summary) {
  summary = DuplicateSummary();
  std::string nodePath = startPath;
  while (nodePath.size() > 1 && nodePath.back() == '\\') nodePath.pop_back();
  std::vector<VolumeSlot> slots;
  if (!nodePath.empty()) collectVolumes(nodePath, slots);
  std::vector<DuplicateGroup> groups;
  const size_t total = slots.size();
  auto stopped = [&] {
    summary.stopped = true;
    return std::vector<DuplicateGroup>();
  };

  // 1. Every volume's duplicates column (made from its index when the cache holds none for this
  // version of the volume file), with marks of its sizes for reading all of them in step.
  constexpr size_t kMarkEvery = 256;
  struct Source {
    std::unique_ptr<DupesColumn> column;
    std::vector<bool> inside;  // empty: the whole volume
    std::vector<uint64_t> marks;
  };
  std::vector<Source> sources(slots.size());
  std::function<bool()> keepGoing = [&sink] { return sink.keepGoing(); };
  VolumeIndex index;
  DupesColumns columns(index_->folder());
  for (size_t s = 0; s < slots.size(); ++s) {
    const VolumeSlot& slot = slots[s];
    sink.showVolume(slot.nodePath, s, total);
    if (!sink.keepGoing()) return stopped();
    auto column = std::make_unique<DupesColumn>();
    // Quiet when the index has already said that the cache cannot be written.
    if (!index_->open(slot.diskPath, index, keepGoing, columns.gatherer()) ||
        !columns.open(slot.diskPath, index, *column, keepGoing, index_->unwritable())) {
      index.close();
      if (!sink.keepGoing()) return stopped();
      ++summary.unreadable;
      continue;
    }
    ++summary.volumes;
    if (slot.folderPath != "\\") sources[s].inside = entriesBelow(index, slot.folderPath);
    index.close();
    sources[s].marks = column->sizesEvery(kMarkEvery);
    sources[s].column = std::move(column);
  }

  // 2. Groups: equal size and digest; equal size and name where one has no digest. The columns
  // are read together in windows of sizes, each window holding every file of its sizes, so that
  // a window's files are grouped while they sit in the cache.
  struct Draft {
    uint64_t size;
    uint32_t digest;
    bool probable;
    std::vector<uint32_t> members;  // in `picked`
  };
  std::vector<Draft> drafts;
  std::vector<Item> picked;  // the members of drafts
  std::vector<DupesCursor> cursors;
  std::vector<uint32_t> cursorSlot;
  for (size_t s = 0; s < sources.size(); ++s)
    if (sources[s].column) {
      cursors.emplace_back(*sources[s].column);
      cursorSlot.push_back(static_cast<uint32_t>(s));
    }
  constexpr size_t kWindow = size_t{1} << 15;
  const size_t perVolume = std::max(kMarkEvery, kWindow / std::max<size_t>(1, cursors.size()));
  std::vector<Item> window;
  std::vector<Keyed> keyed;
  auto addDraft = [&](uint64_t size, uint32_t digest, bool probable,
                      const std::vector<uint32_t>& local) {
    Draft d{size, digest, probable, {}};
    for (uint32_t m : local) {
      d.members.push_back(static_cast<uint32_t>(picked.size()));
      picked.push_back(window[m]);
    }
    drafts.push_back(std::move(d));
  };
  for (;;) {
    if (!sink.keepGoing()) return stopped();
    // The window ends at the smallest size found a little ahead in any column: every column
    // then gives at most about perVolume files, and at least one gives one.
    uint64_t bound = UINT64_MAX;
    bool more = false;
    for (size_t c = 0; c < cursors.size(); ++c) {
      if (cursors[c].atEnd()) continue;
      more = true;
      const std::vector<uint64_t>& marks = sources[cursorSlot[c]].marks;
      const size_t m = (cursors[c].position() + perVolume) / kMarkEvery;
      if (m < marks.size()) bound = std::min(bound, marks[m]);
    }
    if (!more) break;
    window.clear();
    bool without = false;
    for (size_t c = 0; c < cursors.size(); ++c) {
      const std::vector<bool>& inside = sources[cursorSlot[c]].inside;
      for (DupesCursor& cursor = cursors[c]; !cursor.atEnd() && cursor.file().size <= bound;
           cursor.advance()) {
        const DupesFile& f = cursor.file();
        if (f.size < minimumSize_ ||
            (!inside.empty() && (f.entry >= inside.size() || !inside[f.entry])))
          continue;
        without = without || f.digest == 0;
        window.push_back(Item{f.size, f.nameTag, f.digest, cursorSlot[c], f.entry});
      }
    }
    summary.filesCompared += window.size();

    keyed.clear();
    for (size_t i = 0; i < window.size(); ++i)
      if (window[i].digest != 0)
        keyed.push_back({mix(window[i].size, window[i].digest), static_cast<uint32_t>(i)});
    std::vector<uint32_t> rest, other, same;
    forEachRun(keyed, [&](const Keyed* first, const Keyed* last) {
      // Equal keys, and nearly always equal size and digest: the rare collisions are split.
      rest.clear();
      for (const Keyed* k = first; k != last; ++k) rest.push_back(k->item);
      while (rest.size() > 1) {
        const Item& lead = window[rest[0]];
        same.clear();
        other.clear();
        for (uint32_t m : rest) {
          const Item& it = window[m];
          (it.size == lead.size && it.digest == lead.digest ? same : other).push_back(m);
        }
        if (same.size() > 1) addDraft(lead.size, lead.digest, false, same);
        rest.swap(other);
      }
    });
    if (!without) continue;
    keyed.clear();
    for (size_t i = 0; i < window.size(); ++i)
      keyed.push_back({mix(window[i].size, window[i].name), static_cast<uint32_t>(i)});
    forEachRun(keyed, [&](const Keyed* first, const Keyed* last) {
      rest.clear();
      for (const Keyed* k = first; k != last; ++k) rest.push_back(k->item);
      while (rest.size() > 1) {
        const Item& head = window[rest[0]];
        same.clear();
        other.clear();
        bool anyWithout = false;
        for (uint32_t m : rest) {
          const Item& it = window[m];
          if (it.size == head.size && it.name == head.name) {
            same.push_back(m);
            anyWithout = anyWithout || it.digest == 0;
          } else {
            other.push_back(m);
          }
        }
        if (same.size() > 1 && anyWithout) addDraft(head.size, 0, true, same);
        rest.swap(other);
      }
    });
  }
  sources.clear();

  // 3. The members' node paths, volume by volume, each member checked against its volume as it is
  // now: a volume changed since the first look may hold other entries at these numbers.
  struct Member {
    uint32_t item;
    uint32_t draft;
  };
  std::vector<Member> members;
  for (size_t d = 0; d < drafts.size(); ++d)
    for (uint32_t m : drafts[d].members) members.push_back({m, static_cast<uint32_t>(d)});
  // By volume, and in each by entry number: the members of one folder come together.
  std::sort(members.begin(), members.end(), [&](const Member& a, const Member& b) {
    const Item &x = picked[a.item], &y = picked[b.item];
    return x.slot != y.slot ? x.slot < y.slot : x.entry < y.entry;
  });
  size_t rounds = 0;
  for (size_t i = 0; i < members.size(); ++i)
    if (i == 0 || picked[members[i].item].slot != picked[members[i - 1].item].slot) ++rounds;
  size_t round = 0;
  std::vector<std::vector<std::pair<uint32_t, DuplicateFile>>> found(drafts.size());
  for (size_t d = 0; d < drafts.size(); ++d) found[d].reserve(drafts[d].members.size());
  std::vector<std::vector<std::string>> foldedNames(drafts.size());
  DupesNameKey nameKey;
  EntryRecord record, ancestor;
  std::string folder;
  uint32_t folderOf = VolumeIndex::kNoParent;
  std::vector<uint32_t> chain;
  std::unordered_map<uint32_t, std::string> folders;  // folder entry -> node path, in one volume
  for (size_t at = 0; at < members.size();) {
    const uint32_t s = picked[members[at].item].slot;
    size_t end = at;
    while (end < members.size() && picked[members[end].item].slot == s) ++end;
    const VolumeSlot& slot = slots[s];
    sink.showVolume(slot.nodePath, total + round++, total + rounds);
    if (!sink.keepGoing()) return stopped();
    VolumeDoc header;
    header.readHeader(slot.diskPath);
    const bool withDigests = header.digestType == 1;
    if (!index_->open(slot.diskPath, index, keepGoing)) {
      index.close();
      if (!sink.keepGoing()) return stopped();
      at = end;
      continue;
    }
    folderOf = VolumeIndex::kNoParent;
    folder = slot.nodePath;
    folders.clear();
    for (; at < end; ++at) {
      const Item& item = picked[members[at].item];
      const Draft& draft = drafts[members[at].draft];
      if (item.entry >= index.entryCount()) continue;
      parseEntryValue(index.entryText(item.entry), record);
      const uint32_t digest = withDigests ? record.digest : 0;
      if (record.isFolder() || record.size != item.size || digest != item.digest) continue;
      if (draft.probable && DupesNameKey::tagOfFolded(nameKey.folded(record.name)) != item.name)
        continue;
      const uint32_t parent = index.parent(item.entry);
      if (parent != folderOf) {
        // Up to the nearest folder whose path is known, then down again naming each.
        chain.clear();
        uint32_t p = parent;
        for (; p != VolumeIndex::kNoParent && !folders.count(p); p = index.parent(p))
          chain.push_back(p);
        folder = p == VolumeIndex::kNoParent ? slot.nodePath : folders[p];
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
          parseEntryText(index.entryText(*it), ancestor);
          folder.append("\\").append(ancestor.name);
          folders.emplace(*it, folder);
        }
        folderOf = parent;
      }
      DuplicateFile file;
      file.nodePath.reserve(folder.size() + 1 + record.name.size());
      file.nodePath.append(folder).append("\\").append(record.name);
      file.size = record.size;
      file.digest = digest;
      file.timeWrite = record.timeWrite;
      found[members[at].draft].emplace_back(members[at].item, std::move(file));
      if (draft.probable) foldedNames[members[at].draft].push_back(nameKey.folded(record.name));
    }
    index.close();
  }

  // 4. The groups that still hold two files or more, by the bytes they waste.
  for (size_t d = 0; d < drafts.size(); ++d) {
    auto& files = found[d];
    if (files.size() < 2) continue;
    // Files by node path: the disk lists cabinets and volumes in no fixed order.
    std::vector<size_t> order(files.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      const std::string &x = files[a].second.nodePath, &y = files[b].second.nodePath;
      if (x != y) return x < y;
      const Item &p = picked[files[a].first], &q = picked[files[b].first];
      return p.slot != q.slot ? p.slot < q.slot : p.entry < q.entry;
    });
    if (!drafts[d].probable) {
      DuplicateGroup g{drafts[d].size, drafts[d].digest, false, {}};
      g.files.reserve(order.size());
      for (size_t i : order) g.files.push_back(std::move(files[i].second));
      groups.push_back(std::move(g));
      continue;
    }
    // Names equal by their hash and nearly always by their text: split the rare collisions.
    std::vector<bool> taken(files.size(), false);
    for (size_t i = 0; i < order.size(); ++i) {
      if (taken[order[i]]) continue;
      DuplicateGroup g{drafts[d].size, 0, true, {}};
      bool without = false;
      for (size_t j = i; j < order.size(); ++j) {
        const size_t k = order[j];
        if (taken[k] || foldedNames[d][k] != foldedNames[d][order[i]]) continue;
        taken[k] = true;
        without = without || files[k].second.digest == 0;
        g.files.push_back(std::move(files[k].second));
      }
      if (g.files.size() > 1 && without) groups.push_back(std::move(g));
    }
  }
  std::sort(groups.begin(), groups.end(), [](const DuplicateGroup& a, const DuplicateGroup& b) {
    if (a.wastedBytes() != b.wastedBytes()) return a.wastedBytes() > b.wastedBytes();
    if (a.size != b.size) return a.size > b.size;
    if (a.probable != b.probable) return !a.probable;
    return a.files.front().nodePath < b.files.front().nodePath;
  });
  return groups;
}

bool parseByteCount(std::string_view text, uint64_t& bytes) {
  uint64_t value = 0;
  const size_t digits = leadingDigits(text, value);
  if (digits == 0 || digits == std::string_view::npos) return false;
  std::string_view unit = text.substr(digits);
  int shift = 0;
  if (!unit.empty()) {
    if (unit[0] != 'b' && unit[0] != 'B') {
      shift = sizeUnitShift(unit[0]);
      if (shift < 0) return false;
    }
    std::string_view rest = shift ? unit.substr(1) : unit;
    if (!(rest.empty() || equalsAsciiNoCase(rest, "b") || (shift && equalsAsciiNoCase(rest, "ib"))))
      return false;
  }
  if (shift && value > (UINT64_MAX >> shift)) return false;
  bytes = value << shift;
  return true;
}

namespace {

void appendCsvField(std::string_view text, std::string& out) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out.append(text);
    return;
  }
  out.push_back('"');
  for (char c : text) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

}  // namespace

std::string duplicatesCsvHeading() {
  return "group,match,size,crc32,files,wasted,path,updated\r\n";
}

void appendDuplicatesCsv(const DuplicateGroup& group, size_t number, std::string& out) {
  char crc[16] = "";
  if (!group.probable) std::snprintf(crc, sizeof crc, "%08x", group.digest);
  LocalTimeText times;
  const std::string fixed = std::to_string(number) + (group.probable ? ",probable," : ",crc,") +
                            std::to_string(group.size) + "," + crc + "," +
                            std::to_string(group.files.size()) + "," +
                            std::to_string(group.wastedBytes()) + ",";
  for (const DuplicateFile& file : group.files) {
    out.append(fixed);
    appendCsvField(file.nodePath, out);
    out.push_back(',');
    out.append(times.format(file.timeWrite));
    out.append("\r\n");
  }
}

}  // namespace velmor
