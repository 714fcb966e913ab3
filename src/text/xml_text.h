// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// Text for XML files (the Gama document, the SVG sketch).
#include <string>
#include <string_view>

namespace kal {

// Text for an XML attribute value or element content, & < > " ' escaped. From UTF-8, where a
// byte that does not belong to a valid sequence is read as Windows-1252; tab, line feed and
// carriage return as character references (an attribute would turn them into blanks), other
// control characters, which XML cannot hold, as '?'.
std::string xmlText(std::string_view utf8);

} // namespace kal
