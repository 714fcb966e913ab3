// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
#include "measurement/safe_change.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kal {

// Appends every station block of srcPath to the end of destPath, byte for byte (names and
// remarks as their full fields, version words as read); only the link words are set anew.
// The source is read block after block, each block's length following from its target
// count. Returns the number of blocks appended. progress(bytesDone, bytesTotal) follows the
// source. All or nothing: on any failure the destination keeps exactly its old contents.
// Refused with a message, nothing changed: no destination, the destination itself as
// source, a source whose first block is not version 2, a destination that no longer is what
// `view` describes.
int ImportKalovirabin(const std::string& destPath, const std::string& srcPath,
                      const std::function<void(std::uint64_t, std::uint64_t)>& progress = {},
                      FileView* view = nullptr);

// "%d Standpunkte importiert"
std::string importedMessage(int count);

} // namespace kal
