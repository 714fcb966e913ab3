// The network of one measurement file: approximate coordinates, the sketch and the gama-local
// document. A damaged file ends with a KaloviraError; whatever the file's numbers (NaN,
// infinities, huge values), every reached point has finite coordinates, the sketch has a
// finite extent and the document is written whole.
#include "check.h"
#include "input_file.h"

#include "io/error.h"
#include "network/gama_export.h"
#include "network/network_computation.h"
#include "network/sketch_svg.h"

#include <cmath>

using namespace kal;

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
        const NetworkSketch sketch = sketchOf(net, 0.05);
        FUZZ_REQUIRE(std::isfinite(sketch.minY) && std::isfinite(sketch.maxY) &&
                     std::isfinite(sketch.minX) && std::isfinite(sketch.maxX));
        const SketchFrame frame = fitSketch(sketch, 1000, 800, 20);
        FUZZ_REQUIRE(std::isfinite(frame.scale) && frame.scale > 0);
        const std::string svg = sketchSvg(sketch, {});
        // Numbers stand in attribute values; names only in element text.
        for (const char* bad : {"\"nan", "\"-nan", "\"inf", "\"-inf"})
            FUZZ_REQUIRE(svg.find(bad) == std::string::npos);

        GamaExportRequest request;
        request.measurementPath = path;
        request.outputPath = fuzz::tempDir() + "/NETZ.xml";
        const GamaExportResult r = exportGama(request);
        FUZZ_REQUIRE(r.points >= 0 && r.clusters >= 0 && r.observations >= 0);
    } catch (const KaloviraError&) {
    }
    return 0;
}
