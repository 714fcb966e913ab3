// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "editor/widgets/grid_table_model.h"

#include "editor/display_data.h"
#include "editor/editor.h"

#include <QBrush>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>

namespace kal {

// Serves the editor's grid to table views without a copy of its own: sizes, texts, colours and
// flags are read from the editor's state at each call, so the editor must outlive the model. An
// edit goes through setData() to the editor, and the whole row is then announced as changed.
// Changes made elsewhere reach the views only through sync(), which compares the remembered
// revision and row count to choose between rebuilding and repainting.
GridTableModel::GridTableModel(Editor& editor, QObject* parent)
    : QAbstractTableModel(parent), editor_(editor) {}

int GridTableModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: a cell used as parent has no rows or columns below it.
    return parent.isValid() ? 0 : editor_.state().grid.rowCount();
}

int GridTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : GridModel::kColumns;
}

QVariant GridTableModel::data(const QModelIndex& index, int role) const {
    const EditorState& st = editor_.state();
    // The grid may shrink before sync() tells the views, so an index can still name a row that is
    // gone.
    if (!index.isValid() || index.row() >= st.grid.rowCount()) return {};
    const bool fixed = index.row() < st.grid.fixedRows();
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(gridCellText(st, index.row(), index.column()));
    case Qt::EditRole: // without the blanks that align the numbers
        return QString::fromStdString(gridCellText(st, index.row(), index.column())).trimmed();
    case Qt::BackgroundRole:
        // Decided before the problem check, so a title row keeps the button colour.
        if (fixed) return QGuiApplication::palette().brush(QPalette::Button);
        if (!gridCellProblem(st, index.row(), index.column()).empty())
            return QBrush(kMarkedBackground);
        return {};
    case Qt::ForegroundRole:
        // Unlocked data shows in red; an empty value leaves the view its own text colour.
        if (!fixed && !st.DataLocked) return QBrush(Qt::red);
        return {};
    case Qt::ToolTipRole: {
        const std::string problem = gridCellProblem(st, index.row(), index.column());
        if (problem.empty()) return {};
        return QString::fromStdString(problem);
    }
    default:
        return {};
    }
}

QVariant GridTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    const EditorState& st = editor_.state();
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || st.grid.rowCount() == 0 ||
        section < 0 || section >= GridModel::kColumns)
        return {};
    return QString::fromStdString(gridCellText(st, 0, section));
}

bool GridTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid()) return false;
    // The editor takes the column before the row, the reverse of a model index.
    editor_.StringGrid1SetEditText(index.column(), index.row(), value.toString().toStdString());
    // The row's derived cells follow (VIdx, a sun pointing's cells).
    emit dataChanged(this->index(index.row(), 0),
                     this->index(index.row(), GridModel::kColumns - 1));
    return true;
}

Qt::ItemFlags GridTableModel::flags(const QModelIndex& index) const {
    const EditorState& st = editor_.state();
    Qt::ItemFlags f = Qt::ItemIsEnabled;
    // Row 0 holds the titles, also when it is not fixed (a station without targets).
    if (index.row() == 0 || index.row() < st.grid.fixedRows()) return f;
    f |= Qt::ItemIsSelectable;
    // Records start below the titles, so row 3 asks for PZ[2]. Row 0 has returned above, which
    // keeps this index from going negative.
    if (!st.DataLocked && st.stationShown && index.row() < st.grid.rowCount() &&
        cellEditable(gridColumn(index.column()), st.PZ[static_cast<std::size_t>(index.row() - 1)]))
        f |= Qt::ItemIsEditable;
    return f;
}

void GridTableModel::sync() {
    const EditorState& st = editor_.state();
    // The remembered row count starts at -1, so the first call always rebuilds. A changed number
    // of rows needs a rebuild even at the same revision, as dataChanged cannot announce it.
    if (st.displayRevision != shownRevision_ || st.grid.rowCount() != shownRows_) {
        beginResetModel();
        shownRevision_ = st.displayRevision;
        shownRows_ = st.grid.rowCount();
        endResetModel();
    } else if (rowCount() > 0) {
        // A repaint, unlike a reset, leaves the selection and the current cell alone.
        emit dataChanged(index(0, 0), index(rowCount() - 1, GridModel::kColumns - 1));
        emit headerDataChanged(Qt::Horizontal, 0, GridModel::kColumns - 1);
    }
}

} // namespace kal
