// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
#include "io/file_stamp.h"
#include "measurement/index_list.h"

#include <functional>
#include <string>

namespace kal {

// Rebuilds the station index by walking the file along its link words. Afterwards entry 0
// is selected, or none. On a failure the entries found so far stay, none is selected, and
// the error is thrown.
// `seen`, when given, gets the file's stamp as the index was read (under the same lock).
void BuildPIndex(const std::string& path, IndexList& index, FileStamp* seen = nullptr);

// How far a walk is: bytes of the file passed and its size.
using WalkProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// Rebuilds the target-point index: one entry per target block, attached to its station.
// It reads the whole file, so it reports its progress every few hundred blocks.
void BuildZPIndex(const std::string& path, IndexList& index, const WalkProgress& progress = {},
                  FileStamp* seen = nullptr);

// The message for a link word that does not lead forward past a whole station header.
std::string brokenChainMessage(std::uint64_t offset, std::uint32_t link);

} // namespace kal
