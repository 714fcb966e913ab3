// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// The journal's record: its layout, and the test whether a file is in a state its change
// passes through.
//
// Layout, little-endian 64-bit words: the magic; the file's device and inode, its size
// before, smallest, largest and final size, the fingerprint of all its bytes before; the move
// (flag, to, by); the protocol (flag, made by the change, device, inode, size before); the
// kept stretches (count, offset and length of each); the written stretches (the same); the
// fingerprints of the appended pieces (count, each); then the kept bytes, the written bytes,
// and a fingerprint of everything before it. A record is used only when it is complete and
// that fingerprint holds.
#include "measurement/journal.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kal {

class ByteFile;
class NewFile;

struct JournalRecord {
    std::uint64_t device = 0, inode = 0;
    std::uint64_t oldSize = 0, minSize = 0, maxSize = 0, newSize = 0;
    std::uint64_t oldFingerprint = 0;
    std::optional<BlockMove> move;
    bool protocol = false, protocolCreated = false;
    std::uint64_t protocolDevice = 0, protocolInode = 0, protocolSize = 0;
    std::vector<ByteRange> keep;   // sorted, apart
    std::vector<ByteRange> writes; // sorted, apart
    std::vector<std::uint64_t> pieces;
    // Where the bytes of each kept and written stretch lie in the journal.
    std::vector<std::uint64_t> keepAt, writeAt;
};

// The record of `plan` on the file as it is now (its fingerprint read from `f`); a plan that
// does not fit the file is a fault of the program.
JournalRecord recordFor(ByteFile& f, const ChangePlan& plan);
// Writes the record with the kept bytes (from `f`) and the written ones (from `plan`).
void writeRecord(NewFile& j, const JournalRecord& r, ByteFile& f, const ChangePlan& plan);
// Reads a complete, intact record; false for anything else.
bool readRecord(ByteFile& j, JournalRecord& r);

// The file is the one the record was written for, in a state its change passes through: every
// byte outside the kept stretches as before, every byte inside old or new, every appended byte
// new.
bool recordMatches(const JournalRecord& r, ByteFile& j, ByteFile& f);
// Puts the file back as it was before the change, and syncs it.
void restoreFrom(const JournalRecord& r, ByteFile& j, ByteFile& f);

} // namespace kal
