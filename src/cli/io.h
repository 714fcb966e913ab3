// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// The streams a command works with, and whether a person sits at them.
#include <iosfwd>

namespace kal::cli {

struct Io {
    std::ostream& out;
    std::ostream& err;
    std::istream& in;
    bool inIsTerminal = false;  // questions are asked only on a terminal
    bool errIsTerminal = false; // progress is shown only on a terminal
};

} // namespace kal::cli
