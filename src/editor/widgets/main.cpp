#include "editor/widgets/UnitKaloviraMain.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    kal::TForm1 form;
    form.show();
    return app.exec();
}
