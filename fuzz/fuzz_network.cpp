// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// The network of one measurement file: coordinates with the least-squares check, the sketch
// and the gama-local document. A damaged file ends with a KaloviraError; whatever the file's
// numbers (NaN, infinities, huge values), every reached point has finite coordinates, the
// sketch has a finite extent, and neither the SVG picture nor the document holds a number
// that is NaN or infinite, in whatever spelling.
#include "check.h"
#include "input_file.h"

#include "io/error.h"
#include "network/gama_export.h"
#include "network/network_computation.h"
#include "network/sketch_svg.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>

using namespace kal;

namespace {

bool holdsNoNumberWord(std::string_view value) {
    std::string lower(value);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("nan") == std::string::npos && lower.find("inf") == std::string::npos;
}

// The attribute values of the markup that are no names: names of points stand only in the
// content of elements (the SVG) or in the attributes listed.
bool numbersAreFinite(const std::string& xml, std::initializer_list<std::string_view> names) {
    bool inTag = false;
    for (std::size_t i = 0; i < xml.size(); ++i) {
        if (xml[i] == '<') inTag = true;
        if (xml[i] == '>') inTag = false;
        if (!inTag || xml[i] != '=' || i + 1 >= xml.size() || xml[i + 1] != '"') continue;
        std::size_t start = i;
        while (start > 0 && xml[start - 1] != ' ')
            --start;
        const std::string_view key(xml.data() + start, i - start);
        const std::size_t end = xml.find('"', i + 2);
        if (end == std::string::npos) return false;
        const std::string_view value(xml.data() + i + 2, end - i - 2);
        if (std::find(names.begin(), names.end(), key) == names.end() && !holdsNoNumberWord(value))
            return false;
        i = end;
    }
    return true;
}

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::writeInput("NETZ.BIN", data, size);
    try {
        const Network net = computeNetwork(path);
        for (const NetworkPoint& p : net.points) {
            if (p.determinations == 0) continue;
            FUZZ_REQUIRE(std::isfinite(p.y) && std::isfinite(p.x));
            FUZZ_REQUIRE(!p.height || std::isfinite(*p.height));
            FUZZ_REQUIRE(p.spread >= 0); // may be infinite: two points near the largest double
        }
        for (const NetworkRay& r : net.rays)
            FUZZ_REQUIRE(r.block < net.blocks.size() && r.to < net.points.size());
        for (const NetworkObservation& o : net.observations)
            FUZZ_REQUIRE(o.block < net.blocks.size() && o.to < net.points.size() &&
                         std::isfinite(o.residual));
        const NetworkSketch sketch = sketchOf(net);
        FUZZ_REQUIRE(std::isfinite(sketch.minY) && std::isfinite(sketch.maxY) &&
                     std::isfinite(sketch.minX) && std::isfinite(sketch.maxX));
        const SketchFrame frame = fitSketch(sketch, 1000, 800, 20);
        FUZZ_REQUIRE(std::isfinite(frame.scale) && frame.scale > 0);
        FUZZ_REQUIRE(numbersAreFinite(sketchSvg(sketch, {}), {}));

        GamaExportRequest request;
        request.measurementPath = path;
        request.outputPath = fuzz::tempDir() + "/NETZ.xml";
        const GamaExportResult r = exportGama(request);
        FUZZ_REQUIRE(r.points >= 0 && r.clusters >= 0 && r.observations >= 0);
        FUZZ_REQUIRE(numbersAreFinite(contents(request.outputPath), {"id", "from", "to"}));
    } catch (const KaloviraError&) {
    }
    return 0;
}
