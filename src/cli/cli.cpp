#include "cli/cli.h"

#include "io/error.h"

#include <charconv>
#include <exception>
#include <istream>
#include <new>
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
    for (const auto& a : args) {
        if (a == "--") return false; // what follows is a name, not an option
        if (a == "--help" || a == "-h") return true;
    }
    return false;
}

bool saysYes(std::string_view answer) {
    const auto first = answer.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return false;
    answer = answer.substr(first, answer.find_last_not_of(" \t\r\n") + 1 - first);
    std::string lower(answer);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower == "j" || lower == "ja" || lower == "y" || lower == "yes";
}

bool askYesNo(Io& io, const std::string& question) {
    io.err << question << " [j/N] " << std::flush;
    std::string answer;
    std::getline(io.in, answer);
    return saysYes(answer);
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
        // Every failure ends here with a German message, never with an abort.
        try {
            return c.run(rest, io);
        } catch (const KaloviraError& e) {
            io.err << e.what() << "\n";
        } catch (const std::bad_alloc&) {
            io.err << "Zu wenig Arbeitsspeicher\n";
        } catch (const std::exception& e) {
            io.err << "Interner Fehler: " << e.what() << "\n";
        } catch (...) {
            io.err << "Unbekannter Fehler\n";
        }
        io.err.flush();
        return 1;
    }
    io.err << "kalovira: unbekannter Befehl '" << args[0] << "'\n\n";
    printOverview(io.err);
    return 2;
}

} // namespace kal::cli
