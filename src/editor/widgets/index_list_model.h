#pragma once
// Adapts an index list (station index or target-point index) to a QComboBox.
#include <QAbstractListModel>

namespace kal {

class IndexList;

class IndexListModel : public QAbstractListModel {
    Q_OBJECT
  public:
    IndexListModel(const IndexList& list, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Refills the view when the list changed; returns whether it did.
    bool sync();

  private:
    const IndexList& list_;
    std::uint64_t shownRevision_ = ~0ull;
};

} // namespace kal
