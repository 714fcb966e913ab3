// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// The one parser of the command line, run on the real command table.
#include "cli/cli.h"
#include "cli/progress_line.h"
#include "cli_harness.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <stdexcept>
#include <string_view>

using kal::cli::Args;
using kal::cli::ParseResult;
using Outcome = kal::cli::ParseResult::Outcome;

namespace {

// Looks the name up in the real table and returns a reference to the entry itself, not a copy. The
// comparison is by characters because name is a string_view. A name that is not in the table
// throws, so a misspelt row fails its test with a clear message instead of going on with some
// other syntax.
const kal::cli::Command& command(std::string_view name) {
    for (const kal::cli::Command& c : kal::cli::commands())
        if (name == c.name) return c;
    throw std::invalid_argument("no command " + std::string(name));
}

// Stops after parsing: the command's run function is not called, so names such as "x.BIN" need not
// exist. args holds only the words after the command's name.
ParseResult parse(std::string_view name, const Args& args) {
    return kal::cli::parseArguments(command(name).syntax, args);
}

} // namespace

TEST(CliArguments, OneParserForEveryCommand) {
    // outcome and problem are compared in every row, so a Run or Help row must leave problem
    // empty. positionals and options are looked at for Run alone. A flag without a value, such as
    // --yes, is entered with "" as its value.
    struct Case {
        const char* command;
        Args args;
        Outcome outcome;
        Args positionals;                           // for Run
        std::map<std::string, std::string> options; // for Run: the options given, by value
        std::string problem;                        // for BadUsage
    };
    // The word after an option that takes a value belongs to it even if it begins with a dash:
    // "--offset -3" is reported as the unfit value '-3', not as an unknown option. A count may go
    // up to 4294967295, which is 2^32 - 1, so 4294967296 is refused, as is 1e999, which is too
    // large for a double. A lone "-" is a plain argument. Windows-1252 has ü and € but no Ω, hence
    // the two opposite results for the target name.
    const Case cases[] = {
        // Options anywhere before "--", in both spellings.
        {"show", {"x.BIN"}, Outcome::Run, {"x.BIN"}, {}, ""},
        {"show", {"--offset", "257", "x.BIN"}, Outcome::Run, {"x.BIN"}, {{"--offset", "257"}}, ""},
        {"show",
         {"x.BIN", "--offset=4294967295"},
         Outcome::Run,
         {"x.BIN"},
         {{"--offset", "4294967295"}},
         ""},
        {"list", {"-"}, Outcome::Run, {"-"}, {}, ""},
        // Unknown options, missing and unfit values.
        {"show",
         {"x.BIN", "--offsett", "1"},
         Outcome::BadUsage,
         {},
         {},
         "unbekannte Option '--offsett'"},
        {"show", {"x.BIN", "-x"}, Outcome::BadUsage, {}, {}, "unbekannte Option '-x'"},
        {"list",
         {"x.BIN", "--offset", "1"},
         Outcome::BadUsage,
         {},
         {},
         "unbekannte Option '--offset'"},
        {"show",
         {"x.BIN", "--offset"},
         Outcome::BadUsage,
         {},
         {},
         "--offset braucht eine ganze Zahl ab 0"},
        {"show",
         {"x.BIN", "--offset", "-3"},
         Outcome::BadUsage,
         {},
         {},
         "--offset braucht eine ganze Zahl ab 0, nicht '-3'"},
        {"show",
         {"x.BIN", "--offset", "4294967296"},
         Outcome::BadUsage,
         {},
         {},
         "--offset braucht eine ganze Zahl ab 0, nicht '4294967296'"},
        {"show",
         {"x.BIN", "--offset", "1", "--offset", "2"},
         Outcome::BadUsage,
         {},
         {},
         "--offset mehrfach angegeben"},
        {"check",
         {"x.BIN", "--max-hz", "0", "--max-dh", "0.05"},
         Outcome::Run,
         {"x.BIN"},
         {{"--max-hz", "0"}, {"--max-dh", "0.05"}},
         ""},
        {"check",
         {"x.BIN", "--max-hz", "-1"},
         Outcome::BadUsage,
         {},
         {},
         "--max-hz braucht eine Zahl ab 0, nicht '-1'"},
        {"check",
         {"x.BIN", "--max-zd", "1e999"},
         Outcome::BadUsage,
         {},
         {},
         "--max-zd braucht eine Zahl ab 0, nicht '1e999'"},
        {"convert", {"x.BIN", "--yes=ja"}, Outcome::BadUsage, {}, {}, "--yes nimmt keinen Wert"},
        {"delete", {"x.BIN"}, Outcome::BadUsage, {}, {}, "--offset fehlt"},
        // Missing and surplus arguments.
        {"list", {}, Outcome::BadUsage, {}, {}, "DATEI.BIN fehlt"},
        {"list", {"a.BIN", "b.BIN"}, Outcome::BadUsage, {}, {}, "unerwartetes Argument 'b.BIN'"},
        {"append", {"a.BIN"}, Outcome::BadUsage, {}, {}, "QUELLE.BIN fehlt"},
        {"knob", {"x.BIN", "--", "A", "B"}, Outcome::BadUsage, {}, {}, "unerwartetes Argument 'B'"},
        // After "--" nothing is an option, not even "--" itself or a help request.
        {"knob", {"x.BIN", "--", "--yes"}, Outcome::Run, {"x.BIN", "--yes"}, {}, ""},
        {"knob",
         {"x.BIN", "--yes", "--", "-h"},
         Outcome::Run,
         {"x.BIN", "-h"},
         {{"--yes", ""}},
         ""},
        {"knob", {"--", "x.BIN", "--"}, Outcome::Run, {"x.BIN", "--"}, {}, ""},
        {"knob", {"x.BIN", "--K"}, Outcome::BadUsage, {}, {}, "unbekannte Option '--K'"},
        // A target name must be storable as it is written.
        {"knob", {"x.BIN", "Pü€"}, Outcome::Run, {"x.BIN", "Pü€"}, {}, ""},
        {"knob",
         {"x.BIN", "PΩ"},
         Outcome::BadUsage,
         {},
         {},
         "ZIELPUNKT braucht einen in Windows-1252 darstellbaren Namen, nicht 'PΩ'"},
        // A repeated argument takes all that are left, at least one.
        {"export", {"a.BIN", "b.BIN", "c.BIN"}, Outcome::Run, {"a.BIN", "b.BIN", "c.BIN"}, {}, ""},
        {"export", {"a.BIN", "--", "-b.BIN"}, Outcome::Run, {"a.BIN", "-b.BIN"}, {}, ""},
        {"export", {}, Outcome::BadUsage, {}, {}, "DATEI.BIN fehlt"},
        {"export", {"a.BIN", "--yes"}, Outcome::BadUsage, {}, {}, "unbekannte Option '--yes'"},
        // Help before "--" wins over everything else given.
        {"show", {"--help"}, Outcome::Help, {}, {}, ""},
        {"delete", {"-h"}, Outcome::Help, {}, {}, ""},
        {"list", {"a.BIN", "b.BIN", "--bogus", "-h"}, Outcome::Help, {}, {}, ""},
        {"export", {"a.BIN", "--", "--help"}, Outcome::Run, {"a.BIN", "--help"}, {}, ""},
    };
    for (const Case& c : cases) {
        // Rebuilds the words as typed, for example "show --offset 257 x.BIN", so that the trace
        // below tells which row a failure belongs to.
        std::string joined = c.command;
        for (const std::string& a : c.args)
            joined += " " + a;
        SCOPED_TRACE(joined);
        const ParseResult r = parse(c.command, c.args);
        // ASSERT leaves the whole test at the first wrong outcome, so the rows after it are not
        // tried in that run. The parser's own message is printed with it, which tells why a row
        // meant to run was refused.
        ASSERT_EQ(r.outcome, c.outcome) << r.problem;
        EXPECT_EQ(r.problem, c.problem);
        // Help and BadUsage rows end here; their arguments are not compared.
        if (c.outcome != Outcome::Run) continue;
        EXPECT_EQ(r.args.positionals(), c.positionals);
        // Goes through the options the command declares, not those the row expects, so an option
        // reported as given although nobody typed it is caught too. It also keeps to names that
        // has() accepts, since asking for an undeclared one throws.
        for (const kal::cli::OptionSpec& o : command(c.command).syntax.options) {
            const auto expected = c.options.find(o.name);
            EXPECT_EQ(r.args.has(o.name), expected != c.options.end()) << o.name;
            if (expected == c.options.end()) continue;
            // The accessor must fit the declared kind, or it throws. A count is turned back into
            // text for the comparison, so a row has to write it in plain decimal: "257" matches,
            // "0257" would not. For kinds other than Count and Number only the presence of the
            // option is checked.
            if (o.kind == kal::cli::ValueKind::Count) {
                EXPECT_EQ(std::to_string(r.args.count(o.name)), expected->second);
            } else if (o.kind == kal::cli::ValueKind::Number) {
                // Compared as doubles because one number has many spellings: "0.05" and "5e-2"
                // would be equal here.
                EXPECT_DOUBLE_EQ(r.args.number(o.name), std::stod(expected->second));
            }
        }
    }
}

TEST(CliArguments, AnOptionalLastArgument) {
    // No command takes one yet; the parser has it for the next that does.
    const kal::cli::CommandSyntax syntax{{{"DATEI.BIN"}, {"NAME", kal::cli::Arity::Optional}}, {}};
    // The brackets mark NAME as optional; DATEI.BIN keeps the default arity, which is Required.
    EXPECT_EQ(kal::cli::usageLine("x", syntax), "kalovira x DATEI.BIN [NAME]");
    // With no words at all only the required argument is reported as missing.
    EXPECT_EQ(kal::cli::parseArguments(syntax, {}).problem, "DATEI.BIN fehlt");
    EXPECT_EQ(kal::cli::parseArguments(syntax, {"a"}).args.positionals(), Args{"a"});
    // The expected list stands in parentheses because the preprocessor would otherwise split the
    // macro's arguments at the comma between the braces.
    EXPECT_EQ(kal::cli::parseArguments(syntax, {"a", "b"}).args.positionals(), (Args{"a", "b"}));
    // Two places are filled by "a" and "b", so the third word is the first one left over and is
    // the one named.
    EXPECT_EQ(kal::cli::parseArguments(syntax, {"a", "b", "c"}).problem,
              "unerwartetes Argument 'c'");
}

TEST(CliArguments, AskingForAnUndeclaredOptionIsAFaultNotAQuietDefault) {
    const ParseResult r = parse("show", {"x.BIN", "--offset", "5"});
    // The accessors below depend on a finished parse, so the test stops here if it failed.
    ASSERT_EQ(r.outcome, Outcome::Run);
    EXPECT_EQ(r.args.count("--offset"), 5u);
    // A misspelt name in a command's code thus shows up as an exception instead of reading as "not
    // given" for good.
    EXPECT_THROW(r.args.has("--yes"), std::logic_error);       // not an option of show
    EXPECT_THROW(r.args.number("--offset"), std::logic_error); // a count, not a number
    EXPECT_THROW(r.args.text("--offset"), std::logic_error);
    // A declared option that was not typed has no value to return, so code has to ask has() before
    // count().
    EXPECT_THROW(parse("show", {"x.BIN"}).args.count("--offset"), std::logic_error); // not given
}

TEST(CliArguments, UsageAndHelpComeFromTheTable) {
    // Options in brackets may be left out, while delete shows --offset bare because it cannot do
    // without it. A repeated argument is written twice, the second time in brackets with dots.
    // knob shows "[--]" because a target name may begin with a dash. The quotes around MM PPM tell
    // that the two figures make up one word for the shell.
    const std::map<std::string, std::string> usage = {
        {"list", "kalovira list DATEI.BIN"},
        {"show", "kalovira show DATEI.BIN [--offset N]"},
        {"check", "kalovira check DATEI.BIN [--max-hz X] [--max-zd X] [--max-di X] [--max-dh X]"},
        {"knob", "kalovira knob DATEI.BIN [--yes] [--] ZIELPUNKT"},
        {"append", "kalovira append ZIEL.BIN QUELLE.BIN"},
        {"convert", "kalovira convert DATEI.BIN [--yes]"},
        {"delete", "kalovira delete DATEI.BIN --offset N"},
        {"verify", "kalovira verify DATEI.BIN"},
        {"export", "kalovira export DATEI.BIN [DATEI.BIN ...] [--output DATEI.BEB]"},
        {"coords", "kalovira coords DATEI.BIN [--origin NAME] [--observations]"},
        {"sketch", "kalovira sketch DATEI.BIN AUSGABE.svg [--origin NAME]"},
        {"gama", "kalovira gama DATEI.BIN [--output DATEI.xml] [--fixed PUNKTE.txt] "
                 "[--direction-stdev MGON] [--distance-stdev \"MM PPM\"] [--zenith-stdev MGON] "
                 "[--origin NAME]"},
        {"csv", "kalovira csv DATEI.BIN [--output DATEI.csv] [--points] [--origin NAME]"},
    };
    // A command added to the table must be entered in the map above as well, or the sizes differ.
    ASSERT_EQ(kal::cli::commands().size(), usage.size());
    for (const kal::cli::Command& c : kal::cli::commands()) {
        SCOPED_TRACE(c.name);
        // Checked before usage.at(), which would throw for a name the map does not have.
        ASSERT_EQ(usage.count(c.name), 1u);
        EXPECT_EQ(kal::cli::usageLine(c.name, c.syntax), usage.at(c.name));

        kaltest::CliRun help = kaltest::runCli({c.name, "--help"});
        EXPECT_EQ(help.status, 0);
        // rfind with position 0 can match only at the very start, so a result of 0 means that the
        // help begins with the usage line, an empty line and the summary. What follows is left
        // open here.
        EXPECT_EQ(help.out.rfind("Aufruf: " + usage.at(c.name) + "\n\n" + c.summary + "\n", 0), 0u)
            << help.out;
        // The help text of an option may stand anywhere in the output; its place and layout are
        // not fixed.
        for (const kal::cli::OptionSpec& o : c.syntax.options)
            EXPECT_NE(help.out.find(o.help), std::string::npos) << o.name;
    }
    // A usage error names the problem and the usage, on stderr only.
    kaltest::CliRun bad = kaltest::runCli({"delete", "x.BIN", "--offset", "x"});
    // Status 2 is kept for a wrong command line; a command that was understood but failed ends
    // with 1.
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err, "kalovira delete: --offset braucht eine ganze Zahl ab 0, nicht 'x'\n"
                       "Aufruf: kalovira delete DATEI.BIN --offset N\n");
}

TEST(CliArguments, EveryTableEntryIsWellFormed) {
    for (const kal::cli::Command& c : kal::cli::commands()) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(c.run, nullptr);
        const auto& positionals = c.syntax.positionals;
        // Written as i + 1 < size() because size() - 1 would wrap round to a huge value for a
        // command without arguments. For two arguments only index 0 is checked, the last one being
        // free to be optional or repeated.
        for (std::size_t i = 0; i + 1 < positionals.size(); ++i)
            EXPECT_EQ(positionals[i].arity, kal::cli::Arity::Required)
                << "only the last argument may be optional or repeated";
        // Begun anew for each command, since several commands may share an option such as
        // --origin.
        std::map<std::string, int> seen;
        for (const kal::cli::OptionSpec& o : c.syntax.options) {
            EXPECT_TRUE(std::string_view(o.name).starts_with("--")) << o.name;
            // A new map entry starts at 0, so the first sight of a name gives 1 and a second one
            // gives 2 and fails.
            EXPECT_EQ(++seen[o.name], 1) << o.name;
            // An empty help text would slip through the search in UsageAndHelpComeFromTheTable,
            // because an empty string is found in any text.
            EXPECT_NE(std::string_view(o.help), "") << o.name;
        }
    }
}

TEST(CliProgress, OnlyOnATerminalAndCoveringWhatWasShown) {
    // The same calls are made both times; without a terminal not one character may reach the error
    // stream, so that redirected output stays free of carriage returns.
    for (bool terminal : {false, true}) {
        std::ostringstream out, err;
        std::istringstream in;
        kal::cli::Io io{out, err, in, false, terminal};
        {
            // The inner block ends the line's life before err is read, as the last clearing is
            // done by its destructor.
            kal::cli::ProgressLine line(io);
            line.text("STATION12");
            line.text("B");
            line.percent(1, 3);
            line.percent(1, 3); // unchanged: not drawn again
        }                       // cleared when it ends
        // Each drawing returns to the start of the line and pads to the width already shown, which
        // is 9 for STATION12: "B" gets 8 blanks, "33 %" gets 5, and the end writes 9 blanks and
        // another return. One third is cut to 33.
        EXPECT_EQ(err.str(), terminal ? "\rSTATION12\rB        \r33 %     \r         \r" : "");
    }
}

TEST(CliProgress, MessagesStartOnAClearedLine) {
    // Converting stops at a block that is not version 1; its message used to follow the name
    // of the last station on the same line.
    kaltest::TempDir dir;
    // A version 1 block comes first so that converting has shown a station's name before it meets
    // the block of "B", which is not version 1.
    kaltest::StationSpec v1 = kaltest::simpleStation("A", 2);
    v1.code = 5;
    const std::string bin = dir.write(
        "M.BIN",
        kaltest::BinBuilder().stationV1(v1).station(kaltest::simpleStation("B", 1)).bytes());
    // The second argument declares the error stream a terminal; without it no progress would be
    // drawn and there would be nothing to clear.
    kaltest::CliRun r = kaltest::runCli({"convert", bin}, true);
    EXPECT_EQ(r.status, 1);
    const std::size_t at = r.err.find("Dateiformat");
    // at > 0 is needed for the next line, which reads the character before the message.
    ASSERT_TRUE(at != std::string::npos && at > 0) << r.err;
    // The message must follow a carriage return directly, so it starts in the first column and not
    // behind a station's name.
    EXPECT_EQ(r.err[at - 1], '\r') << r.err;
}
