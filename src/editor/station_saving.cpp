// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "editor/station_saving.h"

#include "measurement/station_write.h"

#include <algorithm>

namespace kal {

// Saves the station shown to its file and brings the editor's index, stamp and flags into line
// with it. The write comes first; what follows relies on its result, above all on whether the
// block moved.
FileView viewOfStation(const EditorState& st, std::int64_t offset) {
    FileView view;
    view.stamp = st.fileStamp;
    view.blockOffset = offset;
    view.blockName = st.shownName;
    return view;
}

bool SchreibKalovira(EditorState& st, std::uint32_t iStart) {
    if (!st.Modified) return false;
    // Targets start at grid row 1, so 4 rows mean 3 targets; an empty grid gives 0, not -1.
    const int targets = std::max(st.grid.rowCount() - 1, 0);
    FileView view = viewOfStation(st, iStart);
    const WrittenPlace place =
        writeStationBlock(st.AktFileName, iStart, st.PS, st.PZ, targets, versionWord(st.iVersion),
                          st.fileStampKnown ? &view : nullptr);
    st.fileStamp = view.stamp;
    st.shownName = st.PS.sNR;
    st.PS.iZiele = static_cast<std::uint32_t>(targets);

    // The index changes only once the file holds the station, so a failed save leaves both
    // telling the same story.
    IndexList& index = st.stationIndex;
    int sel = index.selected();
    // The selected entry is preferred, because findOffset() gives just one entry for an offset.
    if (sel < 0 || index.at(sel).offset != iStart) sel = index.findOffset(iStart);
    if (place.moved) {
        index.shiftOffsetsAbove(iStart, place.removedLength, sel);
        if (sel >= 0) index.setOffset(sel, place.start);
    }
    const std::string name(fieldText(st.PS.sNR));
    // Compared after the move, so a renamed entry is added with the new offset.
    if (sel >= 0 && index.at(sel).text != name) {
        index.remove(sel);
        index.select(index.add({name, place.start}));
    }
    st.Modified = false;
    st.userEdited = false;
    return place.moved;
}

} // namespace kal
