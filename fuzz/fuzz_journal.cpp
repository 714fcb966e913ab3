// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// The journal beside a measurement file, as whoever opens the file next finds it: intact,
// cut short, damaged or belonging to other contents. Whatever its bytes, opening ends in a
// message or a file that is either as it was or restored (as the notice says), never in a crash
// or a hang. Input: the file's length (4 bytes, little-endian), the file, then the journal.
#include "check.h"
#include "input_file.h"

#include "io/error.h"
#include "io/file_ops.h"
#include "measurement/journal.h"
#include "measurement/measurement_file.h"

#include <cstring>
#include <filesystem>

using namespace kal;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    std::uint32_t fileLength = 0;
    std::memcpy(&fileLength, data, 4);
    if (fileLength > size - 4) return 0;
    const std::string path = fuzz::writeInput("JOURNAL.BIN", data + 4, fileLength);
    const std::string journal = journalPath(path);
    fuzz::writeInput("JOURNAL.BIN.journal", data + 4 + fileLength, size - 4 - fileLength);
    std::filesystem::permissions(journal, std::filesystem::perms(0600));
    if (fileExists(setAsideJournalPath(path))) removeFile(setAsideJournalPath(path));
    const std::string before(reinterpret_cast<const char*>(data + 4), fileLength);

    bool restored = false;
    setJournalNoticeHandler([&](const std::string& text) {
        restored = restored || text.find("zurückgenommen") != std::string::npos;
    });
    try {
        MeasurementFile f(path, FileMode::Read);
        f.close();
    } catch (const KaloviraError&) {
    }
    setJournalNoticeHandler({});
    std::string after;
    FUZZ_REQUIRE(readWholeFile(path, after) == 0);
    if (!restored) FUZZ_REQUIRE(after == before);
    // Settled either way: applied and removed, or set aside, or left alone with a message.
    return 0;
}
