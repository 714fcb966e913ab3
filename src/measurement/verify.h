// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// A check of a whole measurement file, both ways: along the link words as the editor walks
// it, and block after block as the export reads it.
#include "measurement/records.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kal {

struct VerifyFinding {
    std::uint64_t offset = 0; // block offset the finding belongs to
    std::string text;         // German, UTF-8; as found at `offset`
    // The same finding in consecutive blocks is one finding: how many blocks, the last one.
    std::uint64_t count = 1;
    std::uint64_t lastOffset = 0;
};

// Findings kept one by one; beyond them they are only counted.
inline constexpr std::size_t kMaxVerifyFindings = 1000;

struct VerifyReport {
    std::uint64_t fileSize = 0;
    std::uint64_t blocks = 0; // blocks read in sequence
    std::vector<VerifyFinding> findings;
    std::uint64_t moreFindings = 0; // found beyond kMaxVerifyFindings, not kept
    bool sound() const { return findings.empty() && moreFindings == 0; }
};

// Reports every inconsistency: a wrong link word, a chain that leads backwards, beyond the
// end or ends early, a block cut short, more than 50 targets, trailing bytes, a version-1
// file, a number field that holds NaN or infinity. An interrupted change is settled first (see
// journal.h); otherwise it reads only; at most the 50 targets of a block are counted. Memory
// does not grow with the file: runs of equal findings are merged and the findings kept are
// bounded.
VerifyReport verifyMeasurementFile(const std::string& path);

// Why a file that is not sound cannot be used as it is: its first finding and how many more
// there are (a version-1 file: that it must be converted).
std::string unsoundMessage(const std::string& path, const VerifyReport& report);

// One finding as a line: where, what, and how many blocks in a row it covers.
std::string findingLine(const VerifyFinding& f);

// A number field of a station or its targets that holds no finite value: no data, but a
// finding that every reader must report rather than pass on.
struct NonFiniteField {
    int target = -1;           // 0-based; -1: the station's own field
    const char* field = "";    // the record field, e.g. "dExz"
    double value = 0;          // NaN or an infinity
    std::uint32_t inBlock = 0; // where its 8 bytes lie, counted from the block's start
};

// Calls `found` for every non-finite number field of the station and its first `targets`
// targets, in file order.
void forEachNonFinite(const TStandpunkt& ps, const TZielpunkte& pz, int targets,
                      const std::function<void(const NonFiniteField&)>& found);

// "NaN", "+unendlich" or "-unendlich".
std::string nonFiniteName(double value);

// Where the value lies and what it is, for messages: "Standpunkt 1004, Zielpunkt 1003 (Nr. 2),
// Feld dExz: -unendlich statt einer Zahl".
std::string nonFiniteText(const TStandpunkt& ps, const TZielpunkte& pz, const NonFiniteField& f);

} // namespace kal
