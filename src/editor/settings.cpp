#include "editor/settings.h"

#include "editor/ini_document.h"
#include "io/error.h"
#include "io/file_ops.h"
#include "text/number_format.h"

#include <cerrno>
#include <cmath>

namespace kal {

namespace {

constexpr const char* kSection = "KALOVIRAPAR";

// Quotes around a value are not part of it, as with the usual INI readers.
std::string_view unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

} // namespace

std::string settingsPathFor(const std::string& executablePath) {
    std::size_t slash = executablePath.find_last_of('/');
    std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = executablePath.find_last_of('.');
    // A leading dot names a hidden file; it does not start an extension.
    if (dot == std::string::npos || dot <= nameStart) return executablePath + ".INI";
    return executablePath.substr(0, dot) + ".INI";
}

Limits ReadIniFile(const std::string& iniPath) {
    Limits limits;
    std::string bytes;
    if (readWholeFile(iniPath, bytes) != 0) return limits;
    IniDocument doc(bytes);
    for (const LimitName& k : kLimitNames) {
        auto text = doc.value(kSection, k.settingsKey);
        double v = 0;
        if (text && tryParseNumber(unquote(*text), v) && std::isfinite(v) && v >= 0)
            limits.*k.field = v;
    }
    return limits;
}

void SaveIniFile(const std::string& iniPath, const Limits& limits) {
    if (iniPath.empty()) throw KaloviraError(msg::InvalidFileName);
    std::string bytes;
    if (int e = readWholeFile(iniPath, bytes); e != 0 && e != ENOENT) throwIoError(e);
    IniDocument doc(bytes);
    for (const LimitName& k : kLimitNames)
        doc.setValue(kSection, k.settingsKey, formatGeneral(limits.*k.field));
    createFolderOf(iniPath); // the user's configuration folder, before the first save
    replaceFileContents(iniPath, doc.bytes());
}

} // namespace kal
