// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// StringGrid1: a table whose first column (the target names) stays in place while the other
// columns scroll sideways. A second view lies over the first column and shares the model,
// the selection and the current cell; the user may drag every column border in either.
#include <QTableView>

namespace kal {

class FrozenColumnTable : public QTableView {
    Q_OBJECT
  public:
    explicit FrozenColumnTable(QWidget* parent = nullptr);
    void setModel(QAbstractItemModel* model) override;
    QTableView* frozenView() const;
    // Hides the title row (model row 0, shown as the header instead) in both views.
    void hideTitleRow();
    // Up and down only for the name column, which is always in sight.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

  protected:
    void resizeEvent(QResizeEvent* e) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void updateGeometries() override;

  private:
    void placeFrozen();
    void followCurrent(const QModelIndex& current);
    class Frozen;
    Frozen* frozen_;
};

} // namespace kal
