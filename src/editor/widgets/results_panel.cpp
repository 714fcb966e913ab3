#include "editor/widgets/results_panel.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace kal {

ResultsBox::ResultsBox(QWidget* parent, std::function<void()> onEscape)
    : QGroupBox(parent), memo_(new QPlainTextEdit(this)), onEscape_(std::move(onEscape)) {
    setObjectName("GroupBox3");
    memo_->setObjectName("Memo1");
    memo_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo_->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(memo_);
    setAutoFillBackground(true);
    // A raised frame, so the box stands out from the grid it floats over.
    setStyleSheet(QStringLiteral(
        "QGroupBox#GroupBox3 { border: 2px outset palette(mid); background: palette(window);"
        " padding-top: 1.3em; }"
        "QGroupBox#GroupBox3::title { subcontrol-origin: padding; subcontrol-position: top left;"
        " left: 6px; top: 3px; }"));
    setCursor(Qt::SizeAllCursor);
    memo_->viewport()->setCursor(Qt::IBeamCursor);
}

void ResultsBox::mousePressEvent(QMouseEvent* e) {
    dragging_ = true;
    grab_ = e->globalPosition().toPoint() - pos();
    raise();
}

void ResultsBox::mouseMoveEvent(QMouseEvent* e) {
    if (!dragging_ || !parentWidget()) return;
    QPoint p = e->globalPosition().toPoint() - grab_;
    const QRect area = parentWidget()->rect();
    p.setX(std::clamp(p.x(), 0, std::max(0, area.width() - width())));
    p.setY(std::clamp(p.y(), 0, std::max(0, area.height() - height())));
    move(p);
}

void ResultsBox::mouseReleaseEvent(QMouseEvent*) {
    dragging_ = false;
}

bool ResultsBox::eventFilter(QObject* watched, QEvent* e) {
    if (watched == memo_ && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        if (onEscape_) onEscape_();
        return true;
    }
    return QGroupBox::eventFilter(watched, e);
}

} // namespace kal
