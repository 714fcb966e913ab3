// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "cli/bash_completion.h"

#include "cli/cli.h"

#include <string>

namespace kal::cli {

namespace {

// Values named so are files; other values (numbers, names) are not completed.
bool namesAFile(const char* valueName) {
    // A null name, as a switch has, counts as no file. "DATEI.BIN" has a dot and is completed as a
    // file, "N" is not.
    return valueName && std::string(valueName).find('.') != std::string::npos;
}

} // namespace

// Writes a script with one case branch per command, followed by shell code shared by all of them.
// The script first handles the command word, then the value of a preceding option, then option
// names, and last the positional argument under the cursor. Its IFS is a newline so that file
// names with spaces stay whole; the word lists set IFS to a space for themselves.
void writeBashCompletion(std::ostream& os) {
    std::string names = "help version --help --version";
    for (const Command& c : commands())
        names += std::string(" ") + c.name;
    os << "# bash completion for kalovira, written from its command table\n"
          "_kalovira() {\n"
          "    local cur=\"${COMP_WORDS[COMP_CWORD]}\" prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n"
          "    local IFS=$'\\n'\n"
          "    if [ \"$COMP_CWORD\" -eq 1 ]; then\n"
          "        COMPREPLY=($(IFS=' ' compgen -W \""
       << names
       << "\" -- \"$cur\"))\n"
          "        return\n"
          "    fi\n"
          "    local options='' fileOptions='' valueOptions='' files=()\n"
          "    case \"${COMP_WORDS[1]}\" in\n";
    for (const Command& c : commands()) {
        std::string options = "--help", fileOptions, valueOptions;
        for (const OptionSpec& o : c.syntax.options) {
            // The leading space here and the space written before the closing quote surround every
            // spelling, as in ' --output -o '. The script searches for " $prev " with both spaces,
            // so "-o" cannot match inside a longer option.
            std::string spelled = std::string(" ") + o.name;
            if (o.shortName) spelled += std::string(" ") + o.shortName;
            options += spelled;
            // Switches go into neither list, so the script does not skip the word after them when
            // it counts arguments.
            if (o.valueName) (namesAFile(o.valueName) ? fileOptions : valueOptions) += spelled;
        }
        // The script clamps its argument index to the last entry, so a repeated last argument goes
        // on being completed by the same rule.
        std::string files; // per positional argument: 1 a file, 0 something else
        for (const PositionalSpec& p : c.syntax.positionals)
            files += namesAFile(p.name) ? "1 " : "0 ";
        os << "    " << c.name << ") options='" << options << "'; fileOptions='" << fileOptions
           << " '; valueOptions='" << valueOptions << " '; files=(" << files << ") ;;\n";
    }
    // Cuts the fixed words off the front by starting at the first "list". This needs a command of
    // that name in the table, and commands before it would not be offered after "help".
    os << "    help) COMPREPLY=($(IFS=' ' compgen -W \"" << names.substr(names.find("list"))
       << "\" -- \"$cur\")); return ;;\n"
          "    *) return ;;\n"
          "    esac\n"
          "    if [[ \"$prev\" == -* && \"$fileOptions\" == *\" $prev \"* ]]; then\n"
          "        COMPREPLY=($(compgen -f -- \"$cur\"))\n"
          "        return\n"
          "    fi\n"
          "    if [[ \"$prev\" == -* && \"$valueOptions\" == *\" $prev \"* ]]; then\n"
          "        return\n"
          "    fi\n"
          "    if [[ \"$cur\" == -* ]]; then\n"
          "        COMPREPLY=($(IFS=' ' compgen -W \"$options\" -- \"$cur\"))\n"
          "        return\n"
          "    fi\n"
          "    # Which argument this is: words that are no option and no option's value.\n"
          "    local i n=0 skip=0 w\n"
          "    for ((i = 2; i < COMP_CWORD; i++)); do\n"
          "        w=\"${COMP_WORDS[i]}\"\n"
          "        if [ \"$skip\" -eq 1 ]; then skip=0; continue; fi\n"
          "        if [[ \"$w\" == -?* ]]; then\n"
          "            [[ \"$fileOptions$valueOptions\" == *\" $w \"* ]] && skip=1\n"
          "            continue\n"
          "        fi\n"
          "        n=$((n + 1))\n"
          "    done\n"
          "    [ \"$n\" -ge \"${#files[@]}\" ] && n=$((${#files[@]} - 1))\n"
          "    [ \"$n\" -ge 0 ] && [ \"${files[n]}\" = 1 ] || return\n"
          "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
          "}\n"
          "complete -o filenames -F _kalovira kalovira\n";
}

} // namespace kal::cli
