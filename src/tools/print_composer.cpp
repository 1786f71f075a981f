// Print composition: the print tree carved from one arena, the lazy depth-first walk, the heading
// states, the line cache and the print line of an entry.
#include "tools/print_composer.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/text.h"

namespace velmor {

// Nodes live in the arena and are freed all together with it, with no destructor run for each, so
// a member must not own anything. That is why the name is a pointer and a length into the arena
// and the header a borrowed pointer. Only the print root has a null parent.
struct PrintComposer::Node {
  Node* next = nullptr;
  Node* parent = nullptr;
  Node* firstChild = nullptr;
  // Set even when the listing came out empty, so a node is enumerated at most once per job.
  bool expanded = false;  // children listed
  bool onDisk = false;    // a cabinet or volume file, not an entry inside a volume
  // Owned by headers_; stays null for folders, for entries inside a volume and for the root.
  const VolumeDoc* header = nullptr;
  uint32_t attributes = 0;
  uint32_t timeCreate = kNoTime, timeAccess = kNoTime, timeWrite = kNoTime;
  uint64_t size = 0;
  const char* nameData = "";
  size_t nameLength = 0;

  std::string_view name() const { return std::string_view(nameData, nameLength); }
  bool isFolder() const { return (attributes & kAttrFolder) != 0; }
};

namespace {

constexpr size_t kNodeBlockBytes = 500000;

}  // namespace

// Tests row after row until one would end below the limit. With rowHeight 10, gap 2, top 5 and
// bottomLimit 40 the rows end at 15, 27, 39 and 51, so 3 fit. The cap also ends the loop when the
// heights are zero.
int printRowsThatFit(int rowHeight, int gap, int top, int bottomLimit) {
  int rows = 0;
  while (rows < kMaxPrintRows && (rowHeight + gap) * rows + top + rowHeight <= bottomLimit) ++rows;
  return rows;
}

// Counts the file fields and the volume fields together, although an entry's line prints only one
// of the two groups, so the rule can be longer than the lines below it. Widths 10 and 5 give 17
// dashes.
std::string printRule(const OutputOptions& options) {
  size_t length = 0;
  for (int field = 0; field < kFieldCount; ++field) {
    int32_t width = fieldWidth(options, field);
    if (width >= 1) length += static_cast<size_t>(width) + 1;
  }
  return std::string(length, '-');
}

PrintComposer::PrintComposer(const MainDoc& doc) : doc_(doc) {}

PrintComposer::~PrintComposer() { release(); }

// The node pointers are cleared along with the arena they point into. With root_ null, line()
// answers false until the next reset().
void PrintComposer::release() {
  root_ = nullptr;
  cursor_ = nullptr;
  lastParent_ = nullptr;
  heldBack_ = nullptr;
  headers_.clear();
  arena_.reset();
}

void PrintComposer::reset(const std::string& rootNodePath, const OutputOptions& options) {
  release();
  options_ = options;
  rootPath_ = rootNodePath;
  arena_ = std::make_unique<std::pmr::monotonic_buffer_resource>(kNodeBlockBytes);
  std::pmr::polymorphic_allocator<Node> alloc(arena_.get());
  root_ = alloc.new_object<Node>();
  // The root stands for rootPath_ and is marked a folder whatever that path names, so that
  // loadChildren() lists it. The walk never returns it as an entry.
  root_->attributes = kAttrFolder;
  root_->onDisk = true;
  firstPageRows_ = 0;
  laterPageRows_ = 0;
  restart();
}

// Rewinds the walk but keeps the tree: nodes already expanded are not enumerated again. A null
// lastParent_ differs from every entry's parent, so the first entry gets a heading too when
// headings are on.
void PrintComposer::restart() {
  cursor_ = root_;
  mode_ = Mode::Descending;
  ended_ = root_ == nullptr;
  lastLine_ = -1;
  lastText_.clear();
  heading_ = 0;
  lastParent_ = nullptr;
  heldBack_ = nullptr;
}

// Zero means not measured yet; once a count is set, later calls for that kind of page change
// nothing until reset().
void PrintComposer::recordRows(int page, int rows) {
  if (page == 1 && firstPageRows_ == 0) firstPageRows_ = rows;
  if (page >= 2 && laterPageRows_ == 0) laterPageRows_ = rows;
}

bool PrintComposer::cell(int page, int row, std::string& text) {
  text.clear();
  if (row < 0 || row >= kMaxPrintRows) return false;
  if (row == 0) {
    text = "page " + std::to_string(page);
    return true;
  }
  if (row == 1) {
    text = printRule(options_);
    return true;
  }
  long n = row - 2;
  // A later page asked before the earlier ones were laid out counts with the rows of the page
  // that was measured (every page of a job has the same size).
  int first = firstPageRows_ ? firstPageRows_ : laterPageRows_;
  int later = laterPageRows_ ? laterPageRows_ : firstPageRows_;
  if (page == 2) n += first - 2;
  if (page >= 3) n += static_cast<long>(later - 2) * (page - 2) + first - 2;
  if (n < 0 || n > 0x7fffffff) return false;
  return line(static_cast<int>(n), text);
}

bool PrintComposer::line(int n, std::string& text) {
  if (n < 0 || root_ == nullptr) return false;
  if (n == lastLine_) {
    text = lastText_;
    return true;
  }
  if (n != lastLine_ + 1) {
    restart();
    std::string skipped;
    while (lastLine_ + 1 < n) {
      if (!nextLine(skipped)) return false;
      ++lastLine_;
    }
  }
  if (!nextLine(text)) return false;
  lastLine_ = n;
  lastText_ = text;
  return true;
}

// A small state machine over heading_. An entry whose parent differs from the previous one's is
// held back while a blank, the heading and another blank go out, then follows as the fourth line.
// Three entries of one folder thus take six lines.
bool PrintComposer::nextLine(std::string& text) {
  text.clear();
  switch (heading_) {
    case 0: {
      const Node* entry = nextEntry();
      if (entry == nullptr) return false;
      if (!options_.folderHeading || entry->parent == lastParent_) {
        lastParent_ = entry->parent;
        composeEntry(*entry, text);
        return true;
      }
      lastParent_ = entry->parent;
      heldBack_ = entry;
      heading_ = 1;
      text.assign(1, ' ');
      return true;
    }
    case 1: {
      heading_ = 2;
      // The print root's node path leads, so that the heading names the volume as well as the
      // folder.
      std::string path = pathFromRoot(lastParent_);
      // Trailing backslashes are dropped so that the join has exactly one: root "\" with "A\B"
      // gives "\A\B". If nothing is left, the heading is "\" alone.
      std::string heading = rootPath_;
      while (!heading.empty() && heading.back() == '\\') heading.pop_back();
      if (!path.empty()) heading.append(1, '\\').append(path);
      if (heading.empty()) heading.assign(1, '\\');
      text.assign(toRealName(heading)).append(" :");
      return true;
    }
    case 2:
      heading_ = 3;
      text.assign(1, ' ');
      return true;
    default:
      heading_ = 0;
      if (heldBack_ == nullptr) return false;
      composeEntry(*heldBack_, text);
      heldBack_ = nullptr;
      return true;
  }
}

// Alternates between two modes: Listing hands out one whole sibling list, then Descending looks
// from the head of that list for the next node with children. With A and B under the root, A
// holding x and B holding y, the order is A, B, x, y.
const PrintComposer::Node* PrintComposer::nextEntry() {
  while (!ended_ && cursor_ != nullptr) {
    if (mode_ == Mode::Listing) {
      Node* entry = cursor_;
      if (entry->next != nullptr) {
        cursor_ = entry->next;
      } else {
        cursor_ = entry->parent->firstChild;  // back to the head of this list, to descend
        mode_ = Mode::Descending;
      }
      // cursor_ has already moved on, so skipping is only a matter of output: a skipped volume
      // file still has its contents walked.
      if (options_.filterFolderOnly && !entry->isFolder()) continue;
      return entry;
    }
    // Descending at cursor_.
    Node* node = cursor_;
    // Without subfolders the root's own list is the only one; the first descent below it ends the
    // walk.
    if (!options_.subfolders && node != root_) break;
    Node* found = nullptr;
    Node* last = node;
    // Children are loaded only up to the first sibling that has some, which keeps the listing
    // lazy.
    for (Node* sibling = node; sibling != nullptr; sibling = sibling->next) {
      last = sibling;
      loadChildren(sibling);
      if (sibling->firstChild != nullptr) {
        found = sibling;
        break;
      }
    }
    if (found != nullptr) {
      cursor_ = found->firstChild;
      mode_ = Mode::Listing;
      continue;
    }
    // No sibling from here on has children, so climb to the nearest ancestor with a following
    // sibling and descend from that one. Running past the root means the walk is done.
    Node* up = last->parent;
    while (up != nullptr && up->next == nullptr) up = up->parent;
    if (up == nullptr) break;
    cursor_ = up->next;
  }
  ended_ = true;
  return nullptr;
}

// Stored names from below the root down to the node, joined by backslashes; empty for the root
// itself.
std::string PrintComposer::pathFromRoot(const Node* node) const {
  std::vector<const Node*> chain;
  for (const Node* n = node; n != nullptr && n != root_; n = n->parent) chain.push_back(n);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!path.empty()) path += '\\';
    path += (*it)->name();
  }
  return path;
}

void PrintComposer::loadChildren(Node* node) {
  if (node->expanded) return;
  node->expanded = true;
  if (!node->isFolder() && !node->onDisk) return;
  std::string relative = pathFromRoot(node);
  std::string listed = relative.empty() ? rootPath_ : rootPath_ + "\\" + relative;

  struct Child {
    EntryRecord entry;
    bool onDisk;
  };
  std::vector<Child> children;
  doc_.enumerateChildren(listed, [&](const EntryRecord& entry, bool onDisk) {
    children.push_back({entry, onDisk});
    return 0;
  });
  // Inside a volume folders come before files, then names compare without regard to case; a list
  // of on-disk entries goes by name alone. Equal names keep the order of enumeration.
  std::stable_sort(children.begin(), children.end(), [](const Child& a, const Child& b) {
    if (!a.onDisk && a.entry.isFolder() != b.entry.isFolder()) return a.entry.isFolder();
    return compareNoCase(a.entry.name, b.entry.name) < 0;
  });

  std::pmr::polymorphic_allocator<char> alloc(arena_.get());
  // tail points at the link to fill next, first the parent's firstChild and then each new node's
  // next, so the sorted order is kept.
  Node** tail = &node->firstChild;
  for (const Child& child : children) {
    Node* made = alloc.new_object<Node>();
    // The name is copied into the arena because the children vector ends with this call while the
    // node lives on.
    char* name = alloc.allocate(child.entry.name.size() + 1);
    std::memcpy(name, child.entry.name.c_str(), child.entry.name.size() + 1);
    made->nameData = name;
    made->nameLength = child.entry.name.size();
    made->parent = node;
    made->onDisk = child.onDisk;
    made->attributes = child.entry.attributes;
    made->timeCreate = child.entry.timeCreate;
    made->timeAccess = child.entry.timeAccess;
    made->timeWrite = child.entry.timeWrite;
    made->size = child.entry.size;
    if (child.onDisk && !child.entry.isFolder()) {
      // Read when the list is built, not when the line is printed. Held by unique_ptr, the header
      // keeps its address as headers_ grows.
      auto header = std::make_unique<VolumeDoc>();
      header->readHeader(doc_.fullPath(listed + "\\" + child.entry.name));
      made->header = header.get();
      headers_.push_back(std::move(header));
    }
    *tail = made;
    tail = &made->next;
  }
}

void PrintComposer::composeEntry(const Node& node, std::string& text) {
  const bool volumeFile = node.onDisk && !node.isFolder();
  const VolumeDoc* header = volumeFile ? node.header : nullptr;
  std::string path = toRealName(pathFromRoot(&node));
  std::string name = toRealName(node.name());
  size_t cut = path.rfind('\\');
  std::string folder;
  if (cut != std::string::npos) folder.assign(path, 0, cut);
  // An entry directly under the print root has no folder part and shows ".".
  if (folder.empty()) folder.push_back('.');

  std::string values[kFieldCount];
  values[kFieldCabinet] = path;
  values[kFieldPath] = path;
  values[kFieldFolderName] = folder;
  values[kFieldFileName] = name;
  if (!volumeFile) {
    values[kFieldFileSize] = formatThousands(node.size);
    static constexpr struct {
      uint32_t bit;
      char letter;
    } kLetters[] = {{kAttrFolder, 'D'},
                    {kAttrReadOnly, 'R'},
                    {kAttrHidden, 'H'},
                    {kAttrSystem, 'S'},
                    {kAttrArchive, 'A'}};
    // Letters follow the table's order, so a hidden folder gives "DH".
    for (const auto& l : kLetters)
      if (node.attributes & l.bit) values[kFieldAttributes] += l.letter;
    values[kFieldTimeUpdate] = times_.format(node.timeWrite);
    values[kFieldTimeCreate] = times_.format(node.timeCreate);
    values[kFieldTimeAccess] = times_.format(node.timeAccess);
  } else if (header != nullptr) {
    values[kFieldVolumeLabel] = header->label;
    values[kFieldVolumeSerial] = header->serial;
    values[kFieldCapacityUsed] = formatThousands(header->usedBytes);
    values[kFieldCapacityTotal] = header->totalText;
    values[kFieldFileCount] = formatThousands(header->usedFiles);
    values[kFieldFolderCount] = formatThousands(header->usedFolders);
    values[kFieldRegistrationTime] = header->registered;
    values[kFieldRegistrationPcDevice] = header->computer + ":" + header->device;
    values[kFieldStorageLocation] = header->storageLocation;
    values[kFieldDescription] = header->description;
  }

  FieldStyle style;
  style.quote = options_.fieldQuote;
  style.blankIsEmpty = false;  // a lone blank stays a blank on paper
  style.doubleQuotes = false;
  const auto& list = exportFieldList();
  bool first = true;
  for (int field = 0; field < kFieldCount; ++field) {
    int32_t width = fieldWidth(options_, field);
    if (width < 1) continue;
    // Both tests rely on the order of the field constants: file fields form one run, volume fields
    // run to the end, and those before kFieldFileSize print for every entry. A new field must be
    // placed accordingly.
    const bool fileField = field >= kFieldFileSize && field <= kFieldTimeAccess;
    const bool volumeField = field >= kFieldVolumeLabel;
    if ((fileField && volumeFile) || (volumeField && !volumeFile)) continue;
    // Written before each printed field but the first, so that fields left out leave no stray
    // delimiter.
    if (!first) text += options_.fieldDelimiter;
    first = false;
    // A volume whose header cannot be read gives its fields empty, without padding.
    if (volumeField && header == nullptr) width = 0;
    // The list is indexed by field number, so its order must match the field constants.
    appendField(text, values[field], width, list[static_cast<size_t>(field)].rightAligned, style);
  }
}

}  // namespace velmor
