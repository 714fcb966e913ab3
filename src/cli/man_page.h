// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// The manual page of kalovira (roff with the man macros), written from the command table: it
// names the same commands, arguments and options as --help.
#include <ostream>
#include <string>

namespace kal::cli {

// Text as roff prints it: backslashes and minus signs escaped, a leading dot or apostrophe
// kept from being read as a request.
std::string roffText(const std::string& text);

void writeManPage(std::ostream& os);

} // namespace kal::cli
