// The lines of a printed listing: the page header rows, the walk over the print root (each
// folder's children listed lazily as one block, folders visited depth first), the folder headings,
// the print line of each entry, and the mapping of page rows to document lines with the rows per
// page remembered from the first page of each kind. No fonts here: the window measures the page
// and asks for rows.
#pragma once

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string>
#include <vector>

#include "app/engine_options.h"
#include "store/main_doc.h"
#include "store/volume_doc.h"
#include "tools/export_fields.h"

namespace velmor {

// Rows a page holds: row r sits at (rowHeight + gap) * r + top and fits while it ends at or above
// bottomLimit; at most kMaxPrintRows.
constexpr int kMaxPrintRows = 1001;
int printRowsThatFit(int rowHeight, int gap, int top, int bottomLimit);

// "-" repeated (width + 1) over every field of width 1 or more.
std::string printRule(const OutputOptions& options);

class PrintComposer {
public:
  // The document must outlive the composer.
  explicit PrintComposer(const MainDoc& doc);
  ~PrintComposer();

  // Starts a job over the node at rootNodePath (stored form) with the layout's options: resets the
  // line cache, the print tree and the row counts.
  void reset(const std::string& rootNodePath, const OutputOptions& options);
  // Ends a job: every volume header and node is released.
  void release();
  const std::string& rootPath() const { return rootPath_; }

  // The text of page row `row` (0 the page number, 1 the rule, from 2 the document's lines);
  // false when the document has ended before this row.
  bool cell(int page, int row, std::string& text);
  // The rows that fitted on a page: the first page's count and the later pages' count are taken
  // once each.
  void recordRows(int page, int rows);
  int firstPageRows() const { return firstPageRows_; }
  int laterPageRows() const { return laterPageRows_; }

  // Document line n (heading rows included); false past the end. Asking for n right after n - 1
  // costs one step; any other n walks again from the start.
  bool line(int n, std::string& text);

private:
  struct Node;
  enum class Mode { Descending, Listing };

  bool nextLine(std::string& text);
  const Node* nextEntry();
  void loadChildren(Node* node);
  std::string pathFromRoot(const Node* node) const;
  void composeEntry(const Node& node, std::string& text);
  void restart();

  const MainDoc& doc_;
  OutputOptions options_;
  std::string rootPath_;
  std::unique_ptr<std::pmr::monotonic_buffer_resource> arena_;
  Node* root_ = nullptr;
  std::vector<std::unique_ptr<VolumeDoc>> headers_;

  Node* cursor_ = nullptr;
  Mode mode_ = Mode::Descending;
  bool ended_ = false;

  int lastLine_ = -1;
  std::string lastText_;
  int heading_ = 0;
  const Node* lastParent_ = nullptr;
  const Node* heldBack_ = nullptr;

  int firstPageRows_ = 0;
  int laterPageRows_ = 0;
  LocalTimeText times_;
};

}  // namespace velmor
