// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// The Gama export of the whole file, beside the BEB export.
#include "editor/busy_cursor.h"
#include "editor/editor.h"
#include "network/gama_export.h"
#include "services/settings.h"

namespace kal {

void Editor::exportGamaFile() {
    if (st_.AktFileName.empty()) return;
    guarded([&] {
        // The export reads the file: the user's edits are saved first or dropped.
        if (!mayLeaveStation(true)) return;
        BusyCursor busy(ui_);
        GamaExportRequest request;
        request.measurementPath = st_.AktFileName;
        request.stdevs = ReadGamaStdevs(iniPath_);
        const GamaExportResult result = exportGama(request);
        status_ = "Gama-Datei " + result.path + " geschrieben, " + std::to_string(result.points) +
                  " Punkte, " + std::to_string(result.observations) + " Beobachtungen";
        busy.end();
    });
}

} // namespace kal
