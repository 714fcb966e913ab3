// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// Toolbar images: the desktop's theme icons where one fits, else drawn ones that read at
// 16 pixels (each drawn for 16 and 32 pixels, not scaled down).
#include <QIcon>

class QStyle;

namespace kal {

QIcon padlockIcon(bool open);
QIcon bebIcon();
QIcon gamaIcon();
// The network sketch: a small triangle of points and lines.
QIcon networkSketchIcon();
QIcon knobIcon();
QIcon helpIcon();
QIcon settingsIcon();
QIcon importIcon();
QIcon checkIcon();
// The theme's icon of that name, else the fallback.
QIcon themeIcon(const char* name, const QIcon& fallback);

} // namespace kal
