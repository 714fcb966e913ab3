// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "measurement/block_io.h"

#include "io/error.h"
#include "measurement/block_layout.h"
#include "measurement/le_codec.h"

#include <algorithm>
#include <cstring>

namespace kal {

namespace {

using Bytes = const unsigned char*;

// Translates station blocks between file bytes and records, driven by the tables kStationFields
// and kTargetFields, whose rows give a field's type, its offset in each format and the record
// member it belongs to. The readers fetch a header or target into a local array and hand it to the
// decode functions. Writing goes the other way: encodeStationV2() builds the whole block in memory
// and writeStationV2() puts it into the file with one write.
template <std::size_t N> void getText(TextField<N>& f, Bytes p) {
    std::memcpy(f.data(), p, N);
}
template <std::size_t N> void putText(unsigned char* p, const TextField<N>& f) {
    std::memcpy(p, f.data(), N);
}

// f.type decides which member pointer of the row is used, so it has to match the one that is set.
// `p` must have fieldSize(f.type) bytes.
template <class Record> void decodeField(const BlockField<Record>& f, Bytes p, Record& r) {
    switch (f.type) {
    case FieldType::Text16:
        getText(r.*f.name, p);
        break;
    case FieldType::Text20:
        getText(r.*f.remark, p);
        break;
    case FieldType::U32:
        r.*f.u32 = le::u32(p);
        break;
    case FieldType::F64:
        r.*f.f64 = le::f64(p);
        break;
    case FieldType::Byte:
        r.*f.byte = p[0];
        break;
    }
}

// The counterpart of decodeField(): a new field type needs a case in both, or blocks would not
// survive reading and writing.
template <class Record>
void encodeField(const BlockField<Record>& f, unsigned char* p, const Record& r) {
    switch (f.type) {
    case FieldType::Text16:
        putText(p, r.*f.name);
        break;
    case FieldType::Text20:
        putText(p, r.*f.remark);
        break;
    case FieldType::U32:
        le::putU32(p, r.*f.u32);
        break;
    case FieldType::F64:
        le::putF64(p, r.*f.f64);
        break;
    case FieldType::Byte:
        p[0] = r.*f.byte;
        break;
    }
}

// The version word has a row in the table but is handed over separately from the record, so both
// directions must pick it out before the general case.
bool isVersionWord(const StationField& f) {
    return f.v2 == kVersionWordAt;
}

// Decodes as many whole header fields as `avail` bytes hold (block offsets 4..103).
void decodeHeaderV2(Bytes p, std::size_t avail, TStandpunkt& ps, std::uint32_t& version) {
    for (const StationField& f : kStationFields) {
        const auto at = static_cast<std::size_t>(f.v2);
        // Stops at the first field that is not complete, which counts on the table listing the
        // fields in ascending v2 order.
        if (avail < at + fieldSize(f.type)) break;
        if (isVersionWord(f))
            version = le::u32(p + at);
        else
            decodeField(f, p + at, ps);
    }
}

void decodeTargetV2(Bytes p, TZielpunkt& t) {
    for (const TargetField& f : kTargetFields)
        decodeField(f, p + f.v2, t);
}

void encodeTargetV2(unsigned char* p, const TZielpunkt& t) {
    for (const TargetField& f : kTargetFields)
        encodeField(f, p + f.v2, t);
}

// The version-1 header fields that lie within [from, to) of the block, from the bytes there.
void decodeHeaderV1(Bytes block, std::uint32_t from, std::uint32_t to, TStandpunkt& ps) {
    // A field must lie wholly inside the range; one that crossed the boundary between two partial
    // reads would be decoded by neither.
    for (const StationField& f : kStationFields)
        if (f.v1 != kAbsent && static_cast<std::uint32_t>(f.v1) >= from &&
            static_cast<std::uint32_t>(f.v1) + fieldSize(f.type) <= to)
            decodeField(f, block + f.v1, ps);
}

} // namespace

bool startsWithVersion1Block(ByteFile& f) {
    // The deciding word occupies bytes 20 to 23, so a shorter file, an empty one included, does
    // not count as version 1.
    if (f.size() < 24) return false;
    unsigned char head[24];
    const std::uint64_t at = f.position();
    f.seek(0);
    f.read(head, sizeof head);
    // The old position is restored, so the test can be made in the middle of reading.
    f.seek(at);
    return le::u32(head + 20) <= kVersion1Limit;
}

void refuseVersion1File(ByteFile& f) {
    if (startsWithVersion1Block(f))
        throw KaloviraError("Dateiformat " + f.path() +
                            " ist nicht Ver. 2, sondern Ver. 1 – die Datei muss zuerst in Ver. 2 "
                            "umgewandelt werden (mit \"kalovira convert\" oder beim Öffnen im "
                            "Editor)");
}

std::string tooManyTargetsMessage(std::uint64_t offset, std::uint32_t count) {
    return "Beschädigter Standpunktblock bei Offset " + std::to_string(offset) + ": " +
           std::to_string(count) + " Zielpunkte angegeben, höchstens 50 möglich";
}

StationRead readStationV2(ByteFile& f, TStandpunkt& ps, TZielpunkte& pz) {
    // Both records are cleared first, so that after a short read they hold the fields that were
    // there and no remains of an earlier station.
    ps = TStandpunkt{};
    pz.fill(TZielpunkt{});
    StationRead r;
    const std::uint64_t start = f.position();
    unsigned char head[kStationHeaderV2];
    std::size_t got = f.readSome(head, sizeof head);
    if (got >= 4) r.link = le::u32(head);
    decodeHeaderV2(head, got, ps, r.version);
    // Thrown only after decoding, so the caller's record keeps what a cut-off header still held.
    if (got < sizeof head) throwReadPastEnd(start, f.path());

    // Taken as signed: 0xFFFFFFFF becomes -1 and is read as no targets, while 51 is refused. This
    // also keeps the read below within `body`.
    auto count = static_cast<std::int32_t>(ps.iZiele);
    if (count > kMaxZiele) throwDamaged(tooManyTargetsMessage(start, ps.iZiele), start, f.path());
    if (count <= 0) return r;
    unsigned char body[kMaxZiele * kTargetV2];
    const std::size_t want = static_cast<std::size_t>(count) * kTargetV2;
    got = f.readSome(body, want);
    // Only whole targets are decoded: of 400 bytes, two targets of 153 bytes each are used and the
    // remaining 94 are left.
    for (std::size_t i = 0; (i + 1) * kTargetV2 <= got; ++i)
        decodeTargetV2(body + i * kTargetV2, pz[i]);
    if (got < want) throwReadPastEnd(start + kStationHeaderV2, f.path());
    return r;
}

std::string encodeStationV2(std::uint32_t link, const TStandpunkt& ps, std::uint32_t version,
                            const TZielpunkte& pz, int targets) {
    // Limits how many targets are written, but the count word in the header comes from ps.iZiele;
    // the caller must keep the two equal.
    targets = std::clamp(targets, 0, kMaxZiele);
    // Filled with zeros, so bytes that no field covers have a defined value.
    std::string out(blockLengthV2(static_cast<std::uint32_t>(targets)), '\0');
    auto* p = reinterpret_cast<unsigned char*>(out.data());
    le::putU32(p + kLinkWordAt, link);
    for (const StationField& f : kStationFields) {
        if (isVersionWord(f))
            le::putU32(p + f.v2, version);
        else
            encodeField(f, p + f.v2, ps);
    }
    for (int i = 0; i < targets; ++i)
        encodeTargetV2(p + kStationHeaderV2 + static_cast<std::size_t>(i) * kTargetV2,
                       pz[static_cast<std::size_t>(i)]);
    return out;
}

std::uint64_t writeStationV2(ByteFile& f, std::uint64_t start, const TStandpunkt& ps,
                             std::uint32_t version, const TZielpunkte& pz, int targets) {
    // Clamped here as well, so that `end` agrees with the length of the block encodeStationV2()
    // builds.
    targets = std::clamp(targets, 0, kMaxZiele);
    const std::uint64_t end = start + blockLengthV2(static_cast<std::uint32_t>(targets));
    // Two targets at offset 410 give 104 + 2 * 153 = 410 bytes, so the end is 820 and the link
    // 821. The word has 32 bits, so end + 1 must fit into them.
    std::string bytes =
        encodeStationV2(static_cast<std::uint32_t>(end + 1), ps, version, pz, targets);
    f.seek(start);
    f.write(bytes.data(), bytes.size());
    return end;
}

void readHeadV1(ByteFile& f, TStandpunkt& ps) {
    unsigned char p[kStationHeaderV1];
    f.read(p, 28);
    decodeHeaderV1(p, 0, 28, ps);
}

// Continues where readHeadV1() stopped, with the file position at byte 28 of the block and the
// same `ps`.
void readHeadRestV1(ByteFile& f, TStandpunkt& ps) {
    unsigned char p[kStationHeaderV1];
    // Read to p + 28 so that the table's block offsets still apply; the unset bytes before it are
    // excluded by the range given below.
    f.read(p + 28, kStationHeaderV1 - 28);
    decodeHeaderV1(p, 28, kStationHeaderV1, ps);
}

void readTargetV1(ByteFile& f, TZielpunkt& t) {
    unsigned char p[kTargetV1];
    f.read(p, sizeof p);
    // Members without a place in version 1 keep the value `t` had before the call.
    for (const TargetField& field : kTargetFields)
        if (field.v1 != kAbsent) decodeField(field, p + field.v1, t);
}

} // namespace kal
