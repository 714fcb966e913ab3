// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "io/descriptor.h"

#include "io/error.h"
#include "io/file_hooks.h"

namespace kal {

// Turns the error numbers of the low-level calls into exceptions; a short write is no error, as
// writeFully() goes on with the rest.
void writeFully(sys::FileHandle file, std::string_view bytes, std::size_t& done) {
    // `done` is not reset here: a caller that passes 10 with 30 bytes gets the last 20 written.
    while (done < bytes.size()) {
        if (int e = injectedFault(FileOp::Write)) throwIoError(e);
        std::size_t put = 0;
        if (int e = sys::writeNext(file, bytes.data() + done, bytes.size() - done, put))
            throwIoError(e);
        done += put;
    }
}

void syncDescriptor(sys::FileHandle file) {
    if (int e = injectedFault(FileOp::Sync)) throwIoError(e);
    if (int e = sys::syncFile(file)) throwIoError(e);
}

void closeDescriptor(sys::FileHandle& file) {
    if (int e = sys::closeFile(file)) throwIoError(e);
}

} // namespace kal
