// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "text/cp1252.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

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

// The range where the code page differs from Latin-1, written out: a letter decoded wrongly
// and encoded back the same wrong way survives a round trip. The five bytes the code page
// leaves undefined are the C1 controls of the same number.
TEST(Cp1252, EveryByteFrom80To9FDecodesToItsCharacter) {
    const struct {
        unsigned char byte;
        const char* utf8;
    } table[] = {
        {0x80, "€"},        {0x81, "\xC2\x81"}, {0x82, "‚"}, {0x83, "ƒ"},        // 80..83
        {0x84, "„"},        {0x85, "…"},        {0x86, "†"}, {0x87, "‡"},        // 84..87
        {0x88, "ˆ"},        {0x89, "‰"},        {0x8A, "Š"}, {0x8B, "‹"},        // 88..8B
        {0x8C, "Œ"},        {0x8D, "\xC2\x8D"}, {0x8E, "Ž"}, {0x8F, "\xC2\x8F"}, // 8C..8F
        {0x90, "\xC2\x90"}, {0x91, "‘"},        {0x92, "’"}, {0x93, "“"},        // 90..93
        {0x94, "”"},        {0x95, "•"},        {0x96, "–"}, {0x97, "—"},        // 94..97
        {0x98, "˜"},        {0x99, "™"},        {0x9A, "š"}, {0x9B, "›"},        // 98..9B
        {0x9C, "œ"},        {0x9D, "\xC2\x9D"}, {0x9E, "ž"}, {0x9F, "Ÿ"},        // 9C..9F
    };
    ASSERT_EQ(std::size(table), 32u);
    std::string all, allUtf8;
    for (std::size_t i = 0; i < std::size(table); ++i) {
        const auto& row = table[i];
        ASSERT_EQ(row.byte, 0x80 + i);
        const std::string byte(1, static_cast<char>(row.byte));
        EXPECT_EQ(cp1252ToUtf8(byte), row.utf8) << "byte " << std::hex << int{row.byte};
        EXPECT_EQ(utf8ToCp1252(row.utf8), byte) << row.utf8;
        all += byte;
        allUtf8 += row.utf8;
    }
    EXPECT_EQ(cp1252ToUtf8(all), allUtf8);
}

TEST(Cp1252, UnrepresentableCharactersAreMarked) {
    bool lossless = true;
    EXPECT_EQ(utf8ToCp1252("A\u4E2DB", &lossless), "A?B");
    EXPECT_FALSE(lossless);
    EXPECT_EQ(utf8Length("Kröte"), 5u);
}
