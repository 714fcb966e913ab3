// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// Repeated occupations of a station told apart in Standpunktwahl: the list shows each
// entry's date and time (as the fields Tag and Zeit show them) beside its name.
#include <QStyledItemDelegate>

#include <cstdint>
#include <string>

namespace kal {

// Date and time of the station block at offset, "ddmmyy  hh.mm"; empty when it cannot be read.
// Reads without a lock and writes nothing: a label must never wait for another program.
QString occupationText(const std::string& path, std::uint32_t offset);

// Paints the name on the left and the occupation (IndexListModel::kDetailRole) on the right.
class OccupationDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace kal
