// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "text/file_names.h"

namespace kal {

// Looks at characters only, not at separators; a path shorter than three characters is dropped
// whole and `by` alone remains.
std::string replaceLastThree(const std::string& path, std::string_view by) {
    std::string base = path.size() >= 3 ? path.substr(0, path.size() - 3) : std::string();
    return base + std::string(by);
}

// Returns a view into `path`. A path that ends in a separator gives an empty name.
std::string_view fileNamePart(std::string_view path) {
    std::size_t start = 0;
    // A drive letter and colon at the front ("C:TEST.BIN").
    if (path.size() >= 2 && path[1] == ':' &&
        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')))
        start = 2;
    std::size_t sep = path.find_last_of("/\\");
    if (sep != std::string_view::npos && sep + 1 > start) start = sep + 1;
    return path.substr(start);
}

std::string derivedPath(const std::string& path, std::string_view ending) {
    // Measures the name alone, because replaceLastThree would cut into the directory: "d/AB" would
    // become "dBEB".
    const std::size_t nameLength = fileNamePart(path).size();
    if (nameLength >= 3) return replaceLastThree(path, ending);
    return path.substr(0, path.size() - nameLength) + std::string(ending);
}

} // namespace kal
