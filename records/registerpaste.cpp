/*
 * Turns a pasted text into what a register cell holds: a shown text, with the stored key for
 * look-up kinds, or a message saying why it was refused. PastedValues::read handles birth dates
 * first, then look-up kinds, and returns nullopt for the values it leaves to its caller. Look-up
 * lists are fetched through listOf on first need and kept by kind in m_lists, so pasting many rows
 * asks for each loaded list once.
 */
#include "records/registerpaste.h"

#include "core/dateutil.h"
#include "core/fieldkind.h"
#include "records/hososv.h"

namespace records {

namespace {

QString quoted(const QString &value)
{
    return QLatin1Char('"') + value.trimmed() + QLatin1Char('"');
}

// Names compare as a reader sees them: blanks at the ends, case and the composition of accents aside.
QString comparable(const QString &text)
{
    // Composing first makes an "ê" typed as a letter plus a combining mark equal to the single
    // character.
    return text.trimmed().normalized(QString::NormalizationForm_C).toCaseFolded();
}

bool isPlaceKind(const QString &kind)
{
    return kind == core::fieldkind::Place || kind == core::fieldkind::School || kind == core::fieldkind::Unit;
}

} // namespace

PastedValues::PastedValues(PasteLists listFor)
    : m_listFor(std::move(listFor))
{
}

// Returns null and sets failure when the list can't be fetched; that result isn't kept, so the
// next cell of the kind tries again. The pointer leads into m_lists, so use it before another kind
// is loaded.
const QList<PastedValues::Item> *PastedValues::listOf(const QString &kind, QString &failure)
{
    if (auto found = m_lists.constFind(kind); found != m_lists.constEnd())
        return &found.value();
    const core::Result<QList<PasteItem>> list = m_listFor(kind);
    if (!list.ok()) {
        failure = list.error().message;
        return nullptr;
    }
    QList<Item> items;
    for (const PasteItem &item : list.value()) {
        // Only the first hyphen separates code from name: "0210 - A - B" becomes "A - B".
        QString name = item.text.trimmed();
        // A place shows as "<code> - <name>": its cell shows the name.
        if (isPlaceKind(kind) && name.contains(QLatin1Char('-')))
            name = name.mid(name.indexOf(QLatin1Char('-')) + 1).trimmed();
        // "Tất cả" of the status list is a filter, no status.
        if (kind == core::fieldkind::Code && item.key == QStringLiteral("0"))
            continue;
        items.append({name, item.key});
    }
    return &m_lists.insert(kind, items).value();
}

std::optional<PastedCell> PastedValues::read(const PasteColumn &column, const QString &value)
{
    const QString &kind = column.kind;
    const QString &caption = column.caption;
    // This test comes before the look-up test because a birth date column is recognised by its
    // key, whatever its kind, and would otherwise be passed over.
    if (column.key.compare(QStringLiteral("NGAYSINH"), Qt::CaseInsensitive) == 0) {
        if (value.trimmed().isEmpty())
            return std::nullopt;
        // A date column keeps the date box's text, a text column the cell's own form.
        bool ok = false;
        QString text;
        if (kind == core::fieldkind::Date) {
            const QDate date = core::readTypedDate(value, core::TypedYear::Past);
            ok = date.isValid();
            text = date.toString(QStringLiteral("dd/MM/yyyy"));
        } else {
            text = hososv::birthDateCellText(value, ok);
        }
        if (!ok)
            return PastedCell {{}, {}, caption + QStringLiteral(": ") + quoted(value)
                                               + QStringLiteral(" không phải là ngày tháng hợp lệ")};
        return PastedCell {text, std::nullopt, {}};
    }
    if (!core::fieldkind::isLookup(kind))
        return std::nullopt;
    // A blank paste clears the cell, text and key together, without needing the list.
    if (value.trimmed().isEmpty())
        return PastedCell {QString(), QString(), {}};
    QString failure;
    const QList<Item> *items = listOf(kind, failure);
    if (!items)
        return PastedCell {{}, {}, caption + QStringLiteral(": ") + failure};
    const QString wanted = comparable(value);
    // The first item with the name is kept, and a repeat makes it ambiguous only if its key
    // differs. Two entries "A" with key "1" are accepted; "A" with keys "1" and "2" is refused.
    const Item *byName = nullptr;
    bool twice = false;
    for (const Item &item : *items) {
        if (comparable(item.name) != wanted)
            continue;
        if (byName && byName->key != item.key)
            twice = true;
        byName = byName ? byName : &item;
    }
    if (twice)
        return PastedCell {{}, {}, caption + QStringLiteral(": ") + quoted(value)
                                           + QStringLiteral(" trùng tên nhiều mục trong danh sách, hãy dán mã của mục")};
    if (byName)
        return PastedCell {byName->name, byName->key, {}};
    // Codes are tried only after no name matched, so a text that is one item's name and another's
    // code selects the first. The cell gets the item's name, not the pasted code.
    for (const Item &item : *items) {
        if (!item.key.isEmpty() && comparable(item.key) == wanted)
            return PastedCell {item.name, item.key, {}};
    }
    return PastedCell {{}, {}, caption + QStringLiteral(": không có ") + quoted(value)
                                       + QStringLiteral(" trong danh sách")};
}

} // namespace records
