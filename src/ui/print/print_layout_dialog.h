// PrintLayoutDialog: margins, the space between rows, the print font, and the field options of
// printed listings (the export option pane in print mode: fields, widths, delimiter, quoting,
// subfolders, folder headings, folders only). It keeps its values in section "PrintLayoutDialog";
// "Folders only" has no key in print mode and lives in memory for the rest of the run.
#pragma once

#include <QDialog>
#include <QFont>

#include "app/engine_options.h"

class QLabel;
class QSpinBox;

namespace velmor {

class ExportOptionPane;

// What a print job reads of the layout.
struct PrintLayout {
  PrintLayoutSettings settings;
  bool foldersOnly = false;
  // Reads the section, with "Folders only" from memory.
  static PrintLayout load();
  // Writes the section and keeps "Folders only" in memory.
  void save() const;
  // The print font: the stored face (a fixed-pitch face when none is stored), size, weight and
  // italic, always asking for fixed pitch.
  QFont font() const;
  // The options the composition uses, "Folders only" included.
  OutputOptions options() const;
};

class PrintLayoutDialog : public QDialog {
  Q_OBJECT
public:
  explicit PrintLayoutDialog(const PrintLayout& layout, QWidget* parent = nullptr);

  // The values as the controls hold them now.
  PrintLayout layout() const;

  // Runs the dialog; on OK the layout is stored and `layout` updated. True on OK.
  static bool edit(PrintLayout& layout, QWidget* parent = nullptr);

private:
  void showFont();
  void selectFont();

  PrintLayout layout_;
  QSpinBox* topBottom_;
  QSpinBox* leftRight_;
  QSpinBox* betweenRows_;
  QLabel* fontName_;
  QLabel* fontSize_;
  ExportOptionPane* pane_;
};

}  // namespace velmor
