#include "io/error.h"
#include "text/cp1252.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace kal;

TEST(Cp1252, EveryByteRoundTrips) {
    std::string all;
    for (int b = 1; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    bool lossless = false;
    EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(all), &lossless), all);
    EXPECT_TRUE(lossless);
}

TEST(Cp1252, GermanAndSpecialCharacters) {
    EXPECT_EQ(cp1252ToUtf8("\xE4\xF6\xFC\xDF\xB0"), "äöüß°");
    EXPECT_EQ(cp1252ToUtf8("\x80\x9A"), "€š");
    EXPECT_EQ(utf8ToCp1252("Gauß-Krüger °"), "Gau\xDF-Kr\xFCger \xB0");
}

TEST(Cp1252, UnrepresentableCharactersAreMarked) {
    bool lossless = true;
    EXPECT_EQ(utf8ToCp1252("A\u4E2DB", &lossless), "A?B");
    EXPECT_FALSE(lossless);
    EXPECT_EQ(utf8Length("Kröte"), 5u);
}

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
