// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// A path from the toolkit (file dialog, drop, typed) as the bytes the file system knows.
#include <QString>

#include <string>

namespace kal {

// A name that is no valid UTF-8 reaches the toolkit with U+FFFD in it; this finds the file it
// stands for (recoverUndecodablePath).
std::string localPath(const QString& path);

} // namespace kal
