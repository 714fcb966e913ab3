// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "io/error.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace kal;

// Looks up ioErrorMessage for a table of errno values: EACCES and EROFS share one text, while EIO
// gets a general one ending in its number, which holds where EIO is 5.
TEST(IoErrors, GermanMessagesByErrno) {
    struct {
        int e;
        const char* text;
    } cases[] = {{ENOENT, "Datei nicht gefunden"},
                 {ENAMETOOLONG, "Ungültiger Dateiname"},
                 {EMFILE, "Zu viele geöffnete Dateien"},
                 {EACCES, "Dateizugriff verweigert"},
                 {EROFS, "Dateizugriff verweigert"},
                 {ENOSPC, "Zu wenig Speicherplatz"},
                 {EIO, "E/A-Fehler 5"}};
    for (const auto& c : cases)
        EXPECT_EQ(ioErrorMessage(c.e), c.text) << c.e;
}
