// The frame's node transfer.
#include "ui/browser/transfer_commands.h"

#include "ui/app/main_frame.h"
#include "ui/browser/node_transfer.h"
#include "ui/register/register_command.h"

namespace velmor {

// Call this once the frame has its tree view and both lists, since all three are dereferenced
// here.
NodeTransfer* installTransferCommands(MainFrame& frame) {
  auto* transfer = new NodeTransfer(frame.document(), *frame.treeView(), *frame.volumeList(),
                                    *frame.fileList(), &frame);
  transfer->setObjectName("nodeTransfer");
  // The frame is the connection's context, so the lambda holding a reference to it is disconnected
  // when the frame is destroyed.
  QObject::connect(transfer, &NodeTransfer::registrationRequested, &frame,
                   [&frame](const std::string& cabinetNodePath, const QString& diskPath) {
                     requestRegistration(*frame.treeView(), cabinetNodePath, diskPath);
                   });
  return transfer;
}

}  // namespace velmor
