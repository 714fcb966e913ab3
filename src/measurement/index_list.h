// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// A list of named block offsets (the station index and the target-point index): entries in
// insertion order or, in sorted mode, in alphabetical order ignoring case; one selected or none.
#include <cstdint>
#include <string>
#include <vector>

namespace kal {

struct IndexEntry {
    std::string text; // Windows-1252 bytes of the name
    std::uint32_t offset = 0;
};

class IndexList {
  public:
    const std::vector<IndexEntry>& entries() const { return entries_; }
    int count() const { return static_cast<int>(entries_.size()); }
    const IndexEntry& at(int i) const { return entries_[static_cast<std::size_t>(i)]; }
    bool empty() const { return entries_.empty(); }

    void clear();
    // Appends, or inserts at its alphabetical place in sorted mode; returns the position.
    int add(IndexEntry entry);
    void remove(int i);
    void setOffset(int i, std::uint32_t offset) {
        entries_[static_cast<std::size_t>(i)].offset = offset;
    }
    // Lowers every offset above `above`, except entry `except`, by `by`.
    void shiftOffsetsAbove(std::uint32_t above, std::uint32_t by, int except);

    bool sorted() const { return sorted_; }
    // Switching on sorts the entries; switching off keeps their order (the caller rebuilds).
    void setSorted(bool on);

    int selected() const { return selected_; }
    void select(int i) { selected_ = (i >= 0 && i < count()) ? i : -1; }
    // Selects the first entry with this offset, or none.
    void selectOffset(std::uint32_t offset);
    int findOffset(std::uint32_t offset) const;

    // Bumped on every change of the entries, so views know when to refill.
    std::uint64_t revision() const { return revision_; }

  private:
    std::vector<IndexEntry> entries_;
    bool sorted_ = false;
    int selected_ = -1;
    std::uint64_t revision_ = 0;
};

// Case-insensitive order of Windows-1252 texts.
bool lessIgnoringCase(const std::string& a, const std::string& b);

} // namespace kal
