// The View Option dialog: the window arrangement for the next start, the highlight of the lists'
// selected rows, folders first, and the information columns of the volume list.
#pragma once

#include <QDialog>

class QCheckBox;
class QRadioButton;

namespace velmor {

class FolderView;
class MainView;

class ViewOptionDialog : public QDialog {
  Q_OBJECT

public:
  // The views must outlive the dialog.
  ViewOptionDialog(MainView& tree, FolderView& fileList, FolderView& volumeList,
                   QWidget* parent = nullptr);

  // Shows the dialog modally with the current settings; on OK applies highlight, folders first and
  // the columns at once. Returns the arrangement for the next start (the current one on Cancel).
  int run(int currentArrangement);

  // The subitem of the volume list each column box stands for, in the order they are applied.
  static constexpr int kColumnCount = 11;

private:
  void loadFromViews(int arrangement);
  int applyToViews();

  MainView& tree_;
  FolderView& fileList_;
  FolderView& volumeList_;
  QRadioButton* arrangement_[4];
  QRadioButton *hiliteName_, *hiliteRow_, *foldersFirst_, *nameOrder_;
  QCheckBox* columns_[kColumnCount];
};

}  // namespace velmor
