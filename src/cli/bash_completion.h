// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// The bash completion of kalovira, written from the command table: the commands, each
// command's options, and files where a file is wanted.
#include <ostream>

namespace kal::cli {

void writeBashCompletion(std::ostream& os);

} // namespace kal::cli
