#include "editor/station_reading.h"

#include "computations/face_means.h"
#include "editor/display_data.h"
#include "measurement/block_io.h"
#include "measurement/byte_file.h"

namespace kal {

void LiesStandpunkt(EditorState& st, std::uint32_t iRec) {
    st.stationShown = false; // until the block is read completely
    ByteFile f(st.AktFileName);
    f.seek(iRec);
    StationRead r = readStationV2(f, st.PS, st.PZ);
    st.iVer = r.version;
    f.close();
    faceMeans(st.PS, st.PZ);
    st.Modified = false;
    st.userEdited = false;
    st.stationShown = true;
    DisplayData(st);
    st.stationIndex.selectOffset(iRec);
}

} // namespace kal
