// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// Where the settings file is, one answer for the editor and the command line. A copy of the
// program that carries its own writable settings file beside it (a portable copy) keeps using
// that file; an installed program, whose folder an ordinary user cannot write to, uses the
// user's own file in the XDG configuration folder (on Windows %APPDATA%) instead, made on the
// first save.
#include <string>

namespace kal {

// The name of the user's own settings file in the configuration folder.
inline constexpr const char* kUserSettingsName = "KALOVIRAinBEB.INI";

struct SettingsPlaces {
    std::string besideProgram;          // the settings file beside the executable
    bool besideProgramWritable = false; // it exists and may be written to
    std::string xdgConfigHome;          // $XDG_CONFIG_HOME (%APPDATA%) as set, empty when unset
    std::string home;                   // the user's home folder, empty when unknown
};

// The file to read and to save. Without any configuration folder (no usable XDG_CONFIG_HOME,
// no home) it is the file beside the program, which then may not be writable.
std::string chooseSettingsFile(const SettingsPlaces& places);

// The same for the running program at programPath (the editor's executable, or where it
// would be), with the places looked up in the file system and the environment.
std::string settingsFileFor(const std::string& programPath);

} // namespace kal
