// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "cli/question.h"

#include <istream>
#include <ostream>

namespace kal::cli {

bool saysYes(std::string_view answer) {
    const auto first = answer.find_first_not_of(" \t\r\n");
    // An answer of nothing but blanks counts as no.
    if (first == std::string_view::npos) return false;
    // For " ja " first is 1 and the last letter is at 2, so the length is 2 + 1 - 1 = 2.
    answer = answer.substr(first, answer.find_last_not_of(" \t\r\n") + 1 - first);
    std::string lower(answer);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower == "j" || lower == "ja" || lower == "y" || lower == "yes";
}

bool askYesNo(Io& io, const std::string& question) {
    if (!io.inIsTerminal) return false;
    io.err << question << " [j/N] " << std::flush;
    std::string answer;
    // At the end of input answer stays empty, which saysYes() takes as no.
    std::getline(io.in, answer);
    return saysYes(answer);
}

} // namespace kal::cli
