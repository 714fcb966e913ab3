// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "editor/widgets/index_list_model.h"

#include "measurement/index_list.h"
#include "text/cp1252.h"

namespace kal {

// Presents a borrowed index list as the rows of a Qt model, converting each name from cp1252 when
// it is asked for. The list is read at every call, so it must outlive the model. After the list
// changes, sync() resets the views and drops the details that data() has cached by block offset.
IndexListModel::IndexListModel(const IndexList& list, QObject* parent)
    : QAbstractListModel(parent), list_(list) {}

int IndexListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : list_.count();
}

QVariant IndexListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= list_.count()) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return QString::fromUtf8(cp1252ToUtf8(list_.at(index.row()).text));
    const std::uint32_t offset = list_.at(index.row()).offset;
    if (role == Qt::UserRole) return static_cast<qulonglong>(offset);
    if (role == kDetailRole && detail_) {
        auto known = details_.find(offset);
        if (known == details_.end()) known = details_.emplace(offset, detail_(offset)).first;
        return known->second;
    }
    return {};
}

bool IndexListModel::sync() {
    // The shown revision starts as the largest 64-bit value, so the first call resets the model
    // for a list at any smaller revision, even an empty one.
    if (list_.revision() == shownRevision_) return false;
    beginResetModel();
    shownRevision_ = list_.revision();
    details_.clear();
    endResetModel();
    return true;
}

} // namespace kal
