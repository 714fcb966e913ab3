// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "editor/widgets/UnitKaloviraMain.h"
#include "io/program_release.h"
#include "services/settings_location.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include <iostream>
#include <string>
#include <vector>

namespace {

// --help and --version are answered before any window (or display) is needed.
bool answeredOnTheCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--") return false;
        if (a == "--help" || a == "-h") {
            std::cout << "Aufruf: KALOVIRAinBEB [DATEI.BIN]\n\n"
                         "Editor für KALOVIRA-Messdateien: Standpunkte ansehen und korrigieren, "
                         "BEB- und Gama-Export,\nMessdatencheck, Tafelhöhenkorrektur, "
                         "Netzskizze. Die Kommandozeile dazu ist kalovira(1).\n\n"
                         "  -h, --help     diesen Aufruf zeigen\n"
                         "  -V, --version  die Version zeigen\n"
                         "  --             was folgt, ist ein Dateiname\n";
            return true;
        }
        if (a == "--version" || a == "-V") {
            std::cout << "KALOVIRAinBEB " << kal::kReleaseVersion << "\n";
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (answeredOnTheCommandLine(argc, argv)) return 0;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KALOVIRAinBEB"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("kalovirainbeb")));
    // The program speaks German whatever the desktop's language: the standard dialogs and
    // buttons too. Numbers never go through the locale.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
                     QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    kal::TForm1 form(kal::settingsFileFor(QApplication::applicationFilePath().toStdString()));
    form.show();
    // KALOVIRAinBEB DATEI.BIN: opened once the window is up. The arguments as bytes (Qt has
    // taken its own out of argv): a file name that is no UTF-8 would not survive QString.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    QTimer::singleShot(0, &form, [&form, arguments] { form.openFromArguments(arguments); });
    return app.exec();
}
