// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "cli/arguments.h"

#include "text/cp1252.h"
#include "text/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace kal::cli {

namespace {

// Turns a command's argument words into checked values and builds usage and help text from the
// same CommandSyntax. parseArguments looks for a help request first, then splits the words into
// options and positionals, then checks both against the syntax, stopping at the first problem.
// Values stay strings in ParsedArgs. The typed getters convert them again with the helpers that
// fits used for checking, so a value that passed the parser also converts later. User mistakes
// come back as BadUsage with a German message, while a command asking for an undeclared or absent
// option gets std::logic_error.
const char* whatItNeeds(ValueKind kind) {
    switch (kind) {
    case ValueKind::Count:
        return "eine ganze Zahl ab 0";
    case ValueKind::Number:
        return "eine Zahl ab 0";
    case ValueKind::Cp1252Name:
        return "einen in Windows-1252 darstellbaren Namen";
    case ValueKind::Text:
        break;
    }
    return "einen Wert";
}

// Parses the whole text as a decimal number and leaves value untouched on failure. from_chars
// takes no leading space or plus sign, and no minus sign for an unsigned type, so " 5", "+5" and
// "-5" all fail.
bool toCount(const std::string& text, std::uint32_t& value) {
    unsigned long long wide = 0;
    const char* end = text.data() + text.size();
    auto res = std::from_chars(text.data(), end, wide);
    // The end pointer must be reached, or "12x" would pass as 12. Parsing into a wider type lets
    // 4294967295 through and refuses 4294967296 instead of wrapping it to 0.
    if (text.empty() || res.ec != std::errc() || res.ptr != end || wide > 0xFFFFFFFFull)
        return false;
    value = static_cast<std::uint32_t>(wide);
    return true;
}

bool toNumber(const std::string& text, double& value) {
    double v = 0;
    // The finite test also catches NaN, which would slip past v < 0 because comparisons with NaN
    // are false.
    if (!tryParseNumber(text, v) || !std::isfinite(v) || v < 0) return false;
    value = v;
    return true;
}

// Runs the same conversions as count() and number() and throws the result away; only whether it
// worked matters here. Text accepts everything, even an empty string.
bool fits(ValueKind kind, const std::string& value) {
    switch (kind) {
    case ValueKind::Count: {
        std::uint32_t v = 0;
        return toCount(value, v);
    }
    case ValueKind::Number: {
        double v = 0;
        return toNumber(value, v);
    }
    case ValueKind::Cp1252Name: {
        // The converted name is dropped, so the stored value stays UTF-8 and the command converts
        // it when it needs Windows-1252.
        bool lossless = true;
        utf8ToCp1252(value, &lossless);
        return lossless;
    }
    case ValueKind::Text:
        break;
    }
    return true;
}

std::string needs(const std::string& name, ValueKind kind) {
    return name + " braucht " + whatItNeeds(kind);
}

std::string needs(const std::string& name, ValueKind kind, const std::string& given) {
    return needs(name, kind) + ", nicht '" + given + "'";
}

// A single "-" is an argument, hence the size test. "--" also counts as an option here, so
// parseArguments has to pick it out before it looks up names.
bool looksLikeOption(const std::string& arg) {
    return arg.size() > 1 && arg[0] == '-';
}

// Scans the raw words before any option is interpreted, so "--output --help" asks for help rather
// than naming a file "--help".
bool asksForHelp(const Args& args) {
    for (const std::string& a : args) {
        if (a == "--") return false; // what follows is a name, not an option
        if (a == "--help" || a == "-h") return true;
    }
    return false;
}

ParseResult badUsage(std::string problem) {
    ParseResult r;
    r.outcome = ParseResult::Outcome::BadUsage;
    r.problem = std::move(problem);
    return r;
}

std::string optionWithValue(const OptionSpec& o) {
    std::string text = o.name;
    if (o.valueName) text += std::string(" ") + o.valueName;
    return text;
}

// In the list of options: the short name too.
std::string optionListed(const OptionSpec& o) {
    return (o.shortName ? std::string(o.shortName) + ", " : std::string()) + optionWithValue(o);
}

// Brackets mark what may be left out: "[--offset N]" for an optional option, "--offset N" for a
// required one.
std::string optionUsage(const OptionSpec& o) {
    return o.required ? optionWithValue(o) : "[" + optionWithValue(o) + "]";
}

// A repeated argument is shown as "DATEI.BIN [DATEI.BIN ...]", since at least one is needed.
std::string positionalUsage(const PositionalSpec& p) {
    std::string name = p.name;
    switch (p.arity) {
    case Arity::Optional:
        return "[" + name + "]";
    case Arity::Repeated:
        return name + " [" + name + " ...]";
    case Arity::Required:
        break;
    }
    return name;
}

} // namespace

// Only the address of the syntax is kept, so the CommandSyntax must outlive this object and must
// not be a temporary.
ParsedArgs::ParsedArgs(const CommandSyntax& syntax, Args positionals,
                       std::map<std::string, std::string> options)
    : syntax_(&syntax), positionals_(std::move(positionals)), options_(std::move(options)) {}

// Finds an option by its long name; asking for the short name throws. With withValue set, the
// option must also take a value of exactly this kind. A default-constructed ParsedArgs has no
// syntax, so every query on it throws.
const OptionSpec& ParsedArgs::declared(const std::string& option, ValueKind kind,
                                       bool withValue) const {
    if (syntax_)
        for (const OptionSpec& o : syntax_->options)
            if (option == o.name) {
                // Leaves the loop and lands on the throw below, so a wrong kind is reported like
                // an undeclared option.
                if (withValue && (!o.valueName || o.kind != kind)) break;
                return o;
            }
    throw std::logic_error("Option " + option + " ist so für diesen Befehl nicht vereinbart");
}

bool ParsedArgs::has(const std::string& option) const {
    const OptionSpec& o = declared(option, ValueKind::Text, false);
    return options_.count(o.name) != 0;
}

// Serves two kinds, Text and Cp1252Name, so it asks declared() for the name only and checks the
// kind itself. The reference points into options_ and lives no longer than this object. Call has()
// first for an option that is not required.
const std::string& ParsedArgs::text(const std::string& option) const {
    const OptionSpec& o = declared(option, ValueKind::Text, false);
    if (!o.valueName || (o.kind != ValueKind::Text && o.kind != ValueKind::Cp1252Name))
        throw std::logic_error("Option " + option + " hat keinen Text");
    auto it = options_.find(option);
    if (it == options_.end()) throw std::logic_error("Option " + option + " nicht angegeben");
    return it->second;
}

std::uint32_t ParsedArgs::count(const std::string& option) const {
    declared(option, ValueKind::Count, true);
    auto it = options_.find(option);
    std::uint32_t value = 0;
    // The conversion is repeated because only the text is stored. After parseArguments it cannot
    // fail, so in practice this throws when the option was not given.
    if (it == options_.end() || !toCount(it->second, value))
        throw std::logic_error("Option " + option + " nicht angegeben");
    return value;
}

double ParsedArgs::number(const std::string& option) const {
    declared(option, ValueKind::Number, true);
    auto it = options_.find(option);
    double value = 0;
    if (it == options_.end() || !toNumber(it->second, value))
        throw std::logic_error("Option " + option + " nicht angegeben");
    return value;
}

// Returns at the first problem, so the message names one mistake even when there are several. Only
// a Run result carries filled args.
ParseResult parseArguments(const CommandSyntax& syntax, const Args& args) {
    if (asksForHelp(args)) {
        ParseResult r;
        r.outcome = ParseResult::Outcome::Help;
        return r;
    }

    Args given;
    std::map<std::string, std::string> options;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // After "--" every word is positional, even "--offset" or a second "--".
        if (optionsEnded || !looksLikeOption(arg)) {
            given.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Only long options split at "=": "--offset=5" gives the name "--offset", but "-o=5" is
        // looked up whole and is unknown. The first "=" counts, so later ones belong to the value.
        const std::size_t eq = arg.starts_with("--") ? arg.find('=') : std::string::npos;
        const std::string name = arg.substr(0, eq);
        auto spec =
            std::find_if(syntax.options.begin(), syntax.options.end(), [&](const OptionSpec& o) {
                return name == o.name || (o.shortName && name == o.shortName);
            });
        if (spec == syntax.options.end()) return badUsage("unbekannte Option '" + name + "'");
        // The map is keyed by the long name whichever spelling was used, so "-o 1 --offset 2" is
        // caught as a duplicate.
        if (options.count(spec->name))
            return badUsage(std::string(spec->name) + " mehrfach angegeben");
        std::string value;
        if (!spec->valueName) {
            if (eq != std::string::npos) return badUsage(name + " nimmt keinen Wert");
        } else if (eq != std::string::npos) {
            value = arg.substr(eq + 1);
        } else if (i + 1 < args.size()) {
            // The next word is taken whatever it looks like. "--offset -5" therefore fails as a
            // bad count, not as an unknown option, and a "--" in this place becomes the value.
            value = args[++i];
        } else {
            return badUsage(needs(name, spec->kind));
        }
        if (spec->valueName && !fits(spec->kind, value))
            return badUsage(needs(name, spec->kind, value));
        // A switch is stored with an empty value; its presence in the map is what has() reports.
        options[spec->name] = value;
    }
    for (const OptionSpec& o : syntax.options)
        if (o.required && !options.count(o.name)) return badUsage(std::string(o.name) + " fehlt");

    // next is the index of the first word not yet claimed. It never passes given.size(), so the
    // unsigned subtraction below cannot wrap.
    std::size_t next = 0;
    for (const PositionalSpec& p : syntax.positionals) {
        const std::size_t left = given.size() - next;
        // A repeated argument takes all that is left, any other at most one. With three words and
        // the syntax "one, then repeated", the first takes index 0 and the second takes 1 and 2.
        // Anything declared after a repeated one would find nothing left.
        const std::size_t wanted =
            p.arity == Arity::Repeated ? left : std::min<std::size_t>(left, 1);
        if (wanted == 0 && p.arity != Arity::Optional)
            return badUsage(std::string(p.name) + " fehlt");
        for (std::size_t k = next; k < next + wanted; ++k) {
            // "-" is let through where it means a standard stream, or where the argument may begin
            // with "-" and it is an ordinary name.
            if (given[k] == "-" && !p.standardStream && !p.mayLookLikeOption)
                return badUsage(std::string("'-' (Standardein- oder -ausgabe) geht nicht als ") +
                                p.name);
            if (!fits(p.kind, given[k])) return badUsage(needs(p.name, p.kind, given[k]));
        }
        next += wanted;
    }
    // Words beyond the declared positionals are refused, and the first of them is named.
    if (next < given.size()) return badUsage("unerwartetes Argument '" + given[next] + "'");

    ParseResult r;
    r.args = ParsedArgs(syntax, std::move(given), std::move(options));
    return r;
}

// Options normally follow the positionals. They move ahead of the first one that may look like an
// option, and optionsShown keeps them from being printed twice.
std::string usageLine(const char* commandName, const CommandSyntax& syntax) {
    std::string line = std::string("kalovira ") + commandName;
    bool optionsShown = false;
    auto showOptions = [&] {
        for (const OptionSpec& o : syntax.options)
            line += " " + optionUsage(o);
        optionsShown = true;
    };
    for (const PositionalSpec& p : syntax.positionals) {
        // After "--" no option is seen, so they are named before it.
        if (p.mayLookLikeOption && !optionsShown) showOptions();
        line += " " + std::string(p.mayLookLikeOption ? "[--] " : "") + positionalUsage(p);
    }
    if (!optionsShown) showOptions();
    return line;
}

std::string helpText(const char* commandName, const char* summary, const CommandSyntax& syntax) {
    std::string text = "Aufruf: " + usageLine(commandName, syntax) + "\n\n" + summary + "\n";
    // The widest entry sets the column, so all help texts start at the same place. The width is
    // measured with optionListed, the same text that is printed below.
    std::size_t width = 0;
    for (const OptionSpec& o : syntax.options)
        width = std::max(width, optionListed(o).size());
    if (!syntax.options.empty()) text += "\nOptionen:\n";
    for (const OptionSpec& o : syntax.options) {
        std::string shown = optionListed(o);
        shown.resize(width, ' ');
        text += "  " + shown + "  " + o.help + "\n";
    }
    for (const PositionalSpec& p : syntax.positionals)
        if (p.mayLookLikeOption)
            text += std::string("\nNach \"--\" ist kein Argument mehr eine Option: so darf ") +
                    p.name + " mit \"-\" beginnen.\n";
    for (const PositionalSpec& p : syntax.positionals)
        if (p.standardStream)
            text += std::string("\n- als ") + p.name + " steht für die " +
                    (std::string_view(p.name).ends_with(".BIN") ? "Standardeingabe"
                                                                : "Standardausgabe") +
                    ".\n";
    return text;
}

} // namespace kal::cli
