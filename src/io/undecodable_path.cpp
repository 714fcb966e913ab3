// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "io/undecodable_path.h"

#include "io/system_calls.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace kal {

namespace {

// Finds the real file name behind a path in which undecodable bytes were shown as U+FFFD.
// recoverUndecodablePath() rebuilds the path from left to right, and each finished part becomes
// the folder in which the next is looked up. onlyFittingEntry() lists that folder and lets fits()
// compare every entry with the shown name.
constexpr std::string_view kReplacement = "\xef\xbf\xbd";

bool exists(const std::string& path) {
    FileFacts facts;
    return sys::factsAtPath(path, false, facts) == 0;
}

// Length of the valid UTF-8 sequence at name[i], or 0.
std::size_t utf8Sequence(std::string_view name, std::size_t i) {
    const auto b = static_cast<unsigned char>(name[i]);
    // The leading bits give the length: 0xC3 >> 5 is 6, so 2 bytes; 0xFC matches no pattern and
    // gives 0.
    const std::size_t n = b < 0x80         ? 1
                          : (b >> 5) == 6  ? 2
                          : (b >> 4) == 14 ? 3
                          : (b >> 3) == 30 ? 4
                                           : 0;
    if (n == 0 || i + n > name.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(name[i + k]) >> 6) != 2) return 0;
    return n;
}

// Does `entry` decode to `shown`, U+FFFD standing for 1 to 4 undecodable bytes? The positions
// of `entry` reachable after each piece of `shown`, so that many U+FFFD cannot take long.
bool fits(std::string_view shown, std::string_view entry) {
    // reach[j] is 1 when the part of `shown` handled so far can stand for exactly the first j
    // bytes of `entry`.
    std::vector<char> reach(entry.size() + 1, 0), next(entry.size() + 1, 0);
    reach[0] = 1;
    for (std::size_t i = 0; i < shown.size();) {
        const bool replacement = shown.substr(i, kReplacement.size()) == kReplacement;
        std::fill(next.begin(), next.end(), 0);
        for (std::size_t j = 0; j < entry.size(); ++j) {
            if (!reach[j]) continue;
            if (!replacement) {
                if (entry[j] == shown[i]) next[j + 1] = 1;
                continue;
            }
            // A decodable byte ends the run.
            for (std::size_t n = 1; n <= 4 && j + n <= entry.size(); ++n) {
                // For "M\xfchle" the run from position 1 takes 0xFC and stops at 'h', which
                // decodes, so only position 2 is reached.
                if (utf8Sequence(entry, j + n - 1) != 0) break;
                next[j + n] = 1;
            }
        }
        reach.swap(next);
        i += replacement ? kReplacement.size() : 1;
    }
    return reach[entry.size()] != 0;
}

std::string onlyFittingEntry(const std::string& folder, const std::string& shown) {
    std::vector<std::string> names;
    // An empty folder means the first component of a relative path, which is looked up in the
    // current folder.
    if (sys::folderEntries(folder.empty() ? "." : folder, names) != 0) return shown;
    std::string found;
    int count = 0;
    for (const std::string& name : names) {
        // Counting goes on after the first match, because a second one makes the choice ambiguous
        // and `shown` is returned.
        if (fits(shown, name) && ++count == 1) found = name;
    }
    return count == 1 ? found : shown;
}

} // namespace

std::string recoverUndecodablePath(const std::string& path) {
    if (path.find(kReplacement) == std::string::npos || exists(path)) return path;
    std::string done;
    std::size_t at = 0;
    if (!path.empty() && path[0] == '/') {
        done = "/";
        at = 1;
    }
    while (at <= path.size()) {
        std::size_t end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(at, end - at);
        // Empty components add nothing, so "a//b" is rebuilt as "a/b"; a slash at the end of the
        // path is kept.
        if (!part.empty()) {
            const std::string folder = done;
            if (part.find(kReplacement) != std::string::npos && !exists(folder + part))
                part = onlyFittingEntry(folder, part);
            done += part;
            if (end < path.size()) done += '/';
        }
        at = end + 1;
    }
    return done;
}

} // namespace kal
