#include "editor/settings.h"
#include "editor/widgets/UnitKaloviraMain.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KALOVIRAinBEB"));
    kal::TForm1 form(kal::settingsPathFor(QApplication::applicationFilePath().toStdString()));
    form.show();
    return app.exec();
}
