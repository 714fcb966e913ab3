// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "cli/cli.h"

#include "io/error.h"
#include "io/program_release.h"

#include <exception>
#include <new>
#include <ostream>

namespace kal::cli {

namespace {

// Runs one kalovira call from the argument words to the exit status. run hands over to dispatch,
// which answers help and version requests itself or finds the command in the table; runGuarded
// then parses, executes and turns exceptions into messages with status 1. Requested text goes to
// io.out, usage errors and failures to io.err. Only run judges whether the output was written
// completely.
void printOverview(std::ostream& os) {
    os << "kalovira - " << kProgramSummary
       << "\n\nAufruf: kalovira BEFEHL [ARGUMENTE]\n\nBefehle:\n";
    for (const Command& c : commands()) {
        std::string name = c.name;
        // Pads to a fixed column, but would also cut a name longer than ten characters.
        name.resize(10, ' ');
        os << "  " << name << c.summary << "\n";
    }
    os << "\n'kalovira help BEFEHL' (oder 'kalovira BEFEHL --help') zeigt den Aufruf eines "
          "Befehls,\n'kalovira --version' (-V) die Version.\n";
}

int parseAndRun(const Command& cmd, const Args& rest, Io& io) {
    const ParseResult parsed = parseArguments(cmd.syntax, rest);
    switch (parsed.outcome) {
    case ParseResult::Outcome::Help:
        io.out << helpText(cmd.name, cmd.summary, cmd.syntax);
        if (cmd.details) io.out << "\n" << cmd.details;
        return 0;
    case ParseResult::Outcome::BadUsage:
        io.err << "kalovira " << cmd.name << ": " << parsed.problem
               << "\nAufruf: " << usageLine(cmd.name, cmd.syntax) << "\n";
        return 2;
    case ParseResult::Outcome::Run:
        break;
    }
    return cmd.run(parsed.args, io);
}

// bad_alloc derives from std::exception, so its handler has to come before the general one or it
// would never be reached.
int runGuarded(const Command& cmd, const Args& rest, Io& io) {
    // Every failure ends here with a German message, never with an abort.
    try {
        return parseAndRun(cmd, rest, io);
    } catch (const KaloviraError& e) {
        io.err << failureLine(e) << "\n";
    } catch (const std::bad_alloc&) {
        io.err << "kalovira: Zu wenig Arbeitsspeicher\n";
    } catch (const std::exception& e) {
        io.err << "kalovira: Interner Fehler: " << e.what() << "\n";
    } catch (...) {
        io.err << "kalovira: Unbekannter Fehler\n";
    }
    io.err.flush();
    return 1;
}

int dispatch(const Args& args, Io& io) {
    if (args.empty()) {
        printOverview(io.err);
        return 2;
    }
    // "help export" becomes "export --help". The recursion ends because the rewritten call begins
    // with the second word: "help help" turns into "help --help", then "--help --help", which
    // prints the overview.
    if (args[0] == "help" && args.size() == 2) // help COMMAND: as COMMAND --help
        return dispatch({args[1], "--help"}, io);
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        printOverview(io.out);
        return 0;
    }
    if (args[0] == "--version" || args[0] == "-V" || args[0] == "version") {
        io.out << "kalovira " << kReleaseVersion << "\n";
        return 0;
    }
    for (const Command& c : commands()) {
        // The command name is dropped, so the parser sees only the command's own arguments.
        if (args[0] == c.name) return runGuarded(c, Args(args.begin() + 1, args.end()), io);
    }
    io.err << "kalovira: unbekannter Befehl '" << args[0] << "'\n\n";
    printOverview(io.err);
    return 2;
}

} // namespace

std::string failureLine(const KaloviraError& e) {
    return "kalovira: " + messageNamingFile(e);
}

// Buffered output may fail only when flushed, so the stream is tested after the flush. A failed
// stream replaces whatever status the command returned with 1.
int run(const Args& args, Io& io) {
    const int status = dispatch(args, io);
    // A listing cut short (a full disk, a reader that went away) is no success.
    io.out.flush();
    if (io.out) return status;
    io.err << "kalovira: Die Ausgabe ließ sich nicht vollständig schreiben (Datenträger voll oder "
              "Empfänger beendet)\n";
    io.err.flush();
    return 1;
}

} // namespace kal::cli
