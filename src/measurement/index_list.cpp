// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "measurement/index_list.h"

#include <algorithm>

namespace kal {

namespace {
// Maps a Windows-1252 capital to its small letter: 'A' (65) becomes 97 and 0x8A becomes 0x9A. 0xD7
// is the multiplication sign and has no small form; 0x9F pairs with 0xFF, outside both regular
// distances.
unsigned char fold(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
    if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<unsigned char>(c + 16);
    if (c == 0x9F) return 0xFF;
    return c;
}
} // namespace

bool lessIgnoringCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return fold(static_cast<unsigned char>(x)) < fold(static_cast<unsigned char>(y));
    });
}

void IndexList::clear() {
    entries_.clear();
    selected_ = -1;
    ++revision_;
}

int IndexList::add(IndexEntry entry) {
    ++revision_;
    if (!sorted_) {
        entries_.push_back(std::move(entry));
        return count() - 1;
    }
    // upper_bound puts an entry behind those that compare equal, so equal names keep the order in
    // which they were added.
    auto it = std::upper_bound(
        entries_.begin(), entries_.end(), entry,
        [](const IndexEntry& a, const IndexEntry& b) { return lessIgnoringCase(a.text, b.text); });
    int pos = static_cast<int>(it - entries_.begin());
    entries_.insert(it, std::move(entry));
    // The selected entry has moved back by one place, and its index has to follow.
    if (selected_ >= pos) ++selected_;
    return pos;
}

// i must be a valid position; erasing outside the list is undefined.
void IndexList::remove(int i) {
    entries_.erase(entries_.begin() + i);
    if (selected_ == i)
        selected_ = -1;
    else if (selected_ > i)
        --selected_;
    ++revision_;
}

// With above = 100 and by = 50, offset 100 stays and 300 becomes 250. by must not exceed an offset
// it lowers, since the unsigned subtraction would wrap.
void IndexList::shiftOffsetsAbove(std::uint32_t above, std::uint32_t by, int except) {
    for (int i = 0; i < count(); ++i)
        if (i != except && entries_[static_cast<std::size_t>(i)].offset > above)
            entries_[static_cast<std::size_t>(i)].offset -= by;
    ++revision_;
}

void IndexList::setSorted(bool on) {
    sorted_ = on;
    if (on) {
        std::stable_sort(entries_.begin(), entries_.end(),
                         [](const IndexEntry& a, const IndexEntry& b) {
                             return lessIgnoringCase(a.text, b.text);
                         });
        // The sort reassigns the positions, so the old index could name another entry.
        selected_ = -1;
    }
    ++revision_;
}

int IndexList::findOffset(std::uint32_t offset) const {
    for (int i = 0; i < count(); ++i)
        if (entries_[static_cast<std::size_t>(i)].offset == offset) return i;
    return -1;
}

void IndexList::selectOffset(std::uint32_t offset) {
    selected_ = findOffset(offset);
}

} // namespace kal
