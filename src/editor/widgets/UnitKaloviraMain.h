#pragma once
#include <QMainWindow>

namespace kal {

// The main window TForm1: binds the Qt controls to the editor state.
class TForm1 : public QMainWindow {
    Q_OBJECT
  public:
    explicit TForm1(QWidget* parent = nullptr);
};

} // namespace kal
