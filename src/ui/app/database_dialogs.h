// The two dialogs of the Database menu: "Database Open" (156), which picks a database from the
// recent list or a folder, and "Database New" (160), which names a new home folder in a location.
#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace velmor {

class OpenDatabaseDialog : public QDialog {
  Q_OBJECT
public:
  // `recent` fills the drop-down in its order; the first is selected.
  OpenDatabaseDialog(const QStringList& recent, QWidget* parent = nullptr);
  // The path typed or chosen (trimmed); the caller opens it when it is not empty.
  QString databasePath() const;

private:
  void browse();
  QComboBox* path_;
};

class NewDatabaseDialog : public QDialog {
  Q_OBJECT
public:
  // `location` presets "Where the database placed" (the folder that holds the present database).
  NewDatabaseDialog(const QString& location, QWidget* parent = nullptr);
  // The location and the name joined with exactly one "/" (the name's leading slashes dropped).
  QString homePath() const;

private:
  void browse();
  void fieldsChanged();
  QLineEdit* name_;
  QLineEdit* location_;
  QPushButton* ok_;
};

// The location without trailing slashes; a lone "/" stays.
QString withoutTrailingSlashes(QString path);

}  // namespace velmor
