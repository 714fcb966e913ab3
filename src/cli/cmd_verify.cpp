// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "cli/command_list.h"
#include "cli/standard_streams.h"
#include "measurement/verify.h"

#include <ostream>

namespace kal::cli {

// The exit code carries the verdict: 0 for a sound file, 1 otherwise. Findings and summary both go
// to standard output.
int runVerify(const ParsedArgs& args, Io& io) {
    const InputFile in(args.positional(0), io);
    const VerifyReport rep = verifyMeasurementFile(in.path());
    // Starts with the findings that are not listed; each listed one then adds its own count. With
    // moreFindings 2 and two findings of count 1 and 3 the total is 6.
    std::uint64_t total = rep.moreFindings;
    for (const VerifyFinding& f : rep.findings) {
        io.out << findingLine(f) << "\n";
        total += f.count;
    }
    if (rep.moreFindings > 0)
        io.out << "... und " << rep.moreFindings << " weitere, nicht einzeln aufgeführt\n";
    io.out << rep.blocks << " Standpunktblöcke, " << rep.fileSize << " Bytes: ";
    if (rep.sound()) {
        io.out << "in Ordnung\n";
        return 0;
    }
    io.out << total << (total == 1 ? " Unstimmigkeit\n" : " Unstimmigkeiten\n");
    return 1;
}

} // namespace kal::cli
