// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "editor/station_reading.h"

#include "computations/face_means.h"
#include "editor/display_data.h"
#include "measurement/block_io.h"
#include "measurement/measurement_file.h"
#include "measurement/safe_change.h"

namespace kal {

void LiesStandpunkt(EditorState& st, std::uint32_t iRec) {
    st.stationShown = false; // until the block is read completely
    MeasurementFile f(st.AktFileName);
    // The offset comes from the index: it means nothing in a file changed since.
    if (st.fileStampKnown && f.stamp() != st.fileStamp) throw FileChangedError(st.AktFileName);
    f.seek(iRec);
    StationRead r = readStationV2(f, st.PS, st.PZ);
    st.iVer = r.version;
    f.close();
    faceMeans(st.PS, st.PZ);
    st.Modified = false;
    st.userEdited = false;
    st.stationShown = true;
    st.shownName = st.PS.sNR;
    st.shownOffset = iRec;
    DisplayData(st);
    st.stationIndex.selectOffset(iRec);
}

} // namespace kal
