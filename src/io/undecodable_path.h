// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// File names are bytes; the toolkit holds them as Unicode text. A name that is no valid UTF-8
// (a file copied from an old system, "M\xfchle.BIN") comes back from the file dialog, a drop
// or a menu with U+FFFD in place of the bytes it could not decode, and names no file.
#include <string>

namespace kal {

// The path as it is when it names something, or when it holds no U+FFFD. Otherwise each
// component that does not exist and holds U+FFFD is replaced by the one entry of its folder
// that it stands for (each U+FFFD standing for 1 to 4 bytes that are no UTF-8); when no entry
// or more than one fits, the component stays as it is.
std::string recoverUndecodablePath(const std::string& path);

} // namespace kal
