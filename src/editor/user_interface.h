// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// What the editor logic needs from a front end: dialogs, messages, beep, busy cursor and
// progress. The Qt window implements it; tests script it.
#include <cstdint>
#include <string>
#include <vector>

namespace kal {

class UserInterface {
  public:
    virtual ~UserInterface() = default;
    // File-open dialog; the filter is given as "Description|*.EXT". Empty when cancelled.
    // It starts in `startFolder` when one is given.
    virtual std::string chooseFile(const std::string& title, const std::string& filter,
                                   const std::string& defaultExtension,
                                   const std::string& startFolder = {}) = 0;
    // Confirmation box with Yes and No.
    virtual bool ask(const std::string& question) = 0;
    // A question about a listing (UTF-8 lines): the whole listing is shown while the user
    // answers Yes or No; `title` names it. Front ends that cannot show it ask only.
    virtual bool askAboutListing(const std::string& question, const std::string& title,
                                 const std::vector<std::string>& lines) {
        (void)title;
        (void)lines;
        return ask(question);
    }
    // A question whose Yes destroys data (deletes, overwrites): No is its default button,
    // so that Enter never destroys.
    virtual bool askDestructive(const std::string& question) = 0;
    // Question with Yes, No and Cancel.
    enum class Answer { Yes, No, Cancel };
    virtual Answer askYesNoCancel(const std::string& question) = 0;
    // Plain message box with OK.
    virtual void message(const std::string& text) = 0;
    // Error box with OK.
    virtual void error(const std::string& text) = 0;
    virtual void beep() = 0;
    virtual void setBusy(bool busy) = 0;
    // Long work: how far it is (total 0 ends the progress display). The front end keeps its
    // window painted here; `stateChanged` says the editor state should be shown again.
    virtual void progress(std::uint64_t done, std::uint64_t total, bool stateChanged) = 0;
    // Long work the user may stop ("Abbrechen"): false once the user has cancelled. Total 0
    // ends the display.
    virtual bool progressOrCancel(std::uint64_t done, std::uint64_t total) {
        progress(done, total, false);
        return true;
    }
    // The results panel was filled and should be shown before the question that follows.
    virtual void showPanelNow() = 0;
};

} // namespace kal
