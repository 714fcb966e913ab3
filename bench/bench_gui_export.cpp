// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// The export in the window against the command line, on the same file in one run: the
// `kalovira export` process, the export function alone (what the command line runs), and the
// BEB button of the main window with its progress and display. Prints each run and the
// window's time as a multiple of the command line's.
// Usage: bench_gui_export [SIZE_MB] [RUNS]   (default 50 MB, 5 runs; QT_QPA_PLATFORM applies)
#include "beb/export_run.h"
#include "editor/widgets/UnitKaloviraMain.h"
#include "field_file.h"

#include <QAction>
#include <QApplication>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double best(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

int run(int argc, char** argv) {
    QApplication app(argc, argv);
    const double mb = argc > 1 ? std::atof(argv[1]) : 50;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    const auto dir = std::filesystem::temp_directory_path() /
                     ("kalovira-gui-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string bin = (dir / "BENCH.BIN").string();
    const std::uint64_t stations =
        kalbench::generateFieldFile(bin, static_cast<std::uint64_t>(mb * 1e6));
    // The command-line program beside the bench folder of the build.
    const auto cli =
        std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "kalovira";
    const std::string command = cli.string() + " export '" + bin + "' > /dev/null";

    kal::TForm1 form((dir / "BENCH.INI").string());
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) std::fprintf(stderr, "window not exposed\n");
    form.openFile(bin);
    QAction* exportButton = form.action(kal::ToolButton::ExportBeb);

    std::printf("%.1f MB, %llu stations, platform %s\n",
                static_cast<double>(std::filesystem::file_size(bin)) / 1e6,
                static_cast<unsigned long long>(stations),
                QGuiApplication::platformName().toUtf8().constData());
    std::printf("%4s %12s %12s %12s\n", "run", "cli s", "function s", "window s");
    std::vector<double> cliTimes, functionTimes, windowTimes;
    for (int r = 0; r < runs; ++r) {
        auto t0 = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "%s failed\n", command.c_str());
            return 1;
        }
        cliTimes.push_back(kalbench::seconds(t0));

        kal::TStandpunkt ps{};
        kal::TZielpunkte pz{};
        std::uint32_t iVer = 0;
        t0 = std::chrono::steady_clock::now();
        kal::KaloviraInBEB(bin, kal::kProgramVersion, ps, pz, iVer);
        functionTimes.push_back(kalbench::seconds(t0));

        QApplication::processEvents(); // nothing of the run before is pending
        t0 = std::chrono::steady_clock::now();
        exportButton->trigger();
        QApplication::processEvents(); // the window shows the result before the time is taken
        windowTimes.push_back(kalbench::seconds(t0));
        std::printf("%4d %12.3f %12.3f %12.3f\n", r + 1, cliTimes.back(), functionTimes.back(),
                    windowTimes.back());
    }
    std::printf("best   %10.3f %12.3f %12.3f   window/cli %.2f\n", best(cliTimes),
                best(functionTimes), best(windowTimes), best(windowTimes) / best(cliTimes));
    std::printf("median %10.3f %12.3f %12.3f   window/cli %.2f\n", median(cliTimes),
                median(functionTimes), median(windowTimes), median(windowTimes) / median(cliTimes));
    std::printf("status line: %s\n", form.editor().statusText().c_str());
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
