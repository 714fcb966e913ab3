// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// Adapts an index list (station index or target-point index) to a QComboBox.
#include <QAbstractListModel>

#include <functional>
#include <unordered_map>

namespace kal {

class IndexList;

class IndexListModel : public QAbstractListModel {
    Q_OBJECT
  public:
    // A text shown beside the name in the list (never typed, never in the edit text).
    static constexpr int kDetailRole = Qt::UserRole + 1;

    IndexListModel(const IndexList& list, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Refills the view when the list changed; returns whether it did.
    bool sync();
    // Where the detail of an entry comes from, by its block offset; fetched when shown.
    void setDetail(std::function<QString(std::uint32_t offset)> detail) {
        detail_ = std::move(detail);
    }

  private:
    const IndexList& list_;
    std::uint64_t shownRevision_ = ~0ull;
    std::function<QString(std::uint32_t)> detail_;
    mutable std::unordered_map<std::uint32_t, QString> details_; // for this revision
};

} // namespace kal
