// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "network/sketch_svg.h"

#include "io/document_file.h"
#include "io/file_ops.h"
#include "text/number_format.h"
#include "text/xml_text.h"

#include <cmath>

namespace kal {

namespace {

// Turns a network sketch into SVG text by appending fragments to one string. sketchSvg first
// learns how many text rows the undrawn points need, fits a SketchFrame into the remaining space,
// and from then on maps coordinates through that frame. Segments of one style are gathered in a
// single path data string and written as one path element. SVG paints in document order, so plain
// lines come first, then suspect lines, highlighted rays, points and finally the legend and text
// rows. writeSketchSvg puts the finished string into a file.
constexpr double kMargin = 40;
constexpr double kLabelRoom = 100; // on the right, for the names of the easternmost points
constexpr double kLineHeight = 14;
constexpr std::size_t kUndrawnLines = 4;
constexpr std::size_t kUndrawnWidth = 150; // characters
constexpr const char* kLineColour = "#9aa0a6";
constexpr const char* kHighlightColour = "#1565c0";
constexpr const char* kPointColour = "#202124";
constexpr const char* kSuspectColour = "#d93025";

void appendNumber(std::string& out, double v) {
    // Every number of the picture is a position within it: anything else would be no SVG.
    appendFixed(out, std::isfinite(v) ? v : 0.0, 0, 1);
}

// Asked after the mapping to picture coordinates, so it catches a result that overflowed as well
// as a point without finite coordinates. Otherwise appendNumber would put such a point at 0.
bool drawable(double x, double y) {
    return std::isfinite(x) && std::isfinite(y);
}

// Adds one separate stroke to the path data, for example "M10.0 20.0L30.5 20.0". The frame takes a
// point's y across the picture and its x along the vertical.
void appendSegment(std::string& d, const SketchFrame& f, const SketchPoint& a,
                   const SketchPoint& b) {
    const double ax = f.px(a.y), ay = f.py(a.x), bx = f.px(b.y), by = f.py(b.x);
    // Tested before anything is appended: a segment goes in whole or not at all.
    if (!drawable(ax, ay) || !drawable(bx, by)) return;
    d += 'M';
    appendNumber(d, ax);
    d += ' ';
    appendNumber(d, ay);
    d += 'L';
    appendNumber(d, bx);
    d += ' ';
    appendNumber(d, by);
}

void appendPath(std::string& out, const std::string& d, const char* colour, const char* width,
                const char* dashes = nullptr) {
    // With no segments gathered, as when no block is highlighted, no element is written.
    if (d.empty()) return;
    out += "<path fill=\"none\" stroke=\"";
    out += colour;
    out += "\" stroke-width=\"";
    out += width;
    // Each fragment begins with the quote that closes the attribute before it, so the dashes can
    // be left out and the quotes still pair up.
    if (dashes) {
        out += "\" stroke-dasharray=\"";
        out += dashes;
    }
    out += "\" d=\"";
    out += d;
    out += "\"/>\n";
}

// The mark of a point at (x, y): a station a triangle, any other point a circle; filled when
// controlled, hollow when uncontrolled; a suspect point a red diamond, a suspect station a
// red triangle in a ring. The legend draws the same marks.
void appendMark(std::string& out, double x, double y, bool station, PointStatus status) {
    const bool suspect = status == PointStatus::Suspect;
    const bool hollow = status == PointStatus::Uncontrolled;
    const char* colour = suspect ? kSuspectColour : kPointColour;
    out += "<g fill=\"";
    // White rather than no fill: the lines already drawn to the point must not show through a
    // hollow mark.
    out += hollow ? "white" : colour;
    out += "\" stroke=\"";
    out += colour;
    out += "\" stroke-width=\"";
    out += hollow ? "1.4" : "0.5";
    out += "\">";
    if (station) {
        out += "<path d=\"M";
        appendNumber(out, x);
        out += ' ';
        appendNumber(out, y - 5);
        // Relative steps from the apex: for y = 100 the apex is at 95 and the base at 103, 4.5 to
        // either side of x.
        out += "l4.5 8h-9z\"/>";
        if (suspect) {
            // The ring needs its own fill="none", or it would inherit the red of the group and
            // cover the triangle.
            out += "<circle fill=\"none\" stroke-width=\"1.2\" cx=\"";
            appendNumber(out, x);
            out += "\" cy=\"";
            appendNumber(out, y);
            out += "\" r=\"8\"/>";
        }
    } else if (suspect) {
        out += "<path d=\"M";
        appendNumber(out, x);
        out += ' ';
        appendNumber(out, y - 5);
        // From the top at y - 5 through (x + 4.5, y) and (x, y + 5) to (x - 4.5, y), so the
        // diamond is centred on the point.
        out += "l4.5 5l-4.5 5l-4.5 -5z\"/>";
    } else {
        out += "<circle cx=\"";
        appendNumber(out, x);
        out += "\" cy=\"";
        appendNumber(out, y);
        out += "\" r=\"3\"/>";
    }
    out += "</g>";
}

// (x, y) is the start of the baseline, not a corner of the text. Only `text` passes through
// xmlText; `colour` is written as it is and must already be fit for an attribute.
void appendText(std::string& out, double x, double y, const std::string& text,
                const char* colour = nullptr) {
    out += "<text x=\"";
    appendNumber(out, x);
    out += "\" y=\"";
    appendNumber(out, y);
    if (colour) {
        out += "\" fill=\"";
        out += colour;
    }
    out += "\">";
    out += xmlText(text);
    out += "</text>";
}

void appendPoint(std::string& out, const SketchFrame& f, const SketchPoint& p) {
    const double x = f.px(p.y), y = f.py(p.x);
    if (!drawable(x, y)) return;
    out += "<g>";
    appendMark(out, x, y, p.station, p.status);
    appendText(out, x + 6, y - 6, p.name,
               p.status == PointStatus::Suspect ? kSuspectColour : nullptr);
    // The title belongs to the outer group, so a viewer can show it as a tooltip over the mark and
    // the name alike.
    out += "<title>";
    std::string tip = p.name + " – " + statusText(p.status);
    if (p.reasons) tip += " (" + reasonText(p.reasons) + ")";
    if (p.determinations > 1)
        tip += ", " + std::to_string(p.determinations) + " Bestimmungen, Streuung " +
               formatFixed(p.spread, 0, 4) + " m";
    out += xmlText(tip);
    out += "</title></g>\n";
}

// One row: a mark and its words for each kind of point, and the dashes of a suspect
// observation.
void appendLegend(std::string& out, double top) {
    double x = 12;
    const double y = top + kLineHeight / 2;
    auto item = [&](bool station, PointStatus status, const std::string& words) {
        appendMark(out, x + 5, y, station, status);
        appendText(out, x + 14, y + 4, words);
        // The text cannot be measured here, so its width is estimated at 6.2 per byte: 10 bytes
        // move the next item on by 22 + 62 = 84.
        x += 22 + 6.2 * static_cast<double>(words.size());
    };
    item(true, PointStatus::Controlled, kLegendStation);
    item(false, PointStatus::Controlled, statusText(PointStatus::Controlled));
    item(false, PointStatus::Uncontrolled, statusText(PointStatus::Uncontrolled));
    item(false, PointStatus::Suspect, statusText(PointStatus::Suspect));
    // A sample stroke 18 long. Its colour, width and dashes repeat those sketchSvg gives the
    // suspect lines and have to change together with them.
    std::string d = "M";
    appendNumber(d, x);
    d += ' ';
    appendNumber(d, y);
    d += "h18";
    appendPath(out, d, kSuspectColour, "1.6", "5 3");
    appendText(out, x + 24, y + 4, kLegendSuspectObservation);
    out += '\n';
}

} // namespace

std::string sketchSvg(const NetworkSketch& sketch, const SketchSvgOptions& options) {
    // Needed before the frame is fitted, because the number of rows decides how much height is
    // left for the drawing.
    const std::vector<std::string> undrawn = undrawnText(sketch, kUndrawnWidth, kUndrawnLines);
    // Below the drawing: the legend, then the names of the points it could not draw.
    const double bottom = kLineHeight * (2 + static_cast<double>(undrawn.size()));
    const SketchFrame f =
        fitSketch(sketch, options.width - kLabelRoom, options.height - bottom, kMargin);
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
    appendNumber(out, options.width);
    out += "\" height=\"";
    appendNumber(out, options.height);
    out += "\" viewBox=\"0 0 ";
    appendNumber(out, options.width);
    out += ' ';
    appendNumber(out, options.height);
    out += "\" font-family=\"sans-serif\" font-size=\"11\">\n<title>Netzskizze</title>\n"
           "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";

    std::string d;
    // `from` and `to` index the points without a check, here and for the suspect lines.
    for (const SketchLine& l : sketch.lines)
        appendSegment(d, f, sketch.points[l.from], sketch.points[l.to]);
    appendPath(out, d, kLineColour, "0.6");

    d.clear();
    for (const SketchLine& l : sketch.suspectLines)
        appendSegment(d, f, sketch.points[l.from], sketch.points[l.to]);
    appendPath(out, d, kSuspectColour, "1.6", "5 3");

    d.clear();
    const auto& hb = options.highlightBlock;
    // A block number past the end, or a block without a station, highlights nothing. blockTargets
    // is indexed on the strength of this test, so it must be as long as blockStation.
    if (hb && *hb < sketch.blockStation.size() && sketch.blockStation[*hb])
        for (std::size_t to : sketch.blockTargets[*hb])
            appendSegment(d, f, sketch.points[*sketch.blockStation[*hb]], sketch.points[to]);
    appendPath(out, d, kHighlightColour, "1.6");

    for (const SketchPoint& p : sketch.points)
        appendPoint(out, f, p);

    // With height 800 and two undrawn rows, bottom is 56 and y starts at 751. The legend is
    // centred on 758, and the rows have their baselines at 776 and 790.
    double y = options.height - bottom + kLineHeight / 2;
    appendLegend(out, y);
    for (const std::string& line : undrawn) {
        y += kLineHeight;
        appendText(out, 8, y + kLineHeight - 3, line);
        out += '\n';
    }
    out += "</svg>\n";
    return out;
}

void writeSketchSvg(const std::string& path, const NetworkSketch& sketch,
                    const SketchSvgOptions& options) {
    try {
        replaceFileContents(path, sketchSvg(sketch, options));
    } catch (const KaloviraError& e) {
        // Only a KaloviraError is rethrown by way of namingFile with the path; other exceptions
        // pass unchanged.
        throw namingFile(e, path);
    }
}

} // namespace kal
