#pragma once
// A check of a whole measurement file, both ways: along the link words as the editor walks
// it, and block after block as the export reads it.
#include <cstdint>
#include <string>
#include <vector>

namespace kal {

struct VerifyFinding {
    std::uint64_t offset = 0; // block offset the finding belongs to
    std::string text;         // German, UTF-8
};

struct VerifyReport {
    std::uint64_t fileSize = 0;
    std::uint64_t blocks = 0; // blocks read in sequence
    std::vector<VerifyFinding> findings;
    bool sound() const { return findings.empty(); }
};

// Reports every inconsistency: a wrong link word, a chain that leads backwards, beyond the
// end or ends early, a block cut short, more than 50 targets, trailing bytes, a version-1
// file, an interrupted change. Reads only; at most the 50 targets of a block are counted.
VerifyReport verifyMeasurementFile(const std::string& path);

} // namespace kal
