#include "editor/grid_model.h"

#include "text/cp1252.h"

namespace kal {

void GridModel::setRowCount(int n) {
    rows_.resize(static_cast<std::size_t>(n < 0 ? 0 : n));
}

void GridModel::widenForRow(int r, const TextMeasure& measure) {
    const Row& cells = rows_[idx(r)];
    for (int c = 0; c < kColumns; ++c) {
        int w = (measure ? measure(cells[idx(c)]) : measureByCharacters(cells[idx(c)])) + 4;
        if (widths_[idx(c)] < w) widths_[idx(c)] = w;
    }
}

int measureByCharacters(std::string_view utf8) {
    return static_cast<int>(utf8Length(utf8));
}

} // namespace kal
