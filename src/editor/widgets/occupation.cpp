// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "editor/widgets/occupation.h"

#include "editor/display_data.h"
#include "editor/widgets/index_list_model.h"
#include "io/byte_file.h"
#include "io/error.h"
#include "measurement/block_io.h"
#include "text/number_format.h"

#include <QApplication>
#include <QPainter>

namespace kal {

// Gives a list of stations a second text per row: occupationText reads one station block and makes
// a short date and time of it, and the delegate paints what the model holds under kDetailRole at
// the right edge, opposite the name. The delegate itself opens no file, so painting depends on the
// model alone. An empty path or a KaloviraError while reading yields an empty string; other
// exceptions pass through.
QString occupationText(const std::string& path, std::uint32_t offset) {
    if (path.empty()) return {};
    try {
        ByteFile f(path, FileMode::Peek); // painting never waits for a lock
        f.seek(offset);
        TStandpunkt ps{};
        TZielpunkte pz{};
        readStationV2(f, ps, pz);
        return QString::fromStdString(dateText(ps) + "  " + formatFixed(ps.dZeit, 4, 2));
    } catch (const KaloviraError&) {
        return {};
    }
}

void OccupationDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QString detail = index.data(IndexListModel::kDetailRole).toString();
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    const QString name = opt.text;
    // The style then draws just the background, selection and focus; with the text left in, the
    // name would appear twice. The copy in name must be taken before this.
    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    const bool selected = opt.state & QStyle::State_Selected;
    const QRect text = opt.rect.adjusted(4, 0, -4, 0);
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, name);
    QFont plain = opt.font;
    plain.setBold(false);
    painter->setFont(plain);
    // A selected row keeps the HighlightedText pen, since the placeholder colour could vanish
    // against the highlight.
    if (!selected) painter->setPen(opt.palette.color(QPalette::PlaceholderText));
    painter->drawText(text, Qt::AlignRight | Qt::AlignVCenter, detail);
    painter->restore();
}

QSize OccupationDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    const QFontMetrics fm(option.font);
    // The four leading blanks keep a gap between name and detail.
    s.setWidth(s.width() + fm.horizontalAdvance(QStringLiteral("    000000  00.00")));
    return s;
}

} // namespace kal
