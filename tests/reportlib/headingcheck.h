#pragma once

#include <optional>

#include <QRectF>
#include <QStringList>

#include "reportlib/engine/reportlayout.h"

// Checks a laid-out page the way a reader looks at it: what prints on the paper, and whether two heading items
// print over one another.
namespace reporttest {

// Where an item leaves marks on the paper; nothing for one that prints nothing.
inline std::optional<QRectF> marks(const report::ReportItem &item)
{
    using report::ItemKind;
    if (!item.visible)
        return std::nullopt;
    if (item.kind == ItemKind::Line) {
        const QRectF r = QRectF(item.rect.topLeft(), item.rect.bottomRight()).normalized();
        if (r.width() <= 0 && r.height() <= 0)
            return std::nullopt;
        return r.adjusted(-item.lineWidth / 2, -item.lineWidth / 2, item.lineWidth / 2, item.lineWidth / 2);
    }
    if (item.kind == ItemKind::Picture && item.image.isNull())
        return std::nullopt;
    if ((item.kind == ItemKind::Label || item.kind == ItemKind::Field) && item.text.isEmpty()
        && !item.borders.any() && !item.backColor.isValid())
        return std::nullopt;
    if (item.rect.width() <= 0 || item.rect.height() <= 0)
        return std::nullopt;
    return item.rect;
}

inline QString describe(const report::ReportItem &item)
{
    return QStringLiteral("%1 \"%2\" (%3, %4, %5 x %6)")
        .arg(item.name, item.text.left(20))
        .arg(item.rect.left())
        .arg(item.rect.top())
        .arg(item.rect.width())
        .arg(item.rect.height());
}

// Every pair of heading items of the first page that both print and overlap, and every one that leaves the paper.
inline QStringList headingFaults(const report::ReportPages &pages)
{
    std::vector<const report::ReportItem *> heading;
    for (const report::PlacedItem &placed : pages.pages.front().items) {
        if (placed.section == report::SectionKind::ReportHeader && marks(placed.item))
            heading.push_back(&placed.item);
    }
    QStringList faults;
    for (size_t i = 0; i < heading.size(); ++i) {
        const QRectF a = *marks(*heading[i]);
        if (a.left() < 0 || a.right() > pages.page.paperSize.width())
            faults << QString(QStringLiteral("off the paper: ") + describe(*heading[i]));
        for (size_t j = i + 1; j < heading.size(); ++j) {
            const QRectF b = *marks(*heading[j]);
            if (a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom())
                faults << QString(describe(*heading[i]) + QStringLiteral(" over ") + describe(*heading[j]));
        }
    }
    return faults;
}

} // namespace reporttest
