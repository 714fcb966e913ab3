// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// Refuses characters that a measurement file cannot store (it holds Windows-1252 text).
#include <QValidator>

namespace kal {

class Cp1252Validator : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

} // namespace kal
