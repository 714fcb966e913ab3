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
    if (src.size() == 0) return;
    unsigned char head[24];
    src.seek(0);
    src.read(head, sizeof head);
    if (le::u32(head + 20) <= kVersion1Limit)
        throw KaloviraError("Dateiformat " + src.path() +
                            " ist nicht Ver. 2 – die Datei muss zuerst von Ver. 1 in Ver. 2 "
                            "umgewandelt werden; es wurde nichts angehängt");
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
    MeasurementFile src(srcPath, FileMode::ReadOnly);
    refuseVersion1(src);

    const std::uint64_t total = src.size();
    const std::uint64_t base = dest.size();
    if (base + total + 1 > 0xFFFFFFFFull) refuseFileTooLarge();

    int count = 0;
    changeSafely(dest, {{}, base, base + total, {}, {}}, [&] {
        std::string out;
        std::uint64_t at = base; // where `out` goes in the destination
        auto flush = [&] {
            dest.seek(at);
            dest.write(out.data(), out.size());
            at += out.size();
            out.clear();
        };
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
            if (out.size() >= kWriteAt) {
                flush();
                if (progress) progress(src.position(), total);
            }
        }
        if (!out.empty()) flush();
    });
    if (progress) progress(total, total);
    updateView(dest, view);
    src.close();
    dest.close();
    return count;
}

} // namespace kal
