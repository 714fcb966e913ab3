// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// The one way the command line asks the user something.
#include "cli/io.h"

#include <string>
#include <string_view>

namespace kal::cli {

// The one yes/no rule of every question: j, ja, y or yes in any case, blanks around ignored.
bool saysYes(std::string_view answer);
// Asks on stderr with "[j/N]" and reads one line; anything else than a yes is no. Without a
// terminal on stdin nothing is asked and the answer is no.
bool askYesNo(Io& io, const std::string& question);

} // namespace kal::cli
