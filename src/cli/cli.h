#pragma once
// The kalovira command line: sub-commands over the same core as the editor.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace kal::cli {

using Args = std::vector<std::string>;

struct Io {
    std::ostream& out;
    std::ostream& err;
    std::istream& in;
    bool inIsTerminal = false;  // questions are asked only on a terminal
    bool errIsTerminal = false; // progress is shown only on a terminal
};

struct Command {
    const char* name;
    const char* usage;   // "kalovira NAME ..." line(s)
    const char* summary; // one line for the overview
    int (*run)(const Args& args, Io& io);
};

const std::vector<Command>& commands();

// Exit status: 0 done, 1 failed, 2 bad usage.
int run(const Args& args, Io& io);

// Helpers for commands.
int usageError(Io& io, const Command& cmd, const std::string& problem);
bool wantsHelp(const Args& args);
// The one yes/no rule of every question: j, ja, y or yes in any case, blanks around ignored.
bool saysYes(std::string_view answer);
// Asks on stderr with "[j/N]" and reads one line; anything else than a yes is no.
bool askYesNo(Io& io, const std::string& question);
// Parses a non-negative integer option value; false on anything else.
bool parseUnsigned(const std::string& text, unsigned long long& value);

// "FILE [--offset N]": one file and an optional block offset. Returns 0, or the exit status
// of the usage error it has reported.
struct FileAndOffset {
    std::string path;
    bool hasOffset = false;
    std::uint32_t offset = 0;
};
int parseFileAndOffset(const Args& args, Io& io, const Command& cmd, FileAndOffset& parsed);

} // namespace kal::cli
