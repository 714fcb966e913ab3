// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "editor/widgets/cp1252_validator.h"

#include "text/cp1252.h"

namespace kal {

// Checks a text by trial conversion to Windows-1252 and refuses it when the conversion reports
// that something was lost.
QValidator::State Cp1252Validator::validate(QString& input, int&) const {
    bool lossless = true;
    utf8ToCp1252(input.toStdString(), &lossless);
    return lossless ? Acceptable : Invalid;
}

} // namespace kal
