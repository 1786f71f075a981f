// Draws the node and row pictures with QPainter at 16 and 32 pixels.
#include "ui/browser/node_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace velmor {
namespace {

// Draws the pictures in a square of 16 by 16 units, which render scales to the pixmap's size.
// pictureIcon builds the icons on its first call; build asks render for a normal and a selected
// pixmap per size, and render picks the drawing function for the kind. Selection shows as an open
// folder or cabinet, or as a lighter fill. Coordinates ending in .5 centre a one-unit line on a
// pixel at size 16, which keeps straight edges sharp under antialiasing.
void drawFolder(QPainter& p, const QColor& body, bool open) {
  p.setPen(QPen(body.darker(160), 1));
  p.setBrush(body.darker(115));
  p.drawRect(QRectF(1.5, 3.5, 5, 2));
  p.setBrush(body);
  if (open) {
    QPainterPath path;
    path.moveTo(1.5, 13.5);
    path.lineTo(3.5, 6.5);
    path.lineTo(14.5, 6.5);
    path.lineTo(12.5, 13.5);
    path.closeSubpath();
    // The back panel goes first because the slanted front, filled with the same brush, has to
    // cover part of it.
    p.drawRect(QRectF(1.5, 4.5, 11, 9));
    p.drawPath(path);
  } else {
    p.drawRect(QRectF(1.5, 4.5, 13, 9));
  }
}

void drawCabinet(QPainter& p, bool open) {
  p.setPen(QPen(QColor(70, 70, 90), 1));
  p.setBrush(QColor(150, 160, 185));
  p.drawRect(QRectF(2.5, 0.5, 11, 15));
  p.setBrush(QColor(205, 212, 230));
  p.drawRect(QRectF(3.5, 2.5, 9, 5));
  // Only the lower drawer changes when open; otherwise it keeps the brush set for the upper one.
  if (open) p.setBrush(QColor(250, 235, 160));
  p.drawRect(QRectF(3.5, 8.5, 9, 5));
  p.setPen(QPen(QColor(40, 40, 60), 1));
  p.drawLine(QPointF(6.5, 4.5), QPointF(9.5, 4.5));
  p.drawLine(QPointF(6.5, 10.5), QPointF(9.5, 10.5));
}

void drawDisk(QPainter& p, const QColor& ring, bool selected) {
  p.setPen(QPen(QColor(60, 60, 70), 1));
  p.setBrush(selected ? ring.lighter(125) : ring);
  p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
  p.setBrush(QColor(235, 240, 250));
  p.drawEllipse(QRectF(4.5, 4.5, 7, 7));
  p.setBrush(QColor(80, 80, 90));
  p.drawEllipse(QRectF(6.5, 6.5, 3, 3));
}

// A disk with a red bar across its lower right: the registration did not end as complete.
void drawUnfinishedDisk(QPainter& p, bool selected) {
  // drawDisk leaves its own pen and brush in the painter, so the bar sets both again before
  // drawing.
  drawDisk(p, QColor(120, 170, 220), selected);
  p.setPen(QPen(QColor(120, 0, 0), 1));
  p.setBrush(QColor(215, 40, 40));
  p.drawRect(QRectF(7.5, 10.5, 8, 5));
  p.setPen(QPen(Qt::white, 1.5));
  p.drawLine(QPointF(9.5, 13), QPointF(13.5, 13));
}

void drawArchive(QPainter& p, bool selected) {
  p.setPen(QPen(QColor(90, 60, 20), 1));
  p.setBrush(selected ? QColor(225, 175, 105) : QColor(200, 150, 80));
  p.drawRect(QRectF(1.5, 3.5, 13, 11));
  p.setBrush(QColor(160, 110, 50));
  p.drawRect(QRectF(0.5, 1.5, 15, 3));
  p.setPen(QPen(QColor(60, 60, 60), 1));
  // y takes 5, 7, 9, 11 and 13, giving five short dashes down the middle from 5.5 to 13.5.
  for (int y = 5; y < 14; y += 2) p.drawLine(QPointF(7.5, y + 0.5), QPointF(8.5, y + 0.5));
}

void drawFile(QPainter& p, bool selected) {
  QPainterPath page;
  page.moveTo(3.5, 0.5);
  page.lineTo(10.5, 0.5);
  page.lineTo(13.5, 3.5);
  page.lineTo(13.5, 15.5);
  page.lineTo(3.5, 15.5);
  page.closeSubpath();
  p.setPen(QPen(QColor(80, 80, 80), 1));
  p.setBrush(selected ? QColor(225, 235, 255) : Qt::white);
  p.drawPath(page);
  // The two lines of the folded corner follow the page, whose fill would otherwise cover them.
  p.drawLine(QPointF(10.5, 0.5), QPointF(10.5, 3.5));
  p.drawLine(QPointF(10.5, 3.5), QPointF(13.5, 3.5));
  p.setPen(QPen(QColor(150, 150, 170), 1));
  for (int y = 6; y < 14; y += 2) p.drawLine(QPointF(5.5, y + 0.5), QPointF(11.5, y + 0.5));
}

void drawError(QPainter& p) {
  p.setPen(QPen(QColor(120, 0, 0), 1));
  p.setBrush(QColor(210, 30, 30));
  p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
  p.setPen(QPen(Qt::white, 2));
  p.drawLine(QPointF(5, 5), QPointF(11, 11));
  p.drawLine(QPointF(11, 5), QPointF(5, 11));
}

QPixmap render(Picture picture, bool selected, int size) {
  QPixmap pixmap(size, size);
  // A new QPixmap holds undefined pixels, so it is cleared before painting; what no shape covers
  // stays see-through.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing, true);
  // Size 32 gives a factor of 2, which also doubles the pen widths, so both sizes keep the same
  // proportions.
  p.scale(size / 16.0, size / 16.0);
  switch (picture) {
    case Picture::Error:
      drawError(p);
      break;
    case Picture::Cabinet:
      drawCabinet(p, selected);
      break;
    case Picture::Volume:
      drawDisk(p, QColor(120, 170, 220), selected);
      break;
    case Picture::SecondVolume:
      drawDisk(p, QColor(150, 200, 130), selected);
      break;
    case Picture::UnfinishedVolume:
      drawUnfinishedDisk(p, selected);
      break;
    case Picture::Folder:
      drawFolder(p, QColor(240, 200, 90), selected);
      break;
    case Picture::Archive:
      drawArchive(p, selected);
      break;
    case Picture::File:
      drawFile(p, selected);
      break;
  }
  return pixmap;
}

QIcon build(Picture picture) {
  QIcon icon;
  for (int size : {16, 32}) {
    // The selected flag becomes the icon's mode, so a view that asks for QIcon::Selected gets the
    // open or lighter drawing.
    icon.addPixmap(render(picture, false, size), QIcon::Normal);
    icon.addPixmap(render(picture, true, size), QIcon::Selected);
  }
  return icon;
}

}  // namespace

const QIcon& pictureIcon(Picture picture) {
  // The order must follow the Picture enum, whose value is the index: SecondVolume is 6 and
  // UnfinishedVolume 7, so both stand last. The array is local because a QPixmap needs an existing
  // QGuiApplication, which a global built at program start would not have.
  static const QIcon icons[] = {build(Picture::Error),        build(Picture::Cabinet),
                                build(Picture::Volume),       build(Picture::Folder),
                                build(Picture::Archive),      build(Picture::File),
                                build(Picture::SecondVolume), build(Picture::UnfinishedVolume)};
  return icons[static_cast<int>(picture)];
}

}  // namespace velmor
