#pragma once
// Toolbar images: standard icons of the style, and the two padlocks of the lock button.
#include <QIcon>

namespace kal {

QIcon padlockIcon(bool open);
QIcon bebIcon();
QIcon knobIcon();

} // namespace kal
