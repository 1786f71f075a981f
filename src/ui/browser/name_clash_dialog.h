// NameClashDialog: asked when a paste or drop finds an item of the same name at the destination.
// It shows both paths with the picture of their kind and answers Overwrite (1), Overwrite All
// (1001), Skip (1002), Skip All (1003) or Quit (2, also Enter, Escape and closing). A folder never
// replaces a file nor the other way round, so such a pair offers Quit only.
#pragma once

#include <QDialog>

#include <cstdint>

#include "store/main_doc.h"

class QPushButton;

namespace velmor {

class NameClashDialog : public QDialog {
  Q_OBJECT
public:
  // Paths are real names as shown; the attributes decide the pictures (0x10: a cabinet).
  NameClashDialog(const QString& sourcePath, uint32_t sourceAttributes,
                  const QString& destinationPath, uint32_t destinationAttributes,
                  QWidget* parent = nullptr);

  // Runs the dialog; one of TransferDecision.
  TransferDecision ask();

private:
  QPushButton* answerButton(const char* text, const char* name, TransferDecision answer);
};

// The window side of a transfer: the clash dialog, the refusals with the error icon, and the failed
// file operations under the caption "dubug" without an icon. The parent must outlive the asker.
class WindowTransferAsker : public TransferAsker {
public:
  explicit WindowTransferAsker(QWidget* parent) : parent_(parent) {}
  TransferDecision askOverwrite(const std::string& sourcePath, const EntryRecord& source,
                                const std::string& destinationPath,
                                const EntryRecord& destination) override;
  void showError(const std::string& text) override;
  void showDebug(const std::string& text) override;

private:
  QWidget* parent_;
};

}  // namespace velmor
