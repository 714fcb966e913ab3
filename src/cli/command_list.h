#pragma once
// The sub-commands, one file each.
#include "cli/cli.h"

namespace kal::cli {

int runList(const Args& args, Io& io);
int runShow(const Args& args, Io& io);
int runCheck(const Args& args, Io& io);
int runKnob(const Args& args, Io& io);
int runAppend(const Args& args, Io& io);
int runConvert(const Args& args, Io& io);
int runDelete(const Args& args, Io& io);
int runVerify(const Args& args, Io& io);

// The table entry of a command, for its usage line.
const Command& commandNamed(const char* name);
int runExport(const Args& args, Io& io);

} // namespace kal::cli
