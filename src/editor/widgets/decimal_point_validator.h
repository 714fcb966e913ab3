// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// Number fields and cells: a comma typed (on a German keyboard also the key of the number
// pad) goes in as the decimal point the file and every output use. Nothing else is refused
// here: a text that is no number is marked by the editor, not kept from being typed.
#include <QValidator>

namespace kal {

class DecimalPointValidator : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

} // namespace kal
