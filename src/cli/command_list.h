// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// The sub-commands, one file each; each gets what the parser found in its table entry.
#include "cli/cli.h"
#include "computations/limits.h"
#include "network/network_computation.h"

#include <string>

namespace kal::cli {

int runList(const ParsedArgs& args, Io& io);
int runShow(const ParsedArgs& args, Io& io);
int runCheck(const ParsedArgs& args, Io& io);
int runKnob(const ParsedArgs& args, Io& io);
int runAppend(const ParsedArgs& args, Io& io);
int runConvert(const ParsedArgs& args, Io& io);
int runDelete(const ParsedArgs& args, Io& io);
int runVerify(const ParsedArgs& args, Io& io);
int runExport(const ParsedArgs& args, Io& io);
int runCoords(const ParsedArgs& args, Io& io);
int runSketch(const ParsedArgs& args, Io& io);
int runGama(const ParsedArgs& args, Io& io);
int runCsv(const ParsedArgs& args, Io& io);

// The origin station named with --origin, in the file's encoding; empty when none is named.
std::string originArgument(const ParsedArgs& args);

// What the network commands take from the arguments and the settings file: the origin, the
// standard deviations of the Gama export's settings, the distance limit of the data check.
NetworkOptions networkOptions(const ParsedArgs& args);
GamaStdevs editorGamaStdevs();
// The network's notes on stderr, one a line.
void printNotes(const Network& net, Io& io);

// The settings file the editor uses (empty when the program's folder is unknown), and the
// limits its parameters window keeps there.
std::string editorSettingsFile();
Limits editorLimits();

} // namespace kal::cli
