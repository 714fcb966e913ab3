// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "editor/widgets/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>
#include <cmath>
#include <functional>

namespace kal {

namespace {

// Draws the image on a 32 x 32 canvas, once for each size, so thin lines stay sharp at 16.
QIcon drawn(const std::function<void(QPainter&)>& draw) {
    QIcon icon;
    for (int size : {16, 32}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // Drawing code keeps to 32 units at both sizes: at 16 pixels the factor is 0.5, and a pen
        // 2 units wide covers one pixel.
        p.scale(size / 32.0, size / 32.0);
        draw(p);
        // Painting must end before the pixmap is handed to the icon.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

// A sheet of paper with a folded corner.
void page(QPainter& p, const QRectF& r) {
    QPainterPath sheet;
    sheet.moveTo(r.left(), r.top());
    // The corner is cut 7 units in and 7 down: a sheet from (3, 2), 19 wide, turns at (15, 2) and
    // goes on from (22, 9).
    sheet.lineTo(r.right() - 7, r.top());
    sheet.lineTo(r.right(), r.top() + 7);
    sheet.lineTo(r.right(), r.bottom());
    sheet.lineTo(r.left(), r.bottom());
    sheet.closeSubpath();
    // This pen and brush stay set on the painter, so a caller drawing on must choose its own.
    p.setPen(QPen(QColor(70, 70, 70), 2));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
}

// A thick arrow from `from` to `to`.
void arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour) {
    const double dx = to.x() - from.x(), dy = to.y() - from.y();
    // The ends must differ, as the direction is divided by this length.
    const double len = std::hypot(dx, dy);
    const double ux = dx / len, uy = dy / len;
    // The shaft stops 8 units before the tip, where the head begins. From (13, 17) to (31, 17) the
    // direction is (1, 0) and this point is (23, 17).
    const QPointF head = to - QPointF(ux * 8, uy * 8);
    p.setPen(QPen(colour, 4.5, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(from, head);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // The direction turned by a right angle. In the same example it is (0, 7.5), so the head's
    // corners lie at y 24.5 and 9.5.
    const QPointF side(-uy * 7.5, ux * 7.5);
    p.drawPolygon(QPolygonF{to, head + side, head - side});
}

// Three points joined by lines: the picture of a network.
void triangleNetwork(QPainter& p, const std::array<QPointF, 3>& at, const QPen& lines,
                     const QColor& points, double radius) {
    p.setPen(lines);
    // The modulo joins the last point to the first, closing the triangle.
    for (std::size_t i = 0; i < at.size(); ++i)
        p.drawLine(at[i], at[(i + 1) % at.size()]);
    p.setPen(Qt::NoPen);
    p.setBrush(points);
    // Drawn after the lines, the discs cover their ends.
    for (const QPointF& q : at)
        p.drawEllipse(q, radius, radius);
}

} // namespace

QIcon themeIcon(const char* name, const QIcon& fallback) {
    // The desktop theme's icon is preferred; the fallback serves when the theme has none of that
    // name.
    return QIcon::fromTheme(QString::fromLatin1(name), fallback);
}

QIcon padlockIcon(bool open) {
    return drawn([open](QPainter& p) {
        // Shackle: lifted and turned aside when open.
        p.setPen(QPen(QColor(90, 90, 90), 3.5));
        p.setBrush(Qt::NoBrush);
        QPainterPath shackle;
        if (open) {
            shackle.moveTo(20, 8);
            // From 180 degrees a sweep of -180 runs clockwise over the top, from (20, 8) to (30,
            // 8). The right leg then ends at y 12, above the body, and only the left one reaches
            // down to it.
            shackle.arcTo(QRectF(20, 1, 10, 14), 180, -180);
            shackle.lineTo(30, 12);
            shackle.moveTo(20, 8);
            shackle.lineTo(20, 15);
        } else {
            shackle.moveTo(9, 16);
            shackle.lineTo(9, 10);
            // The arc starts at (9, 10), where the left leg ends, and comes down at (23, 10). Both
            // legs go on to y 16, one unit into the body.
            shackle.arcTo(QRectF(9, 3, 14, 14), 180, -180);
            shackle.lineTo(23, 16);
        }
        p.drawPath(shackle);
        p.setPen(QPen(QColor(120, 80, 0), 1.5));
        p.setBrush(open ? QColor(110, 190, 90) : QColor(230, 170, 40));
        // Painted after the shackle, so the body hides the lower ends of its legs.
        p.drawRoundedRect(QRectF(5, 15, 22, 15), 3, 3);
        p.setBrush(QColor(60, 40, 0));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(16, 21), 2.5, 2.5);
        p.drawRect(QRectF(15, 21, 2, 6));
    });
}

// The export: a page with an arrow leaving it.
QIcon bebIcon() {
    return drawn([](QPainter& p) {
        page(p, QRectF(3, 2, 19, 27));
        p.setPen(QPen(QColor(120, 120, 120), 2));
        for (int y = 10; y <= 22; y += 6)
            p.drawLine(7, y, 15, y);
        // Drawn last to lie over the page: it starts inside and its tip passes the right edge at x
        // 22.
        arrow(p, QPointF(13, 17), QPointF(31, 17), QColor(0, 120, 200));
    });
}

// The Gama file: a page holding a small network, ready to be adjusted.
QIcon gamaIcon() {
    return drawn([](QPainter& p) {
        page(p, QRectF(5, 2, 22, 28));
        triangleNetwork(p, {QPointF(10, 24), QPointF(22, 22), QPointF(16, 9)},
                        QPen(QColor(120, 120, 120), 1.8), QColor(200, 90, 0), 3);
    });
}

QIcon networkSketchIcon() {
    return drawn([](QPainter& p) {
        // Without a page around it the triangle can be wider and its points larger than in
        // gamaIcon().
        triangleNetwork(p, {QPointF(6, 24), QPointF(26, 22), QPointF(16, 6)},
                        QPen(QColor(110, 120, 140), 2), QColor(0, 70, 160), 4.4);
    });
}

// The import: an arrow going into a page.
QIcon importIcon() {
    return drawn([](QPainter& p) {
        page(p, QRectF(10, 2, 19, 27));
        p.setPen(QPen(QColor(120, 120, 120), 2));
        for (int y = 10; y <= 22; y += 6)
            p.drawLine(18, y, 25, y);
        // The tail begins outside the page, whose left edge is at x 10, and the tip ends inside at
        // 20.
        arrow(p, QPointF(1, 16), QPointF(20, 16), QColor(30, 140, 50));
    });
}

QIcon knobIcon() {
    return drawn([](QPainter& p) {
        p.setPen(QPen(QColor(60, 60, 60), 2.5));
        p.drawLine(16, 14, 16, 31);
        p.setBrush(QColor(200, 160, 30));
        // The disc reaches down to y 16 and so covers the top of the stick, which starts at 14.
        // The dashed line follows last and crosses the disc at its centre.
        p.drawEllipse(QPointF(16, 9), 7, 7);
        p.setPen(QPen(Qt::red, 2, Qt::DashLine));
        p.drawLine(2, 9, 30, 9);
    });
}

// A question mark in a blue disc.
QIcon helpIcon() {
    return drawn([](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 100, 200));
        p.drawEllipse(QRectF(1, 1, 30, 30));
        QFont f;
        f.setBold(true);
        // A pixel size counts in canvas units and shrinks with the painter's scale, so the mark
        // fills the disc alike in both sizes.
        f.setPixelSize(24);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(1, 1, 30, 30), Qt::AlignCenter, QStringLiteral("?"));
    });
}

// A gear wheel.
QIcon settingsIcon() {
    return drawn([](QPainter& p) {
        const QPointF c(16, 16);
        QPainterPath gear;
        const int teeth = 8;
        // Sixteen steps alternate between tooth tips at radius 15 and gaps at radius 11, each
        // giving two corners.
        for (int i = 0; i < teeth * 2; ++i) {
            const double r = i % 2 == 0 ? 15 : 11;
            for (double t : {-0.16, 0.16}) {
                // A step spans 22.5 degrees. Step 0 has its corners at 4.05 and 18.45 degrees,
                // step 1 begins at 26.55, and the stretch between them forms the sloping flank of
                // a tooth.
                const double a = (i + 0.5 + t * 2) * M_PI / teeth;
                const QPointF q = c + QPointF(std::cos(a) * r, std::sin(a) * r);
                // Without an explicit start the path would begin with a line from (0, 0).
                if (gear.elementCount() == 0)
                    gear.moveTo(q);
                else
                    gear.lineTo(q);
            }
        }
        gear.closeSubpath();
        gear.addEllipse(c, 5, 5);
        // With the odd-even rule the inner circle becomes a hole that stays transparent.
        gear.setFillRule(Qt::OddEvenFill);
        p.setPen(QPen(QColor(50, 50, 50), 1.5));
        p.setBrush(QColor(140, 140, 150));
        p.drawPath(gear);
    });
}

// A tick on a list: the data check.
QIcon checkIcon() {
    return drawn([](QPainter& p) {
        page(p, QRectF(3, 2, 22, 27));
        p.setPen(QPen(QColor(120, 120, 120), 2));
        for (int y = 9; y <= 23; y += 7)
            p.drawLine(8, y, 19, y);
        // The tick comes last, over the list lines, and its long stroke runs past the page's right
        // edge at x 25.
        p.setPen(QPen(QColor(20, 150, 40), 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF{QPointF(13, 21), QPointF(19, 28), QPointF(30, 12)});
    });
}

} // namespace kal
