// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// Runs the command line in the test process with captured streams.
#include "cli/cli.h"

#include <sstream>
#include <string>

namespace kaltest {

struct CliRun {
    int status;
    std::string out, err;
};

inline CliRun runCli(const kal::cli::Args& args, bool errTerminal = false,
                     const std::string& input = {}, bool inTerminal = false) {
    std::ostringstream out, err;
    std::istringstream in(input);
    kal::cli::Io io{out, err, in, inTerminal, errTerminal};
    int status = kal::cli::run(args, io);
    return {status, out.str(), err.str()};
}

} // namespace kaltest
