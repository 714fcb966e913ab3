// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "measurement/append.h"

#include "io/error.h"
#include "io/file_ops.h"
#include "measurement/block_chain.h"
#include "measurement/block_io.h"
#include "measurement/le_codec.h"
#include "measurement/measurement_file.h"
#include "measurement/records.h"
#include "measurement/safe_change.h"

namespace kal {

namespace {

constexpr std::size_t kWriteAt = 1 << 20;

void refuseVersion1(ByteFile& src) {
    if (startsWithVersion1Block(src))
        throw KaloviraError("Dateiformat " + src.path() +
                            " ist nicht Ver. 2 – die Datei muss zuerst von Ver. 1 in Ver. 2 "
                            "umgewandelt werden; es wurde nichts angehängt");
}

// Stations are appended only to a sound version-2 file (or an empty one): after random bytes
// or a broken chain they could never be reached.
void refuseUnfitDestination(ByteFile& dest) {
    if (startsWithVersion1Block(dest))
        throw KaloviraError("Dateiformat " + dest.path() +
                            " ist Ver. 1 – an diese Datei kann nichts angehängt werden, bevor sie "
                            "mit \"kalovira convert\" in Ver. 2 umgewandelt ist; es wurde nichts "
                            "angehängt");
    try {
        walkCheckedChain(dest);
    } catch (const KaloviraError& e) {
        throw KaloviraError(dest.path() + " ist keine intakte Messdatei (" + e.what() +
                                "); es wurde nichts angehängt",
                            e.kind(), e.errnoValue(), e.offset());
    }
}

// The source's blocks as they go into the destination from `base` on, each link word set anew,
// given to `sink` in pieces of about a megabyte. Returns the number of blocks.
int relinkedBlocks(ByteFile& src, std::uint64_t base,
                   const std::function<void(std::string_view)>& sink) {
    std::string out;
    std::uint64_t at = base; // where `out` goes in the destination
    int count = 0;
    unsigned char block[kMaxBlockV2];
    src.seek(0);
    while (!src.atEnd()) {
        const std::uint64_t blockAt = src.position();
        src.read(block, kStationHeaderV2);
        const std::uint32_t n = le::u32(block + 28);
        if (static_cast<std::int32_t>(n) > kMaxZiele)
            throwDamaged(tooManyTargetsMessage(blockAt, n), blockAt);
        const std::uint32_t length = blockLengthV2(static_cast<std::uint32_t>(targetCount(n)));
        src.read(block + kStationHeaderV2, length - kStationHeaderV2);
        const std::uint64_t start = at + out.size();
        le::putU32(block, static_cast<std::uint32_t>(start + length + 1));
        out.append(reinterpret_cast<const char*>(block), length);
        ++count;
        // Every piece but the last ends on a multiple of the journal's piece, so that a write cut
        // short leaves whole pieces.
        const std::uint64_t end = at + out.size();
        if (out.size() >= kWriteAt && end % kJournalPiece < length) {
            const auto whole = static_cast<std::size_t>(end / kJournalPiece * kJournalPiece - at);
            sink(std::string_view(out).substr(0, whole));
            out.erase(0, whole);
            at += whole;
        }
    }
    if (!out.empty()) sink(out);
    return count;
}

} // namespace

std::string importedMessage(int count) {
    return std::to_string(count) + " Standpunkte importiert";
}

int ImportKalovirabin(const std::string& destPath, const std::string& srcPath,
                      const std::function<void(std::uint64_t, std::uint64_t)>& progress,
                      FileView* view) {
    if (destPath.empty())
        throw KaloviraError("Keine Messdatei geöffnet – bitte zuerst die Datei öffnen, an die "
                            "angehängt werden soll");
    if (sameFile(destPath, srcPath))
        throw KaloviraError("Die Datei " + srcPath +
                            " ist die geöffnete Messdatei und kann nicht an sich selbst angehängt "
                            "werden; es wurde nichts angehängt");
    MeasurementFile dest(destPath, FileMode::Change);
    checkView(dest, view);
    refuseUnfitDestination(dest);
    MeasurementFile src(srcPath, FileMode::Read);
    refuseVersion1(src);

    const std::uint64_t total = src.size();
    const std::uint64_t base = dest.size();
    if (base + total + 1 > 0xFFFFFFFFull) refuseFileTooLarge();

    ChangePlan plan;
    plan.minSize = base;
    plan.maxSize = plan.newSize = base + total;
    plan.grown = [&](const std::function<void(std::string_view)>& sink) {
        relinkedBlocks(src, base, sink);
    };
    int count = 0;
    changeSafely(dest, plan, [&] {
        std::uint64_t at = base;
        count = relinkedBlocks(src, base, [&](std::string_view piece) {
            dest.seek(at);
            dest.write(piece.data(), piece.size());
            at += piece.size();
            if (progress) progress(src.position(), total);
        });
    });
    if (progress) progress(total, total);
    updateView(dest, view);
    src.close();
    dest.close();
    return count;
}

} // namespace kal
