// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "editor/widgets/UnitKaloviraPar.h"

#include "editor/editor.h"
#include "text/number_format.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kal {

// A tool window of the main window: it stays above it and goes with it.
TForm2::TForm2(Editor& editor, QWidget* parent) : QWidget(parent, Qt::Tool), editor_(editor) {
    setObjectName("Form2");
    setWindowTitle(QStringLiteral("Programmparameter"));
    auto* group = new QGroupBox(QStringLiteral("Grenzwerte"), this);
    auto* grid = new QGridLayout(group);
    const char* labels[4] = {"Horizontal", "Vertikal", "Distanz", "Delta H"};
    const char* units[4] = {"[gon]", "[gon]", "[m]", "[m]"};
    const char* names[4] = {"EditMaxHz", "EditMaxZD", "EditMaxDI", "EditMaxDH"};
    for (int i = 0; i < 4; ++i) {
        auto* edit = new QLineEdit(group);
        edit->setObjectName(names[i]);
        QFont f = edit->font();
        f.setBold(true);
        edit->setFont(f);
        edit->setMinimumWidth(65);
        grid->addWidget(new QLabel(QString::fromUtf8(labels[i]), group), i, 0);
        grid->addWidget(edit, i, 1);
        grid->addWidget(new QLabel(QString::fromUtf8(units[i]), group), i, 2);
        connect(edit, &QLineEdit::textChanged, this,
                [this, i](const QString& text) { fieldEdited(i, text); });
        connect(edit, &QLineEdit::editingFinished, this, [this, i] {
            if (!marked_[static_cast<std::size_t>(i)])
                finished_[static_cast<std::size_t>(i)] =
                    fields_[static_cast<std::size_t>(i)]->text().toStdString();
        });
        fields_[static_cast<std::size_t>(i)] = edit;
    }
    message_ = new QLabel(this);
    message_->setObjectName("ParamsMessage");
    message_->setWordWrap(true);
    QPalette red = message_->palette();
    red.setColor(QPalette::WindowText, QColor(190, 0, 0));
    message_->setPalette(red);
    message_->hide();
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(group);
    outer->addWidget(message_);
    resize(220, 141);
    move(394, 193);
    // Quitting closes every window, this one perhaps before the main window.
    QCoreApplication::instance()->installEventFilter(this);
}

void TForm2::FormActivate() {
    editor_.ParamsFormActivate();
    for (int i = 0; i < 4; ++i) {
        const std::string& limit = editor_.limitText(static_cast<LimitField>(i));
        QString text = QString::fromStdString(limit);
        if (fields_[static_cast<std::size_t>(i)]->text() != text) {
            QSignalBlocker block(fields_[static_cast<std::size_t>(i)]);
            fields_[static_cast<std::size_t>(i)]->setText(text);
        }
        finished_[static_cast<std::size_t>(i)] = limit;
        mark(i, false);
    }
    showMessage();
}

// A number goes to the limit at once, as the check reads it while the window is open. A text
// that is no number leaves the limit at the value last finished, so the half typed "0" of
// "0,02" is never kept.
void TForm2::fieldEdited(int i, const QString& text) {
    const auto f = static_cast<LimitField>(i);
    const std::string typed = text.toStdString();
    double value = 0;
    const bool valid = tryParseNumber(typed, value);
    const std::string& use = valid ? typed : finished_[static_cast<std::size_t>(i)];
    if (editor_.limitText(f) != use) editor_.limitEdited(f, use);
    mark(i, !valid);
    showMessage();
}

void TForm2::mark(int i, bool invalid) {
    QLineEdit* edit = fields_[static_cast<std::size_t>(i)];
    marked_[static_cast<std::size_t>(i)] = invalid;
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, invalid ? QColor(255, 205, 205) : palette().color(QPalette::Base));
    edit->setPalette(p);
}

void TForm2::showMessage() {
    QString text;
    for (int i = 0; i < 4; ++i) {
        QLineEdit* edit = fields_[static_cast<std::size_t>(i)];
        const QString why =
            marked_[static_cast<std::size_t>(i)]
                ? QString::fromUtf8("'%1' ist kein gültiger Gleitkommawert").arg(edit->text())
                : QString();
        edit->setToolTip(why);
        if (text.isEmpty()) text = why;
    }
    message_->setText(text);
    message_->setVisible(!text.isEmpty());
}

bool TForm2::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) FormActivate();
    return QWidget::event(e);
}

bool TForm2::eventFilter(QObject* watched, QEvent* e) {
    // A quit the main window refuses resets this when it stays open.
    if (watched == QCoreApplication::instance() && e->type() == QEvent::Quit) programEnding_ = true;
    return QWidget::eventFilter(watched, e);
}

void TForm2::closeEvent(QCloseEvent* e) {
    if (!programEnding_) editor_.ParamsFormClose();
    // Accepted: the window is only hidden (it is not deleted on close) and a quit that
    // closes all windows goes on to the main window.
    e->accept();
}

} // namespace kal
