#include "cli/command_list.h"
#include "computations/data_check.h"
#include "editor/settings.h"
#include "measurement/station_index.h"
#include "text/cp1252.h"
#include "text/number_format.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <ostream>

namespace kal::cli {

namespace {

const Command& self() {
    for (const Command& c : commands())
        if (std::strcmp(c.name, "check") == 0) return c;
    return commands().front();
}

// The editor's settings file, beside the executables.
Limits editorLimits() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return Limits{};
    return ReadIniFile(settingsPathFor((exe.parent_path() / "KALOVIRAinBEB").string()));
}

struct LimitOption {
    const char* name;
    double Limits::*field;
};
constexpr LimitOption kOptions[] = {{"--max-hz", &Limits::MaxHz},
                                    {"--max-zd", &Limits::MaxZD},
                                    {"--max-di", &Limits::MaxDI},
                                    {"--max-dh", &Limits::MaxDH}};

} // namespace

int runCheck(const Args& args, Io& io) {
    Limits limits = editorLimits();
    std::string path;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const LimitOption* opt = nullptr;
        for (const LimitOption& o : kOptions)
            if (args[i] == o.name) opt = &o;
        if (opt) {
            double v = 0;
            if (i + 1 >= args.size() || !tryParseNumber(args[i + 1], v) || !std::isfinite(v) ||
                v < 0)
                return usageError(io, self(), std::string(opt->name) + " braucht eine Zahl ab 0");
            limits.*opt->field = v;
            ++i;
        } else if (path.empty() && !args[i].starts_with("--")) {
            path = args[i];
        } else {
            return usageError(io, self(), "unerwartetes Argument '" + args[i] + "'");
        }
    }
    if (path.empty()) return usageError(io, self(), "Datei fehlt");

    IndexList index;
    BuildPIndex(path, index);
    CheckDoppelmessungen(path, index, limits,
                         [&](const std::string& line) { io.out << cp1252ToUtf8(line) << '\n'; });
    return 0;
}

} // namespace kal::cli
