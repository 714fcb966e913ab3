// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "services/settings_location.h"

#include "io/file_ops.h"
#include "services/settings.h"

namespace kal {

namespace {

std::string inFolder(std::string folder, const std::string& name) {
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder == "/" ? folder + name : folder + "/" + name;
}

} // namespace

std::string chooseSettingsFile(const SettingsPlaces& places) {
    if (places.besideProgramWritable) return places.besideProgram;
    // A relative XDG_CONFIG_HOME is invalid and ignored, as with every program that follows
    // the XDG base directories.
    if (isAbsolutePath(places.xdgConfigHome))
        return inFolder(places.xdgConfigHome, kUserSettingsName);
    if (!places.home.empty()) return inFolder(inFolder(places.home, ".config"), kUserSettingsName);
    return places.besideProgram;
}

std::string settingsFileFor(const std::string& programPath) {
    SettingsPlaces places;
    places.besideProgram = settingsPathFor(programPath);
    places.besideProgramWritable = isWritableFile(places.besideProgram);
    places.xdgConfigHome = configFolderSetting();
    places.home = homeDirectory();
    return chooseSettingsFile(places);
}

} // namespace kal
