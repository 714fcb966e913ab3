// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "text/xml_text.h"

#include <gtest/gtest.h>

using namespace kal;

TEST(XmlText, EscapedAndAlwaysValidUtf8) {
    struct {
        std::string in, out;
    } cases[] = {
        {"P1", "P1"},
        {"a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e&apos;f"},
        {"\xC3\xA4", "\xC3\xA4"},                         // UTF-8 ä stays
        {"\xE4", "\xC3\xA4"},                             // a lone byte is Windows-1252
        {"\x80", "\xE2\x82\xAC"},                         // the euro sign
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                 // overlong form: two Windows-1252 bytes
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"}, // surrogate
        {"a\tb\nc\r", "a&#9;b&#10;c&#13;"},
        {std::string("a\0b\x01\x7F", 5), "a?b??"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(xmlText(c.in), c.out) << c.in;
}
