// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "editor/grid_model.h"

#include "text/cp1252.h"

namespace kal {

// Keeps the refused texts in step with the rows of the grid: a smaller row count drops those past
// the new end, and removing a row moves the later ones up.
void GridModel::setRowCount(int n) {
    rows_ = n < 0 ? 0 : n;
    std::erase_if(refused_, [&](const auto& cell) { return cell.first.first >= rows_; });
}

void GridModel::widenForRow(const Row& texts, const TextMeasure& measure) {
    for (std::size_t c = 0; c < texts.size(); ++c) {
        // Without font metrics characters are counted: a text of 10 gives 14.
        const int w = (measure ? measure(texts[c]) : measureByCharacters(texts[c])) + 4;
        if (widths_[c] < w) widths_[c] = w;
    }
}

const RefusedText* GridModel::refusedAt(int row, int col) const {
    const auto it = refused_.find({row, col});
    return it == refused_.end() ? nullptr : &it->second;
}

void GridModel::removeRow(int row) {
    RefusedCells kept;
    for (auto& [cell, text] : refused_) {
        if (cell.first == row) continue;
        // With row 3 removed, a text in row 5 goes to row 4.
        kept[{cell.first > row ? cell.first - 1 : cell.first, cell.second}] = std::move(text);
    }
    refused_ = std::move(kept);
    // Only after the move, or the last row's texts would be erased instead of moved up.
    setRowCount(rows_ - 1);
}

int measureByCharacters(std::string_view utf8) {
    return static_cast<int>(utf8Length(utf8));
}

} // namespace kal
