// Dialog frames, the first placement of tool windows and their independence from the main window.
#include "ui/common/window_frames.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QWindow>
#include <algorithm>

namespace velmor {

namespace {

// Drops the transient parent Qt gives a window with a parent widget when it is created or shown.
class StandAloneFilter : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange) {
      auto* widget = static_cast<QWidget*>(watched);
      if (QWindow* handle = widget->windowHandle(); handle && handle->transientParent())
        handle->setTransientParent(nullptr);
    }
    return false;
  }
};

}  // namespace

void setDialogFrame(QDialog* dialog) {
  dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

QRect toolWindowRect(QWidget* window, QSize wanted, const QWidget* over) {
  QSize size = wanted.expandedTo(window->sizeHint()).expandedTo(window->minimumSizeHint());
  const QWidget* anchor = over ? over->window() : nullptr;
  QScreen* screen =
      anchor && anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
  // The frame goes on the free area too: its margins are known once the window exists (where the
  // desktop tells them before the first showing).
  if (!window->windowHandle()) window->winId();
  const QMargins frame =
      window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
  const QRect work =
      (screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768)).marginsRemoved(frame);
  // A screen smaller than that gets the window fitted to its free area, below its controls'
  // minimum if need be.
  size = size.boundedTo(work.size());
  const QSize least = window->minimumSizeHint();
  if (least.width() > work.width() || least.height() > work.height())
    window->setMinimumSize(least.boundedTo(work.size()));
  const QPoint centre = anchor && anchor->isVisible() ? anchor->geometry().center() : work.center();
  QRect rect(QPoint(0, 0), size);
  rect.moveCenter(centre);
  // Whole on the screen: moved in from an edge it would cross.
  rect.moveLeft(std::clamp(rect.left(), work.left(), work.left() + work.width() - rect.width()));
  rect.moveTop(std::clamp(rect.top(), work.top(), work.top() + work.height() - rect.height()));
  return rect;
}

int headerFitWidth(const QHeaderView* header, int section) {
  const QAbstractItemModel* model = header->model();
  if (!model) return 0;
  const QString text =
      model->headerData(section, header->orientation(), Qt::DisplayRole).toString();
  QStyleOptionHeader option;
  option.initFrom(header);
  QStyle* style = header->style();
  const int margin = style->pixelMetric(QStyle::PM_HeaderMargin, &option, header);
  return header->fontMetrics().horizontalAdvance(text) + 3 * margin +
         style->pixelMetric(QStyle::PM_HeaderMarkSize, &option, header);
}

void fitColumnsToHeaders(QHeaderView* header) {
  for (int section = 0; section < header->count(); ++section) {
    const int size = header->sectionSize(section);
    if (header->isSectionHidden(section) || size <= 0) continue;
    const int needed = headerFitWidth(header, section);
    if (size < needed) header->resizeSection(section, needed);
  }
}

void makeStandAlone(QWidget* window) { window->installEventFilter(new StandAloneFilter(window)); }

}  // namespace velmor
