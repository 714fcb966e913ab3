// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "gama_tools.h"
#include "generated_survey.h"
#include "io/error.h"
#include "io/file_hooks.h"
#include "network/gama_export.h"
#include "support/fixtures.h"
#include "survey_simulation.h"
#include "truth_check.h"
#include "xml_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

using namespace kal;
using namespace kaltest;

namespace {

// Simulates surveys with known coordinates, exports them with exportGama and, where gama-local is
// installed, has it adjust the document and compares the outcome with the truth. The GamaExport
// tests look at files and error messages alone, while those that run gama-local skip themselves
// when it cannot be found. Errors of known size are planted in single observations, and the
// adjustment has to point at exactly these. adjust() links the two halves: it runs the program on
// an exported document and gathers its XML and text results into one Adjustment.
const TruePoints kPoints = {
    {"A", {0, 0, 100}},       {"B", {150, 20, 101.5}}, {"C", {80, 160, 99.2}},
    {"D", {-60, 110, 100.8}}, {"E", {210, 140, 102}},
};

// The lists hold 4 + 3 + 4 + 2 + 2 = 15 sightings, the number behind the 3 * 15 observations
// expected below. E is also seen from A and B, which is what lets an adjustment expose a wrong
// direction from C.
std::vector<Occupation> occupations() {
    const auto both = [](std::vector<std::string> names) {
        std::vector<std::pair<std::string, Sighting>> targets;
        targets.reserve(names.size());
        for (auto& n : names)
            targets.emplace_back(std::move(n), Sighting::BothFaces);
        return targets;
    };
    return {{"A", 12.5, both({"B", "C", "D", "E"})},
            {"B", 250.1, both({"A", "C", "E"})},
            {"C", 333.3, both({"A", "B", "D", "E"})},
            {"D", 80.0, both({"A", "C"})},
            {"E", 190.7, both({"B", "C"})}};
}

// The simulated file, the reflector at the board's height, and the direction from C to E
// wrong by 15 mgon in both faces when asked.
std::string simulatedFile(bool wrongDirection) {
    SurveySimulator simulator(kPoints);
    BinBuilder b;
    for (const Occupation& o : occupations()) {
        StationSpec s = simulator.station(o);
        for (TargetSpec& t : s.targets) {
            // With board and reflector at one height, the slope distance and the zenith angle
            // refer to the same target point.
            t.reflektor = t.tafel;
            if (wrongDirection && o.station == "C" && t.name == "E") {
                // Both faces move by the same amount, so the difference between them stays normal
                // and only the rest of the network can reveal the error. At the 131.5 m from C to
                // E, 15 mgon are about 31 mm sideways.
                t.hz1 += 0.0150;
                t.hz2 += 0.0150;
            }
        }
        b.station(s);
    }
    return b.bytes();
}

std::string fileWithWrongDirection() {
    return simulatedFile(true);
}

bool haveGamaLocal() {
    return gamaLocal().has_value();
}

// Two views of one run: the residuals from the XML name both ends of an observation, while the
// outliers from the text name only the target and the kind. Entries of outliers and outlierIndex
// at the same position belong together.
struct Adjustment {
    int used = 0;                                          // observations gama-local adjusted
    std::map<std::string, TruePoint> adjusted;             // y, x, z (0 where not adjusted)
    std::vector<std::pair<std::string, double>> residuals; // "kind from to", studentized
    std::set<std::string> coordinates;                     // the points whose x and y were adjusted
    std::vector<std::string> outliers; // "target kind" from the text's outlier list
    std::vector<int> outlierIndex;     // their observation numbers, in the same order
    std::string text;
};

// Runs gama-local on the document; its XML results give the adjusted points and the
// residuals, its text results the outlier list.
Adjustment adjust(const TempDir& dir, const std::string& document) {
    const std::string in = dir.path("in.xml").string(), xml = dir.path("out.xml").string(),
                      txt = dir.path("out.txt").string();
    const std::string command =
        "gama-local '" + in + "' --xml '" + xml + "' --text '" + txt + "' >/dev/null 2>&1";
    // copy_file refuses to replace an existing file, so a temporary directory serves for one
    // adjustment, unless the document passed in is in.xml itself.
    if (document != in) std::filesystem::copy_file(document, in);
    expectValidGamaDocument(in);
    // The text results become the failure message, since the program's own output is discarded.
    EXPECT_EQ(std::system(command.c_str()), 0) << readFile(txt);
    Adjustment a;
    a.text = readFile(txt);
    const XmlElement root = parseXml(readFile(xml));
    for (const XmlElement* p : root.only("coordinates").only("adjusted").all("point")) {
        TruePoint t{0, 0, 0};
        for (const XmlElement& c : p->children) {
            // Capital and small names are both accepted, because gama-local writes constrained
            // coordinates with capitals. A point of which only the height was adjusted has no y
            // here: it keeps 0 for y and x and stays out of this set, which is how callers tell
            // such zeros from real coordinates.
            if (c.name == "y" || c.name == "Y") a.coordinates.insert(p->only("id").text);
            if (c.name == "y" || c.name == "Y") t.y = std::stod(c.text);
            if (c.name == "x" || c.name == "X") t.x = std::stod(c.text);
            if (c.name == "z" || c.name == "Z") t.h = std::stod(c.text);
        }
        a.adjusted[p->only("id").text] = t;
    }
    a.used = static_cast<int>(root.only("observations").children.size());
    // Observations without a studentized residual are passed over, though they still count in
    // used. The sign is dropped, as only the size matters for the ranking.
    for (const XmlElement& o : root.only("observations").children)
        if (!o.all("std-residual").empty())
            a.residuals.push_back({o.name + " " + o.only("from").text + " " + o.only("to").text,
                                   std::fabs(std::stod(o.only("std-residual").text))});
    // When the heading is absent, find returns npos; limiting that to the text's length makes
    // substr return an empty string instead of throwing, and the outlier list stays empty.
    std::istringstream lines(
        a.text.substr(std::min(a.text.find("Outlying observations"), a.text.size())));
    std::string line;
    int ruler = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("=====", 0) == 0) {
            ++ruler;
            continue;
        }
        // Column titles stand between the heading and the ruler, so nothing is read before the
        // first ruler. After it, blank lines are skipped until an entry has been found, and the
        // next blank line ends the list.
        if (ruler == 0) continue;
        if (line.empty()) {
            if (a.outliers.empty()) continue; // the blank line below the ruler
            break;
        }
        std::istringstream words(line);
        std::vector<std::string> w{std::istream_iterator<std::string>(words), {}};
        // "i [standpoint] target kind ...": the standpoint only where it changes
        const auto isKind = [](const std::string& k) {
            return k == "dir." || k == "dist." || k == "slope" || k == "zenit" || k == "angle";
        };
        // At least four words are needed because the kind may be the fourth, w[3].
        if (w.size() < 4) continue;
        // "7 C E dir." has no kind at w[2], so the target is w[2]; "8 E dir. ..." has one there,
        // so the target is w[1]. Both give "E dir.". Splitting at blanks works since blanks inside
        // point names are escaped in the ids.
        const std::size_t t = isKind(w[2]) ? 1 : 2;
        a.outliers.push_back(w[t] + " " + w[t + 1]);
        a.outlierIndex.push_back(std::stoi(w[0]));
    }
    return a;
}

// Returns "(none)" for an adjustment without residuals, so a comparison with an expected
// observation fails with a readable text.
std::string largestResidual(const Adjustment& a) {
    auto it = std::max_element(a.residuals.begin(), a.residuals.end(),
                               [](const auto& l, const auto& r) { return l.second < r.second; });
    return it == a.residuals.end() ? "(none)" : it->first;
}

} // namespace

TEST(GamaExport, WritesNameXmlBesideTheFile) {
    TempDir dir;
    const std::string bin = dir.write("NETZ.BIN", fileWithWrongDirection());
    GamaExportRequest request;
    request.measurementPath = bin;
    const GamaExportResult r = exportGama(request);
    expectValidGamaDocument(r.path);
    EXPECT_EQ(r.path, dir.path("NETZ.xml").string());
    EXPECT_EQ(r.points, 5);
    EXPECT_EQ(r.clusters, 5);
    EXPECT_EQ(r.observations, 3 * 15); // direction, distance and zenith to each target //
                                       // directions, then distance and zenith to each
    const XmlElement root = parseXml(readFile(r.path));
    const XmlElement& po = root.only("network").only("points-observations");
    EXPECT_EQ(po.all("point").size(), 5u);
    EXPECT_EQ(po.all("obs").size(), 5u);
    EXPECT_EQ(root.only("network").only("description").text, "KALOVIRAinBEB: NETZ.BIN");
}

// Both ways to the same clash are covered: N.xml would derive its own name as output, and N.BIN is
// given explicitly as its own output path. Besides the refusal, the bytes on disk must be the same
// as before.
TEST(GamaExport, NeverWritesOverTheMeasurementFile) {
    TempDir dir;
    const std::string bytes = fileWithWrongDirection();
    // A measurement file whose derived name is itself, and one named as the output.
    const std::string xmlNamed = dir.write("N.xml", bytes);
    const std::string bin = dir.write("N.BIN", bytes);
    for (auto [in, out] : {std::pair{xmlNamed, std::string()}, std::pair{bin, bin}}) {
        GamaExportRequest request;
        request.measurementPath = in;
        request.outputPath = out;
        try {
            exportGama(request);
            ADD_FAILURE() << in;
        } catch (const KaloviraError& e) {
            EXPECT_NE(std::string(e.what()).find("Messdatei selbst"), std::string::npos);
        }
        EXPECT_EQ(readFile(in), bytes);
    }
}

TEST(GamaExport, ADamagedFileLeavesAnExistingDocumentAlone) {
    TempDir dir;
    const std::string bytes = fileWithWrongDirection();
    // Ten bytes short, the file ends within its data. Reading has to fail before the output is
    // touched, or the older document would be lost.
    const std::string bin = dir.write("D.BIN", bytes.substr(0, bytes.size() - 10));
    const std::string before = dir.write("D.xml", "<alt/>");
    GamaExportRequest request;
    request.measurementPath = bin;
    EXPECT_THROW(exportGama(request), KaloviraError);
    EXPECT_EQ(readFile(before), "<alt/>");
}

TEST(GamaExport, AFailedWriteLeavesNoHalfDocument) {
    TempDir dir;
    GamaExportRequest request;
    request.measurementPath = dir.write("F.BIN", fileWithWrongDirection());
    // The measurement file was written before the hook is set, so the fault strikes only the
    // export. Returning 0 lets the other operations pass.
    setFileFaultHook([](FileOp op) { return op == FileOp::Write ? ENOSPC : 0; });
    try {
        exportGama(request);
        ADD_FAILURE();
    } catch (const KaloviraError& e) {
        // The message names the document, not the measurement file.
        EXPECT_EQ(messageNamingFile(e), dir.path("F.xml").string() + ": " + msg::DiskFull);
        EXPECT_EQ(e.kind(), ErrorKind::InputOutput);
    }
    // The hook outlasts the export and would make later writes fail, so it is cleared before the
    // test goes on.
    setFileFaultHook({});
    EXPECT_FALSE(std::filesystem::exists(dir.path("F.xml")));
}

// Only A is in both the file and the network, X being unknown there, so the count in the message
// is 1. The refusal has to come before a document is left on disk.
TEST(GamaExport, KnownPointsFileWithTooFewCommonPoints) {
    TempDir dir;
    const std::string bin = dir.write("N.BIN", fileWithWrongDirection());
    GamaExportRequest request;
    request.measurementPath = bin;
    request.knownPointPath = dir.write("fest.txt", "A 1000 2000\nX 1 2\n");
    try {
        exportGama(request);
        ADD_FAILURE();
    } catch (const KaloviraError& e) {
        EXPECT_NE(std::string(e.what()).find("1 Punkt(e) mit dem Netz gemeinsam"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path("N.xml")));
}

TEST(GamaLocal, FreeNetworkAdjustsAndPointsAtTheWrongDirection) {
    if (!haveGamaLocal()) GTEST_SKIP() << "gama-local is not on PATH";
    TempDir dir;
    GamaExportRequest request;
    request.measurementPath = dir.write("N.BIN", fileWithWrongDirection());
    const Adjustment a = adjust(dir, exportGama(request).path);
    // Without known points no coordinate is held fixed, so all five points turn up as adjusted.
    EXPECT_EQ(a.adjusted.size(), kPoints.size()) << a.text;
    EXPECT_EQ(largestResidual(a), "direction C E") << a.text;
    ASSERT_FALSE(a.outliers.empty()) << a.text;
    EXPECT_EQ(a.outliers.front(), "E dir.") << a.text;
}

TEST(GamaLocal, KnownPointsGiveTheTrueCoordinates) {
    if (!haveGamaLocal()) GTEST_SKIP() << "gama-local is not on PATH";
    TempDir dir;
    GamaExportRequest request;
    request.measurementPath = dir.write("N.BIN", simulatedFile(false));
    // Known points in a system shifted far from the local one; D without height.
    std::string known;
    // A line reads "A; 5000.000000; 3000.000000; 100.000000". The shift leaves heights as they
    // are, and D, lacking one, is fixed in position while its height remains to be adjusted.
    for (const char* name : {"A", "B", "D"}) {
        const TruePoint& p = kPoints.at(name);
        known += std::string(name) + "; " + std::to_string(p.y + 5000) + "; " +
                 std::to_string(p.x + 3000) +
                 (std::string(name) == "D" ? "" : "; " + std::to_string(p.h)) + "\n";
    }
    request.knownPointPath = dir.write("fest.txt", known);
    const GamaExportResult r = exportGama(request);
    ASSERT_TRUE(r.fit);
    EXPECT_EQ(r.fit->common, 3);
    const Adjustment a = adjust(dir, r.path);
    ASSERT_EQ(a.adjusted.size(), 3u) << a.text; // C, E and the height of D
    for (const char* name : {"C", "E"}) {
        const TruePoint& truth = kPoints.at(name);
        const TruePoint& got = a.adjusted.at(name);
        EXPECT_NEAR(got.y, truth.y + 5000, 0.005) << name;
        EXPECT_NEAR(got.x, truth.x + 3000, 0.005) << name;
        EXPECT_NEAR(got.h, truth.h, 0.005) << name;
    }
    // Only the height of D is compared, as its position was fixed and its y and x in the result
    // are still 0.
    EXPECT_NEAR(a.adjusted.at("D").h, kPoints.at("D").h, 0.005);
}

TEST(GamaLocal, TheExampleAdjustsAndFlagsItsWrongDirection) {
    if (!haveGamaLocal()) GTEST_SKIP() << "gama-local is not on PATH";
    TempDir dir;
    GamaExportRequest request;
    // The example is copied first because the export writes its document beside the measurement
    // file.
    request.measurementPath = dir.path("NETZ.BIN").string();
    std::filesystem::copy_file(std::string(KALOVIRA_EXAMPLES) + "/NETZ.BIN",
                               request.measurementPath);
    const Adjustment a = adjust(dir, exportGama(request).path);
    // Only KIRCHE, a single direction from one station, has nothing to be adjusted by.
    EXPECT_EQ(a.adjusted.size(), 13u) << a.text;
    EXPECT_EQ(a.adjusted.count("KIRCHE"), 0u);
    // The slope distance 1002-1003 and the direction to 2003, both on the second occupation
    // of 1002 (the last block observing 2003, so its observation comes last), were made wrong:
    // the distance stands out most, then that direction, well above the other two
    // directions to 2003 it contradicts.
    ASSERT_EQ(a.outliers,
              (std::vector<std::string>{"1003 slope", "2003 dir.", "2003 dir.", "2003 dir."}))
        << a.text;
    // The three "2003 dir." entries look alike, as the list is kept without standpoints. The
    // observation number tells them apart: the wrong direction was observed last, so the entry
    // ranked first among them must have the highest number.
    EXPECT_GT(a.outlierIndex[1], a.outlierIndex[2]);
    EXPECT_GT(a.outlierIndex[1], a.outlierIndex[3]);
}

namespace {

// What gama-local made of a simulated network, against its truth.
struct RoundTripCase {
    // It also becomes the last part of the test's name, so it must be unique and hold only
    // letters, digits and underscores.
    const char* name;
    std::function<std::vector<Occupation>()> occupations;
    // Called once for each occupation before its station is written; block is the index in the
    // list of occupations, so a case can alter one visit to a station and leave a repeated one
    // alone.
    std::function<void(std::size_t block, StationSpec&)> change; // heights, the planted error
    std::string planted; // the observation gama-local must find first: "kind from to"
};

// GoogleTest finds this by the type of its argument and then prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.name;
}

class GamaRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

} // namespace

// Each case is simulated, changed, exported and adjusted. Nothing may be left out by the export,
// nothing dropped by gama-local, the points must still come close to the truth, and the largest
// residual has to belong to the planted error.
TEST_P(GamaRoundTrip, UsesEveryObservationAndFindsThePlantedError) {
    if (!haveGamaLocal()) GTEST_SKIP() << "gama-local is not on PATH";
    const RoundTripCase& c = GetParam();
    TruePoints truth = gridTruth();
    truth["K"] = {260, 420, 40}; // a knob on a tower
    SurveySimulator sim(truth, 5, 0.0003, 0.001, {0.0025, -0.0015});
    BinBuilder b;
    const auto occupations = c.occupations();
    for (std::size_t i = 0; i < occupations.size(); ++i) {
        StationSpec s = sim.station(occupations[i]);
        // The change must be applied before the station goes into the file, since the builder
        // takes over the values at that point.
        c.change(i, s);
        b.station(s);
    }
    TempDir dir;
    GamaExportRequest request;
    request.measurementPath = dir.write("R.BIN", b.bytes());
    const GamaExportResult r = exportGama(request);
    EXPECT_EQ(r.leftOut, 0);
    const Adjustment a = adjust(dir, r.path);
    // gama-local can discard observations it cannot use and still succeed, so its count is
    // compared with the number exported.
    EXPECT_EQ(a.used, r.observations) << a.text;

    kal::Network adjusted;
    // Points without adjusted coordinates are left out, because their zeros for y and x would
    // count as huge errors.
    for (const auto& [name, p] : a.adjusted)
        if (a.coordinates.count(name))
            adjusted.points.push_back({.name = name,
                                       .y = p.y,
                                       .x = p.x,
                                       .height = p.h,
                                       .determinations = 2,
                                       .part = 1,
                                       .status = kal::PointStatus::Controlled});
    double plane = 0, height = 0;
    const auto errors = errorsAgainstTruth(adjusted, truth);
    for (const PointError& e : errors) {
        plane += e.plane * e.plane;
        height += e.height * e.height;
    }
    // The number of points is the divisor below, so an empty result has to stop the test here.
    ASSERT_FALSE(errors.empty());
    // The root mean square over all compared points has to stay under 1 cm, separately for
    // position and height, even with the planted error in the data.
    EXPECT_LT(std::sqrt(plane / static_cast<double>(errors.size())), 0.01) << a.text;
    EXPECT_LT(std::sqrt(height / static_cast<double>(errors.size())), 0.01) << a.text;
    EXPECT_EQ(largestResidual(a), c.planted) << a.text;
}

namespace {

// The shared grid, with single-face readings here and there, as the field gives them.
std::vector<Occupation> gridWithSingleFaces() {
    // Needs at least seven occupations, as index 6 is used. The extra targets go to the end of the
    // lists, so those already there keep their places. Their missing face leaves collimation and
    // index errors uncancelled, and these must be removed with the help of targets read in both
    // faces.
    auto occ = repeatedOccupations();
    occ[0].targets.push_back({"P5", Sighting::FaceOneOnly});
    occ[3].targets.push_back({"P4", Sighting::FaceTwoOnly});
    occ[6].targets.push_back({"P3", Sighting::FaceOneOnly});
    return occ;
}

// Adds an error in gon to the direction and one in metres to the distance of each target with this
// name. A name that does not occur changes nothing, and the case would then fail for want of its
// expected residual.
void plant(StationSpec& s, const std::string& target, double direction, double distance) {
    for (TargetSpec& t : s.targets)
        if (t.name == target) {
            // A negative reading stands for a face that was not observed and must stay as it is.
            // Where both faces exist they get the same error, so their mean carries it in full.
            if (t.hz1 >= 0) t.hz1 += direction;
            if (t.hz2 >= 0) t.hz2 += direction;
            t.dist += distance;
        }
}

} // namespace

INSTANTIATE_TEST_SUITE_P(
    Networks, GamaRoundTrip,
    ::testing::Values(
        RoundTripCase{"AWrongDirection", gridWithSingleFaces,
                      [](std::size_t block, StationSpec& s) {
                          // The block index alone picks the occupation; the station name in the
                          // expected text, here C, has to match the one at that index.
                          if (block == 2) plant(s, "P2", 0.02, 0);
                      },
                      "direction C P2"},
        RoundTripCase{"AWrongDistance", gridWithSingleFaces,
                      [](std::size_t block, StationSpec& s) {
                          if (block == 1) plant(s, "P4", 0, 0.05);
                      },
                      "slope-distance B P4"},
        // Distance meter and reflector elsewhere than telescope and board: gama-local drops
        // slope distance and zenith angle together unless they are reduced to one pair.
        RoundTripCase{"ReflectorsAndDistanceMetersElsewhere", gridWithSingleFaces,
                      [](std::size_t block, StationSpec& s) {
                          // Relative to telescope and board the meter is 0.12 m higher and the
                          // reflector 0.25 m lower, so the measured line differs by 0.37 m in
                          // height. This is applied to each block, the error below to one.
                          s.edm = s.fernrohr + 0.12;
                          for (TargetSpec& target : s.targets)
                              target.reflektor = target.tafel - 0.25;
                          if (block == 4) plant(s, "C", 0.015, 0);
                      },
                      "direction A C"},
        // A knob seen by direction and zenith angle only: the zenith angles alone.
        RoundTripCase{"AKnobByDirectionsAndZenithAngles",
                      [] {
                          auto occ = gridWithSingleFaces();
                          // K is added to the first four occupations without distances, so its
                          // height has to come from the zenith angles and its position from the
                          // directions crossing there.
                          for (std::size_t i : {0u, 1u, 2u, 3u})
                              occ[i].targets.push_back({"K", Sighting::DirectionOnly});
                          return occ;
                      },
                      [](std::size_t block, StationSpec& s) {
                          // A negative error checks that the ranking goes by size and not by sign.
                          if (block == 5) plant(s, "D", 0, -0.06);
                      },
                      "slope-distance B D"}),
    [](const auto& instance) { return std::string(instance.param.name); });
