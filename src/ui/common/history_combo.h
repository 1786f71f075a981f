// An editable combo box that remembers what was entered (at most 20 texts, most recent first) in a
// section of the profile, and takes a file or folder dropped on it as if the user had typed its
// path.
#pragma once

#include <QComboBox>
#include <string>

namespace velmor {

class HistoryCombo : public QComboBox {
  Q_OBJECT
public:
  explicit HistoryCombo(QWidget* parent = nullptr);

  // Reads name1, name2, ... of `section` until an empty one; the first becomes the edit text.
  void loadHistory(const std::string& section, const std::string& name);
  // Takes the edit text into the list and writes the list back (on OK of the dialog).
  void saveHistory();
  // Takes the edit text into the list without writing it: an equal text (letter case ignored)
  // moves to the top, the oldest beyond 20 falls off.
  void takeEditText();
  QStringList items() const;

signals:
  // A file or folder was dropped on the box; its path is the edit text now (editTextChanged has
  // been emitted as for typing).
  void pathDropped(const QString& path);

protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  void setItems(const std::vector<std::string>& items);
  std::string section_;
  std::string name_;
};

}  // namespace velmor
