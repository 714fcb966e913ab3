#include "network/sketch_svg.h"

#include "io/document_file.h"
#include "io/file_ops.h"
#include "text/number_format.h"
#include "text/xml_text.h"

namespace kal {

namespace {

constexpr double kMargin = 40;
constexpr double kLabelRoom = 100; // on the right, for the names of the easternmost points
constexpr const char* kLineColour = "#9aa0a6";
constexpr const char* kHighlightColour = "#1565c0";
constexpr const char* kPointColour = "#202124";
constexpr const char* kWarningColour = "#d93025";

void appendCoordinate(std::string& out, double v) {
    appendFixed(out, v, 0, 1);
}

void appendSegment(std::string& d, const SketchFrame& f, const SketchPoint& a,
                   const SketchPoint& b) {
    d += 'M';
    appendCoordinate(d, f.px(a.y));
    d += ' ';
    appendCoordinate(d, f.py(a.x));
    d += 'L';
    appendCoordinate(d, f.px(b.y));
    d += ' ';
    appendCoordinate(d, f.py(b.x));
}

void appendPath(std::string& out, const std::string& d, const char* colour, const char* width) {
    if (d.empty()) return;
    out += "<path fill=\"none\" stroke=\"";
    out += colour;
    out += "\" stroke-width=\"";
    out += width;
    out += "\" d=\"";
    out += d;
    out += "\"/>\n";
}

// A station is a triangle, any other point a circle; a point whose spread is too large is
// drawn in the warning colour and says its spread in its tooltip.
void appendPoint(std::string& out, const SketchFrame& f, const SketchPoint& p) {
    const double x = f.px(p.y), y = f.py(p.x);
    out += "<g fill=\"";
    out += p.warning ? kWarningColour : kPointColour;
    out += "\">";
    if (p.station) {
        out += "<path d=\"M";
        appendCoordinate(out, x);
        out += ' ';
        appendCoordinate(out, y - 5);
        out += "l4.5 8h-9z\"/>";
    } else {
        out += "<circle cx=\"";
        appendCoordinate(out, x);
        out += "\" cy=\"";
        appendCoordinate(out, y);
        out += "\" r=\"3\"/>";
    }
    out += "<text x=\"";
    appendCoordinate(out, x + 6);
    out += "\" y=\"";
    appendCoordinate(out, y - 6);
    out += "\">";
    out += xmlText(p.name);
    out += "</text><title>";
    out += xmlText(p.name);
    if (p.determinations > 1) {
        out += " – ";
        out += std::to_string(p.determinations);
        out += " Bestimmungen, Streuung ";
        appendFixed(out, p.spread, 0, 4);
        out += " m";
    }
    out += "</title></g>\n";
}

} // namespace

std::string sketchSvg(const NetworkSketch& sketch, const SketchSvgOptions& options) {
    const SketchFrame f = fitSketch(sketch, options.width - kLabelRoom, options.height, kMargin);
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
    appendCoordinate(out, options.width);
    out += "\" height=\"";
    appendCoordinate(out, options.height);
    out += "\" viewBox=\"0 0 ";
    appendCoordinate(out, options.width);
    out += ' ';
    appendCoordinate(out, options.height);
    out += "\" font-family=\"sans-serif\" font-size=\"11\">\n<title>Netzskizze</title>\n"
           "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";

    std::string d;
    for (const SketchLine& l : sketch.lines)
        appendSegment(d, f, sketch.points[l.from], sketch.points[l.to]);
    appendPath(out, d, kLineColour, "0.6");

    d.clear();
    const auto& hb = options.highlightBlock;
    if (hb && *hb < sketch.blockStation.size() && sketch.blockStation[*hb])
        for (std::size_t to : sketch.blockTargets[*hb])
            appendSegment(d, f, sketch.points[*sketch.blockStation[*hb]], sketch.points[to]);
    appendPath(out, d, kHighlightColour, "1.6");

    for (const SketchPoint& p : sketch.points)
        appendPoint(out, f, p);

    if (!sketch.unreachable.empty()) {
        out += "<text x=\"8\" y=\"";
        appendCoordinate(out, options.height - 8);
        out += "\">Nicht erreichbar: ";
        for (std::size_t i = 0; i < sketch.unreachable.size(); ++i) {
            if (i) out += ", ";
            out += xmlText(sketch.unreachable[i]);
        }
        out += "</text>\n";
    }
    out += "</svg>\n";
    return out;
}

void writeSketchSvg(const std::string& path, const NetworkSketch& sketch,
                    const SketchSvgOptions& options) {
    try {
        replaceFileContents(path, sketchSvg(sketch, options));
    } catch (const KaloviraError& e) {
        throw namingFile(e, path);
    }
}

} // namespace kal
