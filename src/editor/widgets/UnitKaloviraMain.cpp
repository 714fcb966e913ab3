#include "editor/widgets/UnitKaloviraMain.h"

namespace kal {

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("KALOVIRA Editor Ver. 1.01"));
    resize(774, 377);
}

} // namespace kal
