// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "cli/progress_line.h"

#include <algorithm>
#include <ostream>

namespace kal::cli {

ProgressLine::ProgressLine(Io& io, std::string label) : io_(io), label_(std::move(label)) {}

void ProgressLine::percent(std::uint64_t done, std::uint64_t total) {
    // Testing total for 0 first avoids a division by zero. The division rounds down, so 199 of 200
    // shows 99 and 100 appears only when the work is done.
    const int now = total == 0 || done >= total ? 100 : static_cast<int>(done * 100 / total);
    if (now == shownPercent_) return;
    shownPercent_ = now;
    draw((label_.empty() ? "" : label_ + ": ") + std::to_string(now) + " %");
}

void ProgressLine::text(const std::string& line) {
    // -1 matches no percentage, so the next percent() call redraws even if its number was shown
    // before.
    shownPercent_ = -1;
    draw(line);
}

void ProgressLine::draw(const std::string& line) {
    // drawnWidth_ stays 0 without a terminal, so clear() writes nothing either.
    if (!io_.errIsTerminal) return;
    std::string shown = line;
    if (shown.size() < drawnWidth_) shown.resize(drawnWidth_, ' '); // cover a longer line
    io_.err << '\r' << shown << std::flush;
    // At least 1, so that an empty text still counts as drawn.
    drawnWidth_ = std::max<std::size_t>(shown.size(), 1);
}

void ProgressLine::clear() {
    if (drawnWidth_ == 0) return;
    io_.err << '\r' << std::string(drawnWidth_, ' ') << '\r' << std::flush;
    drawnWidth_ = 0;
    shownPercent_ = -1;
}

} // namespace kal::cli
