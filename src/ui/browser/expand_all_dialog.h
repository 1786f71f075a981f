// The small window of Expand all and Fold all: shown only when the walk lasts two seconds or more,
// with a Stop button that ends the walk after the current node.
#pragma once

#include <QDialog>

namespace velmor {

class ExpandAllDialog : public QDialog {
  Q_OBJECT

public:
  explicit ExpandAllDialog(QWidget* parent = nullptr);
  bool stopRequested() const { return stop_; }

protected:
  void reject() override;  // Stop, Escape and the close box only ask the walk to stop

private:
  bool stop_ = false;
};

}  // namespace velmor
