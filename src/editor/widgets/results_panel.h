// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// GroupBox3 with Memo1: the box of result lines inside the main window. It is moved by its
// frame and resized by its corner, always kept within the window; the close button and
// Escape anywhere in it empty and hide it; its text can be copied and saved to a text file.
#include <QGroupBox>

#include <functional>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSizeGrip;
class QToolButton;

namespace kal {

// Writes the text to a new text file, line by line in Windows-1252 with CR LF, as the
// program's other lists. Throws KaloviraError.
void writeTextFile(const std::string& path, const QString& text);

class ResultsBox : public QGroupBox {
    Q_OBJECT
  public:
    ResultsBox(QWidget* parent, std::function<void()> onClose);
    QPlainTextEdit* memo() const { return memo_; }
    // The line below the text: how many lines there are in all, or that the check was
    // cancelled; with `canSaveAll` a button writes the complete list to a file, and the save
    // button of the text says that it writes the lines shown.
    void setNote(const QString& note, bool canSaveAll);
    QLabel* note() const { return note_; }
    QPushButton* saveAllButton() const { return saveAll_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* copyButton() const { return copy_; }
    QToolButton* closeButton() const { return close_; }
    // Gets the file the user chose for the complete list.
    void setSaveAllHandler(std::function<void(const std::string& path)> save) {
        onSaveAll_ = std::move(save);
    }
    // Gets the file the user chose for the text shown.
    void setSaveHandler(std::function<void(const std::string& path, const QString& text)> save) {
        onSave_ = std::move(save);
    }
    // Asks for the name of a file to write (title given); empty when cancelled. A file
    // dialog unless replaced.
    void setFileChooser(std::function<QString(const QString& title)> choose) {
        chooseFile_ = std::move(choose);
    }

  protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void keepInside();

    QPlainTextEdit* memo_;
    std::function<void()> onClose_;
    QLabel* note_;
    QPushButton* copy_;
    QPushButton* save_;
    QPushButton* saveAll_;
    QToolButton* close_;
    QSizeGrip* grip_;
    std::function<void(const std::string&)> onSaveAll_;
    std::function<void(const std::string&, const QString&)> onSave_;
    std::function<QString(const QString&)> chooseFile_;
    QPoint grab_;
    bool dragging_ = false;
};

} // namespace kal
