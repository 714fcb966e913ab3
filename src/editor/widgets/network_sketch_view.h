// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// The drawing of the network sketch: points at their coordinates with their names, marked by
// their status, each observed pair as a thin line, suspect observations dashed, the rays of one
// station block highlighted, and a legend of the marks. Wheel zooms around the cursor,
// dragging pans, a click on a point reports it.
#include "network/network_sketch.h"

#include <QPixmap>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstddef>
#include <optional>
#include <vector>

class QPainter;

namespace kal {

class NetworkSketchView : public QWidget {
    Q_OBJECT
  public:
    explicit NetworkSketchView(QWidget* parent = nullptr);

    // Shows `sketch` fitted to the view.
    void setSketch(NetworkSketch sketch);
    void clearSketch();
    bool hasSketch() const { return hasSketch_; }
    const NetworkSketch& sketch() const { return sketch_; }

    // The block whose station and rays are drawn highlighted, or none.
    void setHighlightBlock(std::optional<std::size_t> block);
    std::optional<std::size_t> highlightBlock() const { return highlight_; }

    void fit();
    const SketchFrame& frame() const { return frame_; }
    // Zooms by `factor` keeping the sketch point under `anchor` (view pixels) in place.
    void zoomAt(QPointF anchor, double factor);

    QPointF toScreen(std::size_t point) const;
    // The point nearest to `pos` within a few pixels, stations first.
    std::optional<std::size_t> pointAt(QPointF pos) const;
    QString toolTipOf(std::size_t point) const;
    // The points whose names the last drawing of the view wrote.
    const std::vector<std::size_t>& labelledPoints() const { return labelled_; }

    // The whole sketch fitted into a picture of `size` on white, with the highlight; the
    // image has `pixelsPerUnit` pixels for each unit of `size` (sharper, same layout).
    QImage picture(QSize size, int pixelsPerUnit = 1) const;

    static QColor suspectColour() { return QColor(0xd9, 0x30, 0x25); }
    static QColor highlightColour() { return QColor(0x15, 0x65, 0xc0); }

  signals:
    void pointClicked(std::size_t point);

  protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;

  private:
    // Lines, points and names (the part that changes only with the frame or the sketch).
    void drawStatic(QPainter& p, const SketchFrame& f, QSize size,
                    std::vector<std::size_t>* labelled) const;
    void drawHighlight(QPainter& p, const SketchFrame& f) const;
    void drawLegend(QPainter& p) const;
    void renderCache();
    void interactionStep(); // the cached picture moves now, a full drawing follows at rest
    void setFrame(const SketchFrame& f);

    NetworkSketch sketch_;
    bool hasSketch_ = false;
    std::vector<QString> names_;
    std::optional<std::size_t> highlight_;
    SketchFrame frame_;
    bool fitted_ = false; // the frame follows the view's size until the user moves it

    QPixmap cache_;
    SketchFrame cacheFrame_;
    bool cacheValid_ = false;
    QTimer settle_; // redraws the full picture once zooming or panning rests
    std::vector<std::size_t> labelled_;

    bool dragging_ = false;
    bool dragMoved_ = false;
    QPointF dragLast_;
    QPointF pressPos_;
};

} // namespace kal
