// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "editor/widgets/window_placement.h"

#include <algorithm>

namespace kal {

// Computes a position from plain rectangles, without touching a window. The wanted size is first
// cut to the available area less the frame; then the right side is tried, then the left, then the
// centre, and onScreen() clamps whichever was chosen.
QRect placeBesideMainWindow(const QRect& mainFrame, int toolbarBottom, const QRect& available,
                            const QMargins& frame, const QSize& wanted) {
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();
    QSize size(std::min(wanted.width(), available.width() - frameWidth),
               std::min(wanted.height(), available.height() - frameHeight));
    // Moved as little as needed to lie, frame included, on the screen and not above `top`.
    auto onScreen = [&](QPoint at, int top) {
        const int minX = available.left() + frame.left();
        // QRect::right() is the last column inside, hence the + 1 for the edge. The max keeps the
        // clamp range valid when there is no room to spare.
        const int maxX = std::max(minX, available.right() + 1 - frame.right() - size.width());
        const int minY = top + frame.top();
        const int maxY = std::max(minY, available.bottom() + 1 - frame.bottom() - size.height());
        return QRect(QPoint(std::clamp(at.x(), minX, maxX), std::clamp(at.y(), minY, maxY)), size);
    };
    const int framedWidth = size.width() + frameWidth;
    const QPoint besideTop(0, mainFrame.top() + frame.top());
    // With the screen ending at column 1919 and the main window at 1499, a framed width of up to
    // 420 fits.
    if (available.right() - mainFrame.right() >= framedWidth)
        return onScreen({mainFrame.right() + 1 + frame.left(), besideTop.y()}, available.top());
    if (mainFrame.left() - available.left() >= framedWidth)
        return onScreen({mainFrame.left() - framedWidth + frame.left(), besideTop.y()},
                        available.top());
    // Over the main window's centre, its frame below the toolbar.
    const int top = std::max(toolbarBottom, available.top());
    // The rows above `top` are lost here, so the height is cut again; onScreen() holds `size` by
    // reference and uses the new value.
    size.setHeight(std::min(size.height(), available.bottom() + 1 - top - frameHeight));
    const QPoint centre = mainFrame.center();
    return onScreen({centre.x() - size.width() / 2, centre.y() - size.height() / 2}, top);
}

} // namespace kal
