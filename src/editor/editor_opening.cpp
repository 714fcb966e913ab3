// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// Opening a measurement file: the old format offered for conversion, a damaged file told
// before what can be read of it is shown, and the files opened last remembered.
#include "editor/editor.h"

#include "editor/busy_cursor.h"
#include "io/error.h"
#include "io/file_ops.h"
#include "measurement/conversion.h"
#include "measurement/le_codec.h"
#include "measurement/measurement_file.h"
#include "measurement/station_index.h"
#include "measurement/verify.h"
#include "services/settings.h"
#include "text/file_names.h"

#include <algorithm>
#include <optional>

namespace kal {

namespace {

// Findings listed one by one when a damaged file is opened; the rest are counted.
constexpr std::size_t kListedFindings = 12;

// The word after the first name is the version word in version 2; version 1 has the station
// code there, which is never above kVersion1Limit.
bool hasVersion1Layout(const std::string& path) {
    MeasurementFile f(path, FileMode::Read);
    unsigned char head[24];
    if (f.size() < sizeof head) return false;
    f.read(head, sizeof head);
    return le::u32(head + 20) <= kVersion1Limit;
}

} // namespace

void Editor::ToolButton1Click() {
    std::string path;
    guarded([&] {
        path = ui_.chooseFile("Beobachtungsdatei auswählen", kBinFilter, "BIN", startFolder());
    });
    if (!path.empty()) openChosenFile(path);
}

void Editor::openFile(const std::string& path) {
    if (!path.empty()) openChosenFile(path);
}

void Editor::openChosenFile(std::string path) {
    guarded(
        [&] {
            if (!mayLeaveStation(false)) return;
            if (hasVersion1Layout(path)) {
                if (!ui_.ask(kConvertOnOpening)) return;
                path = convertOnOpening(path);
                if (path.empty()) return;
            }
            std::optional<BusyCursor> busy(std::in_place, ui_);
            takeFile(path);
            st_.writeProtected = !isWritableFile(path);
            if (st_.writeProtected) st_.DataLocked = true;
            caption_ = versionCaption(st_.iVersion) + " Datei: " + path +
                       (st_.writeProtected ? " (schreibgeschützt)" : "");
            rememberRecentFile(path);
            // A change cut short by a crash is settled here first (see the notices).
            const VerifyReport report = verifyMeasurementFile(path);
            busy.reset(); // the cursor comes back before a message
            const bool damaged = reportDamage(report);
            busy.emplace(ui_);
            // Of a damaged file everything up to the damage is shown; what fails beyond it
            // has been told already.
            auto tolerated = [&](const std::function<void()>& step) {
                try {
                    step();
                } catch (const KaloviraError&) {
                    if (!damaged) throw;
                }
            };
            tolerated([&] { indexStations(); });
            if (st_.stationIndex.empty() && damaged) return;
            st_.stationIndex.select(0);
            tolerated([&] { ComboBoxPSSelect(); });
            busy.reset();
            fileButtons_ = true;
            tolerated([&] {
                BuildZPIndex(st_.AktFileName, st_.targetIndex,
                             [&](std::uint64_t done, std::uint64_t total) {
                                 ui_.progress(done, total, false);
                             });
            });
            // The targets found before the damage can be chosen as usual.
            if (st_.targetIndex.selected() < 0 && !st_.targetIndex.empty())
                st_.targetIndex.select(0);
            ui_.progress(0, 0, false);
        },
        path);
}

std::string Editor::convertOnOpening(const std::string& path) {
    BusyCursor busy(ui_);
    bool replaced = false;
    const ConversionOutcome outcome = ModifyKalovirabin(
        path, st_.iVersion,
        [&](const std::string& text) {
            busy.end();
            ui_.message(text);
        },
        [&](const std::string& question) {
            busy.end();
            replaced = ui_.askDestructive(question);
            return replaced;
        },
        [&](const std::string& name) {
            status_ = name;
            ui_.progress(0, 0, true);
        });
    if (outcome != ConversionOutcome::Converted) return {};
    // Without the renaming the converted stations are in the new file beside the old one.
    return replaced ? path : derivedPath(path, "$$$");
}

bool Editor::reportDamage(const VerifyReport& report) {
    if (report.sound()) return false;
    std::string text = "Die Datei " + st_.AktFileName + " ist beschädigt:";
    const std::size_t listed = std::min(report.findings.size(), kListedFindings);
    for (std::size_t i = 0; i < listed; ++i)
        text += "\n" + findingLine(report.findings[i]);
    const std::uint64_t more = report.moreFindings + (report.findings.size() - listed);
    if (more > 0) text += "\n… und " + std::to_string(more) + " weitere";
    text += "\nGezeigt wird, was sich davon lesen lässt.";
    ui_.error(text);
    return true;
}

void Editor::rememberRecentFile(const std::string& path) {
    recentFiles_ = withRecentFile(std::move(recentFiles_), path);
    try {
        SaveRecentFiles(iniPath_, recentFiles_);
    } catch (const KaloviraError&) {
        // The list is a convenience: a settings file that cannot be written (a program folder
        // without write access) must not get in the way of every opening.
    }
}

std::string Editor::startFolder() const {
    const std::string& last = recentFiles_.empty() ? st_.AktFileName : recentFiles_.front();
    return last.substr(0, fileNameStart(last));
}

} // namespace kal
