// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// The checked calls on an open file that every writer shares; each asks the fault hook first,
// and a failure throws KaloviraError with the errno.
#include "io/system_calls.h"

#include <cstddef>
#include <string_view>

namespace kal {

// Writes all of `bytes` at the file's position; `done` counts the bytes written, also when a
// failure throws.
void writeFully(sys::FileHandle file, std::string_view bytes, std::size_t& done);
// Makes what was written durable.
void syncDescriptor(sys::FileHandle file);
// Closes `file` (if open) and marks it closed before a failure of the close throws.
void closeDescriptor(sys::FileHandle& file);

} // namespace kal
