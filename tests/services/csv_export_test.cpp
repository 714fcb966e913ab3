// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "io/error.h"
#include "services/csv_export.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

using namespace kal;
using kaltest::BinBuilder;
using kaltest::StationSpec;
using kaltest::TargetSpec;

namespace {

// Rows of an RFC 4180 text; fails the test on a bare line feed or a stray quote.
std::vector<std::vector<std::string>> readCsv(const std::string& text) {
    // The text starts as one row holding one empty field, and each line end opens another such
    // row. A text that ends in a line end therefore leaves one spare row at the back, which is
    // checked and dropped at the end.
    std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Taken anew for each character, because adding a field or a row may move the strings and
        // leave an older reference dangling.
        std::string& field = rows.back().back();
        if (quoted) {
            if (c != '"') {
                // Inside quotes commas and line ends are plain text, so a remark of two lines
                // stays one field of one row.
                field += c;
            } else if (i + 1 < text.size() && text[i + 1] == '"') {
                // A doubled quote stands for one: "a""b" is read as a"b. The second is skipped, or
                // it would be taken for the closing quote.
                field += '"';
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"') {
            EXPECT_TRUE(field.empty()) << "quote inside an unquoted field at " << i;
            quoted = true;
        } else if (c == ',') {
            rows.back().emplace_back();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            // Only the pair of carriage return and line feed ends a row; either of them alone
            // falls through to the last branch and fails the test.
            rows.emplace_back(1);
            ++i;
        } else {
            EXPECT_NE(c, '\n') << "bare line feed at " << i;
            EXPECT_NE(c, '\r') << "bare carriage return at " << i;
            field += c;
        }
    }
    // A quote still open here means that the rest of the text was swallowed into one field.
    EXPECT_FALSE(quoted);
    EXPECT_EQ(rows.back(), std::vector<std::string>(1)) << "no line end after the last row";
    rows.pop_back();
    return rows;
}

StationSpec station() {
    StationSpec s;
    s.name = "S,\"1\"\xE4"; // comma, quotes and a Windows-1252 ä
    s.fernrohr = 1.5;
    s.tag = 5;
    s.monat = 6;
    s.jahr = 2024;
    s.zeit = 8.15;
    TargetSpec a;
    a.name = "P1";
    a.code = 7;
    // The two faces lie 200 gon apart: 209.9998 - 200 = 9.9998, and its mean with 10.0002 is
    // 10.0000. The vertical angles add up to 400 gon, so their mean stays 99.5.
    a.hz1 = 10.0002;
    a.hz2 = 209.9998;
    a.zd1 = 99.5;
    a.zd2 = 300.5;
    a.dist = 123.456;
    a.tafel = 1.3;
    // A line end within the remark makes the export quote the field and the reader put it together
    // again.
    a.bem = "Zeile\r\nzwei";
    TargetSpec sun;
    sun.name = "SO";
    sun.hz1 = 150;
    sun.zd1 = 14.0512;
    sun.bem = "SONNE";
    s.targets = {a, sun};
    return s;
}

} // namespace

// Commas, quotes, line feeds and carriage returns call for quotes, each even when alone. Blanks at
// the ends and bytes beyond ASCII do not, and pass unchanged.
TEST(CsvField, QuotedOnlyWhereNeeded) {
    struct {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"P1", "P1"},
        {"1.5", "1.5"},
        {"a,b", "\"a,b\""},
        {"Sag \"Ja\"", "\"Sag \"\"Ja\"\"\""},
        {"a\nb", "\"a\nb\""},
        {"a\rb", "\"a\rb\""},
        {"M\xC3\xBChle", "M\xC3\xBChle"},
        {" blanks ", " blanks "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(csvField(c.in), c.out) << c.in;
}

// A name or remark that a spreadsheet would run as a formula is written as text; numbers, also
// negative ones and those with an exponent, stay numbers.
TEST(CsvField, FormulasAreWrittenAsText) {
    // The first character decides, so P=1 is left alone. A leading sign is harmless only if the
    // whole field is a number: -2.5 stays, -2+3 gets the apostrophe. The apostrophe goes inside
    // the quotes where the field needs both.
    struct {
        std::string in, out;
    } cases[] = {
        {"=1+1", "'=1+1"},
        {"+SUM(9)", "'+SUM(9)"},
        {"-2+3", "'-2+3"},
        {"@SUM(1)", "'@SUM(1)"},
        {"\tP1", "'\tP1"},
        {"\rP1", "\"'\rP1\""},
        {"=HYPERLINK(\"x\",\"y\")", "\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\""},
        {"-", "'-"},
        {"P=1", "P=1"},
        {"-2.5", "-2.5"},
        {"+3", "+3"},
        {"-0.0012", "-0.0012"},
        {"-1.5e-3", "-1.5e-3"},
        {"-.5", "-.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(csvField(c.in), c.out) << c.in;
}

// The station without targets adds no row. The count returned is 2, for the two targets, while the
// text has 3 rows because of its heading.
TEST(CsvExport, OneRowPerTargetAsTheGridShowsIt) {
    kaltest::TempDir dir;
    StationSpec empty;
    empty.name = "LEER";
    const std::string bin =
        dir.write("T.BIN", BinBuilder().station(station()).station(empty).bytes());
    EXPECT_EQ(exportCsv(bin, csvPathFor(bin)), 2u);
    const auto rows = readCsv(kaltest::readFile(dir.path("T.csv")));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0],
              (std::vector<std::string>{
                  "Standpunkt", "Datum", "Zeit",  "Zielpunkt", "Code", "Hz",        "Strecke",
                  "dH",         "V",     "T",     "R",         "DI",   "Exz",       "Seitw.",
                  "GeräteNr.",  "Hz I",  "Hz II", "V I",       "V II", "Bemerkung", "VIdx"}));
    const std::vector<std::string>& p = rows[1];
    ASSERT_EQ(p.size(), rows[0].size());
    // The name was stored with the single byte \xE4 and comes out as the ä of this source text, so
    // the export converts the encoding.
    EXPECT_EQ(p[0], "S,\"1\"ä");
    EXPECT_EQ(p[1], "2024-06-05");
    EXPECT_EQ(p[2], "8.15");
    EXPECT_EQ(p[3], "P1");
    EXPECT_EQ(p[4], "7");
    EXPECT_EQ(p[5], "10.0000"); // face mean
    EXPECT_EQ(p[6], "");        // no horizontal distance
    EXPECT_EQ(p[7], "1.170");   // completed: cos(99.5 gon) * 123.456 + 1.5 - 1.3
    EXPECT_EQ(p[8], "99.5000");
    EXPECT_EQ(p[11], "123.456");
    EXPECT_EQ(p[19], "Zeile\r\nzwei");
    // A sun pointing shows its name, faces, times and remark only.
    const std::vector<std::string>& sun = rows[2];
    EXPECT_EQ(sun[3], "SO");
    EXPECT_EQ(sun[5], "");
    EXPECT_EQ(sun[15], "150.0000");
    EXPECT_EQ(sun[17], "14.051200");
    EXPECT_EQ(sun[19], "SONNE");
}

// With 24 as the year no full date can be formed, so day, month and year are run together with two
// digits each: 5, 6 and 24 give 050624.
TEST(CsvExport, DateThatCannotBeOneStaysAsTheEditorShowsIt) {
    kaltest::TempDir dir;
    StationSpec s = station();
    s.jahr = 24;
    const std::string bin = dir.write("T.BIN", BinBuilder().station(s).bytes());
    exportCsv(bin, dir.path("out.csv").string());
    EXPECT_EQ(readCsv(kaltest::readFile(dir.path("out.csv")))[1][1], "050624");
}

TEST(CsvExport, NeverOverTheMeasurementFileAndNothingHalfWritten) {
    kaltest::TempDir dir;
    const std::string bytes = BinBuilder().station(station()).station(station()).bytes();
    // The name already ends in .csv, so the path derived from it is the measurement file itself
    // and the export has to refuse.
    const std::string named = dir.write("M.csv", bytes);
    EXPECT_THROW(exportCsv(named, csvPathFor(named)), KaloviraError);
    EXPECT_EQ(kaltest::readFile(named), bytes);

    // The second block is cut short: the rows of the first are not left behind.
    const std::string cut = dir.write("C.BIN", bytes.substr(0, bytes.size() - 20));
    EXPECT_THROW(exportCsv(cut, csvPathFor(cut)), KaloviraError);
    EXPECT_FALSE(std::filesystem::exists(dir.path("C.csv")));
}

// The sound station comes first, so the error arises only after a row that could have been
// written; still no file may remain.
TEST(CsvExport, ANumberThatIsNoFiniteValueIsNeverWritten) {
    kaltest::TempDir dir;
    StationSpec bad = station();
    bad.targets[0].exz = -std::numeric_limits<double>::infinity();
    const std::string bin =
        dir.write("N.BIN", BinBuilder().station(station()).station(bad).bytes());
    const std::string csv = dir.path("N.csv").string();
    // Caught by hand rather than with EXPECT_THROW because the message matters too: it has to name
    // the field and the value found there.
    try {
        exportCsv(bin, csv);
        ADD_FAILURE() << "written";
    } catch (const KaloviraError& e) {
        EXPECT_NE(std::string(e.what()).find("Feld dExz: -unendlich statt einer Zahl"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(csv));
}
