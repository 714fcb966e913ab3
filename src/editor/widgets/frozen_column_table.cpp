// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "editor/widgets/frozen_column_table.h"

#include <QHeaderView>
#include <QScrollBar>

namespace kal {

// The view over the first column: it edits its own cells and passes the way right on to the
// table below.
class FrozenColumnTable::Frozen : public QTableView {
  public:
    explicit Frozen(QWidget* parent) : QTableView(parent) {}
    // The inherited three-argument edit() is protected; this public way in lets the outer table
    // open an editor here.
    bool editCell(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
        return QTableView::edit(index, trigger, event);
    }

  protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
        const QModelIndex cur = currentIndex();
        // Column 1 is hidden in this view, so the target is named directly. Once it becomes the
        // shared current cell, followCurrent() moves the focus to the table.
        if (cur.isValid() && (action == MoveRight || action == MoveNext) &&
            model()->columnCount() > 1)
            return model()->index(cur.row(), 1);
        return QTableView::moveCursor(action, modifiers);
    }
};

FrozenColumnTable::FrozenColumnTable(QWidget* parent)
    : QTableView(parent), frozen_(new Frozen(this)) {
    frozen_->setObjectName("StringGrid1Names");
    frozen_->verticalHeader()->hide();
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setFrameShape(QFrame::NoFrame);
    frozen_->setStyleSheet(QStringLiteral("QTableView { border-right: 1px solid palette(mid); }"));
    // Both views scroll by pixels, so a value of one vertical scroll bar means the same offset in
    // the other.
    frozen_->setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    horizontalHeader()->setSectionsClickable(false);
    frozen_->horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    frozen_->horizontalHeader()->setHighlightSections(false);

    // The two headers keep column 0 equally wide. Dragged to 120 in the frozen header, the table's
    // column is set to 120; its signal then finds the frozen one already at 120, so the exchange
    // ends there and only the placing follows.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int section, int, int size) {
                if (section != 0) return;
                if (frozen_->columnWidth(0) != size) frozen_->setColumnWidth(0, size);
                placeFrozen();
            });
    connect(frozen_->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int section, int, int size) {
                if (section == 0 && columnWidth(0) != size) setColumnWidth(0, size);
            });
    // The bars drive each other. Setting a value a bar already has emits nothing, which ends the
    // loop.
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(frozen_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
}

QTableView* FrozenColumnTable::frozenView() const {
    return frozen_;
}

// The model must not be null, as hideTitleRow() reads it at once. The base call comes first
// because it creates the selection model that the frozen view then takes over in place of its own.
void FrozenColumnTable::setModel(QAbstractItemModel* model) {
    QTableView::setModel(model);
    frozen_->setModel(model);
    frozen_->setSelectionModel(selectionModel());
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& cur) { followCurrent(cur); });
    // Connected after both views took the model, so on a reset their own handlers run before the
    // rows and columns are hidden again.
    connect(model, &QAbstractItemModel::modelReset, this, [this] { hideTitleRow(); });
    hideTitleRow();
}

void FrozenColumnTable::hideTitleRow() {
    for (int c = 1; c < model()->columnCount(); ++c)
        frozen_->setColumnHidden(c, true);
    // Without a station there are no titles to show.
    horizontalHeader()->setVisible(model()->rowCount() > 0);
    frozen_->horizontalHeader()->setVisible(model()->rowCount() > 0);
    // An empty model has no row 0 to hide.
    if (model()->rowCount() > 0) {
        setRowHidden(0, true);
        frozen_->setRowHidden(0, true);
    }
    placeFrozen();
}

// The cell typed into must be the one the user sees: keys go to the view that shows the
// current cell.
void FrozenColumnTable::followCurrent(const QModelIndex& current) {
    // With no current cell, as after a reset, the focus stays where it is.
    if (!current.isValid()) return;
    // Focus only passes between the two views; if neither has it, a change of the current cell
    // takes it from nobody.
    if (current.column() == 0 && hasFocus()) {
        frozen_->setFocus();
    } else if (current.column() != 0 && frozen_->hasFocus()) {
        setFocus();
        QTableView::scrollTo(current);
    }
}

void FrozenColumnTable::resizeEvent(QResizeEvent* e) {
    QTableView::resizeEvent(e);
    placeFrozen();
}

void FrozenColumnTable::updateGeometries() {
    // The base call lays out the headers and the viewport, whose sizes placeFrozen() reads.
    QTableView::updateGeometries();
    placeFrozen();
}

void FrozenColumnTable::placeFrozen() {
    if (!frozen_) return;
    // Equal header height and default row height keep the names level with their rows.
    frozen_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    frozen_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    // Starts right of the row header and inside the frame: with a row header of 30, a frame of 1
    // and a column of 100, it lies at x 31, y 1 and is 100 wide.
    frozen_->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), columnWidth(0),
                         viewport()->height() + horizontalHeader()->height());
}

QModelIndex FrozenColumnTable::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    QModelIndex current = QTableView::moveCursor(action, modifiers);
    // Moving left, the cell must come out from under the name column.
    if (action == MoveLeft && current.column() > 0 &&
        visualRect(current).topLeft().x() < frozen_->columnWidth(0)) {
        // Negative here: a cell at x 40 behind a name column of 100 gives -60, and scrolling back
        // by 60 puts its left edge at 100, just clear of the names.
        const int by = visualRect(current).topLeft().x() - frozen_->columnWidth(0);
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + by);
    }
    return current;
}

void FrozenColumnTable::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (index.column() > 0) {
        QTableView::scrollTo(index, hint);
    } else if (index.isValid()) {
        // Only up and down: the name column is always in sight.
        const int x = horizontalScrollBar()->value();
        // The base call may also scroll sideways, so the old position is put back afterwards. An
        // invalid index has column -1 and reaches neither branch.
        QTableView::scrollTo(index, hint);
        horizontalScrollBar()->setValue(x);
    }
}

bool FrozenColumnTable::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (index.isValid() && index.column() == 0) {
        // Column 0 is covered here, so its editor opens in the frozen view. The focus follows only
        // if editing really began.
        if (!frozen_->editCell(index, trigger, event)) return false;
        frozen_->setFocus();
        return true;
    }
    return QTableView::edit(index, trigger, event);
}

} // namespace kal
