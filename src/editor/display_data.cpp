#include "editor/display_data.h"

#include "computations/geodesy.h"
#include "text/cp1252.h"
#include "text/number_format.h"

#include <cmath>

namespace kal {

namespace {

std::string trimmed(const std::string& s) {
    std::size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    std::size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

std::string directionText(double hz) {
    return hz < 0 ? std::string() : formatFixed(hz, 8, 4);
}

bool contains(std::string_view text, std::string_view word) {
    return text.find(word) != std::string_view::npos;
}

} // namespace

bool isSunPointing(const TZielpunkt& t) {
    return contains(fieldText(t.sBem), "SONNE");
}
bool isSunAzimuthStation(const TStandpunkt& ps) {
    return contains(fieldText(ps.sBem), "SONNENAZIMUT");
}

std::string dateText(const TStandpunkt& ps) {
    return padLeft(twoDigitPiece(ps.iTag, true), 2) + padLeft(twoDigitPiece(ps.iMonat, true), 2) +
           padLeft(twoDigitPiece(ps.iJahr, false), 2);
}

GridModel::Row gridHeaders(const TStandpunkt& ps) {
    bool sun = isSunAzimuthStation(ps);
    return {"Zielpunkt",
            "Code",
            "Hz",
            "Strecke",
            "dH",
            "V",
            "T",
            "R",
            "DI",
            "Exz",
            "Seitw.",
            "GeräteNr.",
            "Hz I",
            "Hz II",
            sun ? "V I / MEZ I" : "V I",
            sun ? "VII / MEZII" : "V II",
            "Bemerkung",
            "VIdx"};
}

GridModel::Row targetRowTexts(const TStandpunkt& ps, const TZielpunkt& t) {
    (void)ps;
    GridModel::Row row;
    row[0] = cp1252ToUtf8(fieldText(t.sNr));
    bool sun = isSunPointing(t);
    if (!sun) {
        row[1] = formatInt(t.iCode, 6);
        row[2] = directionText(t.dHz0);
        if (t.dStrecke > 0) row[3] = trimmed(formatFixed(t.dStrecke, 9, 3));
        row[4] = formatFixed(t.dDH, 8, 3);
        row[5] = formatFixed(t.dZD0, 8, 4);
        row[6] = formatFixed(t.dTafel, 6, 3);
        row[7] = formatFixed(t.dReflektor, 6, 3);
        if (t.dDist > 0) row[8] = formatFixed(t.dDist, 9, 3);
        row[9] = formatFixed(t.dExz, 7, 3);
        row[10] = trimmed(formatFixed(t.dSeitw, 7, 3));
        if (t.dStrecke > 0 || t.dDist > 0) row[11] = formatFixed(t.dEDMNR, 10, 2);
    }
    row[12] = directionText(t.dHz1);
    row[13] = directionText(t.dHz2);
    row[14] = sun ? formatFixed(t.dZD1, 10, 6) : formatFixed(t.dZD1, 8, 4);
    row[15] = sun ? formatFixed(t.dZD2, 10, 6) : formatFixed(t.dZD2, 8, 4);
    row[16] = cp1252ToUtf8(fieldText(t.sBem));
    if (!sun && t.dZD1 > 0 && t.dZD2 > 0)
        row[17] = formatFixed((400 - (t.dZD1 + t.dZD2)) / 2 * 10000, 8, 0);
    return row;
}

void ClearDisplay(EditorState& st) {
    for (std::string& text : st.fields)
        text.clear();
    GridModel& g = st.grid;
    g.setRowCount(0);
    g.setFixedRows(0);
    g.setCurrent(0, 0);
    g.resetColumnWidths();
    st.AktRow = 0;
    st.AktCol = 0;
    ++st.displayRevision;
}

void DisplayData(EditorState& st) {
    const TStandpunkt& ps = st.PS;
    std::string name = cp1252ToUtf8(fieldText(ps.sNR));
    st.fields[FieldComboPS] = name;
    st.fields[FieldEditPS] = name;
    st.fields[FieldEditPSCode] = std::to_string(ps.iCode);
    st.fields[FieldEditPSDruck] = formatFixed(ps.dLuftDruck, 6, 2);
    st.fields[FieldEditPSTemp] = formatFixed(ps.dTemperatur, 3, 1);
    st.fields[FieldEditFernrohr] = formatFixed(ps.dFernrohr, 6, 3);
    st.fields[FieldEditEDM] = formatFixed(ps.dEDM, 6, 3);
    st.fields[FieldEditTag] = dateText(ps);
    st.fields[FieldEditZeit] = formatFixed(ps.dZeit, 4, 2);
    st.fields[FieldEditPSBem] = cp1252ToUtf8(fieldText(ps.sBem));

    GridModel& g = st.grid;
    const int n = targetCount(ps.iZiele) > kMaxZiele ? kMaxZiele : targetCount(ps.iZiele);
    g.setRowCount(n + 1);
    g.resetColumnWidths();
    g.setFixedRows(0);
    g.row(0) = gridHeaders(ps);
    g.widenForRow(0, st.measure);
    g.setFixedRows(n > 0 ? 1 : 0);
    g.setCurrent(n > 0 ? 1 : 0, g.currentCol());

    for (int r = 1; r <= n; ++r) {
        TZielpunkt& t = st.PZ[static_cast<std::size_t>(r - 1)];
        if (!isSunPointing(t) && t.dDH == 0 && t.dDist > 0 && t.dZD0 > 0) {
            t.dDH = derivedHeightDifference(t.dZD0, t.dDist, ps.dFernrohr, t.dTafel);
            st.Modified = true;
        }
        g.row(r) = targetRowTexts(ps, t);
        g.widenForRow(r, st.measure);
    }
    ++st.displayRevision;
}

} // namespace kal
