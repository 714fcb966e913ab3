#pragma once
// GroupBox3 with Memo1: the movable box of result lines. Pressing a mouse button on its
// frame moves it within the window; Escape in the text empties and hides it.
#include <QGroupBox>

#include <functional>

class QPlainTextEdit;

namespace kal {

class ResultsBox : public QGroupBox {
    Q_OBJECT
  public:
    ResultsBox(QWidget* parent, std::function<void()> onEscape);
    QPlainTextEdit* memo() const { return memo_; }

  protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    QPlainTextEdit* memo_;
    std::function<void()> onEscape_;
    QPoint grab_;
    bool dragging_ = false;
};

} // namespace kal
