#include "editor/widgets/results_panel.h"

#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kal {

ResultsBox::ResultsBox(QWidget* parent, std::function<void()> onEscape)
    : QGroupBox(parent), memo_(new QPlainTextEdit(this)), onEscape_(std::move(onEscape)),
      note_(new QLabel(this)),
      save_(new QPushButton(QString::fromUtf8("Liste speichern …"), this)) {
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
    auto* noteRow = new QHBoxLayout;
    noteRow->addWidget(note_, 1);
    noteRow->addWidget(save_);
    layout->addLayout(noteRow);
    note_->hide();
    save_->hide();
    save_->setCursor(Qt::ArrowCursor);
    connect(save_, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getSaveFileName(
            this, QString::fromUtf8("Vollständige Liste speichern"), QString(),
            QString::fromUtf8("Textdatei (*.txt);;Alle Dateien (*)"));
        if (!file.isEmpty() && onSave_) onSave_(file.toStdString());
    });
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

void ResultsBox::setNote(const QString& note, bool canSaveAll) {
    note_->setText(note);
    note_->setVisible(!note.isEmpty());
    save_->setVisible(canSaveAll);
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
