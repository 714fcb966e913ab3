// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "network/point_status.h"

#include "network/robust_adjustment.h"

#include <cmath>

namespace kal {

// Flags suspect observations first, then adds each point's own reasons; bits accumulate and
// statusOf() weighs them. `determinations` and `spread` need an entry for each point, since they
// are read unchecked.
std::vector<std::uint8_t> statusReasons(const StatusInput& in,
                                        const std::vector<int>& determinations,
                                        const std::vector<double>& spread,
                                        const std::vector<double>& relativeStdev,
                                        const std::function<bool(std::uint32_t)>& onTwoPoints,
                                        const std::function<bool(std::uint32_t)>& checkedAlone) {
    std::vector<std::uint8_t> reasons(in.pointCount, 0);
    if (in.observations)
        for (const NetworkObservation& o : *in.observations)
            if (o.suspect) reasons[o.to] |= kFlagged;
    // Gives 0 where there was no adjustment or it has no entry for the point.
    auto checkOf = [](const std::vector<std::uint8_t>* v, std::uint32_t p) -> std::uint8_t {
        return v && p < v->size() ? (*v)[p] : 0;
    };
    for (std::uint32_t p = 0; p < in.pointCount; ++p) {
        std::uint8_t& r = reasons[p];
        const std::uint8_t plane = checkOf(in.planeCheck, p);
        const std::uint8_t height = checkOf(in.heightCheck, p);
        const bool adjusted = plane != 0;
        // The adjustment's verdict replaces the count: a point determined three times but untested
        // in plane still gets kOnce. Without an adjustment one determination sets it and two do
        // not.
        if (adjusted ? (plane == kUntested || height == kUntested)
                     : determinations[p] <= 1 && !checkedAlone(p))
            r |= kOnce;
        else if (plane == kWeaklyChecked || height == kWeaklyChecked)
            r |= kWeak;
        if (onTwoPoints(p) && determinations[p] <= 1) r |= kTwoPoints;
        // Determinations that differ tell of a gross error where nothing else can: where the
        // adjustment tests the point, the observation at fault is flagged instead.
        if (spread[p] > in.spreadLimit && !(adjusted && plane != kUntested)) r |= kSpread;
        // The spread limit serves here as the limit for the standard deviation too: with 0.03, a
        // value of 0.04 makes the point weak. The size test covers the empty vector.
        if (adjusted && p < relativeStdev.size() && relativeStdev[p] > in.spreadLimit) r |= kWeak;
    }
    return reasons;
}

// Suspicion outranks missing control, so a point both flagged and determined once is suspect.
// Unreached is not given here, as no reason bit stands for it.
PointStatus statusOf(std::uint8_t reasons) {
    if (reasons & (kFlagged | kSpread)) return PointStatus::Suspect;
    if (reasons & (kOnce | kTwoPoints | kWeak)) return PointStatus::Uncontrolled;
    return PointStatus::Controlled;
}

const char* statusText(PointStatus s) {
    switch (s) {
    case PointStatus::Controlled:
        return "kontrolliert";
    case PointStatus::Uncontrolled:
        return "unkontrolliert";
    case PointStatus::Suspect:
        return "verdächtig";
    case PointStatus::Unreached:
        break;
    }
    return "nicht erreichbar";
}

// The table sets the order of the words, whatever the bit values: kOnce with kFlagged reads
// "verdächtige Beobachtung, einmal bestimmt". No bits give an empty text.
std::string reasonText(std::uint8_t reasons) {
    static constexpr std::pair<StatusReason, const char*> kTexts[] = {
        {kFlagged, "verdächtige Beobachtung"},
        {kSpread, "Bestimmungen streuen"},
        {kTwoPoints, "freie Station auf 2 Punkten"},
        {kOnce, "einmal bestimmt"},
        {kWeak, "schwach bestimmt"},
    };
    std::string text;
    for (const auto& [bit, words] : kTexts)
        if (reasons & bit) {
            if (!text.empty()) text += ", ";
            text += words;
        }
    return text;
}

const char* kindText(ObservationKind k) {
    switch (k) {
    case ObservationKind::Direction:
        return "Richtung";
    case ObservationKind::Distance:
        return "Strecke";
    case ObservationKind::HeightDifference:
        break;
    }
    return "Höhenunterschied";
}

} // namespace kal
