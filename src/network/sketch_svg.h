// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// The network sketch as an SVG picture: the same points, lines and marks as the window draws.
#include "network/network_sketch.h"

#include <cstddef>
#include <optional>
#include <string>

namespace kal {

struct SketchSvgOptions {
    double width = 1000;
    double height = 800;
    std::optional<std::size_t> highlightBlock; // its rays drawn over the others
};

std::string sketchSvg(const NetworkSketch& sketch, const SketchSvgOptions& options);

// Writes the picture to `path` (replacing the file as a whole).
void writeSketchSvg(const std::string& path, const NetworkSketch& sketch,
                    const SketchSvgOptions& options);

} // namespace kal
