// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// The shape of the target grid over the station's records: how many rows it has (a header row
// and one per target), the fixed header row, the current cell, the column widths, and the
// texts typed into cells that are no value of their field. The cell texts themselves are made
// from the records (display_data.h), so what a cell shows is what a save writes.
#include "services/grid_columns.h"

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kal {

// Pixel width of a text in the grid's font; the front end passes its font metrics.
using TextMeasure = std::function<int(std::string_view utf8)>;

// A text typed into a cell or field that is no value of it: shown as typed and marked, never
// stored.
struct RefusedText {
    std::string text;    // as typed, UTF-8
    std::string problem; // why it is no value, German

    bool operator==(const RefusedText&) const = default;
};

class GridModel {
  public:
    static constexpr int kColumns = kGridColumnCount;
    using Row = std::array<std::string, kColumns>;
    using Cell = std::pair<int, int>; // row, column
    using RefusedCells = std::map<Cell, RefusedText>;

    int rowCount() const { return rows_; }
    void setRowCount(int n);
    int fixedRows() const { return fixedRows_; }
    void setFixedRows(int n) { fixedRows_ = n; }

    int currentRow() const { return curRow_; }
    int currentCol() const { return curCol_; }
    void setCurrent(int row, int col) {
        curRow_ = row;
        curCol_ = col;
    }

    const std::array<int, kColumns>& columnWidths() const { return widths_; }
    void resetColumnWidths() { widths_.fill(0); }
    // Widens every column to the width of this row's text + 4 where it is narrower.
    void widenForRow(const Row& texts, const TextMeasure& measure);

    // Refused texts by cell, in row order.
    const RefusedCells& refused() const { return refused_; }
    const RefusedText* refusedAt(int row, int col) const;
    void refuse(int row, int col, RefusedText text) { refused_[{row, col}] = std::move(text); }
    void accept(int row, int col) { refused_.erase({row, col}); }
    void setRefused(RefusedCells cells) { refused_ = std::move(cells); }
    // Row `row` is gone: the refused texts of the rows below move up with them.
    void removeRow(int row);

  private:
    int rows_ = 0;
    int fixedRows_ = 0;
    int curRow_ = 0;
    int curCol_ = 0;
    std::array<int, kColumns> widths_{};
    RefusedCells refused_;
};

// Width in characters, for front ends without fonts (tests, the command line).
int measureByCharacters(std::string_view utf8);

} // namespace kal
