#include "editor/settings_location.h"
#include "editor/widgets/UnitKaloviraMain.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include <string>
#include <vector>

int main(int argc, char** argv) {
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
