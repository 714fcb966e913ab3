// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// Every reader of station blocks over one file: the station index along the link words, each
// indexed station shown as the editor shows it, the target index, the blocks in sequence as the
// export reads them, the data check and the knob listing. A damaged file may end any of them
// with a KaloviraError, never with anything else.
#include "check.h"
#include "input_file.h"

#include "computations/data_check.h"
#include "computations/face_means.h"
#include "computations/knob_correction.h"
#include "editor/editor_state.h"
#include "editor/station_reading.h"
#include "io/byte_file.h"
#include "io/error.h"
#include "measurement/block_io.h"
#include "measurement/station_index.h"

#include <map>

using namespace kal;

namespace {

void alongTheChain(const std::string& path, std::uint64_t size) {
    EditorState st;
    st.AktFileName = path;
    try {
        BuildPIndex(path, st.stationIndex, &st.fileStamp);
    } catch (const KaloviraError&) {
        // The entries before the damage stay and can be shown.
    }
    st.fileStampKnown = st.fileStamp.inode != 0;
    std::uint64_t previous = 0;
    for (int i = 0; i < st.stationIndex.count(); ++i) {
        const std::uint32_t offset = st.stationIndex.at(i).offset;
        // The walk only goes forward, and only within the file.
        FUZZ_REQUIRE(i == 0 ? offset == 0 : offset > previous);
        FUZZ_REQUIRE(offset < size || size == 0);
        previous = offset;
        try {
            LiesStandpunkt(st, offset);
            FUZZ_REQUIRE(st.stationShown);
            FUZZ_REQUIRE(fieldText(st.PS.sNR) == st.stationIndex.at(i).text);
        } catch (const KaloviraError&) {
            FUZZ_REQUIRE(!st.stationShown);
        }
    }
    try {
        BuildZPIndex(path, st.targetIndex);
        // Both walks follow the same links.
        for (const IndexEntry& e : st.targetIndex.entries())
            FUZZ_REQUIRE(st.stationIndex.findOffset(e.offset) >= 0);
    } catch (const KaloviraError&) {
    }
    try {
        CheckDoppelmessungen(path, st.stationIndex, Limits{});
    } catch (const KaloviraError&) {
    }
    // The knob is the target seen from the most stations.
    std::map<std::string, int> seen;
    const std::string* knob = nullptr;
    for (const IndexEntry& e : st.targetIndex.entries())
        if (!knob || ++seen[e.text] > seen[*knob]) knob = &e.text;
    if (knob) {
        try {
            Knopftafelhoehe(path, st.stationIndex, *knob, 202,
                            [](const std::vector<std::string>&) { return false; });
        } catch (const KaloviraError&) {
        }
    }
}

void inSequence(const std::string& path) {
    TStandpunkt ps;
    TZielpunkte pz;
    try {
        ByteFile f(path);
        while (!f.atEnd()) {
            const std::uint64_t start = f.position();
            readStationV2(f, ps, pz);
            FUZZ_REQUIRE(f.position() > start);
            faceMeans(ps, pz);
        }
    } catch (const KaloviraError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::writeInput("STATION.BIN", data, size);
    alongTheChain(path, size);
    inSequence(path);
    return 0;
}
