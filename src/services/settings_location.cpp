#include "services/settings_location.h"

#include "io/file_ops.h"
#include "services/settings.h"

#include <cstdlib>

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
    if (!places.xdgConfigHome.empty() && places.xdgConfigHome.front() == '/')
        return inFolder(places.xdgConfigHome, kUserSettingsName);
    if (!places.home.empty()) return inFolder(inFolder(places.home, ".config"), kUserSettingsName);
    return places.besideProgram;
}

std::string settingsFileFor(const std::string& programPath) {
    SettingsPlaces places;
    places.besideProgram = settingsPathFor(programPath);
    places.besideProgramWritable = isWritableFile(places.besideProgram);
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME")) places.xdgConfigHome = xdg;
    places.home = homeDirectory();
    return chooseSettingsFile(places);
}

} // namespace kal
