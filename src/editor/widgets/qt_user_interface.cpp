// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "editor/widgets/qt_user_interface.h"

#include "editor/widgets/local_path.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace kal {

// Puts the program's questions and reports to the user in modal dialogs and shows the progress of
// long work in the window's bar or in a cancellable dialog. The dialogs for questions and messages
// live on the stack and block in exec(), and the answer is handed back as a plain value. The
// progress methods are called by the running work itself and let Qt handle events in between, so
// the window is repainted although the work holds the GUI thread. In both of them a total of 0
// ends the display. The refresh and panel callbacks may be empty.
QtUserInterface::QtUserInterface(QWidget* window, QProgressBar* progressBar,
                                 std::function<void()> refresh, std::function<void()> showPanel)
    : window_(window), bar_(progressBar), refresh_(std::move(refresh)),
      showPanel_(std::move(showPanel)) {}

QtUserInterface::~QtUserInterface() = default;

std::string QtUserInterface::chooseFile(const std::string& title, const std::string& filter,
                                        const std::string& defaultExtension,
                                        const std::string& startFolder) {
    // "Description|*.EXT" -> "Description (*.EXT *.ext)": Linux file names are case-sensitive.
    QString f = QString::fromUtf8(filter);
    QString desc = f.section('|', 0, 0);
    // Takes everything after the first bar, so several patterns after it would stay together.
    QString pattern = f.section('|', 1);
    QFileDialog dialog(window_, QString::fromUtf8(title));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(desc + " (" + pattern + " " + pattern.toLower() + ")");
    dialog.setDefaultSuffix(QString::fromUtf8(defaultExtension));
    if (!startFolder.empty()) dialog.setDirectory(QString::fromUtf8(startFolder));
    // A cancelled dialog gives an empty string, which callers must take as no file chosen.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return localPath(dialog.selectedFiles().first());
}

bool QtUserInterface::ask(const std::string& question) {
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(),
                    QString::fromUtf8(question), QMessageBox::Yes | QMessageBox::No, window_);
    box.setDefaultButton(QMessageBox::Yes);
    // Escape or closing the box counts as No, because No is the one button with a rejecting role;
    // Enter gives Yes.
    return box.exec() == QMessageBox::Yes;
}

bool QtUserInterface::askAboutListing(const std::string& question, const std::string& title,
                                      const std::vector<std::string>& lines) {
    QDialog dialog(window_);
    dialog.setObjectName("ListingQuestion");
    dialog.setWindowTitle(QString::fromUtf8(title));
    dialog.setSizeGripEnabled(true);
    // The widgets belong to the dialog and are deleted with it when the method returns.
    auto* listing = new QPlainTextEdit(&dialog);
    listing->setObjectName("Listing");
    listing->setReadOnly(true);
    // Unwrapped lines keep columns aligned in the fixed font, and the size computed below counts
    // on one row per line.
    listing->setLineWrapMode(QPlainTextEdit::NoWrap);
    listing->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QStringList text;
    for (const auto& l : lines)
        text << QString::fromUtf8(l);
    listing->setPlainText(text.join('\n'));
    auto* ask = new QLabel(QString::fromUtf8(question), &dialog);
    QFont bold = ask->font();
    bold.setBold(true);
    ask->setFont(bold);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No, &dialog);
    buttons->button(QDialogButtonBox::Yes)->setText(QStringLiteral("Ja"));
    buttons->button(QDialogButtonBox::No)->setText(QStringLiteral("Nein"));
    buttons->button(QDialogButtonBox::Yes)->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    // The stretch of 1 gives the listing the spare height when the dialog is enlarged; question
    // and buttons keep theirs.
    layout->addWidget(listing, 1);
    layout->addWidget(ask);
    layout->addWidget(buttons);

    // Large enough for the whole listing where the screen allows, else scrolled to its end,
    // where the proposed board heights stand.
    const QFontMetrics fm(listing->font());
    int widest = 0;
    for (const QString& l : text)
        widest = std::max(widest, fm.horizontalAdvance(l));
    // Uses the screen the window is on, or the primary screen without a window, and leaves 15
    // percent of its usable area free.
    const QSize room =
        (window_ && window_->screen() ? window_->screen() : QGuiApplication::primaryScreen())
            ->availableGeometry()
            .size() *
        0.85;
    const int frame =
        2 * listing->frameWidth() + 2 * static_cast<int>(listing->document()->documentMargin());
    // One spare line is added to the count. With 20 lines, a spacing of 16 and a frame of 10, the
    // height is 16 * 21 + 10 = 346, and the dialog asks for 346 + 110 = 456 unless the screen
    // gives less.
    const QSize listingSize(widest + frame + listing->verticalScrollBar()->sizeHint().width(),
                            fm.lineSpacing() * (static_cast<int>(lines.size()) + 1) + frame);
    // The 40 pixels taken off here are the same allowance the dialog adds to its width below, so a
    // very long line can't force the dialog past the room; it scrolls sideways instead.
    listing->setMinimumSize(std::min(listingSize.width(), room.width() - 40), 80);
    dialog.resize(std::min(listingSize.width() + 40, room.width()),
                  std::min(listingSize.height() + 110, room.height()));
    listing->moveCursor(QTextCursor::End);
    listing->ensureCursorVisible();
    return dialog.exec() == QDialog::Accepted;
}

bool QtUserInterface::askDestructive(const std::string& question) {
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(),
                    QString::fromUtf8(question), QMessageBox::Yes | QMessageBox::No, window_);
    // Changing the label leaves the button's identity alone, so the result is still compared with
    // QMessageBox::Yes.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Ja"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Nein"));
    // Enter and Escape both answer No: only a deliberate Ja destroys.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

UserInterface::Answer QtUserInterface::askYesNoCancel(const std::string& question) {
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(),
                    QString::fromUtf8(question),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, window_);
    // German whatever translations are installed: the answer decides about the user's edits.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Ja"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Nein"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    // Escape and closing the box arrive here as Cancel, so only an explicit Ja or Nein decides.
    default:
        return Answer::Cancel;
    }
}

void QtUserInterface::message(const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), QString::fromUtf8(text),
                    QMessageBox::Ok, window_);
    box.exec();
}

void QtUserInterface::error(const std::string& text) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), QString::fromUtf8(text),
                    QMessageBox::Ok, window_);
    box.exec();
}

void QtUserInterface::beep() {
    QApplication::beep();
}

// Qt stacks override cursors. The loop empties the whole stack, so a single call with false ends
// any number of calls with true, and also removes override cursors set elsewhere.
void QtUserInterface::setBusy(bool busy) {
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
}

void QtUserInterface::progress(std::uint64_t done, std::uint64_t total, bool stateChanged) {
    if (total == 0) {
        bar_->hide();
    } else {
        // A fixed scale of 1000 steps keeps the value within int however large total is: 3 of 8
        // gives 375.
        bar_->setRange(0, 1000);
        bar_->setValue(static_cast<int>(done * 1000 / total));
        bar_->show();
    }
    // Runs before the events are processed, so that whatever it marks for repainting is painted in
    // the same pass.
    if (stateChanged && refresh_) refresh_();
    // Keep the window painted; input waits until the operation is done.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Returns false once the user has cancelled. The caller must then stop its work itself, and finish
// with a total of 0, cancelled or not, to remove the dialog.
bool QtUserInterface::progressOrCancel(std::uint64_t done, std::uint64_t total) {
    if (total == 0) {
        // Destroying the dialog also drops its cancelled state; the next operation starts with a
        // new one.
        cancellable_.reset();
        return true;
    }
    if (!cancellable_) {
        cancellable_ = std::make_unique<QProgressDialog>(
            QString::fromUtf8("Bitte warten …"), QString::fromUtf8("Abbrechen"), 0, 1000, window_);
        cancellable_->setWindowTitle(QApplication::applicationName());
        cancellable_->setWindowModality(Qt::WindowModal);
        // Without these two settings, reaching 1000 would reset and hide the dialog, although only
        // a total of 0 means the end.
        cancellable_->setAutoClose(false);
        cancellable_->setAutoReset(false);
        // Work that is done quickly doesn't make a dialog flash up.
        cancellable_->setMinimumDuration(300);
    }
    // Capping done at total keeps the value in range when more is reported than announced: 5 of 4
    // still gives 1000.
    cancellable_->setValue(static_cast<int>(std::min<std::uint64_t>(done, total) * 1000 / total));
    // All events: the cancel button must work; the modality keeps the rest of the window still.
    QApplication::processEvents();
    return !cancellable_->wasCanceled();
}

// Processes the pending paint events at once, so the panel is visible before the caller goes on
// with work that blocks the GUI thread. User input stays queued meanwhile.
void QtUserInterface::showPanelNow() {
    if (showPanel_) showPanel_();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace kal
