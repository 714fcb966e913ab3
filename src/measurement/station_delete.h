// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
#include "measurement/safe_change.h"

#include <cstdint>
#include <string>

namespace kal {

// Removes the station block at istart from the file at path: the blocks behind it move
// towards the start, their link words follow, and the file is cut by the block's length.
// Crash-safe: on a failure the file stays exactly as it was. A damaged chain, or an offset
// where no block of the chain starts, is refused before anything moves, and so is a file that
// no longer is what `view` describes.
void DeleteStandpunkt(const std::string& path, std::uint32_t istart, FileView* view = nullptr);

} // namespace kal
