// The check of a whole measurement file. Whatever the bytes, it reports and never fails; a
// file it calls sound must read without error both along the link words and in sequence.
#include "check.h"
#include "input_file.h"

#include "measurement/block_io.h"
#include "measurement/byte_file.h"
#include "measurement/station_index.h"
#include "measurement/verify.h"
#include "text/io_error.h"

using namespace kal;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::writeInput("VERIFY.BIN", data, size);
    VerifyReport rep;
    try {
        rep = verifyMeasurementFile(path);
    } catch (const KaloviraError& e) {
        std::fprintf(stderr, "verify failed: %s\n", e.what());
        std::abort();
    }
    FUZZ_REQUIRE(rep.fileSize == size);
    FUZZ_REQUIRE(rep.findings.size() <= kMaxVerifyFindings);
    for (const VerifyFinding& f : rep.findings)
        FUZZ_REQUIRE(f.count >= 1 && f.lastOffset >= f.offset && !f.text.empty());
    // The walk reads the first block without a test: an empty file has none to read.
    if (!rep.sound() || size == 0) return 0;

    IndexList index;
    try {
        BuildPIndex(path, index);
    } catch (const KaloviraError& e) {
        std::fprintf(stderr, "sound, but the walk fails: %s\n", e.what());
        std::abort();
    }
    FUZZ_REQUIRE(static_cast<std::uint64_t>(index.count()) == rep.blocks);
    TStandpunkt ps;
    TZielpunkte pz;
    std::uint64_t blocks = 0;
    try {
        ByteFile f(path, FileMode::ReadOnly);
        while (!f.atEnd()) {
            FUZZ_REQUIRE(blocks < static_cast<std::uint64_t>(index.count()));
            FUZZ_REQUIRE(f.position() == index.at(static_cast<int>(blocks)).offset);
            readStationV2(f, ps, pz);
            ++blocks;
        }
    } catch (const KaloviraError& e) {
        std::fprintf(stderr, "sound, but reading in sequence fails: %s\n", e.what());
        std::abort();
    }
    FUZZ_REQUIRE(blocks == rep.blocks);
    return 0;
}
