// The export option pane (template 175): subfolders, folder heading or folders only, the field
// delimiter, quoting and the widths of the nineteen fields. The Export dialog hosts it in export
// mode; the Print Layout dialog hosts it in print mode, where "Folder heading" shows as well. The
// host loads and stores the values in its own settings section; print mode stores no "Folders
// only", so the print host keeps that one in memory.
#pragma once

#include <QWidget>
#include <array>

#include "app/engine_options.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace velmor {

class ExportOptionPane : public QWidget {
  Q_OBJECT
public:
  enum class Mode { Export, Print };

  explicit ExportOptionPane(Mode mode, QWidget* parent = nullptr);

  Mode mode() const { return mode_; }
  // Shows the values: the delimiter selects "one space" for " ", "comma" for ",", else "specific
  // :"; the edit always shows the stored string.
  void setValues(const OutputOptions& options);
  // The values of the controls; "specific :" gives the edit's text as typed (also empty). "Folder
  // heading", hidden in export mode, keeps the value last set there.
  OutputOptions values() const;

  // The width box of a field (field list order).
  QSpinBox* widthBox(int field) const { return widths_[static_cast<size_t>(field)]; }

private:
  Mode mode_;
  OutputOptions shown_;
  QCheckBox* subfolders_ = nullptr;
  QCheckBox* folderHeading_ = nullptr;
  QCheckBox* foldersOnly_ = nullptr;
  QRadioButton* space_ = nullptr;
  QRadioButton* comma_ = nullptr;
  QRadioButton* specific_ = nullptr;
  QLineEdit* delimiter_ = nullptr;
  QCheckBox* quote_ = nullptr;
  std::array<QSpinBox*, OutputOptions::kFieldCount> widths_{};
};

}  // namespace velmor
