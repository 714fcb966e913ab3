// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// TForm2: the non-modal parameters window with the four limits of the data check. It stays
// above the main window; a text that is no number is marked in place and named in the
// window's own message line, so typing goes on undisturbed.
#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;

namespace kal {

class Editor;

class TForm2 : public QWidget {
    Q_OBJECT
  public:
    TForm2(Editor& editor, QWidget* parent = nullptr);
    QLineEdit* field(int i) const { return fields_[static_cast<std::size_t>(i)]; }
    // The line below the limits that names a text which is no number.
    QLabel* messageLine() const { return message_; }
    bool fieldMarked(int i) const { return marked_[static_cast<std::size_t>(i)]; }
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
    void fieldEdited(int i, const QString& text);
    void mark(int i, bool invalid);
    void showMessage();

    Editor& editor_;
    bool programEnding_ = false;
    std::array<QLineEdit*, 4> fields_{};
    // The text each limit was last finished with: a field left half typed falls back to it.
    std::array<std::string, 4> finished_{};
    std::array<bool, 4> marked_{};
    QLabel* message_ = nullptr;
};

} // namespace kal
