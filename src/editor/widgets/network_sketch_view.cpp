// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "editor/widgets/network_sketch_view.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace kal {

namespace {

// Draws the network sketch and turns wheel, mouse and keys into a new frame, the mapping from
// coordinates to pixels. Lines, marks and names are slow to draw, so they go into a cached pixmap
// that paintEvent reuses while the frame and the size match. During a drag or a zoom the old
// pixmap is only shifted and scaled; the settle timer or the release of the button then brings a
// full drawing. Highlight and legend are painted over the pixmap each time and never invalidate
// it. A change of sketch has to clear cacheValid_, since the frame alone does not reveal it.
constexpr double kMargin = 30;                // pixels around the fitted sketch
constexpr double kPickRadius = 7;             // pixels
constexpr int kDragThreshold = 4;             // pixels before a press becomes a pan
constexpr int kSettleMs = 150;                // rest after zooming before the full drawing
constexpr int kLabelCell = 6;                 // pixels per cell of the label occupancy grid
// Compared with the points in view, not with all points of the sketch, so zooming into a large
// network brings back the round marks.
constexpr std::size_t kFinePointLimit = 5000; // up to this many points drawn round and smooth
constexpr std::size_t kSmoothLineLimit = 20000;
constexpr std::size_t kUndrawnLines = 4;   // of names below the picture of a file
constexpr std::size_t kUndrawnWidth = 150; // characters

// The colours of the SVG file, so that the window and the file look alike.
const QColor kLineColour(0x9a, 0xa0, 0xa6);
const QColor kPointColour(0x20, 0x21, 0x24);
// Copied from kPointColour, which has to stay above it: objects of one file are initialised in the
// order of their definitions.
const QColor kLabelColour = kPointColour;

// Exact comparison of doubles is right here, because the cached frame is a plain copy of frame_.
// Even the smallest pan or zoom must count as a difference, or the old picture would stay.
bool sameFrame(const SketchFrame& a, const SketchFrame& b) {
    return a.scale == b.scale && a.left == b.left && a.top == b.top && a.minY == b.minY &&
           a.maxX == b.maxX;
}

// Pixel y grows downwards, so the tip lies at c.y() - r. With r = 6 the tip is 6 pixels above the
// centre and the base 3.6 below it, reaching 5.4 to each side.
QPolygonF triangleAt(QPointF c, double r) {
    return QPolygonF({QPointF(c.x(), c.y() - r), QPointF(c.x() + r * 0.9, c.y() + r * 0.6),
                      QPointF(c.x() - r * 0.9, c.y() + r * 0.6)});
}

QPolygonF diamondAt(QPointF c, double r) {
    return QPolygonF({QPointF(c.x(), c.y() - r), QPointF(c.x() + r, c.y()),
                      QPointF(c.x(), c.y() + r), QPointF(c.x() - r, c.y())});
}

// The mark of a point, as the SVG file draws it: a station a triangle, any other point a
// circle; filled when controlled, hollow when uncontrolled; a suspect point a red diamond, a
// suspect station a red triangle in a ring.
void drawMark(QPainter& p, QPointF at, bool station, PointStatus status, double size) {
    const bool suspect = status == PointStatus::Suspect;
    const QColor colour = suspect ? NetworkSketchView::suspectColour() : kPointColour;
    // Set here because drawStatic may have switched smoothing off for dense sketches. Pen, brush
    // and this hint stay changed afterwards, so callers set their own before they draw anything
    // else.
    p.setRenderHint(QPainter::Antialiasing, true);
    if (status == PointStatus::Uncontrolled) {
        p.setPen(QPen(colour, 1.4));
        // White rather than no brush: the lines that meet in the point would otherwise show
        // through the hollow mark.
        p.setBrush(Qt::white);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
    }
    if (station) {
        p.drawPolygon(triangleAt(at, 6 * size));
        if (suspect) {
            // A suspect mark was filled without a pen, so the ring needs one of its own, and no
            // brush, or it would cover the triangle.
            p.setPen(QPen(colour, 1.4));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(at, 9 * size, 9 * size);
        }
    } else if (suspect) {
        p.drawPolygon(diamondAt(at, 5 * size));
    } else {
        p.drawEllipse(at, 3 * size, 3 * size);
    }
}

// Which label rectangles are taken, on a coarse grid of the picture.
class LabelSpace {
  public:
    // One cell more than the whole division gives, so that the rest at the right and lower edge
    // has cells too: a width of 800 gives 133 + 1 = 134 columns.
    LabelSpace(QSize size)
        : cols_(size.width() / kLabelCell + 1), rows_(size.height() / kLabelCell + 1),
          taken_(static_cast<std::size_t>(cols_ * rows_), false) {}
    // Takes `r` if it is inside the picture and free.
    bool take(const QRect& r) {
        // QRect::right() is the last pixel inside, so left 10 and width 20 end at 29 and take the
        // columns 1 to 4. Two names that share a cell count as overlapping even if their pixels do
        // not touch.
        const int c0 = r.left() / kLabelCell, c1 = r.right() / kLabelCell;
        const int r0 = r.top() / kLabelCell, r1 = r.bottom() / kLabelCell;
        // Left and top are tested in pixels because integer division rounds towards zero: -3 / 6
        // is cell 0 and would pass as inside. This test also keeps index() within the grid.
        if (r.left() < 0 || r.top() < 0 || c1 >= cols_ || r1 >= rows_) return false;
        for (int y = r0; y <= r1; ++y)
            for (int x = c0; x <= c1; ++x)
                if (taken_[index(x, y)]) return false;
        // Cells are marked only after the whole rectangle was found free. A refused place thus
        // leaves no trace, and drawStatic can try the next one for the same name.
        for (int y = r0; y <= r1; ++y)
            for (int x = c0; x <= c1; ++x)
                taken_[index(x, y)] = true;
        return true;
    }

  private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(cols_) +
               static_cast<std::size_t>(x);
    }
    // Declared before taken_, whose size is computed from them in the constructor; members are
    // initialised in the order of declaration.
    int cols_, rows_;
    std::vector<bool> taken_;
};

} // namespace

NetworkSketchView::NetworkSketchView(QWidget* parent) : QWidget(parent) {
    setObjectName("NetworkSketchView");
    // Qt does not erase the background for such a widget, so paintEvent has to cover the whole
    // rectangle itself, which it does first, even without a sketch.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The zoom keys reach keyPressEvent only while the view has the focus, which it takes by a
    // click or by Tab.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    setMinimumSize(200, 150);
    settle_.setSingleShot(true);
    // Once the timer has run out, paintEvent no longer takes the branch that moves the old picture
    // and draws anew. During a drag a repaint would only show the moved picture again, so none is
    // asked for.
    connect(&settle_, &QTimer::timeout, this, [this] {
        if (!dragging_) update();
    });
}

void NetworkSketchView::setSketch(NetworkSketch sketch) {
    sketch_ = std::move(sketch);
    hasSketch_ = true;
    // names_ runs parallel to sketch_.points, index for index. The conversion from UTF-8 is done
    // once here because names are needed at each full drawing and tooltip.
    names_.clear();
    names_.reserve(sketch_.points.size());
    for (const SketchPoint& p : sketch_.points)
        names_.push_back(QString::fromUtf8(p.name));
    // Block numbers belong to one sketch; the old number could mean another station in the new one
    // or lie beyond its end.
    highlight_.reset();
    // Needed although fit() sets a new frame: a sketch of the same extent gets the same frame, and
    // paintEvent would go on showing the old picture.
    cacheValid_ = false;
    fit();
}

void NetworkSketchView::clearSketch() {
    sketch_ = {};
    names_.clear();
    hasSketch_ = false;
    highlight_.reset();
    cacheValid_ = false;
    cache_ = {};
    labelled_.clear();
    update();
}

// Keeps the rule that drawHighlight relies on: a highlighted block is within blockStation and has
// a station in the sketch. Only a repaint is requested, as the rays are not part of the cached
// picture.
void NetworkSketchView::setHighlightBlock(std::optional<std::size_t> block) {
    // A block whose station is not in the sketch has nothing to highlight.
    if (block && (*block >= sketch_.blockStation.size() || !sketch_.blockStation[*block]))
        block.reset();
    if (block == highlight_) return;
    highlight_ = block;
    update();
}

// Also ties the frame to the size of the view again: until the next zoom or pan each resize fits
// the sketch anew.
void NetworkSketchView::fit() {
    frame_ = fitSketch(sketch_, width(), height(), kMargin);
    fitted_ = true;
    update();
}

// The way for frames the user has chosen; it ends the automatic fitting at a resize. It asks for
// no repaint, so each caller does that.
void NetworkSketchView::setFrame(const SketchFrame& f) {
    frame_ = f;
    fitted_ = false;
}

void NetworkSketchView::zoomAt(QPointF anchor, double factor) {
    if (!hasSketch_) return;
    // The limits hang on the fitted scale, not on the present one, so repeated zooming cannot
    // creep past them. The smallest picture is a twentieth of the fitted one.
    const double fitScale = fitSketch(sketch_, width(), height(), kMargin).scale;
    const double scale =
        std::clamp(frame_.scale * factor, fitScale / 20, std::max(fitScale * 1e4, 1e4));
    SketchFrame f = frame_;
    // Takes the anchor back to coordinates, then chooses left and top so that it lands on the same
    // pixel. With minY 0, left 100, scale 2 and the anchor at pixel 300, y is 100; at scale 3 left
    // becomes 300 - 100 * 3 = 0, and y 100 is again at pixel 300. The vertical sum runs from maxX
    // because x grows upwards and pixels downwards.
    const double y = f.minY + (anchor.x() - f.left) / f.scale;
    const double x = f.maxX - (anchor.y() - f.top) / f.scale;
    f.scale = scale;
    f.left = anchor.x() - (y - f.minY) * scale;
    f.top = anchor.y() - (f.maxX - x) * scale;
    setFrame(f);
    interactionStep();
}

void NetworkSketchView::interactionStep() {
    // Starting a running timer begins the 150 ms again, so a series of wheel steps ends in one
    // full drawing, not one for each step.
    settle_.start(kSettleMs);
    update();
}

QPointF NetworkSketchView::toScreen(std::size_t point) const {
    const SketchPoint& p = sketch_.points.at(point);
    // The axes are those of surveying: y runs to the right and x upwards, hence the y coordinate
    // goes to px and x to py.
    return {frame_.px(p.y), frame_.py(p.x)};
}

std::optional<std::size_t> NetworkSketchView::pointAt(QPointF pos) const {
    std::optional<std::size_t> best;
    // Distances are compared as squares, here 49. Halving them for stations means that one 8
    // pixels away (64 / 2 = 32) beats a plain point at 6 pixels (36), and that a station can be
    // hit from up to about 9.9 pixels. At equal values the later point wins.
    double bestDistance = kPickRadius * kPickRadius;
    for (std::size_t i = 0; i < sketch_.points.size(); ++i) {
        const QPointF d = toScreen(i) - pos;
        double d2 = d.x() * d.x() + d.y() * d.y();
        if (sketch_.points[i].station) d2 *= 0.5; // a station wins over a point beside it
        if (d2 <= bestDistance) {
            bestDistance = d2;
            best = i;
        }
    }
    return best;
}

QString NetworkSketchView::toolTipOf(std::size_t point) const {
    const SketchPoint& p = sketch_.points.at(point);
    QString text = names_.at(point);
    if (p.station) text += QStringLiteral(" (Standpunkt)");
    // arg() works on the literal alone, before the result is appended, so a percent sign in a
    // point's name is never taken for a placeholder.
    text += QStringLiteral("\nY %1 m  X %2 m").arg(p.y, 0, 'f', 4).arg(p.x, 0, 'f', 4);
    text += QStringLiteral("\n") + QString::fromUtf8(statusText(p.status));
    if (p.reasons) text += QStringLiteral(": ") + QString::fromStdString(reasonText(p.reasons));
    text += QStringLiteral("\nBestimmungen: %1").arg(p.determinations);
    // The spread is left out for a single determination, which has nothing to differ from.
    if (p.determinations > 1) text += QStringLiteral(", Streuung: %1 m").arg(p.spread, 0, 'f', 4);
    return text;
}

// Draws from the frame and size it is given, not from the view's own, so that renderCache and
// picture() can share it. The order of drawing decides what covers what: lines, suspect lines,
// marks, names. `labelled` receives the points whose names were written; picture() passes null and
// so leaves the view's record alone.
void NetworkSketchView::drawStatic(QPainter& p, const SketchFrame& f, QSize size,
                                   std::vector<std::size_t>* labelled) const {
    if (labelled) labelled->clear();
    const auto& points = sketch_.points;
    const double w = size.width(), h = size.height();
    std::vector<QPointF> at(points.size());
    std::vector<bool> visible(points.size());
    std::size_t visibleCount = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Computed for points out of view too, because a line may lead from one of them into the
        // picture.
        at[i] = {f.px(points[i].y), f.py(points[i].x)};
        // The margin of 10 pixels keeps marks whose centre lies just outside: the ring of a
        // suspect station reaches 9 pixels plus half its pen width.
        visible[i] =
            at[i].x() >= -10 && at[i].x() <= w + 10 && at[i].y() >= -10 && at[i].y() <= h + 10;
        visibleCount += visible[i];
    }

    // Lines in one batch; those wholly beside the picture are left out.
    std::vector<QLineF> lines;
    lines.reserve(sketch_.lines.size());
    for (const SketchLine& l : sketch_.lines) {
        const QPointF a = at[l.from], b = at[l.to];
        // Drops a line only if both ends lie beyond the same edge. One from x = -5 to x = w + 100
        // crosses the picture and stays; one that merely passes a corner stays as well and is
        // clipped by the painter.
        if ((a.x() < 0 && b.x() < 0) || (a.x() > w && b.x() > w) || (a.y() < 0 && b.y() < 0) ||
            (a.y() > h && b.y() > h))
            continue;
        lines.push_back({a, b});
    }
    // The lines left after the selection are counted, so smoothing returns once zooming in has
    // reduced them to 20000. Pen width 0 means one pixel at any scale.
    p.setRenderHint(QPainter::Antialiasing, lines.size() <= kSmoothLineLimit);
    p.setPen(QPen(kLineColour, 0));
    p.drawLines(lines.data(), static_cast<int>(lines.size()));

    // Suspect observations dashed over the others.
    lines.clear();
    for (const SketchLine& l : sketch_.suspectLines)
        lines.push_back({at[l.from], at[l.to]});
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(suspectColour(), 1.6, Qt::DashLine));
    p.drawLines(lines.data(), static_cast<int>(lines.size()));

    // Points: small squares in bulk, round ones when few; the others by their mark (as the
    // legend shows it); suspect ones last so that nothing covers them.
    const bool fine = visibleCount <= kFinePointLimit;
    p.setRenderHint(QPainter::Antialiasing, fine);
    p.setPen(Qt::NoPen);
    std::vector<QRectF> squares;
    p.setBrush(kPointColour);
    for (std::size_t i = 0; i < points.size(); ++i)
        if (visible[i] && !fine && !points[i].station &&
            points[i].status == PointStatus::Controlled)
            squares.push_back({at[i].x() - 1, at[i].y() - 1, 3, 3});
    p.drawRects(squares.data(), static_cast<int>(squares.size()));
    for (PointStatus status :
         {PointStatus::Controlled, PointStatus::Uncontrolled, PointStatus::Suspect})
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (!visible[i] || points[i].status != status) continue;
            // These were drawn as squares in one call above; without this test they would be drawn
            // twice, and slowly.
            if (!fine && !points[i].station && status == PointStatus::Controlled) continue;
            drawMark(p, at[i], points[i].station, status, fine ? 1.0 : 0.7);
        }

    // Names where they fit: none when the points are too dense for names to be read at all,
    // else each one that would not overlap a name already written (warnings and stations
    // first).
    p.setFont(font());
    const QFontMetrics metrics(p.font());
    const double labelArea = (metrics.averageCharWidth() * 6.0 + 6) * metrics.height();
    // Compares the room the names would need with one and a half times the picture. With 7 pixels
    // per character and a height of 16, a name counts as (42 + 6) * 16 = 768; in 800 by 600 pixels
    // 937 points still get names and 938 none. `labelled` is then left empty.
    if (static_cast<double>(visibleCount) * labelArea > 1.5 * w * h) return;
    std::vector<std::size_t> order;
    order.reserve(visibleCount);
    // Three passes keep the points of one rank in their order in the sketch, so the same frame
    // gives the same choice of names. A suspect station has rank 0, not 1.
    for (int pass = 0; pass < 3; ++pass)
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (!visible[i]) continue;
            const int rank = points[i].status == PointStatus::Suspect ? 0
                             : points[i].station                      ? 1
                                                                      : 2;
            if (rank == pass) order.push_back(i);
        }
    LabelSpace space(size);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (std::size_t i : order) {
        const QString& name = names_[i];
        if (name.isEmpty()) continue;
        // Above and right of the point, else left of it, else below.
        const int x = static_cast<int>(at[i].x()), y = static_cast<int>(at[i].y());
        const int width = metrics.horizontalAdvance(name) + 2, height = metrics.height();
        // The upper places put the baseline 4 pixels above the point. For a point at x = 100 and a
        // width of 40, the right box starts at 106 and the left one at 54, which leaves 6 pixels
        // to the point on either side.
        const QRect places[] = {{x + 6, y - 4 - metrics.ascent(), width, height},
                                {x - 6 - width, y - 4 - metrics.ascent(), width, height},
                                {x + 6, y + 4, width, height},
                                {x - 6 - width, y + 4, width, height}};
        const QRect* box = nullptr;
        for (const QRect& place : places)
            if (space.take(place)) {
                box = &place;
                break;
            }
        if (!box) continue;
        p.setPen(points[i].status == PointStatus::Suspect ? suspectColour() : kLabelColour);
        // The box is 2 pixels wider than the text, one on each side; drawText wants the baseline,
        // hence the ascent.
        p.drawText(box->left() + 1, box->top() + metrics.ascent(), name);
        if (labelled) labelled->push_back(i);
    }
}

void NetworkSketchView::drawHighlight(QPainter& p, const SketchFrame& f) const {
    if (!highlight_) return;
    // The index needs no test here because setHighlightBlock lets no block through that lies
    // beyond the list.
    const auto& station = sketch_.blockStation[*highlight_];
    if (!station) return;
    const SketchPoint& s = sketch_.points[*station];
    const QPointF from(f.px(s.y), f.py(s.x));
    std::vector<QLineF> rays;
    for (std::size_t t : sketch_.blockTargets[*highlight_]) {
        const SketchPoint& q = sketch_.points[t];
        rays.push_back({from, QPointF(f.px(q.y), f.py(q.x))});
    }
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(highlightColour(), 2));
    p.drawLines(rays.data(), static_cast<int>(rays.size()));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(from, 9, 9);
}

void NetworkSketchView::drawLegend(QPainter& p) const {
    if (!hasSketch_) return;
    p.save();
    p.setFont(font());
    const QFontMetrics metrics(p.font());
    const int row = std::max(metrics.height(), 14);
    const QString items[] = {QString::fromUtf8(kLegendStation),
                             QString::fromUtf8(statusText(PointStatus::Controlled)),
                             QString::fromUtf8(statusText(PointStatus::Uncontrolled)),
                             QString::fromUtf8(statusText(PointStatus::Suspect)),
                             QString::fromUtf8(kLegendSuspectObservation)};
    int width = 0;
    for (const QString& item : items)
        width = std::max(width, metrics.horizontalAdvance(item));
    // The text starts 28 pixels from the left edge of the box, so 36 more than the widest text
    // leaves 8 on the right. The 5 is the number of items, and the marks below must follow their
    // order.
    const QRect box(6, 6, width + 36, row * 5 + 8);
    p.setPen(QPen(kLineColour, 1));
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawRect(box);
    const int x = box.left() + 14;
    int y = box.top() + 4 + row / 2;
    drawMark(p, QPointF(x, y), true, PointStatus::Controlled, 0.8);
    y += row;
    drawMark(p, QPointF(x, y), false, PointStatus::Controlled, 1);
    y += row;
    drawMark(p, QPointF(x, y), false, PointStatus::Uncontrolled, 1);
    y += row;
    drawMark(p, QPointF(x, y), false, PointStatus::Suspect, 1);
    y += row;
    p.setPen(QPen(suspectColour(), 1.6, Qt::DashLine));
    p.drawLine(QPointF(x - 8, y), QPointF(x + 8, y));
    p.setPen(kLabelColour);
    // Centres each text on its mark. With a row of 16, ascent 12 and descent 4, the first mark is
    // at y = 18 and the baseline at 10 + 12 = 22, so the text spans 10 to 26.
    for (int k = 0; k < 5; ++k)
        p.drawText(x + 14,
                   box.top() + 4 + row * k + (row + metrics.ascent() - metrics.descent()) / 2,
                   items[k]);
    p.restore();
}

void NetworkSketchView::renderCache() {
    const qreal ratio = devicePixelRatioF();
    // The pixmap has device pixels but is drawn in view units: at ratio 2 a view of 800 by 600
    // gets 1600 by 1200 pixels and stays sharp.
    cache_ = QPixmap(size() * ratio);
    cache_.setDevicePixelRatio(ratio);
    cache_.fill(Qt::white);
    QPainter p(&cache_);
    drawStatic(p, frame_, size(), &labelled_);
    cacheFrame_ = frame_;
    cacheValid_ = true;
}

void NetworkSketchView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!hasSketch_) return;
    const bool current = cacheValid_ && sameFrame(cacheFrame_, frame_) &&
                         cache_.deviceIndependentSize().toSize() == size();
    if (current) {
        p.drawPixmap(0, 0, cache_);
    } else if (cacheValid_ && (dragging_ || settle_.isActive())) {
        // While the user moves the sketch, the last picture moves with it.
        const double k = frame_.scale / cacheFrame_.scale;
        p.save();
        // Places the old picture where the new frame would draw it. With old left 100 and scale 2,
        // new left 0 and scale 3, k is 1.5 and the shift -150, so old pixel 300 goes to 450 - 150
        // = 300, the anchor of the zoom. This holds because zoom and pan leave minY and maxX
        // alone.
        p.translate(frame_.left - cacheFrame_.left * k, frame_.top - cacheFrame_.top * k);
        p.scale(k, k);
        p.drawPixmap(0, 0, cache_);
        p.restore();
    } else {
        renderCache();
        p.drawPixmap(0, 0, cache_);
    }
    drawHighlight(p, frame_);
    drawLegend(p);
}

void NetworkSketchView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    cacheValid_ = false;
    if (fitted_) fit();
}

void NetworkSketchView::wheelEvent(QWheelEvent* e) {
    const int steps = e->angleDelta().y();
    if (steps == 0) return;
    // One notch of a usual wheel is 120 and zooms by 1.2; a touchpad's 60 gives the square root of
    // it. As a power, equal turns forth and back cancel out.
    zoomAt(e->position(), std::pow(1.2, steps / 120.0));
    e->accept();
}

void NetworkSketchView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    dragging_ = true;
    dragMoved_ = false;
    pressPos_ = dragLast_ = e->position();
}

void NetworkSketchView::mouseMoveEvent(QMouseEvent* e) {
    if (!dragging_) return;
    const QPointF pos = e->position();
    // Measured from the press, not from the last move, so slow movement adds up: 3 pixels right
    // and 1 down start a pan. dragLast_ stays at the press until then, so the first step includes
    // those pixels and the sketch keeps under the cursor.
    if (!dragMoved_ && (pos - pressPos_).manhattanLength() < kDragThreshold) return;
    dragMoved_ = true;
    SketchFrame f = frame_;
    f.left += pos.x() - dragLast_.x();
    f.top += pos.y() - dragLast_.y();
    dragLast_ = pos;
    setFrame(f);
    update();
}

void NetworkSketchView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !dragging_) return;
    dragging_ = false;
    // dragMoved_ stays set once the threshold was passed, so a drag that returns to its start is
    // still no click.
    if (!dragMoved_) {
        if (const auto point = pointAt(e->position())) emit pointClicked(*point);
        return;
    }
    update(); // the full drawing at the new place
}

void NetworkSketchView::keyPressEvent(QKeyEvent* e) {
    const QPointF centre(width() / 2.0, height() / 2.0);
    switch (e->key()) {
    case Qt::Key_Home:
        fit();
        break;
    case Qt::Key_Plus:
        zoomAt(centre, 1.5);
        break;
    case Qt::Key_Minus:
        zoomAt(centre, 1 / 1.5);
        break;
    default:
        // Passes other keys on, so that the parent widget can still receive them.
        QWidget::keyPressEvent(e);
    }
}

bool NetworkSketchView::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        if (const auto point = pointAt(help->pos()))
            QToolTip::showText(help->globalPos(), toolTipOf(*point), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(e);
}

QImage NetworkSketchView::picture(QSize size, int pixelsPerUnit) const {
    QImage image(size * pixelsPerUnit, QImage::Format_RGB32);
    image.setDevicePixelRatio(pixelsPerUnit);
    image.fill(Qt::white);
    QPainter p(&image);
    // Below the drawing, as in the SVG file: the names of the points it does not draw.
    const std::vector<std::string> undrawn = undrawnText(sketch_, kUndrawnWidth, kUndrawnLines);
    const QFontMetrics metrics(p.font());
    const int below = metrics.height() * static_cast<int>(undrawn.size());
    const QSize drawing(size.width(), size.height() - below);
    // A frame of its own: the picture shows the whole sketch whatever the view is zoomed to. Three
    // lines of names at 16 pixels leave 752 of a height of 800 for the drawing.
    const SketchFrame f = fitSketch(sketch_, drawing.width(), drawing.height(), kMargin);
    drawStatic(p, f, drawing, nullptr);
    drawHighlight(p, f);
    drawLegend(p);
    p.setPen(kLabelColour);
    int y = drawing.height();
    for (const std::string& line : undrawn) {
        p.drawText(8, y + metrics.ascent(), QString::fromStdString(line));
        y += metrics.height();
    }
    return image;
}

} // namespace kal
