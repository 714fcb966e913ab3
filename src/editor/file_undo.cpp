// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "editor/file_undo.h"

#include "measurement/measurement_file.h"

#include <algorithm>

namespace kal {

// Keeps the bytes a change is about to replace and later puts them back. readBeforeImage copies
// the stretches named by the caller, together with the file size; writeBeforeImage writes them
// over the changed file and restores that size. Both check the file before they touch its
// contents, as the offsets hold only for the state they were taken from.
std::optional<BeforeImage>
readBeforeImage(const std::string& path, const FileStamp& seen,
                const std::function<std::vector<ByteRange>(ByteFile& f)>& replaced,
                std::uint64_t limit) {
    MeasurementFile f(path);
    if (f.stamp() != seen) throw FileChangedError(path);
    std::vector<ByteRange> ranges = replaced(f);
    // BeforeImage promises sorted stretches, and overwritten() relies on it: it joins a range only
    // with the last one.
    std::sort(ranges.begin(), ranges.end(),
              [](const ByteRange& a, const ByteRange& b) { return a.offset < b.offset; });
    // Added up before anything is read, so an image above the limit costs no memory.
    std::uint64_t total = 0;
    for (const ByteRange& r : ranges)
        total += r.length;
    if (total > limit) return std::nullopt;
    BeforeImage image;
    image.size = f.size();
    for (const ByteRange& r : ranges) {
        if (r.length == 0) continue;
        BlockPatch p{r.offset, std::string(static_cast<std::size_t>(r.length), '\0')};
        f.seek(r.offset);
        f.read(p.bytes.data(), p.bytes.size());
        image.stretches.push_back(std::move(p));
    }
    f.close();
    return image;
}

namespace {

// Every stretch of the file as it is now (`size` bytes) that writing the image back
// overwrites or cuts off.
std::vector<ByteRange> overwritten(const BeforeImage& image, std::uint64_t size) {
    std::vector<ByteRange> ranges;
    auto add = [&](std::uint64_t from, std::uint64_t to) {
        if (from >= to) return;
        // Touching ranges become one: with {950, 50} last and a file to be cut from 1200 to 1000
        // bytes, adding 1000 to 1200 gives {950, 250}.
        if (!ranges.empty() && ranges.back().offset + ranges.back().length >= from) {
            const std::uint64_t end = std::max(ranges.back().offset + ranges.back().length, to);
            ranges.back().length = end - ranges.back().offset;
        } else {
            ranges.push_back({from, to - from});
        }
    };
    for (const BlockPatch& p : image.stretches)
        add(p.offset, std::min(p.offset + p.bytes.size(), size));
    add(image.size, size); // cut off
    return ranges;
}

} // namespace

void writeBeforeImage(const std::string& path, const BeforeImage& image, FileView& view,
                      const std::vector<std::string>* protocolLines) {
    MeasurementFile f(path, FileMode::Change);
    checkView(f, &view);
    const std::uint64_t size = f.size();
    ChangePlan plan;
    plan.keep = overwritten(image, size);
    plan.minSize = std::min(size, image.size);
    plan.maxSize = std::max(size, image.size);
    plan.newSize = image.size;
    planWrites(plan, image.stretches);
    plan.appendsProtocol = protocolLines != nullptr;
    const std::string protocol = protocolLines ? protocolPath(f.realPath()) : std::string();
    changeSafely(f, plan, [&] {
        if (protocolLines) appendProtocolLines(protocol, *protocolLines);
        for (const BlockPatch& p : image.stretches) {
            f.seek(p.offset);
            f.write(p.bytes.data(), p.bytes.size());
        }
        // Only a file that grew needs cutting. One that was shortened grows again through the
        // writes above, so its lost end must be among the stretches.
        if (size > image.size) f.truncate(image.size);
    });
    updateView(f, &view);
    f.close();
}

} // namespace kal
