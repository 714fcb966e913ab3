// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// An editor started with scripted dialogs, with a measurement file opened (or none).
#include "editor/editor.h"
#include "scripted_ui.h"
#include "support/fixtures.h"

namespace kaltest {

struct EditorSession {
    TempDir dir;
    ScriptedUi ui;
    kal::Editor ed{ui, dir.path("KALOVIRAinBEB.INI").string()};
    std::string path;

    EditorSession() { ed.FormActivate(); }
    explicit EditorSession(const BinBuilder& b) : EditorSession() {
        path = dir.write("E.BIN", b.bytes());
        ui.files.push_back(path);
        ed.ToolButton1Click();
    }
    kal::EditorState& st() { return ed.state(); }
    std::string file() const { return readFile(path); }
};

} // namespace kaltest
