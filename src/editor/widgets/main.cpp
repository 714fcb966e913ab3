#include "editor/settings_location.h"
#include "editor/widgets/UnitKaloviraMain.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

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
    // KALOVIRAinBEB DATEI.BIN: opened once the window is up.
    QTimer::singleShot(0, &form,
                       [&form] { form.openFromArguments(QApplication::arguments().mid(1)); });
    return app.exec();
}
