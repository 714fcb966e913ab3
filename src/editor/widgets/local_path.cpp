// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "editor/widgets/local_path.h"

#include "io/undecodable_path.h"

#include <QFile>

namespace kal {

std::string localPath(const QString& path) {
    return recoverUndecodablePath(QFile::encodeName(path).toStdString());
}

} // namespace kal
