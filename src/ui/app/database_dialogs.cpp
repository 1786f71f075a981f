/*
 * Collects a database folder from the user, either an existing one or one still to be created.
 * Each constructor lays out the fields and the button row, browse() puts a picked folder into a
 * field, and a getter hands the resulting path to the caller. Nothing here opens or creates a
 * database. The second dialog also rechecks its fields on each edit, and its OK button follows
 * that check.
 */
#include "ui/app/database_dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/common/dialog_buttons.h"
#include "ui/common/help_book.h"
#include "ui/common/ui_text.h"

namespace velmor {

// Works on its own copy. The length test keeps the root: "/data//" becomes "/data", "//" becomes
// "/", and an empty path comes back empty.
QString withoutTrailingSlashes(QString path) {
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  return path;
}

namespace {
// The folder picker of both dialogs: only folders, starting at `start` when it is one.
QString pickFolder(QWidget* parent, const QString& start) {
  return QFileDialog::getExistingDirectory(parent, uiText("Database Select"), start,
                                           QFileDialog::ShowDirsOnly);
}
}  // namespace

OpenDatabaseDialog::OpenDatabaseDialog(const QStringList& recent, QWidget* parent)
    : QDialog(parent) {
  setObjectName("OpenDatabaseDialog_156");
  setWindowTitle(uiText("Database Open"));
  auto* label = new QLabel(uiText("Database path name:"), this);
  path_ = new QComboBox(this);
  path_->setObjectName("databasePath_1180");
  path_->setEditable(true);
  // Without NoInsert, pressing Enter in the edit field would add the typed text to the drop-down
  // list.
  path_->setInsertPolicy(QComboBox::NoInsert);
  path_->addItems(recent);
  path_->setCurrentIndex(recent.isEmpty() ? -1 : 0);
  path_->setMinimumContentsLength(40);
  label->setBuddy(path_);
  auto* browse = new QPushButton(uiText("browse..."), this);
  browse->setObjectName("browse_1081");
  connect(browse, &QPushButton::clicked, this, &OpenDatabaseDialog::browse);

  auto* grid = new QGridLayout;
  grid->addWidget(label, 0, 0, 1, 2);
  grid->addWidget(path_, 1, 0);
  grid->addWidget(browse, 1, 1);
  grid->setColumnStretch(0, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addStretch(1);
  layout->addWidget(makeDialogButtons(this, help_page::kOpenDatabase));
}

QString OpenDatabaseDialog::databasePath() const { return path_->currentText().trimmed(); }

void OpenDatabaseDialog::browse() {
  const QString chosen = pickFolder(this, path_->currentText());
  // A cancelled picker returns an empty string, so the typed path stays as it was.
  if (!chosen.isEmpty()) path_->setEditText(chosen);
}

NewDatabaseDialog::NewDatabaseDialog(const QString& location, QWidget* parent) : QDialog(parent) {
  setObjectName("NewDatabaseDialog_160");
  setWindowTitle(uiText("Database New"));
  name_ = new QLineEdit(this);
  name_->setObjectName("databaseName_1082");
  location_ = new QLineEdit(location, this);
  location_->setObjectName("databaseLocation_1080");
  location_->setMinimumWidth(320);
  auto* nameLabel = new QLabel(uiText("New database name"), this);
  auto* locationLabel = new QLabel(uiText("Where the database placed"), this);
  nameLabel->setBuddy(name_);
  locationLabel->setBuddy(location_);
  auto* browse = new QPushButton(uiText("browse..."), this);
  browse->setObjectName("browse_1081");
  connect(browse, &QPushButton::clicked, this, &NewDatabaseDialog::browse);

  auto* grid = new QGridLayout;
  grid->addWidget(nameLabel, 0, 0, 1, 2);
  grid->addWidget(name_, 1, 0);
  grid->addWidget(locationLabel, 2, 0, 1, 2);
  grid->addWidget(location_, 3, 0);
  grid->addWidget(browse, 3, 1);
  grid->setColumnStretch(0, 1);
  auto* buttons = makeDialogButtons(this, help_page::kNewDatabase);
  // The OK button is found by its object name, and fieldsChanged() uses ok_ unchecked, so this
  // lookup must come before the connections and the first call below.
  ok_ = buttons->findChild<QPushButton*>("ok_1");
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addStretch(1);
  layout->addWidget(buttons);

  connect(name_, &QLineEdit::textChanged, this, &NewDatabaseDialog::fieldsChanged);
  connect(location_, &QLineEdit::textChanged, this, &NewDatabaseDialog::fieldsChanged);
  // The preset location went in before the connections existed, so the first check is made by
  // hand; with the name still empty it disables OK.
  fieldsChanged();
  name_->setFocus();
}

void NewDatabaseDialog::fieldsChanged() {
  const QString location = withoutTrailingSlashes(location_->text());
  ok_->setEnabled(!name_->text().isEmpty() && !location.isEmpty() && QFileInfo(location).isDir());
}

// Location "/srv/db/" and name "/tapes" give "/srv/db/tapes". The root is the one location that
// still ends in a slash after the trimming, so "/" and "tapes" give "/tapes", not "//tapes".
QString NewDatabaseDialog::homePath() const {
  QString name = name_->text();
  while (name.startsWith(QLatin1Char('/'))) name.remove(0, 1);
  const QString location = withoutTrailingSlashes(location_->text());
  return location.endsWith(QLatin1Char('/')) ? location + name : location + QLatin1Char('/') + name;
}

void NewDatabaseDialog::browse() {
  const QString chosen = pickFolder(this, location_->text());
  if (!chosen.isEmpty()) location_->setText(chosen);
}

}  // namespace velmor
