// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// A front end for tests: answers dialogs from a script and records what the user would see.
#include "editor/user_interface.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace kaltest {

class ScriptedUi : public kal::UserInterface {
  public:
    std::deque<std::string> files;    // answers of the file dialog ("" cancels)
    std::deque<bool> answers;         // answers of the Yes/No questions
    std::deque<Answer> choices;       // answers of the Yes/No/Cancel questions (none: Cancel)
    std::vector<std::string> titles;  // file dialog titles
    std::vector<std::string> folders; // the folders the file dialog starts in
    std::vector<std::string> questions, messages, errors;
    std::vector<std::vector<std::string>> listings; // shown with their questions
    std::vector<std::string> destructive;           // questions asked with No as the default
    int beeps = 0;
    bool busy = false;
    int busyCalls = 0;
    int progressCalls = 0;
    int panelShown = 0;
    int cancellableCalls = 0; // progressOrCancel calls with a total
    int cancelAtCall = -1;    // that call (from 1) and every later one answers "cancelled"
    bool cancellableOpen = false;
    std::function<void()> onAsk; // runs while a Yes/No question is open (another program)

    std::string chooseFile(const std::string& title, const std::string&, const std::string&,
                           const std::string& startFolder) override {
        titles.push_back(title);
        folders.push_back(startFolder);
        if (files.empty()) return {};
        std::string f = files.front();
        files.pop_front();
        return f;
    }
    bool ask(const std::string& q) override {
        questions.push_back(q);
        if (onAsk) onAsk();
        if (answers.empty()) return false;
        bool a = answers.front();
        answers.pop_front();
        return a;
    }
    bool askAboutListing(const std::string& q, const std::string&,
                         const std::vector<std::string>& lines) override {
        listings.push_back(lines);
        return ask(q);
    }
    bool askDestructive(const std::string& q) override {
        destructive.push_back(q);
        return ask(q);
    }
    void message(const std::string& t) override { messages.push_back(t); }
    void error(const std::string& t) override { errors.push_back(t); }
    void beep() override { ++beeps; }
    void setBusy(bool b) override {
        busy = b;
        ++busyCalls;
    }
    void progress(std::uint64_t, std::uint64_t, bool) override { ++progressCalls; }
    void showPanelNow() override { ++panelShown; }
    Answer askYesNoCancel(const std::string& q) override {
        questions.push_back(q);
        if (choices.empty()) return Answer::Cancel;
        Answer a = choices.front();
        choices.pop_front();
        return a;
    }
    bool progressOrCancel(std::uint64_t, std::uint64_t total) override {
        cancellableOpen = total != 0;
        if (total == 0) return true;
        ++cancellableCalls;
        return cancelAtCall < 0 || cancellableCalls < cancelAtCall;
    }
};

} // namespace kaltest
