// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "io/file_hooks.h"

namespace kal {

namespace {
FileFaultHook& hookSlot() {
    static FileFaultHook hook;
    return hook;
}
} // namespace

void setFileFaultHook(FileFaultHook hook) {
    hookSlot() = std::move(hook);
}

int injectedFault(FileOp op) {
    auto& hook = hookSlot();
    return hook ? hook(op) : 0;
}

} // namespace kal
