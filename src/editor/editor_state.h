// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// The state of the main window: the open file, the current station, the flags, both
// indexes, and what the display shows.
#include "editor/grid_model.h"
#include "io/file_stamp.h"
#include "measurement/index_list.h"
#include "measurement/records.h"
#include "services/station_texts.h"

#include <array>
#include <cstdint>
#include <string>

namespace kal {

struct EditorState {
    std::string AktFileName;
    TStandpunkt PS{};
    TZielpunkte PZ{};
    std::uint32_t iVer = 0;
    std::uint32_t iVersion = kProgramVersion;
    bool Modified = false;
    // The user changed the station shown since it was read or saved. Unlike Modified, the
    // display's own dH completion does not count: leaving asks only about the user's work.
    bool userEdited = false;
    // PS and PZ hold a station read completely from the file; without one nothing may be
    // written from them.
    bool stationShown = false;
    // The file as the station index was read from it, and the name its block of the station
    // shown carries there: every read and change checks them, so nothing is read from or
    // written to a file another program changed meanwhile.
    FileStamp fileStamp{};
    bool fileStampKnown = false;
    Name16 shownName{};
    std::int64_t shownOffset = -1; // the block last read completely, -1: none in this file
    bool DataLocked = true;
    // The file may be read but not written by this user: shown, never unlocked for editing.
    bool writeProtected = false;
    int AktRow = 0;
    int AktCol = 0;

    IndexList stationIndex; // ComboBoxPS
    IndexList targetIndex;  // ComboBoxZP

    GridModel grid;                                      // StringGrid1
    std::array<std::string, StationFieldCount> fields{}; // station row texts (UTF-8)
    // Why the text of a station field is no value of it (empty: it is one); such a text is
    // never stored, and the station is not saved while any is there.
    std::array<std::string, StationFieldCount> fieldProblems{};
    TextMeasure measure;               // grid font metrics
    std::uint64_t displayRevision = 0; // bumped by every DisplayData
};

} // namespace kal
