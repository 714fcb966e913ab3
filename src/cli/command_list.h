#pragma once
// The sub-commands, one file each.
#include "cli/cli.h"

namespace kal::cli {

int runList(const Args& args, Io& io);
int runShow(const Args& args, Io& io);
int runExport(const Args& args, Io& io);

} // namespace kal::cli
