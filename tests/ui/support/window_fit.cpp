/*
 * Finds texts that are wider, or for wrapped labels taller, than the room their widget gives them.
 * cutTexts() walks the visible descendants of a window and hands each to the checker for its
 * class, which works out the pixels needed from the font and style metrics. Most checkers pass the
 * two sizes to check(), which adds a line to the shared list only when the text does not fit;
 * headers write their lines themselves, one per column. Sizes are taken as they are at the call,
 * so the window must be laid out before.
 */
#include "support/window_fit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionHeader>
#include <QTextDocument>
#include <QToolButton>

namespace velmor::test {

namespace {

// The text as painted: mnemonic marks dropped, "&&" kept as one "&".
QString shownText(QString text) {
  // The pairs are parked on U+FFFE, a code point that is not a character, so that removing the
  // single marks cannot touch them: "A && &B" becomes "A & B".
  text.replace(QLatin1String("&&"), QString(QChar(0xfffe)));
  text.remove(QLatin1Char('&'));
  text.replace(QChar(0xfffe), QLatin1Char('&'));
  return text;
}

// The widest line of a text.
int textWidth(const QFontMetrics& metrics, const QString& text) {
  // Stays 0 for an empty text; lines are measured one by one because they are painted below each
  // other.
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n')))
    widest = std::max(widest, metrics.horizontalAdvance(line));
  return widest;
}

QString nameOf(const QWidget* widget) {
  return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                        : widget->objectName();
}

bool shown(const QWidget* widget, const QWidget* window) {
  // isVisibleTo() asks whether the widget would show if the window did, so a window not yet on
  // screen can be checked too.
  return widget->isVisibleTo(window) && widget->width() > 0 && widget->height() > 0;
}

void check(QStringList& out, const QWidget* window, const QWidget* widget, const QString& text,
           int needs, int has) {
  // An exact fit passes. simplified() turns line breaks into spaces, which keeps each report on
  // one line.
  if (needs > has)
    out << QStringLiteral("%1/%2: %3 (needs %4, has %5)")
               .arg(nameOf(window), nameOf(widget), text.simplified())
               .arg(needs)
               .arg(has);
}

void checkLabel(QStringList& out, QWidget* window, QLabel* label) {
  // A label with a picture is passed over along with an empty one.
  if (label->text().isEmpty() || label->pixmap().isNull() == false) return;
  // contentsRect() already leaves out the frame; the label's own margin comes off on each side.
  const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                    -label->margin(), -label->margin());
  if (label->wordWrap() || Qt::mightBeRichText(label->text())) {
    // A wrapped or rich text needs its height at the label's width.
    const int needs = label->heightForWidth(label->width());
    // Both values are heights of the whole label, so the room worked out above is not used here.
    check(out, window, label, label->text(), needs, label->height());
    return;
  }
  // Only a label set to plain text and without a buddy is measured with its "&" characters.
  const QString text = label->buddy() || label->textFormat() != Qt::PlainText
                           ? shownText(label->text())
                           : label->text();
  // An unset indent is -1 in Qt and must not make the text look narrower.
  const int indent = std::max(0, label->indent());
  check(out, window, label, text, textWidth(label->fontMetrics(), text) + indent, room.width());
}

void checkButton(QStringList& out, QWidget* window, QAbstractButton* button) {
  if (button->text().isEmpty()) return;
  const QString text = shownText(button->text());
  const QFontMetrics metrics = button->fontMetrics();
  int needs = textWidth(metrics, text);
  // This is the full width of the button, so everything painted beside the text has to be added to
  // `needs`.
  int has = button->width();
  QStyle* style = button->style();
  if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) {
    const bool check = qobject_cast<QCheckBox*>(button) != nullptr;
    // The indicator and its gap share the width with the text: a text of 80 with an indicator of
    // 16 and a gap of 6 needs 102, so a check box 100 wide is reported.
    needs +=
        style->pixelMetric(check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth,
                           nullptr, button) +
        style->pixelMetric(
            check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing, nullptr,
            button);
  } else if (auto* push = qobject_cast<QPushButton*>(button)) {
    QStyleOptionButton option;
    option.initFrom(push);
    const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, &option, push);
    needs += margin;
    if (!push->icon().isNull()) needs += push->iconSize().width() + 4;
  } else if (auto* tool = qobject_cast<QToolButton*>(button)) {
    // The text of an icon-only button is not painted, so it cannot be cut.
    if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly) return;
    // Only an icon beside the text takes width from it; one above the text does not.
    if (tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon)
      needs += tool->iconSize().width() + 4;
    needs += 4;
  }
  check(out, window, button, text, needs, has);
}

void checkLineEdit(QStringList& out, QWidget* window, QLineEdit* edit) {
  // Only what the program shows: a field the user types into may hold more than it shows.
  if (!edit->isReadOnly() || edit->text().isEmpty()) return;
  const QMargins margins = edit->textMargins();
  // The frame counts on both sides below: a field 120 wide with a frame of 2 and no text margins
  // has 120 - 4 - 4 = 112 left.
  const int frame = edit->hasFrame()
                        ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit)
                        : 0;
  // QLineEdit keeps two pixels on each side of its text.
  const int has = edit->width() - 2 * frame - margins.left() - margins.right() - 4;
  check(out, window, edit, edit->text(), edit->fontMetrics().horizontalAdvance(edit->text()), has);
}

void checkGroupBox(QStringList& out, QWidget* window, QGroupBox* box) {
  if (box->title().isEmpty()) return;
  const QString text = shownText(box->title());
  int needs = box->fontMetrics().horizontalAdvance(text) + 8;
  // A checkable box paints its indicator in the title line, before the text.
  if (box->isCheckable())
    needs += box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box) + 4;
  check(out, window, box, text, needs, box->width());
}

void checkComboBox(QStringList& out, QWidget* window, QComboBox* combo) {
  // An editable box shows its text in a child QLineEdit, which cutTexts() visits on its own. For
  // the others only the current entry is judged, not the rest of the list.
  if (combo->isEditable() || combo->currentText().isEmpty()) return;
  QStyleOptionComboBox option;
  option.initFrom(combo);
  option.editable = false;
  // The style works out the field from the rectangle that initFrom() copied, leaving out the arrow
  // and the frame.
  const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                     QStyle::SC_ComboBoxEditField, combo);
  check(out, window, combo, combo->currentText(),
        combo->fontMetrics().horizontalAdvance(combo->currentText()), field.width());
}

void checkHeader(QStringList& out, QWidget* window, QHeaderView* header) {
  if (header->orientation() != Qt::Horizontal || header->isHidden() || !header->model()) return;
  for (int section = 0; section < header->count(); ++section) {
    // A column of width 0 is one the user does not see (the check sum's default).
    if (header->isSectionHidden(section) || header->sectionSize(section) == 0) continue;
    const QString text =
        header->model()->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
    if (text.isEmpty()) continue;
    QStyleOptionHeader option;
    option.initFrom(header);
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, &option, header);
    // The margin counts on both sides, and the sorted column also needs its arrow and one more
    // margin. With a text of 50, a margin of 4 and an arrow of 12, a column needs 58, or 74 when
    // sorted.
    int needs = header->fontMetrics().horizontalAdvance(text) + 2 * margin;
    if (header->isSortIndicatorShown() && header->sortIndicatorSection() == section)
      needs += header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, &option, header) + margin;
    // Names the header's parent and the column, counted from 0, because the header alone would not
    // tell which text is cut.
    const QString where =
        QStringLiteral("%1 column %2").arg(nameOf(header->parentWidget())).arg(section);
    if (needs > header->sectionSize(section))
      out << QStringLiteral("%1/%2: %3 (needs %4, has %5)")
                 .arg(nameOf(window), where, text)
                 .arg(needs)
                 .arg(header->sectionSize(section));
  }
}

}  // namespace

QStringList cutTexts(QWidget* window) {
  QStringList out;
  const QList<QWidget*> widgets = window->findChildren<QWidget*>();
  for (QWidget* widget : widgets) {
    // findChildren() also returns the widgets of dialogs owned by this window; those have another
    // window() and are left out.
    if (!shown(widget, window) || widget->window() != window) continue;
    // A widget of a class without a branch here is passed over silently, so a new kind of text
    // needs its own checker.
    if (auto* label = qobject_cast<QLabel*>(widget))
      checkLabel(out, window, label);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
      checkButton(out, window, button);
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
      checkLineEdit(out, window, edit);
    else if (auto* box = qobject_cast<QGroupBox*>(widget))
      checkGroupBox(out, window, box);
    else if (auto* combo = qobject_cast<QComboBox*>(widget))
      checkComboBox(out, window, combo);
    else if (auto* header = qobject_cast<QHeaderView*>(widget))
      checkHeader(out, window, header);
  }
  return out;
}

void saveScreenshot(QWidget* window, const QString& name) {
  const QString folder = qEnvironmentVariable("VELMOR_SCREENSHOT_DIR");
  // mkpath also succeeds when the folder is already there, so pictures of several windows can
  // share it; the same name overwrites the earlier picture.
  if (folder.isEmpty() || !QDir().mkpath(folder)) return;
  window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

}  // namespace velmor::test
