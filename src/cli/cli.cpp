#include "cli/cli.h"

#include "text/io_error.h"

#include <charconv>
#include <ostream>

namespace kal::cli {

namespace {

void printOverview(std::ostream& os) {
    os << "kalovira - KALOVIRA-Messdateien (*.BIN) lesen, prüfen und in BEB umwandeln\n\n"
          "Aufruf: kalovira BEFEHL [ARGUMENTE]\n\nBefehle:\n";
    for (const Command& c : commands()) {
        std::string name = c.name;
        name.resize(10, ' ');
        os << "  " << name << c.summary << "\n";
    }
    os << "\n'kalovira BEFEHL --help' zeigt den Aufruf eines Befehls.\n";
}

} // namespace

bool wantsHelp(const Args& args) {
    for (const auto& a : args)
        if (a == "--help" || a == "-h") return true;
    return false;
}

bool parseUnsigned(const std::string& text, unsigned long long& value) {
    if (text.empty()) return false;
    auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    return res.ec == std::errc() && res.ptr == text.data() + text.size();
}

int parseFileAndOffset(const Args& args, Io& io, const Command& cmd, FileAndOffset& parsed) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--offset") {
            unsigned long long value = 0;
            if (i + 1 >= args.size() || !parseUnsigned(args[i + 1], value) || value > 0xFFFFFFFFull)
                return usageError(io, cmd, "--offset braucht eine Zahl");
            parsed.hasOffset = true;
            parsed.offset = static_cast<std::uint32_t>(value);
            ++i;
        } else if (parsed.path.empty()) {
            parsed.path = args[i];
        } else {
            return usageError(io, cmd, "genau eine Datei erwartet");
        }
    }
    if (parsed.path.empty()) return usageError(io, cmd, "Datei fehlt");
    return 0;
}

int usageError(Io& io, const Command& cmd, const std::string& problem) {
    io.err << "kalovira " << cmd.name << ": " << problem << "\nAufruf: " << cmd.usage << "\n";
    return 2;
}

int run(const Args& args, Io& io) {
    if (args.empty()) {
        printOverview(io.err);
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        printOverview(io.out);
        return 0;
    }
    for (const Command& c : commands()) {
        if (args[0] != c.name) continue;
        Args rest(args.begin() + 1, args.end());
        if (wantsHelp(rest)) {
            io.out << "Aufruf: " << c.usage << "\n\n" << c.summary << "\n";
            return 0;
        }
        try {
            return c.run(rest, io);
        } catch (const KaloviraError& e) {
            io.err << e.what() << "\n";
            return 1;
        }
    }
    io.err << "kalovira: unbekannter Befehl '" << args[0] << "'\n\n";
    printOverview(io.err);
    return 2;
}

} // namespace kal::cli
