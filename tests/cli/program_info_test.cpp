// What the program tells about itself: its version and its manual page.
#include "cli/cli.h"
#include "cli/man_page.h"
#include "cli_harness.h"
#include "io/program_release.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace kaltest;
using namespace kal::cli;

TEST(Cli, VersionFromTheRelease) {
    const CliRun r = runCli({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "kalovira " + std::string(kal::kReleaseVersion) + "\n");
    EXPECT_EQ(r.err, "");
}

TEST(ManPage, NamesEveryCommandAndOptionOfTheTable) {
    std::ostringstream page;
    writeManPage(page);
    const std::string text = page.str();
    EXPECT_EQ(text.rfind(".TH KALOVIRA 1 ", 0), 0u);
    EXPECT_NE(text.find("kalovira " + std::string(kal::kReleaseVersion)), std::string::npos);
    for (const Command& c : commands()) {
        EXPECT_NE(text.find("\\fB" + roffText(usageLine(c.name, c.syntax)) + "\\fR\n"),
                  std::string::npos)
            << c.name;
        EXPECT_NE(text.find(roffText(c.summary)), std::string::npos) << c.name;
        for (const OptionSpec& o : c.syntax.options)
            EXPECT_NE(text.find(roffText(o.help)), std::string::npos) << c.name << " " << o.name;
    }
    // Every line that roff reads as a request is one of the page's own.
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || (line[0] != '.' && line[0] != '\'')) continue;
        EXPECT_NE(std::string(".TH.nh.SH.TP.RS.RE.br").find(line.substr(0, 3)), std::string::npos)
            << line;
    }
}

TEST(ManPage, TextIsNotReadAsRoff) {
    struct {
        const char* text;
        const char* roff;
    } cases[] = {
        {"--max-hz", "\\-\\-max\\-hz"},
        {".BIN am Zeilenanfang", "\\&.BIN am Zeilenanfang"},
        {"'x'", "\\&'x'"},
        {"C:\\DATEN", "C:\\eDATEN"},
        {"Höhe 1.5", "Höhe 1.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(roffText(c.text), c.roff) << c.text;
}
