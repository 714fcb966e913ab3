// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// The readers take paths, so every fuzz input is written to a file first: one per target in
// a directory of this process, rewritten for each input and removed when the process ends.
#include <cstddef>
#include <cstdint>
#include <string>

namespace kal::fuzz {

// This process's directory.
const std::string& tempDir();

// Writes the bytes to tempDir()/name and returns the file's path.
std::string writeInput(const std::string& name, const std::uint8_t* data, std::size_t size);

} // namespace kal::fuzz
