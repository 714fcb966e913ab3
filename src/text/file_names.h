// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// Names of files: the file name part of a path and the names of files derived from a
// measurement file.
#include <string>
#include <string_view>

namespace kal {

// Path with its last three characters replaced (TEST.BIN -> TEST.BEB).
std::string replaceLastThree(const std::string& path, std::string_view by);
// A file derived from a measurement file, beside it: the last three characters of its name
// replaced (TEST.BIN -> TEST.BEB), or the ending appended to a name shorter than that.
std::string derivedPath(const std::string& path, std::string_view ending);
// The text after the last directory separator ('/' or '\\') or drive colon ("C:").
std::string_view fileNamePart(std::string_view path);

} // namespace kal
