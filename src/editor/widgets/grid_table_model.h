// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// Shows the editor's grid to a QTableView: each cell as the records make it, a text that is
// no value marked, with the reason as its tool tip. Rows are the grid's rows.
#include <QAbstractTableModel>
#include <QColor>

namespace kal {

// The background of a field or cell whose text is no value of it.
inline const QColor kMarkedBackground{255, 205, 205};

class Editor;

class GridTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit GridTableModel(Editor& editor, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // The grid's row 0 (the titles) is shown as the header; the view hides it as a row.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Called after every operation: a new display rebuilds, anything else repaints.
    void sync();

  private:
    Editor& editor_;
    std::uint64_t shownRevision_ = ~0ull;
    int shownRows_ = -1;
};

} // namespace kal
