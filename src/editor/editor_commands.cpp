// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// Commands on the whole file: export, data check, board height correction, append,
// conversion; the results panel and the parameters window.
#include "editor/editor.h"

#include "beb/export_run.h"
#include "computations/data_check.h"
#include "computations/knob_correction.h"
#include "editor/busy_cursor.h"
#include "editor/display_data.h"
#include "editor/station_saving.h"
#include "io/error.h"
#include "io/file_ops.h"
#include "io/text_file_writer.h"
#include "measurement/append.h"
#include "measurement/conversion.h"
#include "measurement/measurement_file.h"
#include "measurement/station_index.h"
#include "services/settings.h"
#include "text/cp1252.h"
#include "text/number_format.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace kal {

namespace {

// Calls `show` at most a few times per second during long work.
class Throttle {
  public:
    bool due() {
        auto now = std::chrono::steady_clock::now();
        if (now - last_ < std::chrono::milliseconds(200)) return false;
        last_ = now;
        return true;
    }

  private:
    std::chrono::steady_clock::time_point last_{};
};

// Keeps the window's share of a long run small: the progress is first shown after 200 ms (a
// short run shows none), and after each showing the next one waits at least 200 ms and twenty
// times as long as the showing took, so that a slow display (a remote X server, a big window)
// costs at most about 5 % of the run.
class DisplayBudget {
  public:
    using Clock = std::chrono::steady_clock;
    template <typename Show> void offer(Show&& show) {
        const auto start = Clock::now();
        if (start < next_) return;
        show();
        const auto end = Clock::now();
        next_ = end + std::max<Clock::duration>(std::chrono::milliseconds(200), 20 * (end - start));
    }

  private:
    Clock::time_point next_ = Clock::now() + std::chrono::milliseconds(200);
};

} // namespace

namespace {

std::string stationCount(std::uint64_t n) {
    return std::to_string(n) + (n == 1 ? " Standpunkt" : " Standpunkte");
}

// An export that stopped: what went wrong and in which file. A damaged block's message says
// where the stations before it are.
KaloviraError exportStopped(const KaloviraError& e, const std::string& binPath,
                            const std::string& bebPath) {
    return KaloviraError(withFileNamed(e, e.kind() == ErrorKind::DamagedFile ? binPath : bebPath));
}

} // namespace

void Editor::ToolButton2Click() {
    if (st_.AktFileName.empty()) return;
    guarded([&] {
        // The export reads the file: the user's edits are saved first or dropped.
        if (!mayLeaveStation(true)) return;
        // The run uses PS/PZ as its working record; the station shown comes back afterwards.
        const TStandpunkt keptPS = st_.PS;
        const TZielpunkte keptPZ = st_.PZ;
        const std::uint32_t keptVer = st_.iVer;
        const bool keptModified = st_.Modified;
        const GridModel keptGrid = st_.grid;
        const auto keptFields = st_.fields;
        const auto keptProblems = st_.fieldProblems;
        auto restore = [&] {
            st_.PS = keptPS;
            st_.PZ = keptPZ;
            st_.iVer = keptVer;
            st_.Modified = keptModified;
            st_.grid = keptGrid;
            st_.fields = keptFields;
            st_.fieldProblems = keptProblems;
            ++st_.displayRevision;
        };
        BusyCursor busy(ui_);
        // Opened on its own first, so that a file that cannot be read is told apart from a
        // BEB file that cannot be written.
        MeasurementFile(st_.AktFileName).close();
        DisplayBudget display;
        ExportResult result;
        try {
            result = KaloviraInBEB(st_.AktFileName, st_.iVersion, st_.PS, st_.PZ, st_.iVer,
                                   [&](std::uint64_t done, std::uint64_t total) {
                                       display.offer([&] {
                                           const bool modified = st_.Modified;
                                           DisplayData(st_);
                                           st_.Modified = modified;
                                           ui_.progress(done, total, true);
                                       });
                                   });
        } catch (const KaloviraError& e) {
            restore();
            throw exportStopped(e, st_.AktFileName, bebPathFor(st_.AktFileName));
        } catch (...) {
            restore();
            throw;
        }
        restore();
        status_ = "BEB-Datei " + result.bebPath + " geschrieben, " + stationCount(result.stations);
        ui_.progress(0, 0, true);
        busy.end();
    });
}

void Editor::showPanelLines(const std::string& caption,
                            const std::vector<std::string>& cp1252Lines) {
    panel_.caption = caption;
    panel_.lines.clear();
    panel_.note.clear();
    panel_.canSaveAll = false;
    for (const auto& l : cp1252Lines)
        panel_.lines.push_back(cp1252ToUtf8(l));
}

namespace {

// Ends the cancellable progress display however the check ends.
class CancellableProgress {
  public:
    explicit CancellableProgress(UserInterface& ui) : ui_(ui) {}
    ~CancellableProgress() { ui_.progressOrCancel(0, 0); }
    CancellableProgress(const CancellableProgress&) = delete;
    CancellableProgress& operator=(const CancellableProgress&) = delete;
    bool operator()(std::uint64_t done, std::uint64_t total) {
        if (!throttle_.due() && done > 0 && done < total) return true;
        return ui_.progressOrCancel(done, total);
    }

  private:
    UserInterface& ui_;
    Throttle throttle_;
};

} // namespace

namespace {

std::string fileNameOf(const std::string& path) {
    return path.substr(fileNameStart(path));
}

std::string limitsText(const Limits& l) {
    auto trimmed = [](const std::string& s) { return s.substr(s.find_first_not_of(' ')); };
    return "Hz " + trimmed(formatFixed(l.MaxHz, 9, 4)) + " gon, V " +
           trimmed(formatFixed(l.MaxZD, 9, 4)) + " gon, DI " + trimmed(formatFixed(l.MaxDI, 9, 3)) +
           " m, dH " + trimmed(formatFixed(l.MaxDH, 9, 3)) + " m";
}

} // namespace

void Editor::ToolButton19Click() {
    panel_.caption = "Messdatencheck";
    if (!st_.AktFileName.empty())
        panel_.caption +=
            " " + fileNameOf(st_.AktFileName) + " – Grenzwerte " + limitsText(limits_);
    panel_.lines.clear();
    panel_.note.clear();
    panel_.canSaveAll = false;
    guarded([&] {
        std::uint64_t found = 0;
        bool complete = false;
        std::uint64_t compared = 0, pairs = 0;
        {
            CancellableProgress progress(ui_);
            // Only the first lines are kept: a file with few names occupied very often gives
            // millions.
            complete = CheckDoppelmessungen(
                st_.AktFileName, st_.stationIndex, limits_,
                [&](const std::string& line) {
                    if (found++ < kPanelLineLimit) panel_.lines.push_back(cp1252ToUtf8(line));
                },
                [&](std::uint64_t done, std::uint64_t total) {
                    compared = done;
                    pairs = total;
                    return progress(done, total);
                });
        }
        if (!complete) {
            panel_.note = "Messdatencheck abgebrochen: " + std::to_string(compared) + " von " +
                          std::to_string(pairs) + " Paaren von Besetzungen verglichen, " +
                          std::to_string(found) + (found == 1 ? " Zeile" : " Zeilen") + " gefunden";
            status_ = panel_.note;
        } else if (found == 0 && !st_.AktFileName.empty()) {
            panel_.note = kNoDifferencesFound;
        } else if (found > kPanelLineLimit) {
            panel_.note = std::to_string(found) + " Zeilen, gezeigt werden die ersten " +
                          std::to_string(kPanelLineLimit);
        }
        panel_.canSaveAll = !complete || found > kPanelLineLimit;
        panel_.visible = true;
        panel_.wantsFocus = true;
    });
}

void Editor::saveCheckList(const std::string& path) {
    guarded(
        [&] {
            bool complete = false;
            try {
                TextFileWriter out(path, TextFileWriter::Mode::Create);
                {
                    CancellableProgress progress(ui_);
                    complete = CheckDoppelmessungen(
                        st_.AktFileName, st_.stationIndex, limits_,
                        [&](const std::string& line) { out.writeLine(line); }, std::ref(progress));
                }
                out.close();
            } catch (...) {
                std::remove(path.c_str()); // no partial list left behind
                throw;
            }
            if (!complete) std::remove(path.c_str());
        },
        path); // the list file: the measurement file has just been read by the check
}

void Editor::ToolButton12Click() {
    if (refusedWhileLocked()) return;
    guarded([&] {
        requireStation();
        auto knobRow = [&]() -> const TZielpunkt* {
            if (st_.AktRow < 1 || st_.AktRow >= st_.grid.rowCount()) return nullptr;
            const TZielpunkt& t = st_.PZ[static_cast<std::size_t>(st_.AktRow - 1)];
            return bothFaceZeniths(t) ? &t : nullptr;
        };
        if (!knobRow()) return;
        // The correction rewrites blocks of the file, perhaps this one: edits are settled
        // before, and the station is read again after.
        if (!mayLeaveStation(true)) return;
        const TZielpunkt* t = knobRow();
        if (!t) return;
        const std::string pnr(fieldText(t->sNr));
        const std::string caption =
            "Tafelhöhenkorrektur " + cp1252ToUtf8(pnr) + " – " + fileNameOf(st_.AktFileName);
        panel_.caption = caption;
        panel_.lines.clear();
        bool applied = false;
        FileView view = viewOfStation(st_, -1);
        PendingFileUndo change =
            prepareFileUndo("Tafelhöhenkorrektur " + cp1252ToUtf8(pnr), [](ByteFile&) {
                return std::vector<ByteRange>{}; // the correction names the blocks it rewrites
            });
        ReplacedBlocks replaced;
        replaced.limit = kBeforeImageLimit;
        Knopftafelhoehe(
            st_.AktFileName, st_.stationIndex, pnr, st_.iVersion,
            [&](const std::vector<std::string>& lines) {
                showPanelLines(caption, lines);
                panel_.visible = true;
                ui_.showPanelNow();
                applied = ui_.askAboutListing("Tafelhöhenkorrektur anbringen",
                                              "Tafelhöhenkorrektur", panel_.lines);
                return applied;
            },
            st_.fileStampKnown ? &view : nullptr, &replaced);
        if (applied) {
            st_.fileStamp = view.stamp;
            change.undo.image.stretches = std::move(replaced.blocks);
            change.imageKept = change.imageKept && replaced.complete;
            // The protocol keeps the correction; that it was taken back is written below it.
            change.undo.protocolNote = {
                "KALOVIRAEdit Ver. " + formatFixed(st_.iVersion / 100.0, 5, 2),
                utf8ToCp1252("Tafelhöhenkorrektur ") + pnr +
                    utf8ToCp1252(" zurückgenommen: die Tafelhöhen stehen wieder wie vor der "
                                 "Korrektur in der Datei")};
            keepFileUndo(std::move(change));
        }
        panel_.wantsFocus = true;
        if (applied) rereadShownStation();
    });
}

void Editor::ToolButton20Click() {
    if (st_.AktFileName.empty()) {
        ui_.message(kNoFileToAppendTo);
        return;
    }
    guarded([&] {
        if (!mayLeaveStation(true)) return; // the last station is shown afterwards
        std::string src = ui_.chooseFile("Anzuhängende Beobachtungsdatei auswählen", kBinFilter,
                                         "BIN", startFolder());
        if (!src.empty()) {
            BusyCursor busy(ui_);
            FileView view = viewOfStation(st_, -1);
            PendingFileUndo change =
                prepareFileUndo("Anhängen von " + fileNameOf(src),
                                [](ByteFile&) { return std::vector<ByteRange>{}; });
            int count = ImportKalovirabin(
                st_.AktFileName, src,
                [&](std::uint64_t done, std::uint64_t total) { ui_.progress(done, total, false); },
                st_.fileStampKnown ? &view : nullptr);
            if (st_.fileStampKnown) st_.fileStamp = view.stamp;
            keepFileUndo(std::move(change));
            ui_.progress(0, 0, false);
            busy.end();
            ui_.message(importedMessage(count));
        }
        if (st_.AktFileName.empty()) return;
        forgetStation(); // the rebuilt index no longer selects it
        indexStations();
        ToolButton11Click();
    });
}

void Editor::ToolButton3Click() {
    guarded([&] {
        std::string path = ui_.chooseFile("Messdatenfile auswählen", "KALOVIRA Messdaten|*.BIN",
                                          "BIN", startFolder());
        if (path.empty()) return;
        if (!mayLeaveStation(false)) return;
        BusyCursor busy(ui_);
        takeFile(path);
        ModifyKalovirabin(
            path, st_.iVersion, [&](const std::string& text) { ui_.message(text); },
            [&](const std::string& question) { return ui_.askDestructive(question); },
            [&](const std::string& name) {
                status_ = name;
                ui_.progress(0, 0, true);
            });
        busy.end();
        closeRequested_ = true;
    });
}

void Editor::hideResultsPanel() {
    panel_.lines.clear();
    panel_.visible = false;
}

void Editor::ToolButton21Click() {
    limits_ = ReadIniFile(iniPath_);
}

double& Editor::limitOf(LimitField f) {
    switch (f) {
    case LimitHz:
        return limits_.MaxHz;
    case LimitZD:
        return limits_.MaxZD;
    case LimitDI:
        return limits_.MaxDI;
    default:
        return limits_.MaxDH;
    }
}

void Editor::setLimitText(LimitField f, const std::string& text) {
    if (text != limitTexts_[f]) limitEdited(f, text); // writing a new text is a change of the field
}

void Editor::ParamsFormActivate() {
    setLimitText(LimitHz, formatFixed(limits_.MaxHz, 9, 4));
    setLimitText(LimitZD, formatFixed(limits_.MaxZD, 9, 4));
    setLimitText(LimitDI, formatFixed(limits_.MaxDI, 9, 3));
    setLimitText(LimitDH, formatFixed(limits_.MaxDH, 9, 3));
}

void Editor::limitEdited(LimitField f, const std::string& text) {
    limitTexts_[f] = text;
    double v = 0;
    if (!tryParseNumber(text, v)) {
        ui_.error("'" + text + "' ist kein gültiger Gleitkommawert");
        return;
    }
    limitOf(f) = v;
}

void Editor::ParamsFormClose() {
    guarded([&] { SaveIniFile(iniPath_, limits_); }, iniPath_);
}

} // namespace kal
