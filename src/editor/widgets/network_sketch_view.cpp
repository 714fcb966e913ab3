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

constexpr double kMargin = 30;                // pixels around the fitted sketch
constexpr double kPickRadius = 7;             // pixels
constexpr int kDragThreshold = 4;             // pixels before a press becomes a pan
constexpr int kSettleMs = 150;                // rest after zooming before the full drawing
constexpr int kLabelCell = 6;                 // pixels per cell of the label occupancy grid
constexpr std::size_t kFinePointLimit = 5000; // up to this many points drawn round and smooth
constexpr std::size_t kSmoothLineLimit = 20000;

// The colours of the SVG file, so that the window and the file look alike.
const QColor kLineColour(0x9a, 0xa0, 0xa6);
const QColor kPointColour(0x20, 0x21, 0x24);
const QColor kStationColour = kPointColour;
const QColor kLabelColour = kPointColour;

bool sameFrame(const SketchFrame& a, const SketchFrame& b) {
    return a.scale == b.scale && a.left == b.left && a.top == b.top && a.minY == b.minY &&
           a.maxX == b.maxX;
}

QPolygonF triangleAt(QPointF c, double r) {
    return QPolygonF({QPointF(c.x(), c.y() - r), QPointF(c.x() + r * 0.9, c.y() + r * 0.6),
                      QPointF(c.x() - r * 0.9, c.y() + r * 0.6)});
}

// Which label rectangles are taken, on a coarse grid of the picture.
class LabelSpace {
  public:
    LabelSpace(QSize size)
        : cols_(size.width() / kLabelCell + 1), rows_(size.height() / kLabelCell + 1),
          taken_(static_cast<std::size_t>(cols_ * rows_), false) {}
    // Takes `r` if it is inside the picture and free.
    bool take(const QRect& r) {
        const int c0 = r.left() / kLabelCell, c1 = r.right() / kLabelCell;
        const int r0 = r.top() / kLabelCell, r1 = r.bottom() / kLabelCell;
        if (r.left() < 0 || r.top() < 0 || c1 >= cols_ || r1 >= rows_) return false;
        for (int y = r0; y <= r1; ++y)
            for (int x = c0; x <= c1; ++x)
                if (taken_[index(x, y)]) return false;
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
    int cols_, rows_;
    std::vector<bool> taken_;
};

} // namespace

NetworkSketchView::NetworkSketchView(QWidget* parent) : QWidget(parent) {
    setObjectName("NetworkSketchView");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    setMinimumSize(200, 150);
    settle_.setSingleShot(true);
    connect(&settle_, &QTimer::timeout, this, [this] {
        if (!dragging_) update();
    });
}

void NetworkSketchView::setSketch(NetworkSketch sketch) {
    sketch_ = std::move(sketch);
    hasSketch_ = true;
    names_.clear();
    names_.reserve(sketch_.points.size());
    for (const SketchPoint& p : sketch_.points)
        names_.push_back(QString::fromUtf8(p.name));
    highlight_.reset();
    setSpreadLimit(spreadLimit_);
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

void NetworkSketchView::setSpreadLimit(double limit) {
    spreadLimit_ = limit;
    bool changed = false;
    for (SketchPoint& p : sketch_.points) {
        const bool warning = p.spread > limit;
        changed = changed || warning != p.warning;
        p.warning = warning;
    }
    if (changed) {
        cacheValid_ = false;
        update();
    }
}

void NetworkSketchView::setHighlightBlock(std::optional<std::size_t> block) {
    // A block whose station is not in the sketch has nothing to highlight.
    if (block && (*block >= sketch_.blockStation.size() || !sketch_.blockStation[*block]))
        block.reset();
    if (block == highlight_) return;
    highlight_ = block;
    update();
}

void NetworkSketchView::fit() {
    frame_ = fitSketch(sketch_, width(), height(), kMargin);
    fitted_ = true;
    update();
}

void NetworkSketchView::setFrame(const SketchFrame& f) {
    frame_ = f;
    fitted_ = false;
}

void NetworkSketchView::zoomAt(QPointF anchor, double factor) {
    if (!hasSketch_) return;
    const double fitScale = fitSketch(sketch_, width(), height(), kMargin).scale;
    const double scale =
        std::clamp(frame_.scale * factor, fitScale / 20, std::max(fitScale * 1e4, 1e4));
    SketchFrame f = frame_;
    const double y = f.minY + (anchor.x() - f.left) / f.scale;
    const double x = f.maxX - (anchor.y() - f.top) / f.scale;
    f.scale = scale;
    f.left = anchor.x() - (y - f.minY) * scale;
    f.top = anchor.y() - (f.maxX - x) * scale;
    setFrame(f);
    interactionStep();
}

void NetworkSketchView::interactionStep() {
    settle_.start(kSettleMs);
    update();
}

QPointF NetworkSketchView::toScreen(std::size_t point) const {
    const SketchPoint& p = sketch_.points.at(point);
    return {frame_.px(p.y), frame_.py(p.x)};
}

std::optional<std::size_t> NetworkSketchView::pointAt(QPointF pos) const {
    std::optional<std::size_t> best;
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
    text += QStringLiteral("\nY %1 m  X %2 m").arg(p.y, 0, 'f', 4).arg(p.x, 0, 'f', 4);
    text += QStringLiteral("\nBestimmungen: %1").arg(p.determinations);
    if (p.determinations > 1) text += QStringLiteral(", Streuung: %1 m").arg(p.spread, 0, 'f', 4);
    if (p.warning)
        text += QStringLiteral("\nStreuung über dem Distanz-Grenzwert %1 m")
                    .arg(spreadLimit_, 0, 'f', 4);
    return text;
}

void NetworkSketchView::drawStatic(QPainter& p, const SketchFrame& f, QSize size,
                                   std::vector<std::size_t>* labelled) const {
    if (labelled) labelled->clear();
    const auto& points = sketch_.points;
    const double w = size.width(), h = size.height();
    std::vector<QPointF> at(points.size());
    std::vector<bool> visible(points.size());
    std::size_t visibleCount = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        at[i] = {f.px(points[i].y), f.py(points[i].x)};
        visible[i] =
            at[i].x() >= -10 && at[i].x() <= w + 10 && at[i].y() >= -10 && at[i].y() <= h + 10;
        visibleCount += visible[i];
    }

    // Lines in one batch; those wholly beside the picture are left out.
    std::vector<QLineF> lines;
    lines.reserve(sketch_.lines.size());
    for (const SketchLine& l : sketch_.lines) {
        const QPointF a = at[l.from], b = at[l.to];
        if ((a.x() < 0 && b.x() < 0) || (a.x() > w && b.x() > w) || (a.y() < 0 && b.y() < 0) ||
            (a.y() > h && b.y() > h))
            continue;
        lines.push_back({a, b});
    }
    p.setRenderHint(QPainter::Antialiasing, lines.size() <= kSmoothLineLimit);
    p.setPen(QPen(kLineColour, 0));
    p.drawLines(lines.data(), static_cast<int>(lines.size()));

    // Points: small squares in bulk, round ones when few; stations as triangles; warnings last
    // and larger so that nothing covers them.
    const bool fine = visibleCount <= kFinePointLimit;
    p.setRenderHint(QPainter::Antialiasing, fine);
    p.setPen(Qt::NoPen);
    std::vector<QRectF> squares;
    p.setBrush(kPointColour);
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!visible[i] || points[i].station || points[i].warning) continue;
        if (fine)
            p.drawEllipse(at[i], 2.5, 2.5);
        else
            squares.push_back({at[i].x() - 1, at[i].y() - 1, 3, 3});
    }
    p.drawRects(squares.data(), static_cast<int>(squares.size()));
    p.setBrush(kStationColour);
    for (std::size_t i = 0; i < points.size(); ++i)
        if (visible[i] && points[i].station && !points[i].warning)
            p.drawPolygon(triangleAt(at[i], fine ? 6 : 4));
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(warningColour());
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!visible[i] || !points[i].warning) continue;
        if (points[i].station)
            p.drawPolygon(triangleAt(at[i], 7));
        else
            p.drawEllipse(at[i], 4.5, 4.5);
    }

    // Names where they fit: none when the points are too dense for names to be read at all,
    // else each one that would not overlap a name already written (warnings and stations
    // first).
    p.setFont(font());
    const QFontMetrics metrics(p.font());
    const double labelArea = (metrics.averageCharWidth() * 6.0 + 6) * metrics.height();
    if (static_cast<double>(visibleCount) * labelArea > 1.5 * w * h) return;
    std::vector<std::size_t> order;
    order.reserve(visibleCount);
    for (int pass = 0; pass < 3; ++pass)
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (!visible[i]) continue;
            const int rank = points[i].warning ? 0 : points[i].station ? 1 : 2;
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
        p.setPen(points[i].warning ? warningColour() : kLabelColour);
        p.drawText(box->left() + 1, box->top() + metrics.ascent(), name);
        if (labelled) labelled->push_back(i);
    }
}

void NetworkSketchView::drawHighlight(QPainter& p, const SketchFrame& f) const {
    if (!highlight_) return;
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

void NetworkSketchView::renderCache() {
    const qreal ratio = devicePixelRatioF();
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
        p.translate(frame_.left - cacheFrame_.left * k, frame_.top - cacheFrame_.top * k);
        p.scale(k, k);
        p.drawPixmap(0, 0, cache_);
        p.restore();
    } else {
        renderCache();
        p.drawPixmap(0, 0, cache_);
    }
    drawHighlight(p, frame_);
}

void NetworkSketchView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    cacheValid_ = false;
    if (fitted_) fit();
}

void NetworkSketchView::wheelEvent(QWheelEvent* e) {
    const int steps = e->angleDelta().y();
    if (steps == 0) return;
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
    const SketchFrame f = fitSketch(sketch_, size.width(), size.height(), kMargin);
    drawStatic(p, f, size, nullptr);
    drawHighlight(p, f);
    if (!sketch_.unreachable.empty()) {
        QStringList names;
        for (const std::string& name : sketch_.unreachable)
            names << QString::fromUtf8(name);
        p.setPen(kLabelColour);
        p.drawText(QRect(8, 0, size.width() - 16, size.height() - 8),
                   Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap,
                   QStringLiteral("Nicht erreichbar: ") + names.join(QStringLiteral(", ")));
    }
    return image;
}

} // namespace kal
