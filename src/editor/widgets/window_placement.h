// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// Where a window opened from the main window goes: beside it where the screen has room,
// otherwise over its centre below its toolbar, so that the toolbar stays usable; always
// within the screen's available area and no larger than it.
#include <QMargins>
#include <QRect>
#include <QSize>

namespace kal {

// `mainFrame`: the main window with its frame; `toolbarBottom`: the first screen row below its
// toolbar; `frame`: the frame the window manager puts around a window; `wanted`: the new
// window's size without frame. Returns its geometry without frame.
QRect placeBesideMainWindow(const QRect& mainFrame, int toolbarBottom, const QRect& available,
                            const QMargins& frame, const QSize& wanted);

} // namespace kal
