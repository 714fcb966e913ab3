// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "io/error.h"

#include <cerrno>

namespace kal {

// Turns errno values and damage offsets into KaloviraError exceptions. throwIoError takes its text
// from ioErrorMessage, where several errno values share one message, and keeps the raw errno in
// the exception. throwReadPastEnd passes a fixed message to throwDamaged, which attaches the
// offset and the file.
std::string ioErrorMessage(int e) {
    switch (e) {
    case ENOENT:
    case ENOTDIR:
        return msg::FileNotFound;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
        return msg::InvalidFileName;
    case EMFILE:
    case ENFILE:
        return msg::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return msg::AccessDenied;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG:
        return msg::DiskFull;
    default:
        return "E/A-Fehler " + std::to_string(e);
    }
}

std::string messageNamingFile(const KaloviraError& e) {
    std::string text = e.what();
    // A plain substring search: a message holding the path anywhere stays as it is. File "a.dat"
    // with "Zu wenig Speicherplatz" gives "a.dat: Zu wenig Speicherplatz".
    if (e.file().empty() || text.find(e.file()) != std::string::npos) return text;
    return e.file() + ": " + text;
}

void throwIoError(int e) {
    throw KaloviraError(ioErrorMessage(e), ErrorKind::InputOutput, e);
}
void throwReadPastEnd(std::uint64_t offset, const std::string& file) {
    throwDamaged(msg::ReadPastEnd, offset, file);
}
void throwDamaged(const std::string& message, std::uint64_t offset, const std::string& file) {
    KaloviraError e(message, ErrorKind::DamagedFile, 0, static_cast<std::int64_t>(offset));
    e.setFile(file);
    throw e;
}

} // namespace kal
