// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "cli/cli.h"
#include "io/file_ops.h"

#include <cstdio>
#include <iostream>
#include <new>

int main(int argc, char** argv) {
    try {
        std::ios::sync_with_stdio(false);
        kal::prepareStandardStreams(); // after the streams are set up, which may reset them
        const kal::cli::Args args = kal::programArguments(argc, argv);
        kal::cli::Io io{std::cout, std::cerr, std::cin, kal::isTerminal(0), kal::isTerminal(2)};
        int rc = kal::cli::run(args, io);
        std::cout.flush();
        return rc;
    } catch (const std::bad_alloc&) {
        // Before a command runs (its own failures end inside run): no stream may work here.
        std::fputs("Zu wenig Arbeitsspeicher\n", stderr);
        return 1;
    }
}
