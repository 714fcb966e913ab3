// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// The one progress display of the command line: a status line on stderr, redrawn in place,
// only on a terminal, so that redirected output stays clean.
#include "cli/io.h"

#include <cstdint>
#include <string>

namespace kal::cli {

class ProgressLine {
  public:
    // label, when given, stands before the percentage: "DATEI.BIN: 42 %".
    explicit ProgressLine(Io& io, std::string label = {});
    ~ProgressLine() { clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Redrawn only when the whole percentage changes; total 0 counts as done.
    void percent(std::uint64_t done, std::uint64_t total);
    // A free text instead, such as the station just worked on.
    void text(const std::string& line);
    // Blanks the line, before other output or at the end.
    void clear();

  private:
    void draw(const std::string& line);

    Io& io_;
    std::string label_;
    int shownPercent_ = -1;
    std::size_t drawnWidth_ = 0; // 0: nothing on the line
};

} // namespace kal::cli
