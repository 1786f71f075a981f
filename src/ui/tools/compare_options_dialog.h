// The Compare Options dialog: the judgement rules of the compare window (time stamps, attributes,
// what counts as a sole entry, what is listed). It edits the "diffDialog" section: it loads the
// keys when it opens and stores them on OK; the compare window reloads them afterwards.
#pragma once

#include <QDialog>

#include "app/window_settings.h"

class QAbstractButton;

namespace velmor {

class CompareOptionsDialog : public QDialog {
  Q_OBJECT
public:
  explicit CompareOptionsDialog(QWidget* parent = nullptr);

  // The controls as the stored settings give them.
  void load(const DiffDialogSettings& settings);
  // The settings with this dialog's keys taken from the controls (the others as given).
  DiffDialogSettings result(DiffDialogSettings settings) const;

  // Loads the section, runs the dialog and stores the section on OK. Returns whether OK was chosen.
  static bool edit(QWidget* parent);

private:
  QAbstractButton* button(int id) const;
};

}  // namespace velmor
