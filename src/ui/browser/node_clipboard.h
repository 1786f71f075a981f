// The node list block that copy, cut and drag put on the clipboard: the layout of a shell file drop
// (a 20-byte header, then each node path followed by a zero byte, then one more zero byte), under
// the formats "Velmor_node" (copied or dragged) and "Velmor_node_cut" (cut). The paths are node
// paths of the open database in stored form.
#pragma once

#include <QByteArray>

#include <string>
#include <vector>

class QMimeData;

namespace velmor {

inline constexpr const char kNodeFormat[] = "Velmor_node";
inline constexpr const char kNodeCutFormat[] = "Velmor_node_cut";

// The block for these paths; 22 bytes for none.
QByteArray buildNodeListBlock(const std::vector<std::string>& paths);
// The paths of a block, read from its list offset up to the first empty string; an offset or a
// list that runs past the end gives what could be read.
std::vector<std::string> readNodeListBlock(const QByteArray& block);

// New data holding the block under one of the two formats; the caller owns it.
QMimeData* makeNodeMimeData(const std::vector<std::string>& paths, bool cut);

// What a paste or drop carries: shell files (real paths on disk), or nodes.
struct TransferPaths {
  bool shellFiles = false;
  bool cut = false;  // nodes from "Velmor_node_cut"
  std::vector<std::string> paths;
};
// Reads shell files first, then "Velmor_node", then "Velmor_node_cut"; empty when none is there.
TransferPaths readTransferPaths(const QMimeData* data);
// True when the data offers shell files or either node format.
bool offersTransfer(const QMimeData* data);
// True when the data can be dropped: shell files or dragged nodes (a cut block never travels by
// dragging).
bool offersDrop(const QMimeData* data);

// Carries out what a model accepted as a drop on a cabinet (node transfer).
class NodeDropTarget {
public:
  virtual ~NodeDropTarget() = default;
  // Shell files become registration requests; nodes are moved or copied into the cabinet (node
  // path, stored form). fromList: dropped on the volume list. True when the last item was
  // transferred.
  virtual bool dropOnCabinet(const std::string& cabinetPath, const TransferPaths& paths, bool move,
                             bool fromList) = 0;
};

}  // namespace velmor
