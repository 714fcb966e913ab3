// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// The kalovira command line: sub-commands over the same core as the editor.
#include "cli/arguments.h"
#include "cli/io.h"
#include "io/error.h"

#include <vector>

namespace kal::cli {

// One entry of the command table: everything the parser, the usage line and the help text
// need, and the function that does the work on what the parser found.
struct Command {
    const char* name;
    const char* summary; // one line for the overview
    CommandSyntax syntax;
    int (*run)(const ParsedArgs& args, Io& io);
    // More for "--help" and the manual page (lines of text), or nullptr.
    const char* details = nullptr;
};

// The exit status of check when a difference is over its limit (0: all within, 1: failed).
inline constexpr int kOverALimit = 3;

const std::vector<Command>& commands();

// What the program does, in one line: the overview's and the manual page's title.
inline constexpr const char* kProgramSummary =
    "KALOVIRA-Messdateien (*.BIN) lesen, prüfen und in BEB umwandeln";

// Exit status: 0 done, 1 failed, 2 bad usage (check: 3 over a limit).
int run(const Args& args, Io& io);

// A failure as the command line reports it: "kalovira: FILE: reason" (the file left out when
// the reason names it, or none is known).
std::string failureLine(const KaloviraError& e);

} // namespace kal::cli
