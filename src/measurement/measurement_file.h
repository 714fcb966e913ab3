// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// A measurement file opened for one operation: locked (see ByteFile), and a journal of an
// interrupted change lying beside it settled before anything is read (see journal.h).
#include "io/byte_file.h"
#include "measurement/journal.h"

namespace kal {

class MeasurementFile : public ByteFile {
  public:
    explicit MeasurementFile(const std::string& path, FileMode mode = FileMode::Read)
        : ByteFile(path, mode) {
        settleInterruptedChange(*this);
        seek(0); // settling may have read and written anywhere
    }
};

} // namespace kal
