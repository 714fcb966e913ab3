// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// Writes a file generated from the command table: the manual page of kalovira (installed as
// kalovira.1) or its bash completion (installed as bash-completion/completions/kalovira).
#include "cli/bash_completion.h"
#include "cli/man_page.h"

#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    const std::string what = argc == 3 ? argv[1] : "";
    if (what != "man" && what != "completion") {
        std::cerr << "Aufruf: make_generated man|completion AUSGABE\n";
        return 2;
    }
    std::ofstream out(argv[2], std::ios::binary);
    if (what == "man")
        kal::cli::writeManPage(out);
    else
        kal::cli::writeBashCompletion(out);
    out.close();
    if (!out) {
        std::cerr << "Kann " << argv[2] << " nicht schreiben\n";
        return 1;
    }
    return 0;
}
