// The About box: the program's name, version and purpose, and where to find the manual.
#pragma once

#include <QDialog>

namespace velmor {

class AboutDialog : public QDialog {
  Q_OBJECT
public:
  explicit AboutDialog(QWidget* parent = nullptr);
};

}  // namespace velmor
