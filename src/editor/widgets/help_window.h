// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// The short help behind "Hilfe": what each toolbar button does, its key, and the version.
#include <QDialog>
#include <QKeySequence>

#include <vector>

class QAction;
class QTextBrowser;

namespace kal {

// A key sequence as a German keyboard labels it ("Strg+Pos1", "Bild ab").
QString germanKeys(const QKeySequence& keys);

class HelpWindow : public QDialog {
    Q_OBJECT
  public:
    // One row per action, in toolbar order: its icon, its hint, its shortcut and what it does
    // (the action's "What's this" text).
    HelpWindow(const std::vector<QAction*>& actions, QWidget* parent);
    QString text() const; // the help as plain text
    QTextBrowser* browser() const { return browser_; }

  private:
    QTextBrowser* browser_ = nullptr;
};

} // namespace kal
