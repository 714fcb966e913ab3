// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// What a command takes on the command line, and the one parser for all commands.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kal::cli {

using Args = std::vector<std::string>;

// What a value must be; the parser refuses anything else as bad usage.
enum class ValueKind {
    Text,
    Count,      // a block offset or count: 0 .. 4294967295
    Number,     // a finite number from 0 on
    Cp1252Name, // a name as stored in the files: representable in Windows-1252
};

struct OptionSpec {
    const char* name;      // "--offset"
    const char* valueName; // "N"; nullptr for a switch without a value
    const char* help;      // one line for "kalovira NAME --help"
    ValueKind kind = ValueKind::Text;
    bool required = false;
    const char* shortName = nullptr; // "-o"; nullptr for none
};

enum class Arity {
    Required, // exactly one
    Optional, // none or one; only last
    Repeated, // one or more; only last
};

struct PositionalSpec {
    const char* name; // "DATEI.BIN"
    Arity arity = Arity::Required;
    ValueKind kind = ValueKind::Text;
    // A name that may begin with "-": shown as "[--] NAME", the options before it.
    bool mayLookLikeOption = false;
    // "-" stands for standard input (a file that is read) or standard output (a document).
    bool standardStream = false;
};

struct CommandSyntax {
    std::vector<PositionalSpec> positionals;
    std::vector<OptionSpec> options;
};

// What the parser found, checked against the syntax it was parsed with.
class ParsedArgs {
  public:
    ParsedArgs() = default;
    ParsedArgs(const CommandSyntax& syntax, Args positionals,
               std::map<std::string, std::string> options);

    // In the order of the syntax; a repeated one contributes all its values at the end.
    const Args& positionals() const { return positionals_; }
    const std::string& positional(std::size_t i) const { return positionals_.at(i); }

    bool has(const std::string& option) const;
    // The value of a given option; an option the syntax does not declare, or of another
    // kind, is a fault of the command and throws std::logic_error.
    const std::string& text(const std::string& option) const;
    std::uint32_t count(const std::string& option) const;
    double number(const std::string& option) const;

  private:
    const OptionSpec& declared(const std::string& option, ValueKind kind, bool withValue) const;

    const CommandSyntax* syntax_ = nullptr;
    Args positionals_;
    std::map<std::string, std::string> options_;
};

struct ParseResult {
    enum class Outcome { Run, Help, BadUsage };
    Outcome outcome = Outcome::Run;
    ParsedArgs args;     // for Run
    std::string problem; // for BadUsage, German
};

// Options may stand anywhere before "--"; "--name=value" equals "--name value", and a short
// name ("-o value") the long one. "--help" or "-h" before "--" asks for the help text whatever
// else is given. "-" alone is an argument.
ParseResult parseArguments(const CommandSyntax& syntax, const Args& args);

// "kalovira NAME DATEI.BIN [--offset N]": options in brackets unless required.
std::string usageLine(const char* commandName, const CommandSyntax& syntax);
// "kalovira NAME --help": the usage line, the summary and the options with their help texts.
std::string helpText(const char* commandName, const char* summary, const CommandSyntax& syntax);

} // namespace kal::cli
