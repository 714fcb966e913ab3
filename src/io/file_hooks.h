// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// A seam for tests: every mutating file call (write, cut, sync, rename, remove, create) asks
// the installed hook first; a non-zero answer is taken as the errno of a failed call.
#include <functional>

namespace kal {

enum class FileOp { Write, Truncate, Sync, Rename, Remove, Create };

using FileFaultHook = std::function<int(FileOp)>;

void setFileFaultHook(FileFaultHook hook);
// Returns the injected errno for this call, or 0.
int injectedFault(FileOp op);

} // namespace kal
