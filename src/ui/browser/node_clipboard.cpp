// The node list block and the clipboard data around it.
#include "ui/browser/node_clipboard.h"

#include <QMimeData>
#include <QUrl>

#include <cstdint>
#include <cstring>

namespace velmor {
namespace {

// Packs node paths into one byte block for the clipboard or a drag, and unpacks such data into
// paths again. makeNodeMimeData wraps what buildNodeListBlock writes; readTransferPaths picks the
// format present and hands its bytes to readNodeListBlock, so writer and reader must keep to one
// layout. Whether the nodes were cut or copied travels only as the format name, not inside the
// block.
constexpr int kListOffset = 20;

// Stores the low byte first on any machine, so 20 becomes 14 00 00 00 in hex. The block must
// already reach at + 4 bytes.
void putWord(QByteArray& block, int at, uint32_t value) {
  for (int i = 0; i < 4; ++i) block[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

uint32_t wordAt(const QByteArray& block, int at) {
  uint32_t value = 0;
  // Each byte goes through uint8_t first, or one of 0x80 and above could sign-extend into the
  // higher bits.
  for (int i = 0; i < 4; ++i)
    value |= static_cast<uint32_t>(static_cast<uint8_t>(block[at + i])) << (8 * i);
  return value;
}

}  // namespace

QByteArray buildNodeListBlock(const std::vector<std::string>& paths) {
  QByteArray block(kListOffset + 2, '\0');
  putWord(block, 0, kListOffset);  // drop point, non-client and wide flags stay 0
  for (const std::string& path : paths) {
    // The new path goes over the end marker; two zero bytes end the list again.
    int at = static_cast<int>(block.size()) - 2;
    // A 3-byte path takes the empty block from 22 to 26 bytes: path at 20, its zero at 23, end
    // marker at 24. resize leaves the new bytes unset, so all zeros are written explicitly.
    block.resize(block.size() + static_cast<qsizetype>(path.size()) + 1);
    std::memcpy(block.data() + at, path.data(), path.size());
    block[at + static_cast<int>(path.size())] = '\0';
    block[block.size() - 2] = '\0';
    block[block.size() - 1] = '\0';
  }
  return block;
}

std::vector<std::string> readNodeListBlock(const QByteArray& block) {
  std::vector<std::string> paths;
  if (block.size() < 4) return paths;
  uint32_t offset = wordAt(block, 0);
  // Compared unsigned, so a huge offset is refused here instead of turning negative.
  if (offset >= static_cast<uint32_t>(block.size())) return paths;
  qsizetype at = offset;
  while (at < block.size()) {
    qsizetype end = block.indexOf('\0', at);
    if (end < 0 || end == at) break;  // an unterminated or empty string ends the list
    paths.emplace_back(block.constData() + at, static_cast<size_t>(end - at));
    at = end + 1;
  }
  return paths;
}

QMimeData* makeNodeMimeData(const std::vector<std::string>& paths, bool cut) {
  auto* data = new QMimeData;
  data->setData(cut ? kNodeCutFormat : kNodeFormat, buildNodeListBlock(paths));
  return data;
}

TransferPaths readTransferPaths(const QMimeData* data) {
  TransferPaths out;
  if (data == nullptr) return out;
  if (data->hasUrls()) {
    for (const QUrl& url : data->urls())
      if (url.isLocalFile()) out.paths.push_back(url.toLocalFile().toStdString());
    // URLs that name no local file yield nothing, and the node formats then get their turn.
    if (!out.paths.empty()) {
      out.shellFiles = true;
      return out;
    }
  }
  if (data->hasFormat(kNodeFormat)) {
    out.paths = readNodeListBlock(data->data(kNodeFormat));
  } else if (data->hasFormat(kNodeCutFormat)) {
    out.cut = true;
    out.paths = readNodeListBlock(data->data(kNodeCutFormat));
  }
  return out;
}

bool offersTransfer(const QMimeData* data) {
  return data != nullptr &&
         (data->hasUrls() || data->hasFormat(kNodeFormat) || data->hasFormat(kNodeCutFormat));
}

bool offersDrop(const QMimeData* data) {
  return data != nullptr && (data->hasUrls() || data->hasFormat(kNodeFormat));
}

}  // namespace velmor
