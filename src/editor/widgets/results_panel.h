#pragma once
// GroupBox3 with Memo1: the movable box of result lines. Pressing a mouse button on its
// frame moves it within the window; Escape in the text empties and hides it.
#include <QGroupBox>

#include <functional>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kal {

class ResultsBox : public QGroupBox {
    Q_OBJECT
  public:
    ResultsBox(QWidget* parent, std::function<void()> onEscape);
    QPlainTextEdit* memo() const { return memo_; }
    // The line below the text: how many lines there are in all, or that the check was
    // cancelled; with `canSaveAll` a button writes the complete list to a file.
    void setNote(const QString& note, bool canSaveAll);
    QLabel* note() const { return note_; }
    QPushButton* saveButton() const { return save_; }
    // Gets the file the user chose for the complete list.
    void setSaveHandler(std::function<void(const std::string& path)> save) {
        onSave_ = std::move(save);
    }

  protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    QPlainTextEdit* memo_;
    std::function<void()> onEscape_;
    QLabel* note_;
    QPushButton* save_;
    std::function<void(const std::string&)> onSave_;
    QPoint grab_;
    bool dragging_ = false;
};

} // namespace kal
