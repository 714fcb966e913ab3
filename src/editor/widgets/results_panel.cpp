// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "editor/widgets/results_panel.h"

#include "editor/widgets/local_path.h"

#include "io/text_file_writer.h"
#include "text/cp1252.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSizeGrip>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace kal {

// Saves result text and runs the box that shows it floating over its parent. The save buttons go
// through chooseFile_ to the handler set for them, while Escape and the close button just call
// onClose_, which leaves the closing itself to the owner. Dragging, a resize of the box and a
// resize of the parent all end in keepInside(), which pulls the geometry back into the parent's
// area.
void writeTextFile(const std::string& path, const QString& text) {
    TextFileWriter out(path, TextFileWriter::Mode::Create);
    // A text that ends in a line break yields one more, empty line: "a\n" splits into "a" and "".
    const QStringList lines = text.split('\n');
    for (const QString& line : lines)
        out.writeLine(utf8ToCp1252(line.toStdString()));
    out.close();
}

ResultsBox::ResultsBox(QWidget* parent, std::function<void()> onClose)
    : QGroupBox(parent), memo_(new QPlainTextEdit(this)), onClose_(std::move(onClose)),
      note_(new QLabel(this)), copy_(new QPushButton(QStringLiteral("Kopieren"), this)),
      save_(new QPushButton(QString::fromUtf8("Speichern…"), this)),
      saveAll_(new QPushButton(QString::fromUtf8("Liste speichern …"), this)),
      close_(new QToolButton(this)), grip_(new QSizeGrip(this)) {
    setObjectName("GroupBox3");
    // A sub-window for the size grip: it resizes this box, not the main window.
    setWindowFlags(Qt::SubWindow);
    setFocusPolicy(Qt::ClickFocus);
    memo_->setObjectName("Memo1");
    memo_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo_->installEventFilter(this);
    close_->setObjectName("ResultsClose");
    close_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close_->setToolTip(QString::fromUtf8("Schließen (Esc)"));
    close_->setAutoRaise(true);
    close_->setCursor(Qt::ArrowCursor);
    connect(close_, &QToolButton::clicked, this, [this] {
        if (onClose_) onClose_();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(2);
    layout->addWidget(memo_, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(note_, 1);
    bottom->addWidget(copy_);
    bottom->addWidget(save_);
    bottom->addWidget(saveAll_);
    bottom->addWidget(grip_, 0, Qt::AlignBottom | Qt::AlignRight);
    layout->addLayout(bottom);
    note_->hide();
    saveAll_->hide();
    // Children without a cursor of their own would inherit the move cursor that the box gets
    // below.
    for (QPushButton* b : {copy_, save_, saveAll_})
        b->setCursor(Qt::ArrowCursor);
    note_->setCursor(Qt::ArrowCursor);

    chooseFile_ = [this](const QString& title) {
        return QFileDialog::getSaveFileName(
            this, title, QString(), QString::fromUtf8("Textdatei (*.txt);;Alle Dateien (*)"));
    };
    connect(copy_, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(memo_->toPlainText()); });
    // chooseFile_ and the handler are looked up at the click, so both can still be replaced after
    // construction. A cancelled dialog gives an empty name and ends here.
    connect(save_, &QPushButton::clicked, this, [this] {
        const QString file = chooseFile_(QString::fromUtf8("Ergebnisse speichern"));
        if (!file.isEmpty() && onSave_) onSave_(localPath(file), memo_->toPlainText());
    });
    connect(saveAll_, &QPushButton::clicked, this, [this] {
        const QString file = chooseFile_(QString::fromUtf8("Vollständige Liste speichern"));
        if (!file.isEmpty() && onSaveAll_) onSaveAll_(localPath(file));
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
    setMinimumSize(260, 120);
    if (parent) parent->installEventFilter(this);
}

void ResultsBox::setNote(const QString& note, bool canSaveAll) {
    note_->setText(note);
    note_->setVisible(!note.isEmpty());
    saveAll_->setVisible(canSaveAll);
    // When not every line is shown, the button says that it writes only those.
    save_->setText(QString::fromUtf8(canSaveAll ? "Gezeigte Zeilen speichern…" : "Speichern…"));
}

// grab_ is the pointer's global position less the box's position in its parent; the parent's own
// offset cancels out when mouseMoveEvent() subtracts it again. Pressed at (500, 400) with the box
// at (100, 50) it is (400, 350), so a pointer at (520, 410) moves the box to (120, 60).
void ResultsBox::mousePressEvent(QMouseEvent* e) {
    dragging_ = true;
    grab_ = e->globalPosition().toPoint() - pos();
    raise();
    setFocus(); // Escape then reaches the box
}

void ResultsBox::mouseMoveEvent(QMouseEvent* e) {
    if (!dragging_) return;
    move(e->globalPosition().toPoint() - grab_);
    keepInside();
}

void ResultsBox::mouseReleaseEvent(QMouseEvent*) {
    dragging_ = false;
}

// Keys none of the box's controls wants come here from all of them.
void ResultsBox::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        if (onClose_) onClose_();
        // Returning without the base class leaves the event accepted, so Escape does not travel on
        // to the parent widget.
        return;
    }
    QGroupBox::keyPressEvent(e);
}

void ResultsBox::resizeEvent(QResizeEvent* e) {
    QGroupBox::resizeEvent(e);
    // In the title line, at the right.
    close_->adjustSize();
    // No layout holds the button, so it is placed anew at each resize: in a box 400 wide, a button
    // 20 wide starts at 376.
    close_->move(width() - close_->width() - 4, 2);
    keepInside();
}

// Shrinks first, then moves by the size that is left: in a parent 800 wide, a box 300 wide at left
// 600 goes back to 500. The max with 0 keeps the upper bound of std::clamp from falling below the
// lower one, which would be undefined.
void ResultsBox::keepInside() {
    if (!parentWidget()) return;
    const QRect area = parentWidget()->rect();
    QRect r = geometry();
    r.setWidth(std::min(r.width(), area.width()));
    r.setHeight(std::min(r.height(), area.height()));
    r.moveLeft(std::clamp(r.left(), 0, std::max(0, area.width() - r.width())));
    r.moveTop(std::clamp(r.top(), 0, std::max(0, area.height() - r.height())));
    // setGeometry() can bring on resizeEvent() and so this method again; leaving a fitting
    // geometry alone ends that.
    if (r != geometry()) setGeometry(r);
}

// Gets the editor's Escape before the editor does and swallows it. The parent's resize is only
// observed and passed on, so the parent still handles it.
bool ResultsBox::eventFilter(QObject* watched, QEvent* e) {
    if (watched == memo_ && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        if (onClose_) onClose_();
        return true;
    }
    if (watched == parentWidget() && e->type() == QEvent::Resize) keepInside();
    return QGroupBox::eventFilter(watched, e);
}

} // namespace kal
