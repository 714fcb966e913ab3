// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// Dialogs, messages, beep, busy cursor and progress for the editor logic, in Qt.
#include "editor/user_interface.h"

#include <functional>
#include <memory>

class QWidget;
class QProgressBar;
class QProgressDialog;

namespace kal {

class QtUserInterface : public UserInterface {
  public:
    QtUserInterface(QWidget* window, QProgressBar* progressBar, std::function<void()> refresh,
                    std::function<void()> showPanel);
    ~QtUserInterface() override;

    std::string chooseFile(const std::string& title, const std::string& filter,
                           const std::string& defaultExtension,
                           const std::string& startFolder) override;
    bool ask(const std::string& question) override;
    // A resizable dialog: the listing above, scrollable, ends in sight; the question and
    // Ja/Nein below.
    bool askAboutListing(const std::string& question, const std::string& title,
                         const std::vector<std::string>& lines) override;
    bool askDestructive(const std::string& question) override;
    Answer askYesNoCancel(const std::string& question) override;
    void message(const std::string& text) override;
    void error(const std::string& text) override;
    void beep() override;
    void setBusy(bool busy) override;
    void progress(std::uint64_t done, std::uint64_t total, bool stateChanged) override;
    // A window-modal progress window with "Abbrechen"; the rest of the window takes no input
    // meanwhile, but stays painted.
    bool progressOrCancel(std::uint64_t done, std::uint64_t total) override;
    void showPanelNow() override;

  private:
    QWidget* window_;
    QProgressBar* bar_;
    std::function<void()> refresh_;
    std::function<void()> showPanel_;
    std::unique_ptr<QProgressDialog> cancellable_;
};

} // namespace kal
