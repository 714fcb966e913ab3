// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "editor/widgets/decimal_point_validator.h"

namespace kal {

QValidator::State DecimalPointValidator::validate(QString& input, int&) const {
    input.replace(QLatin1Char(','), QLatin1Char('.'));
    return Acceptable;
}

} // namespace kal
