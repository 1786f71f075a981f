/*
 * Keeps the drop-down list, the edit text and a stored history in step. Between loading and
 * saving, the box's own list is the working copy: loadHistory fills it, takeEditText merges the
 * edit text into it through a temporary InputHistory, and saveHistory runs that merge and writes
 * the result under the section and name that loadHistory remembered. A dropped path goes only into
 * the edit text and the pathDropped signal; it reaches the list at the next merge.
 */
#include "ui/common/history_combo.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

#include "app/control_state.h"

namespace velmor {

HistoryCombo::HistoryCombo(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setMaxCount(kHistoryMax);
  // The edit field would take a drop as text; the box takes it as a path instead.
  lineEdit()->setAcceptDrops(false);
  setAcceptDrops(true);
}

void HistoryCombo::setItems(const std::vector<std::string>& items) {
  // Clearing and refilling the box changes the edit text too, so it is kept aside and put back at
  // the end.
  const QString text = currentText();
  blockSignals(true);
  clear();
  for (const std::string& item : items) addItem(QString::fromStdString(item));
  blockSignals(false);
  setEditText(text);
}

QStringList HistoryCombo::items() const {
  QStringList list;
  for (int i = 0; i < count(); ++i) list << itemText(i);
  return list;
}

void HistoryCombo::loadHistory(const std::string& section, const std::string& name) {
  section_ = section;
  name_ = name;
  InputHistory history;
  SettingsSession session(SettingsSource::profile());
  history.load(session, section, name);
  setItems(history.items());
  // setItems keeps the former edit text, so the newest entry is set here; an empty history leaves
  // the text as it was.
  if (!history.items().empty()) setEditText(QString::fromStdString(history.first()));
}

void HistoryCombo::takeEditText() {
  InputHistory history;
  std::vector<std::string> items;
  for (const QString& item : this->items()) items.push_back(item.toStdString());
  // The list is rebuilt oldest first so that the history keeps its order.
  for (auto it = items.rbegin(); it != items.rend(); ++it) history.add(*it);
  // Added last, the edit text ends up on top: list b, a with "c" typed becomes c, b, a.
  history.add(currentText().toStdString());
  setItems(history.items());
}

void HistoryCombo::saveHistory() {
  if (section_.empty()) return;
  takeEditText();
  InputHistory history;
  const QStringList list = items();
  for (auto it = list.crbegin(); it != list.crend(); ++it) history.add(it->toStdString());
  SettingsSession session(SettingsSource::profile());
  history.save(session, section_, name_);
  session.commit();
}

namespace {
bool carriesPath(const QMimeData* data) {
  if (data->hasUrls()) {
    for (const QUrl& url : data->urls())
      if (url.isLocalFile()) return true;
  }
  return false;
}
}  // namespace

void HistoryCombo::dragEnterEvent(QDragEnterEvent* event) {
  if (carriesPath(event->mimeData())) event->acceptProposedAction();
}

void HistoryCombo::dragMoveEvent(QDragMoveEvent* event) {
  if (carriesPath(event->mimeData())) event->acceptProposedAction();
}

void HistoryCombo::dropEvent(QDropEvent* event) {
  for (const QUrl& url : event->mimeData()->urls()) {
    if (!url.isLocalFile()) continue;
    QString path = url.toLocalFile();
    // "/home/x/" becomes "/home/x", while the root "/" stays whole.
    if (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
    setEditText(path);
    event->acceptProposedAction();
    emit pathDropped(path);
    // Of several dropped items only the first local one is taken.
    return;
  }
}

}  // namespace velmor
