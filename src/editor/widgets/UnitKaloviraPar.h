#pragma once
// TForm2: the non-modal parameters window with the four limits of the data check.
#include <QWidget>

#include <array>

class QLineEdit;

namespace kal {

class Editor;

class TForm2 : public QWidget {
    Q_OBJECT
  public:
    TForm2(Editor& editor, QWidget* parent = nullptr);
    QLineEdit* field(int i) const { return fields_[static_cast<std::size_t>(i)]; }
    // FormActivate: the limits into the fields.
    void FormActivate();
    // While the program ends, closing this window writes nothing: only the user's closing
    // of it saves the limits.
    void setProgramEnding(bool ending) { programEnding_ = ending; }

  protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    Editor& editor_;
    bool programEnding_ = false;
    std::array<QLineEdit*, 4> fields_{};
};

} // namespace kal
