// A small dialog with a tree of the catalogue, for choosing a cabinet, a volume or a folder inside
// a volume without typing its node path (the Compare window's database sides).
#pragma once

#include <QDialog>
#include <string>

namespace velmor {

class MainDoc;
class MainView;

class NodePickerDialog : public QDialog {
  Q_OBJECT
public:
  // doc must outlive the dialog; the tree opens at startPath (stored form) as far as it exists.
  NodePickerDialog(MainDoc& doc, const std::string& startPath, QWidget* parent = nullptr);

  // The node chosen (stored form); empty when none is selected.
  std::string nodePath() const;
  MainView* tree() const { return tree_; }

  // Runs the dialog; on OK `path` is the chosen node path. True on OK.
  static bool pick(MainDoc& doc, std::string& path, QWidget* parent);

private:
  MainView* tree_ = nullptr;
};

}  // namespace velmor
