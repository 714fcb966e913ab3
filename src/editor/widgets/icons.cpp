#include "editor/widgets/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace kal {

namespace {
QPixmap canvas() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    return pm;
}
} // namespace

QIcon padlockIcon(bool open) {
    QPixmap pm = canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Shackle: lifted and turned aside when open.
    p.setPen(QPen(QColor(90, 90, 90), 3.5));
    p.setBrush(Qt::NoBrush);
    QPainterPath shackle;
    if (open) {
        shackle.moveTo(20, 8);
        shackle.arcTo(QRectF(20, 1, 10, 14), 180, -180);
        shackle.lineTo(30, 12);
        shackle.moveTo(20, 8);
        shackle.lineTo(20, 15);
    } else {
        shackle.moveTo(9, 16);
        shackle.lineTo(9, 10);
        shackle.arcTo(QRectF(9, 3, 14, 14), 180, -180);
        shackle.lineTo(23, 16);
    }
    p.drawPath(shackle);
    // Body.
    p.setPen(QPen(QColor(120, 80, 0), 1.5));
    p.setBrush(open ? QColor(110, 190, 90) : QColor(230, 170, 40));
    p.drawRoundedRect(QRectF(5, 15, 22, 15), 3, 3);
    p.setBrush(QColor(60, 40, 0));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(16, 21), 2.5, 2.5);
    p.drawRect(QRectF(15, 21, 2, 6));
    return QIcon(pm);
}

QIcon bebIcon() {
    QPixmap pm = canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6, 2, 20, 28));
    p.setPen(QPen(QColor(30, 70, 160), 2));
    for (int y = 8; y <= 24; y += 4)
        p.drawLine(10, y, 22, y);
    return QIcon(pm);
}

QIcon knobIcon() {
    QPixmap pm = canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.drawLine(16, 14, 16, 31);
    p.setBrush(QColor(200, 160, 30));
    p.drawEllipse(QPointF(16, 9), 7, 7);
    p.setPen(QPen(Qt::red, 1.5, Qt::DashLine));
    p.drawLine(4, 9, 28, 9);
    return QIcon(pm);
}

} // namespace kal
