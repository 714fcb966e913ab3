#pragma once
// The target grid as a model of cell texts (UTF-8): rows of one cell per grid column, a fixed
// header row, the current cell and the column widths.
#include "editor/grid_columns.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kal {

// Pixel width of a text in the grid's font; the front end passes its font metrics.
using TextMeasure = std::function<int(std::string_view utf8)>;

class GridModel {
  public:
    static constexpr int kColumns = kGridColumnCount;
    using Row = std::array<std::string, kColumns>;

    int rowCount() const { return static_cast<int>(rows_.size()); }
    void setRowCount(int n);
    int fixedRows() const { return fixedRows_; }
    void setFixedRows(int n) { fixedRows_ = n; }

    const std::string& cell(int row, int col) const { return rows_[idx(row)][idx(col)]; }
    void setCell(int row, int col, std::string text) {
        rows_[idx(row)][idx(col)] = std::move(text);
    }
    const Row& row(int r) const { return rows_[idx(r)]; }
    Row& row(int r) { return rows_[idx(r)]; }
    void clearRow(int r) { rows_[idx(r)].fill(std::string()); }

    int currentRow() const { return curRow_; }
    int currentCol() const { return curCol_; }
    void setCurrent(int row, int col) {
        curRow_ = row;
        curCol_ = col;
    }

    const std::array<int, kColumns>& columnWidths() const { return widths_; }
    void resetColumnWidths() { widths_.fill(0); }
    // Widens every column to the width of this row's text + 4 where it is narrower.
    void widenForRow(int r, const TextMeasure& measure);

  private:
    static std::size_t idx(int i) { return static_cast<std::size_t>(i); }
    std::vector<Row> rows_;
    int fixedRows_ = 0;
    int curRow_ = 0;
    int curCol_ = 0;
    std::array<int, kColumns> widths_{};
};

// Width in characters, for front ends without fonts (tests, the command line).
int measureByCharacters(std::string_view utf8);

} // namespace kal
